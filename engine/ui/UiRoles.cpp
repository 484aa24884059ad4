#include "engine/ui/UiRoles.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <typeinfo>
#include <unordered_map>

namespace meadow {

uint8_t UiRoles::Of(const Component& c) {
    // Keyed by the address of the type's type_info: one dynamic type always gives the same object, and a type
    // seen through two addresses only costs a second entry.
    static std::unordered_map<const std::type_info*, uint8_t> cache;
    const std::type_info* type = &typeid(c);
    if (auto it = cache.find(type); it != cache.end()) {
        return it->second;
    }
    uint8_t roles = 0;
    roles |= dynamic_cast<const RectTransform*>(&c) ? RECT_TRANSFORM : 0;
    roles |= dynamic_cast<const Canvas*>(&c) ? CANVAS : 0;
    roles |= dynamic_cast<const CanvasGroup*>(&c) ? CANVAS_GROUP : 0;
    roles |= dynamic_cast<const RectMask*>(&c) ? RECT_MASK : 0;
    roles |= dynamic_cast<const Graphic*>(&c) ? GRAPHIC : 0;
    roles |= dynamic_cast<const GraphicRaycaster*>(&c) ? RAYCASTER : 0;
    cache.emplace(type, roles);
    return roles;
}

} // namespace meadow
