/*
 * Fills reflected C++ fields from JSON. ReadFields lets the caller's visit function report its
 * fields to a JsonFieldVisitor, which looks each up by name and passes it to ReadValue; that
 * switches on the field's kind and recurses for lists and structs. Templates and assets are loaded
 * through AssetCache on the way. Work that has to wait is queued in the LoadContext: object paths
 * as pending references, struct validation as checks for RunChecks. The first problem stops the
 * read with one message, and fields written before it keep their new values.
 */
#include "engine/assets/detail/FieldReader.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Template.h"
#include "engine/assets/detail/AssetCache.h"
#include "engine/assets/detail/JsonFile.h"
#include "engine/assets/detail/TypeNames.h"
#include "engine/core/Methods.h"

#include <cmath>
#include <cstdio>

namespace meadow {

using nlohmann::json;

namespace {

// ReadValue cuts these prefixes off with fixed lengths, 9 for this one and 6 for the next, so a
// change here needs the matching substr changed too.
constexpr const char* TEMPLATE_PREFIX = "template:";
constexpr const char* ASSET_PREFIX = "asset:";

bool StartsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can only match at the very start, so the rest of the
    // string is not scanned.
    return s.rfind(prefix, 0) == 0;
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        out += out.empty() ? n : ", " + n;
    }
    return out;
}

// Integers, and numbers written with a zero fraction ("3.0").
bool ReadInteger(const json& v, int64_t& out) {
    // Unsigned numbers come first because the library's is_number_integer is true for them as
    // well, and a value above INT64_MAX would turn negative there.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) {
            return false;
        }
        out = static_cast<int64_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<int64_t>();
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The limit lies just under 2^63, about 9.22e18, so the cast cannot overflow. 3.0 passes
        // as 3, while 3.5 fails the floor test.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e18) {
            out = static_cast<int64_t>(d);
            return true;
        }
    }
    return false;
}

bool ReadNumbers(const json& v, size_t count, float* out) {
    // The length is tested before anything is written, so a caller can try one length and then
    // another on the same buffer and keep its defaults. A wrong element type is found later, when
    // earlier numbers are already in out.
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

// Bounds in full ("1000000"); float values as short as they read ("1e-06", not "9.99999997e-07").
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// The first of the numbers that is not finite or lies outside the range, as a message; "" when all fit.
std::string CheckNumbers(const float* values, size_t count, const std::optional<Range>& range) {
    for (size_t i = 0; i < count; ++i) {
        // Tested before the range because comparisons with NaN are false, which would let it
        // through. The range includes both ends and applies to each number separately.
        if (!std::isfinite(values[i])) {
            return "value " + FloatText(values[i]) + " is not a finite float";
        }
        if (range && (values[i] < range->min || values[i] > range->max)) {
            return "value " + FloatText(values[i]) + " is out of range " + Number(range->min) + ".." +
                   Number(range->max);
        }
    }
    return "";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // Outside 0..15, so callers can tell a bad character from the digit 0.
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ReadHexColor(const std::string& s, Vector4& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
        return false;
    }
    float c[4] = {0.f, 0.f, 0.f, 1.f};
    // Seven characters give three rounds and nine give four, so without an alpha pair c[3] stays
    // 1. In "#FF8000" the pairs are 255, 128 and 0, which become 1, about 0.502 and 0.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]);
        int lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    // Written only when every digit was good, so a failed attempt leaves the caller's colour as it
    // was.
    out = Vector4(c[0], c[1], c[2], c[3]);
    return true;
}

// Reads one JSON object's values as the fields are reported. It keeps references to the arguments
// of ReadFields and must not outlive that call.
class JsonFieldVisitor : public FieldVisitor {
public:
    JsonFieldVisitor(const json& fields, const std::string& prefix, const std::string& labelPrefix,
                     LoadContext& context, std::string& error)
        : _fields(fields), _prefix(prefix), _labelPrefix(labelPrefix), _context(context), _error(error) {}

    void Field(const char* name, const FieldRef& field) override {
        // Recorded even when the key is absent or a read has failed, since ReadFields compares the
        // file's keys with this list.
        _declared.emplace_back(name);
        // The visit cannot be stopped from here, so later fields are passed over; otherwise they
        // could replace the first error message.
        if (_failed) {
            return;
        }
        auto it = _fields.find(name);
        // A key left out of the file is not an error: the field keeps the value it already has.
        if (it == _fields.end()) {
            return;
        }
        if (!FieldReader::ReadValue(field, *it, _prefix, _labelPrefix + name, _context, _error)) {
            _failed = true;
        }
    }

    bool failed() const { return _failed; }
    const std::vector<std::string>& declared() const { return _declared; }

private:
    const json& _fields;
    const std::string& _prefix;
    const std::string& _labelPrefix;
    LoadContext& _context;
    std::string& _error;
    bool _failed = false;
    std::vector<std::string> _declared;
};

} // namespace

