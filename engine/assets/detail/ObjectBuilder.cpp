/*
 * Builds scene objects from JSON nodes, depth first: an object is created under its parent, gets
 * its state and components, and then its children are built the same way. A node becomes either a
 * plain object or a clone of a template's prototype that the node's own keys then change. The
 * first fault stops the build: its message goes into error and the null or false result is passed
 * up through the callers. References to scene objects are only queued in the shared context
 * meanwhile, so Resolve has to run after the last root is built.
 */
#include "engine/assets/detail/ObjectBuilder.h"

#include "engine/assets/Assets.h"
#include "engine/assets/detail/AssetCache.h"
#include "engine/assets/detail/FieldReader.h"
#include "engine/assets/detail/JsonFile.h"
#include "engine/assets/detail/ObjectCloner.h"
#include "engine/assets/detail/TypeNames.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <cmath>
#include <cstdio>

namespace meadow {

using nlohmann::json;

namespace {

// A file's transforms stay within these: beyond them a pose is a typing slip, and sizes derived
// from it (a field's grid, a collider) would overflow.
constexpr Range POSITION_RANGE{-1e5, 1e5};
// In degrees, so up to 100 full turns either way.
constexpr Range ROTATION_RANGE{-36000.0, 36000.0};
// Negative scales are allowed, which lets a file mirror an object.
constexpr Range SCALE_RANGE{-1e3, 1e3};

// "" when every value is finite and in range, else what is wrong with the first that is not.
std::string CheckFloats(const float* values, size_t count, const Range& range) {
    for (size_t i = 0; i < count; ++i) {
        // The finite test is needed for NaN, which compares false with both bounds and would
        // otherwise pass as in range.
        if (!std::isfinite(values[i]) || values[i] < range.min || values[i] > range.max) {
            char buf[96];
            // A position of 250000 reads "value 250000 is out of range -100000..100000".
            std::snprintf(buf, sizeof buf, "value %g is out of range %g..%g", static_cast<double>(values[i]), range.min,
                          range.max);
            return buf;
        }
    }
    return "";
}

// Takes only an array of exactly count numbers. On false, out may be partly written: [1, "a", 3]
// has already set out[0], so callers use the buffer only after true.
bool ReadFloats(const json& v, size_t count, float* out) {
    if (!v.is_array() || v.size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!v[i].is_number()) {
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}

// Paths are object names joined by slashes: "Arm" under "Robot" is "Robot/Arm", and a root is its
// bare name.
std::string ChildPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// Returns the first match in component order, so of two components of one type only the first can
// be overridden. Null when there is none.
Component* FindComponentNamed(GameObject* go, const std::string& type) {
    for (const auto& c : go->components()) {
        if (ComponentRegistry::NameOf(*c) == type) {
            return c.get();
        }
    }
    return nullptr;
}

} // namespace

GameObject* ObjectBuilder::Build(const json& node, Transform* parent, const std::string& parentPath,
                                 std::string& error) {
    if (!node.is_object()) {
        error = _context.file + ": " +
                (parentPath.empty() ? std::string("an object") : "a child of \"" + parentPath + "\"") +
                ": expected an object, got " + JsonFile::Describe(node);
        return nullptr;
    }
    // The key's presence alone decides, so {"template": 5} also goes to BuildInstance, which
    // reports the wrong type.
    return node.contains("template") ? BuildInstance(node, parent, parentPath, error)
                                     : BuildPlain(node, parent, parentPath, error);
}

GameObject* ObjectBuilder::BuildPlain(const json& node, Transform* parent, const std::string& parentPath,
                                      std::string& error) {
    std::string name = "GameObject";
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) {
            error = _context.file + ": object in \"" + parentPath + "\": name: expected string, got " +
                    JsonFile::Describe(*it);
            return nullptr;
        }
        name = it->get<std::string>();
    }
    const std::string path = ChildPath(parentPath, name);
    const std::string where = _context.file + ": object \"" + path + "\"";
    // Checked before the object is created, so a mistyped key fails without adding anything to the
    // scene for this node.
    if (std::string key =
            JsonFile::UnknownKey(node, {"name", "active", "layer", "tag", "transform", "components", "children"});
        !key.empty()) {
        error = where + ": unknown key \"" + key + "\"";
        return nullptr;
    }
    GameObject* go = _scene.CreateGameObject(name, parent);
    // Children come last because they need go as their parent. On a failure go stays in the scene
    // partly built; null tells the caller only that the build has failed.
    if (!ReadObjectState(node, go, where, error) || !AddComponents(node, go, where, error) ||
        !BuildChildren(node, go, path, error)) {
        return nullptr;
    }
    return go;
}

