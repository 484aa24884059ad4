/*
 * Gives read access to a template entry through a shared handle, treating an empty or unfinished
 * entry as having no prototype.
 */
#include "engine/assets/Template.h"

#include "engine/assets/Assets.h"
#include "engine/assets/detail/TemplateEntry.h"

namespace meadow {

Template Template::Find(const std::string& name, std::string* error) {
    return Assets::GetTemplate(name, error);
}

bool Template::IsValid() const {
    return _entry && _entry->state == TemplateEntry::State::Ready && _entry->prototype;
}

const std::string& Template::name() const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return _entry ? _entry->name : none;
}

GameObject* Template::prototype() const {
    return IsValid() ? _entry->prototype : nullptr;
}

} // namespace meadow