bool FieldReader::ReadFields(const Visit& visit, const json& fields, const std::string& prefix,
                             const std::string& labelPrefix, LoadContext& context, std::string& error) {
    if (!fields.is_object()) {
        error = prefix + ": fields: expected an object, got " + JsonFile::Describe(fields);
        return false;
    }
    JsonFieldVisitor visitor(fields, prefix, labelPrefix, context, error);
    // Must run before the key check below, because the visit is what collects the declared names.
    visit(visitor);
    if (visitor.failed()) {
        return false;
    }
    const auto& declared = visitor.declared();
    // Catches misspelt keys, which the visitor never looks up. With labelPrefix "stats." a stray
    // "hpp" is reported as "stats.hpp", followed by the names that would have been accepted.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (std::find(declared.begin(), declared.end(), it.key()) == declared.end()) {
            error = prefix + ": unknown field \"" + labelPrefix + it.key() + "\"" +
                    (declared.empty() ? std::string(" (it has no fields)") : " (fields: " + Join(declared) + ")");
            return false;
        }
    }
    return true;
}

// Converts one JSON value and stores it through field.ptr. The label grows with the recursion, so
// a value deep inside reads like "waves[2].count", while prefix stays the same and tells where the
// fields belong.
bool FieldReader::ReadValue(const FieldRef& field, const json& v, const std::string& prefix, const std::string& label,
                            LoadContext& context, std::string& error) {
    const FieldType& t = *field.type;
    // Returns false so that a case can report and leave in one statement.
    auto fail = [&](const std::string& what) {
        error = prefix + ": field \"" + label + "\": " + what;
        return false;
    };
    auto expected = [&](const std::string& what) {
        return fail("expected " + what + ", got " + JsonFile::Describe(v));
    };

    switch (t.kind) {
    case FieldKind::Int: {
        int64_t value = 0;
        if (!ReadInteger(v, value)) {
            return expected("int");
        }
        // Two limits apply: the one that belongs to the type, compared as integers before setInt
        // stores the value, and the optional one given for this field.
        if (value < t.min || value > t.max) {
            return fail("value " + v.dump() + " is out of range " + std::to_string(t.min) + ".." +
                        std::to_string(t.max));
        }
        if (field.range &&
            (static_cast<double>(value) < field.range->min || static_cast<double>(value) > field.range->max)) {
            return fail("value " + v.dump() + " is out of range " + Number(field.range->min) + ".." +
                        Number(field.range->max));
        }
        t.setInt(field.ptr, value);
        return true;
    }
    case FieldKind::Enum: {
        // Without a name table only integers are accepted. With one, a name is stored as the index
        // Find returns, and a number must be such an index: three names allow 0 to 2.
        const EnumNames* names = t.enumNames ? t.enumNames() : nullptr;
        int64_t value = 0;
        if (v.is_string() && names) {
            int found = names->Find(v.get<std::string>());
            if (found < 0) {
                return fail(v.dump() + " is not a " + names->typeName + " (one of " + Join(names->names) + ")");
            }
            value = found;
        } else if (!ReadInteger(v, value)) {
            return expected(names ? std::string("a ") + names->typeName + " name or int" : std::string("int"));
        } else if (names && (value < 0 || value >= static_cast<int64_t>(names->names.size()))) {
            return fail("value " + v.dump() + " is not a " + names->typeName + " (0.." +
                        std::to_string(names->names.size() - 1) + ")");
        } else if (value < t.min || value > t.max) {
            return fail("value " + v.dump() + " is out of range");
        }
        t.setInt(field.ptr, value);
        return true;
    }
    case FieldKind::Float: {
        if (!v.is_number()) {
            return expected("float");
        }
        t.setFloat(field.ptr, v.get<double>());
        // Read back: a double too large for a float field is infinite there.
        const float value = static_cast<float>(t.getFloat(field.ptr));
        // For a value that became infinite the message quotes the JSON number, so 1e39 appears as
        // a number and not as "inf".
        std::string problem = std::isfinite(value) ? CheckNumbers(&value, 1, field.range)
                                                   : "value " + v.dump() + " is not a finite float";
        return problem.empty() || fail(problem);
    }
    case FieldKind::Bool:
        // No conversion: 0, 1 and "true" are refused.
        if (!v.is_boolean()) {
            return expected("bool");
        }
        *static_cast<bool*>(field.ptr) = v.get<bool>();
        return true;
    case FieldKind::String:
        if (!v.is_string()) {
            return expected("string");
        }
        *static_cast<std::string*>(field.ptr) = v.get<std::string>();
        return true;
    case FieldKind::Vector2: {
        // Read into a local array first, so a bad value leaves the field untouched; the other
        // vector kinds do the same with their numbers.
        float c[2];
        if (!ReadNumbers(v, 2, c)) {
            return expected("[x, y]");
        }
        if (std::string problem = CheckNumbers(c, 2, field.range); !problem.empty()) {
            return fail(problem);
        }
        *static_cast<Vector2*>(field.ptr) = Vector2(c[0], c[1]);
        return true;
    }
    case FieldKind::Vector3: {
        float c[3];
        if (!ReadNumbers(v, 3, c)) {
            return expected("[x, y, z]");
        }
        if (std::string problem = CheckNumbers(c, 3, field.range); !problem.empty()) {
            return fail(problem);
        }
        *static_cast<Vector3*>(field.ptr) = Vector3(c[0], c[1], c[2]);
        return true;
    }
    case FieldKind::Vector4: {
        // The last component starts at 1, so a list of three numbers gives an opaque colour.
        float c[4] = {0.f, 0.f, 0.f, 1.f};
        auto* out = static_cast<Vector4*>(field.ptr);
        if (v.is_string() && ReadHexColor(v.get<std::string>(), *out)) {
            return true;
        }
        // A string that is not a valid hex colour also ends up here, where both attempts fail and
        // the message lists the accepted forms. Trying four numbers on a list of three fails on
        // its length alone, so c[3] is still 1 for the second attempt.
        if (!ReadNumbers(v, 4, c) && !ReadNumbers(v, 3, c)) {
            return expected("[x, y, z, w], [r, g, b] or \"#RRGGBB(AA)\"");
        }
        if (std::string problem = CheckNumbers(c, 4, field.range); !problem.empty()) {
            return fail(problem);
        }
        *out = Vector4(c[0], c[1], c[2], c[3]);
        return true;
    }
    case FieldKind::Quaternion: {
        float c[3];
        if (!ReadNumbers(v, 3, c)) {
            return expected("Euler degrees [x, y, z]");
        }
        // The range limits the angles in degrees as written in the file, not the components of the
        // resulting quaternion.
        if (std::string problem = CheckNumbers(c, 3, field.range); !problem.empty()) {
            return fail(problem);
        }
        *static_cast<Quaternion*>(field.ptr) = Euler(Vector3(c[0], c[1], c[2]));
        return true;
    }
    case FieldKind::Curve: {
        auto* curve = static_cast<AnimationCurve*>(field.ptr);
        if (v.is_string()) {
            auto preset = AnimationCurve::Preset(v.get<std::string>());
            if (!preset) {
                return fail("unknown curve preset " + v.dump() + " (presets: " + Join(AnimationCurve::PresetNames()) +
                            ")");
            }
            *curve = *preset;
            return true;
        }
        if (!v.is_array()) {
            return expected("a curve preset name or [[t, v, in, out], ...]");
        }
        std::vector<std::array<float, 4>> keys;
        for (size_t i = 0; i < v.size(); ++i) {
            std::array<float, 4> k{0.f, 0.f, 0.f, 0.f};
            // A key of two numbers, such as [0.5, 1], leaves in and out at 0.
            if (!ReadNumbers(v[i], 4, k.data()) && !ReadNumbers(v[i], 2, k.data())) {
                error = prefix + ": field \"" + label + "\": key " + std::to_string(i) +
                        ": expected [t, v, in, out] or [t, v], got " + v[i].dump();
                return false;
            }
            // Keys only have to be finite; the field's range is not applied to curves.
            if (std::string problem = CheckNumbers(k.data(), 4, std::nullopt); !problem.empty()) {
                return fail("key " + std::to_string(i) + ": " + problem);
            }
            keys.push_back(k);
        }
        *curve = AnimationCurve::FromList(keys);
        return true;
    }
    case FieldKind::Reference:
        // Null clears the field at once and is allowed in data assets too, as it is tested before
        // the objectReferences rule.
        if (v.is_null()) {
            t.set(field.ptr, nullptr);
            return true;
        }
        if (!v.is_string()) {
            return expected("a path to an object");
        }
        if (!context.objectReferences) {
            return fail("a data asset cannot refer to scene objects");
        }
        // The object at that path may not be built yet, so only the path is stored, along with the
        // message text that a later failure will need.
        context.pending.push_back(PendingReference{field, v.get<std::string>(), prefix + ": field \"" + label + "\""});
        return true;
    case FieldKind::Template: {
        auto* handle = static_cast<Template*>(field.ptr);
        if (v.is_null()) {
            *handle = Template();
            return true;
        }
        if (!v.is_string() || !StartsWith(v.get<std::string>(), TEMPLATE_PREFIX)) {
            return expected("\"template:<name>\"");
        }
        std::string nested;
        // "template:Milk" asks for "Milk", and a bare "template:" is refused by the loader for its
        // empty name. The entry may still be Loading when a template refers to itself; the handle
        // shares it and becomes valid once the prototype is ready.
        auto entry = AssetCache::LoadTemplate(v.get<std::string>().substr(9), nested);
        if (!entry) {
            // The nested message names the template's own file, and fail puts this field in front,
            // so the text leads from the outer file to the cause.
            return fail(nested);
        }
        *handle = AssetCache::Handle(entry);
        return true;
    }
    case FieldKind::Asset: {
        if (v.is_null()) {
            t.set(field.ptr, nullptr);
            return true;
        }
        if (!v.is_string() || !StartsWith(v.get<std::string>(), ASSET_PREFIX)) {
            return expected("\"asset:<name>\"");
        }
        const std::string name = v.get<std::string>().substr(6);
        std::string nested;
        // With assets that refer to each other this one may not have all its fields yet. Only its
        // address is used here, so code reading its contents has to wait until loading is over.
        DataAsset* asset = AssetCache::LoadAsset(name, nested);
        if (!asset) {
            return fail(nested);
        }
        // Any data asset can be loaded by name, so its actual type is compared with the type the
        // field points to before it is stored.
        if (!t.accepts(asset)) {
            return fail("asset \"" + name + "\" is a " + TypeNames::Of(typeid(*asset)) + ", not a " +
                        TypeNames::Of(t.pointee()));
        }
        t.set(field.ptr, asset);
        return true;
    }
    case FieldKind::List: {
        if (!v.is_array()) {
            return expected("a list");
        }
        // Sized once, before any element is read: queued references and checks point into the
        // elements, and growing the list later could move them.
        t.resize(field.ptr, v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            // Elements inherit the list's range, so a range of 0..1 on a list of floats limits
            // each float in it.
            FieldRef element{t.element, t.at(field.ptr, i), field.range};
            if (!ReadValue(element, v[i], prefix, label + "[" + std::to_string(i) + "]", context, error)) {
                return false;
            }
        }
        return true;
    }
    case FieldKind::Struct: {
        if (!v.is_object()) {
            return expected("an object");
        }
        void* object = field.ptr;
        auto fields = t.fields;
        // Goes through ReadFields again, so unknown keys inside the struct are refused as well,
        // with the struct's label and a dot in front.
        if (!ReadFields([&](FieldVisitor& f) { fields(object, f); }, v, prefix, label + ".", context, error)) {
            return false;
        }
        // Validation waits because object references inside the struct may still be pending. Inner
        // structs are queued before the one around them and are therefore checked first.
        if (t.validate) {
            context.checks.push_back(PendingCheck{field, prefix + ": field \"" + label + "\""});
        }
        return true;
    }
    case FieldKind::Argument: {
        auto* argument = static_cast<MethodArgument*>(field.ptr);
        // The JSON type decides what is stored: 3 becomes an int but 3.0 a float. That is why the
        // integer branch asks for the number's type before calling ReadInteger, which would accept
        // both.
        int64_t whole = 0;
        if (v.is_null()) {
            argument->value = std::monostate{};
        } else if (v.is_boolean()) {
            argument->value = v.get<bool>();
        } else if (v.is_string()) {
            argument->value = v.get<std::string>();
        } else if ((v.is_number_integer() || v.is_number_unsigned()) && ReadInteger(v, whole)) {
            // ReadInteger works in 64 bits, so 3000000000 gets this far and must be refused before
            // the cast to int.
            if (whole < INT32_MIN || whole > INT32_MAX) {
                return fail("value " + v.dump() + " is out of range for an int");
            }
            argument->value = static_cast<int>(whole);
        } else if (v.is_number_float()) {
            const float value = v.get<float>();
            if (!std::isfinite(value)) {
                return fail("value " + v.dump() + " is not a finite float");
            }
            argument->value = value;
        } else {
            return expected("an int, float, bool or string");
        }
        return true;
    }
    }
    // Reached only by a kind without a case above, since every case returns. A new FieldKind needs
    // its own case.
    return fail("unsupported field kind");
}

// Runs the struct validation queued by ReadValue, in queue order. The checks hold addresses of
// fields, so the objects that were read must still exist and their lists must not have been
// resized.
bool FieldReader::RunChecks(LoadContext& context, std::string& error) {
    for (const PendingCheck& check : context.checks) {
        std::string problem;
        if (!check.field.type->validate(check.field.ptr, problem)) {
            error = check.where + ": " + problem;
            // Stops at the first problem and leaves the queue as it is.
            return false;
        }
    }
    // Emptied after success, so a context used for further reads does not validate the same
    // structs twice.
    context.checks.clear();
    return true;
}

} // namespace meadow