GameObject* ObjectBuilder::BuildInstance(const json& node, Transform* parent, const std::string& parentPath,
                                         std::string& error) {
    // Indexing a const json needs the key to exist, which Build has checked before coming here.
    const json& templateName = node["template"];
    auto nameIt = node.find("name");
    // False both for a missing name and for one that is not a string. The second case is reported
    // further down, once there is a path to name the object by.
    const bool named = nameIt != node.end() && nameIt->is_string();
    if (!templateName.is_string()) {
        error = _context.file + ": object \"" + ChildPath(parentPath, named ? nameIt->get<std::string>() : "?") +
                "\": template: expected a template name, got " + JsonFile::Describe(templateName);
        return nullptr;
    }
    const std::string tname = templateName.get<std::string>();
    // Named as it will be: by its own name, else by the template's root, which is the template's name
    // in a tidy file.
    std::string name = named ? nameIt->get<std::string>() : tname;
    std::string path = ChildPath(parentPath, name);
    std::string where = _context.file + ": object \"" + path + "\"";
    if (nameIt != node.end() && !named) {
        error = where + ": name: expected string, got " + JsonFile::Describe(*nameIt);
        return nullptr;
    }
    if (std::string key = JsonFile::UnknownKey(
            node, {"template", "name", "active", "layer", "tag", "transform", "overrides", "components", "children"});
        !key.empty()) {
        error = where + ": unknown key \"" + key + "\"";
        return nullptr;
    }
    std::string nested;
    // The load's own message arrives in nested and is put after this object's prefix, so a fault
    // deep in nested templates reads as a chain from the outer file to the inner one.
    auto entry = AssetCache::LoadTemplate(tname, nested);
    if (!entry) {
        error = where + ": template \"" + tname + "\": " + nested;
        return nullptr;
    }
    // An entry that is not Ready, or has no prototype, is taken for a template still being built:
    // A contains an instance of B and B one of A. Cloning it would need a prototype that does not
    // exist yet.
    if (entry->state != TemplateEntry::State::Ready || !entry->prototype) {
        error = where + ": template \"" + tname + "\" contains an instance of itself";
        return nullptr;
    }
    // An unnamed instance of "Crate" whose root object is called "Box" becomes "Box", so path and
    // where are made again. Otherwise later messages and the children's paths would use a name the
    // object does not have.
    if (!named && entry->prototype->name() != name) {
        name = entry->prototype->name();
        path = ChildPath(parentPath, name);
        where = _context.file + ": object \"" + path + "\"";
    }

    _scene.BeginConstruction();
    // One prototype goes in, so front() is its copy.
    GameObject* go = ObjectCloner::Clone({entry->prototype}, _scene, parent).front();
    _scene.EndConstruction();
    go->SetName(name);
    // The node's keys are laid over the clone, and those it leaves out keep the template's values.
    if (!ReadObjectState(node, go, where, error)) {
        return nullptr;
    }
    // Overrides run before the node's own components and children are added, so they can only
    // reach what came from the template.
    if (auto it = node.find("overrides"); it != node.end() && !ApplyOverrides(*it, go, tname, where, error)) {
        return nullptr;
    }
    if (!AddComponents(node, go, where, error) || !BuildChildren(node, go, path, error)) {
        return nullptr;
    }
    return go;
}

bool ObjectBuilder::ReadObjectState(const json& node, GameObject* go, const std::string& where, std::string& error) {
    if (auto it = node.find("active"); it != node.end()) {
        if (!it->is_boolean()) {
            error = where + ": active: expected bool, got " + JsonFile::Describe(*it);
            return false;
        }
        go->SetActive(it->get<bool>());
    }
    if (auto it = node.find("tag"); it != node.end()) {
        if (!it->is_string()) {
            error = where + ": tag: expected string, got " + JsonFile::Describe(*it);
            return false;
        }
        go->SetTag(it->get<std::string>());
    }
    if (auto it = node.find("layer"); it != node.end()) {
        int layer = -1;
        if (it->is_string()) {
            // A negative result means the name is unknown. The message then lists the known names,
            // joined as "A, B".
            layer = Assets::LayerFromName(it->get<std::string>());
            if (layer < 0) {
                std::string names;
                for (const auto& n : Assets::LayerNames()) {
                    names += names.empty() ? n : ", " + n;
                }
                error = where + ": layer " + it->dump() + " is not named in settings.json (layers: " + names + ")";
                return false;
            }
        } else if (it->is_number_integer()) {
            layer = it->get<int>();
            if (layer < 0 || layer > 31) {
                error = where + ": layer " + it->dump() + " is out of range 0..31";
                return false;
            }
        } else {
            error = where + ": layer: expected a layer name or index, got " + JsonFile::Describe(*it);
            return false;
        }
        go->SetLayer(layer);
    }
    if (auto it = node.find("transform"); it != node.end()) {
        // The transform is the last key read, so its result is the result of the whole method.
        return ReadTransform(*it, go, where, error);
    }
    return true;
}

