/*
 * Keeps a runtime-local list of enabled shadows, which Visible hands out. OnEnable enters a
 * shadow, and OnDisable and the destructor take it out again; the list holds plain pointers and
 * owns nothing.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/RuntimeLocal.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(BlobShadow);

namespace {
// The enabled shadows of a runtime.
struct EnabledShadows {
    std::vector<BlobShadow*> list;
};
void Unlist(BlobShadow* shadow) {
    if (EnabledShadows* enabled = RuntimeLocalIfAny<EnabledShadows>()) {
        std::erase(enabled->list, shadow);
    }
}
} // namespace

void BlobShadow::Fields(FieldVisitor& f) {
    f("_radius", _radius);
    f("_opacity", _opacity);
}

void BlobShadow::OnEnable() {
    auto& list = RuntimeLocal<EnabledShadows>()->list;
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.push_back(this);
    }
}

void BlobShadow::OnDisable() {
    Unlist(this);
}

BlobShadow::~BlobShadow() {
    // Covers a shadow destroyed while still listed; after OnDisable the erase finds nothing.
    Unlist(this);
}

const std::vector<BlobShadow*>& BlobShadow::Visible() {
    static const std::vector<BlobShadow*> none;
    // Without a list the shared empty vector keeps the returned reference valid.
    EnabledShadows* enabled = RuntimeLocalIfAny<EnabledShadows>();
    return enabled ? enabled->list : none;
}

} // namespace meadow
