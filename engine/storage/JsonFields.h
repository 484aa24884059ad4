#pragma once

#include "engine/storage/JsonSlot.h"

namespace meadow {

// Handed to a record's Fields(JsonFields& f); the record calls f("Name", field) once per field,
// in the order they appear in the text.
class JsonFields {
public:
    virtual ~JsonFields() = default;

    template <class T> void operator()(const char* name, T& value) { Field(name, JsonSlot::Of(value)); }

protected:
    virtual void Field(const char* name, const JsonSlot& slot) = 0;
};

} // namespace meadow