// Each part is applied as soon as it has been read and checked, so a bad scale fails after the
// position and rotation are already set. Parts the file leaves out keep their current values.
bool ObjectBuilder::ReadTransform(const json& value, GameObject* go, const std::string& where, std::string& error) {
    const std::string at = where + ": transform";
    if (!value.is_object()) {
        error = at + ": expected an object, got " + JsonFile::Describe(value);
        return false;
    }
    if (std::string key = JsonFile::UnknownKey(value, {"position", "rotation", "scale"}); !key.empty()) {
        error = at + ": unknown key \"" + key + "\"";
        return false;
    }
    Transform* t = go->transform();
    // One buffer serves all three keys. The check below looks at whatever was read last, so it
    // must run right after each read and before the value is set.
    float c[3];
    auto limited = [&](const char* key, const Range& range) {
        std::string problem = CheckFloats(c, 3, range);
        if (!problem.empty()) {
            error = at + ": " + key + ": " + problem;
        }
        return problem.empty();
    };
    if (auto it = value.find("position"); it != value.end()) {
        if (!ReadFloats(*it, 3, c)) {
            error = at + ": position: expected [x, y, z], got " + JsonFile::Describe(*it);
            return false;
        }
        if (!limited("position", POSITION_RANGE)) {
            return false;
        }
        t->SetLocalPosition(Vector3(c[0], c[1], c[2]));
    }
    if (auto it = value.find("rotation"); it != value.end()) {
        if (!ReadFloats(*it, 3, c)) {
            error = at + ": rotation: expected Euler degrees [x, y, z], got " + JsonFile::Describe(*it);
            return false;
        }
        if (!limited("rotation", ROTATION_RANGE)) {
            return false;
        }
        t->SetLocalRotation(Euler(Vector3(c[0], c[1], c[2])));
    }
    if (auto it = value.find("scale"); it != value.end()) {
        // A single number scales all axes alike: 2 becomes (2, 2, 2). It passes through the same
        // range check as a list.
        if (it->is_number()) {
            c[0] = c[1] = c[2] = it->get<float>();
        } else if (!ReadFloats(*it, 3, c)) {
            error = at + ": scale: expected [x, y, z] or a number, got " + JsonFile::Describe(*it);
            return false;
        }
        if (!limited("scale", SCALE_RANGE)) {
            return false;
        }
        t->SetLocalScale(Vector3(c[0], c[1], c[2]));
    }
    return true;
}

bool ObjectBuilder::AddComponents(const json& node, GameObject* go, const std::string& where, std::string& error) {
    auto list = node.find("components");
    if (list == node.end()) {
        return true;
    }
    if (!list->is_array()) {
        error = where + ": components: expected a list, got " + JsonFile::Describe(*list);
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        // Messages go by the index until the type name is known, and by the type name after that.
        const std::string at = where + ": component " + std::to_string(i);
        if (!entry.is_object()) {
            error = at + ": expected an object, got " + JsonFile::Describe(entry);
            return false;
        }
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            error = at + ": \"type\": expected the name of a component type";
            return false;
        }
        const std::string typeName = type->get<std::string>();
        const std::string prefix = where + ": component " + typeName;
        if (std::string key = JsonFile::UnknownKey(entry, {"type", "fields", "enabled"}); !key.empty()) {
            error = prefix + ": unknown key \"" + key + "\"";
            return false;
        }
        std::unique_ptr<Component> component = ComponentRegistry::CreateComponent(typeName);
        if (!component) {
            // Tells a name registered for some other kind of type from one that is not registered
            // at all.
            error = where + ": " +
                    (ComponentRegistry::IsRegistered(typeName) ? "\"" + typeName + "\" is not a component type"
                                                               : "unknown component type \"" + typeName + "\"");
            return false;
        }
        // The object takes ownership and c only points to the component. References queued while
        // its fields are read keep pointers to those fields, so it must stay alive until Resolve
        // has run.
        Component* c = go->AddComponent(std::move(component));
        if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
            // Only a Behaviour can be switched on or off. On another component the key is an error
            // even when it is true, and that message wins over one about a wrong value type.
            auto* behaviour = dynamic_cast<Behaviour*>(c);
            if (!enabled->is_boolean() || !behaviour) {
                error = prefix + ": enabled: " +
                        (behaviour ? "expected bool, got " + JsonFile::Describe(*enabled)
                                   : std::string("the component cannot be disabled"));
                return false;
            }
            behaviour->SetEnabled(enabled->get<bool>());
        }
        if (auto fields = entry.find("fields"); fields != entry.end()) {
            // The label prefix is empty because these are the component's top-level fields, whose
            // names stand alone in messages.
            if (!FieldReader::ReadFields([c](FieldVisitor& f) { c->Fields(f); }, *fields, prefix, "", _context,
                                         error)) {
                return false;
            }
        }
    }
    return true;
}

