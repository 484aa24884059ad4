/*
 * Builds a ready-to-queue visitor out of two templates: the visitor node itself and a skin hung
 * under it as its body. Both come from files through Fields or from code through Configure, and
 * must be set before the first Spawn. Only a template without a Visitor makes Spawn fail; a
 * missing skin is logged and leaves the visitor without a body.
 */
#include "game/restaurant/VisitorFactory.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/restaurant/Visitor.h"
#include "game/restaurant/VisitorSkinsContainer.h"

namespace meadow {

MEADOW_COMPONENT(VisitorFactory);

void VisitorFactory::Fields(FieldVisitor& f) {
    f("_visitorTemplate", _visitorTemplate);
    f("_skinsContainer", _skinsContainer);
}

void VisitorFactory::Configure(const Template& visitorTemplate, VisitorSkinsContainer* skinsContainer) {
    _visitorTemplate = visitorTemplate;
    _skinsContainer = skinsContainer;
}

Visitor* VisitorFactory::Spawn(const Vector3& position) {
    GameObject* go = Instantiate(_visitorTemplate, position, IdentityQuat());
    Visitor* visitor = go ? go->GetComponent<Visitor>() : nullptr;
    if (!visitor) {
        Log::Error("VisitorFactory " + gameObject()->name() + ": _visitorTemplate makes no Visitor");
        if (go) {
            // The object was already made, so it is destroyed here rather than left in the scene.
            Destroy(go);
        }
        return nullptr;
    }
    go->transform()->SetForward({0.f, 0.f, -1.f});
    if (_skinsContainer && !_skinsContainer->skins().empty()) {
        const auto& skins = _skinsContainer->skins();
        const Template& skin = skins[static_cast<size_t>(Random::Range(0, static_cast<int>(skins.size())))];
        if (GameObject* body = Instantiate(skin, go->transform())) {
            // Zeroed so that the body stands exactly on the visitor's node and shares its facing.
            body->transform()->SetLocalPosition(Vec3::zero);
            body->transform()->SetLocalRotation(IdentityQuat());
        }
    } else {
        Log::Error("VisitorFactory " + gameObject()->name() + ": _skinsContainer has no _skins");
    }
    // Runs last, when the body is already in place.
    visitor->Init();
    return visitor;
}

} // namespace meadow
