#pragma once

#include <memory>
#include <string>

namespace meadow {

class GameObject;
struct TemplateEntry;

// A handle to a template file (assets/templates/<Name>.json, "template:<Name>" in files). The
// file is parsed once per run into a prototype object that instances are cloned from: see
// Instantiate.h. Cheap to copy; an empty handle is not valid.
class Template {
public:
    Template() = default;

    // The template of that name, loaded on first use; an invalid handle when it fails (the message
    // goes to error, or to the log when error is null).
    static Template Find(const std::string& name, std::string* error = nullptr);

    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }
    // "" for an empty handle.
    const std::string& name() const;
    // The parsed object: never awake, in no loaded scene. Read it, do not change it.
    GameObject* prototype() const;

    bool operator==(const Template& other) const { return _entry == other._entry; }

private:
    friend class AssetCache;
    explicit Template(std::shared_ptr<TemplateEntry> entry) : _entry(std::move(entry)) {}

    std::shared_ptr<TemplateEntry> _entry;
};

using TemplateRef = Template;

} // namespace meadow