bool ObjectBuilder::BuildChildren(const json& node, GameObject* go, const std::string& path, std::string& error) {
    auto children = node.find("children");
    if (children == node.end()) {
        return true;
    }
    if (!children->is_array()) {
        error = _context.file + ": object \"" + path + "\": children: expected a list, got " +
                JsonFile::Describe(*children);
        return false;
    }
    for (const json& child : *children) {
        // Goes back through Build, so a child may itself be a template instance. This object's
        // path becomes the parent path for the child's messages.
        if (!Build(child, go->transform(), path, error)) {
            return false;
        }
    }
    return true;
}

bool ObjectBuilder::ApplyOverrides(const json& overrides, GameObject* root, const std::string& templateName,
                                   const std::string& where, std::string& error) {
    if (!overrides.is_object()) {
        error = where + ": overrides: expected an object, got " + JsonFile::Describe(overrides);
        return false;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& target = it.key();
        const std::string at = where + ": override \"" + target + "\"";
        // Paths start below the instance's root and do not include its name, so renaming the
        // instance does not break them. The empty key means the root itself, and "Arm/Hand" means
        // Hand under its child Arm.
        Transform* t = target.empty() ? root->transform() : root->transform()->Find(target);
        if (!t) {
            error = at + ": no such object in template \"" + templateName + "\"";
            return false;
        }
        if (!it->is_object()) {
            error = at + ": expected an object of components, got " + JsonFile::Describe(*it);
            return false;
        }
        GameObject* go = t->gameObject();
        for (auto c = it->begin(); c != it->end(); ++c) {
            // This key is taken before the component lookup, because it belongs to the object and
            // not to a component.
            if (c.key() == "active") {
                if (!c->is_boolean()) {
                    error = at + ": active: expected bool, got " + JsonFile::Describe(*c);
                    return false;
                }
                go->SetActive(c->get<bool>());
                continue;
            }
            Component* component = FindComponentNamed(go, c.key());
            if (!component) {
                error = at + ": no component " + c.key() + " on it";
                return false;
            }
            // Fields the override does not name keep the template's values. Object references read
            // here join this file's queue, so their paths are looked up among this file's objects
            // and not inside the template alone.
            if (!FieldReader::ReadFields([component](FieldVisitor& f) { component->Fields(f); }, *c,
                                         at + ": component " + c.key(), "", _context, error)) {
                return false;
            }
        }
    }
    return true;
}

// Second stage, run once the objects exist, so a reference may point to an object that comes later
// in the file. With a templateRoot, paths are relative to it; without one, their first part names
// a root.
bool ObjectBuilder::Resolve(const std::vector<GameObject*>& roots, GameObject* templateRoot, std::string& error) {
    auto find = [&](const std::string& path) -> GameObject* {
        if (templateRoot) {
            if (path.empty()) {
                return templateRoot;
            }
            Transform* t = templateRoot->transform()->Find(path);
            return t ? t->gameObject() : nullptr;
        }
        // "Robot/Arm/Hand" splits into the root name "Robot" and the rest "Arm/Hand". Without a
        // slash the whole path is the root's name.
        size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (GameObject* root : roots) {
            if (root->name() != first) {
                continue;
            }
            if (slash == std::string::npos) {
                return root;
            }
            // Roots may share a name. When this one has no such child the search goes on, so
            // "Robot/Arm" is found under a second "Robot" if the first has no Arm.
            if (Transform* t = root->transform()->Find(path.substr(slash + 1))) {
                return t->gameObject();
            }
        }
        return nullptr;
    };
    for (const PendingReference& ref : _context.pending) {
        GameObject* target = find(ref.path);
        if (!target) {
            error = ref.where + ": no object at path \"" + ref.path + "\"";
            return false;
        }
        const FieldType& type = *ref.field.type;
        Object* value = target;
        if (type.target == RefTarget::Component) {
            // Cleared so that a target without a fitting component is noticed below. When several
            // fit, the first in component order is used.
            value = nullptr;
            for (const auto& c : target->components()) {
                if (type.accepts(c.get())) {
                    value = c.get();
                    break;
                }
            }
            if (!value) {
                error = ref.where + ": object \"" + ref.path + "\" has no " + TypeNames::Of(type.pointee());
                return false;
            }
        }
        type.set(ref.field.ptr, value);
    }
    // Emptied only after every reference has been set; a failure above returns with the queue
    // still filled.
    _context.pending.clear();
    // The checks come last, so a Validate hook sees its references already set.
    return FieldReader::RunChecks(_context, error);
}

} // namespace meadow
