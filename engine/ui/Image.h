#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <string>

namespace meadow {

// A coloured rectangle or named sprite. Filled images show a part of themselves by fillAmount.
class Image : public Graphic {
public:
    enum class Type : uint8_t { Simple = 0, Filled = 1 };
    enum class FillMethod : uint8_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };

    // Name of the sprite the renderer draws; empty for a plain coloured rectangle.
    const std::string& sprite() const { return _sprite; }
    void SetSprite(std::string name) { _sprite = std::move(name); }
    Type type() const { return _type; }
    void SetType(Type t) { _type = t; }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int o) { _fillOrigin = o; }
    // 0..1; only Filled images use it.
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // Radial fills turn clockwise (seen on screen) unless false.
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool v) { _fillClockwise = v; }
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v) { _preserveAspect = v; }

    void Fields(FieldVisitor& f) override;

    // The visible part of a linear fill, as normalised coordinates of the rectangle (0..1, y up); the whole
    // rectangle for Simple images and radial fills (the renderer cuts the pie itself).
    Rect VisibleFraction() const;

private:
    std::string _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1.f;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

MEADOW_ENUM_NAMES(Image::Type, "Simple", "Filled")
MEADOW_ENUM_NAMES(Image::FillMethod, "Horizontal", "Vertical", "Radial360")

} // namespace meadow
