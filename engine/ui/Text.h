#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

#include <string>

namespace meadow {

// A label. The renderer draws it in DejaVu Sans at fontSize UI units, placed in its rectangle by alignment.
class Text : public Graphic {
public:
    Text();

    void Fields(FieldVisitor& f) override;

    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    bool bold() const { return _bold; }
    void SetBold(bool v) { _bold = v; }
    bool outline() const { return _outline; }
    void SetOutline(bool v) { _outline = v; }
    const Color& outlineColor() const { return _outlineColor; }
    void SetOutlineColor(const Color& c) { _outlineColor = c; }
    // In UI units.
    float outlineWidth() const { return _outlineWidth; }
    void SetOutlineWidth(float w) { _outlineWidth = w; }

private:
    std::string _text;
    float _fontSize = 40.f;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    bool _bold = false;
    bool _outline = false;
    Color _outlineColor = Colors::black;
    float _outlineWidth = 3.f;
};

} // namespace meadow
