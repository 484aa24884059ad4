/*
 * Turns records into JSON text and back through JsonSlot descriptions. Writer appends straight to
 * a string, while Reader walks a document that nlohmann::json has already parsed. Both recurse
 * alike: a Record slot calls the record's Fields, which returns through Field, and an Array slot
 * returns through the static Element function. Reader keeps the first error and skips what
 * follows, so its target may be partly filled after a failed read; FromJson shields the caller's
 * record with a copy where the type allows one.
 */
#include "engine/storage/Json.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>

namespace meadow {

namespace {

using nlohmann::json;

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
size_t Utf8Length(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    // 80 to BF are continuation bytes, and C0 and C1 could only start overlong forms, so every
    // lead below C2 gives 0.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // A sequence cut off by the end of the string is rejected here, before its missing bytes would
    // be read.
    if (length == 0 || lead > 0xF4 || i + length > s.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // The second byte settles what the lead cannot: E0 80 80 is overlong, ED A0 80 is the
    // surrogate U+D800 and F4 90 80 80 lies above U+10FFFF.
    unsigned char second = byte(i + 1);
    bool overlong = (lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90);
    bool surrogate = lead == 0xED && second >= 0xA0;
    bool tooLarge = lead == 0xF4 && second >= 0x90;
    return overlong || surrogate || tooLarge ? 0 : length;
}

// Broken UTF-8 becomes U+FFFD: a save must stay readable even if a string was not clean.
void AppendString(std::string& out, std::string_view s) {
    static const char* HEX = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            size_t length = Utf8Length(s, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                // Skips one byte only, so that valid text right after a broken sequence survives:
                // E2 82 41 becomes two replacement characters and then A.
                ++i;
            } else {
                out.append(s, i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += HEX[c >> 4];
                out += HEX[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

template <class T> void AppendNumber(std::string& out, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        // JSON has no text for NaN or infinity. Reader turns the null back into NaN, so an
        // infinity does not survive the round trip.
        if (!std::isfinite(value)) {
            out += "null";
            return;
        }
    }
    // Room for the longest results: 20 characters for the smallest long long, 24 for a double such
    // as -2.2250738585072014e-308.
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

class Writer final : public JsonFields {
public:
    std::string out;

    void Value(const JsonSlot& slot) {
        switch (slot.kind) {
        case JsonSlot::Kind::Integer:
            AppendNumber(out, slot.ops->getInteger(slot.target));
            break;
        case JsonSlot::Kind::Float:
            AppendNumber(out, *static_cast<const float*>(slot.target));
            break;
        case JsonSlot::Kind::Double:
            AppendNumber(out, *static_cast<const double*>(slot.target));
            break;
        case JsonSlot::Kind::Bool:
            out += *static_cast<const bool*>(slot.target) ? "true" : "false";
            break;
        case JsonSlot::Kind::String:
            AppendString(out, *static_cast<const std::string*>(slot.target));
            break;
        case JsonSlot::Kind::Record: {
            // The nested object decides on its own commas; the saved flag then lets the enclosing
            // object carry on with its own.
            bool outerFirst = _first;
            _first = true;
            out += '{';
            slot.ops->fields(slot.target, *this);
            out += '}';
            _first = outerFirst;
            break;
        }
        case JsonSlot::Kind::Array: {
            out += '[';
            size_t count = slot.ops->size(slot.target);
            for (size_t i = 0; i < count; ++i) {
                if (i > 0) {
                    out += ',';
                }
                slot.ops->element(slot.target, i, &Writer::Element, this);
            }
            out += ']';
            break;
        }
        }
    }

protected:
    void Field(const char* name, const JsonSlot& slot) override {
        if (!_first) {
            out += ',';
        }
        // Cleared before the value is written, so a nested record saves and restores the right
        // state.
        _first = false;
        AppendString(out, name);
        out += ':';
        Value(slot);
    }

private:
    // True until the current object has written its first field.
    bool _first = true;

    // The ops tables take a plain function pointer and a context, so the writer travels as the
    // context.
    static void Element(void* self, const JsonSlot& slot) { static_cast<Writer*>(self)->Value(slot); }
};

// Fills slots from the parsed document, checking type and range before it stores a value, and
// tracks the path for error messages.
class Reader final : public JsonFields {
public:
    std::string error;

    void Value(const json& value, const JsonSlot& slot) {
        switch (slot.kind) {
        case JsonSlot::Kind::Integer: {
            long long n = 0;
            IntegerRead read = ToInteger(value, n);
            // The limits are those of the field's own type: 300 for an unsigned char is rejected,
            // not cut down to 44. TooLarge is tested before n, which has no meaning in that case.
            if (read == IntegerRead::NotInteger) {
                Fail(value.is_number() ? "expected integer, got a fraction" : "expected integer");
            } else if (read == IntegerRead::TooLarge || n < slot.ops->min || n > slot.ops->max) {
                Fail("integer " + value.dump() + " out of range");
            } else {
                slot.ops->setInteger(slot.target, n);
            }
            break;
        }
        case JsonSlot::Kind::Float:
        case JsonSlot::Kind::Double: {
            double d = NAN; // null is how a non-finite number was written
            if (value.is_number()) {
                d = value.get<double>();
            } else if (!value.is_null()) {
                Fail("expected number");
                break;
            }
            // A float is checked before the cast, since converting a finite double beyond its
            // range is undefined: 1e39 is refused. NaN passes, as it is not finite.
            if (slot.kind == JsonSlot::Kind::Double) {
                *static_cast<double*>(slot.target) = d;
            } else if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                Fail("number " + value.dump() + " out of range");
            } else {
                *static_cast<float*>(slot.target) = static_cast<float>(d);
            }
            break;
        }
        case JsonSlot::Kind::Bool:
            if (value.is_boolean()) {
                *static_cast<bool*>(slot.target) = value.get<bool>();
            } else {
                Fail("expected bool");
            }
            break;
        case JsonSlot::Kind::String:
            if (value.is_string()) {
                *static_cast<std::string*>(slot.target) = value.get_ref<const std::string&>();
            } else {
                Fail("expected string");
            }
            break;
        case JsonSlot::Kind::Record:
            if (value.is_object()) {
                // Field looks names up in _object, so it points at the nested value during the
                // call and is put back for the outer record's remaining fields.
                const json* outer = _object;
                _object = &value;
                slot.ops->fields(slot.target, *this);
                _object = outer;
            } else {
                Fail("expected object");
            }
            break;
        case JsonSlot::Kind::Array:
            if (!value.is_array()) {
                Fail("expected array");
                break;
            }
            // Old elements are discarded here, so a field absent from an array element gets the
            // default of a new element, not an earlier value.
            slot.ops->resize(slot.target, value.size());
            for (size_t i = 0; i < value.size() && error.empty(); ++i) {
                size_t mark = _path.size();
                _path += '[' + std::to_string(i) + ']';
                // The callback receives only the slot, so the JSON value travels in _element.
                // Nested arrays may overwrite it, because Element reads it before going deeper and
                // the next round sets it again.
                _element = &value[i];
                slot.ops->element(slot.target, i, &Reader::Element, this);
                _path.resize(mark);
            }
            break;
        }
    }

protected:
    void Field(const char* name, const JsonSlot& slot) override {
        // A record's Fields cannot be stopped halfway, so after an error its remaining calls end
        // here.
        if (!error.empty()) {
            return;
        }
        auto it = _object->find(name);
        if (it == _object->end()) {
            return;
        }
        // Inside A[1] a field B extends the path to A[1].B; cutting back to the mark restores A[1]
        // for the next field.
        size_t mark = _path.size();
        if (!_path.empty()) {
            _path += '.';
        }
        _path += name;
        Value(*it, slot);
        _path.resize(mark);
    }

private:
    // Null until the first Record slot is entered; Field is reached only from within one.
    const json* _object = nullptr;
    const json* _element = nullptr;
    std::string _path;

    static void Element(void* self, const JsonSlot& slot) {
        auto* reader = static_cast<Reader*>(self);
        reader->Value(*reader->_element, slot);
    }

    void Fail(const std::string& what) {
        if (error.empty()) {
            // The path is empty at the top level, where the message stands alone.
            error = _path.empty() ? what : _path + ": " + what;
        }
    }

    enum class IntegerRead { Ok, NotInteger, TooLarge };

    static IntegerRead ToInteger(const json& value, long long& n) {
        // Must come before the signed test, since is_number_integer also holds for unsigned values
        // and one above LLONG_MAX would slip through.
        if (value.is_number_unsigned()) {
            auto u = value.get<unsigned long long>();
            n = static_cast<long long>(u);
            return u > static_cast<unsigned long long>(LLONG_MAX) ? IntegerRead::TooLarge : IntegerRead::Ok;
        }
        if (value.is_number_integer()) {
            n = value.get<long long>();
            return IntegerRead::Ok;
        }
        if (value.is_number_float()) {
            // 3.0 is an integer written by a less careful writer; 3.5 is not.
            double d = value.get<double>();
            if (std::floor(d) != d) {
                return IntegerRead::NotInteger;
            }
            // 2^63 is exact as a double, whereas LLONG_MAX is not. The lower bound itself fits, so
            // only smaller values are refused; the cast below would be undefined outside these
            // limits.
            if (d >= 0x1p63 || d < -0x1p63) {
                return IntegerRead::TooLarge;
            }
            n = static_cast<long long>(d);
            return IntegerRead::Ok;
        }
        return IntegerRead::NotInteger;
    }
};

// Parses again only to learn why the text was rejected.
class ParseErrorCatcher final : public nlohmann::json_sax<json> {
public:
    std::string message;

    // The events carry nothing of interest; returning true keeps the parser going until it reaches
    // the error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        message = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (auto close = message.find("] "); message.starts_with("[json.exception") && close != std::string::npos) {
            message.erase(0, close + 2);
        }
        // Some messages, such as the one for a number too large for a double, do not begin this
        // way, so the byte position is added.
        if (!message.starts_with("parse error")) {
            message = "parse error at byte " + std::to_string(position) + ": " + message;
        }
        return false;
    }
};

} // namespace

std::string Json::Write(const JsonSlot& record) {
    Writer writer;
    writer.out.reserve(64);
    writer.Value(record);
    // A member of a local is not moved implicitly, so without std::move the text would be copied.
    return std::move(writer.out);
}

JsonResult Json::Read(std::string_view text, const JsonSlot& record) {
    // With exceptions switched off, rejected text yields a discarded value instead of a throw.
    json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        ParseErrorCatcher catcher;
        json::sax_parse(text.begin(), text.end(), &catcher);
        return {false, catcher.message.empty() ? "malformed JSON" : catcher.message};
    }
    Reader reader;
    reader.Value(document, record);
    return {reader.error.empty(), reader.error};
}

} // namespace meadow
