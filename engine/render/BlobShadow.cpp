#include "engine/render/BlobShadow.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(BlobShadow);

namespace {
std::vector<BlobShadow*>& List() {
    static std::vector<BlobShadow*> list;
    return list;
}
} // namespace

void BlobShadow::Fields(FieldVisitor& f) {
    f("_radius", _radius);
    f("_opacity", _opacity);
}

void BlobShadow::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end()) {
        List().push_back(this);
    }
}

void BlobShadow::OnDisable() {
    std::erase(List(), this);
}

BlobShadow::~BlobShadow() {
    std::erase(List(), this);
}

const std::vector<BlobShadow*>& BlobShadow::Visible() {
    return List();
}

} // namespace meadow
