/*
 * Tests turning records into JSON text and back, with small record types that list their members
 * in a Fields method. The write test compares exact text, and the read tests cover round trips,
 * missing and unknown fields, lenient numbers and error messages. A rule runs through the failure
 * cases: a read that fails reports the path of the offending field and leaves the target record as
 * it was. The Everything record carries most of this, since it has one member for each kind of
 * value under test.
 */
#include "engine/storage/Json.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace meadow {
namespace {

enum class BuilderType { Field, BarnCow_1, BarnCow_2, BarnCow_3, Bridge };
// The underlying type sets the accepted range, not the enumerators: -129 is refused because it
// does not fit a signed char.
enum class Signed : signed char { Low = -100, High = 100 };
enum Plain { PLAIN_ZERO, PLAIN_ONE };

// The default of 50 is what a text without "Money" must leave in place.
struct SaveData {
    int Money = 50;
    void Fields(JsonFields& f) { f("Money", Money); }
};

struct BuilderData {
    // Member named like its type, as the save format wants: the type needs qualifying here.
    meadow::BuilderType BuilderType = meadow::BuilderType::Field;
    bool Status = false;
    void Fields(JsonFields& f) {
        f("BuilderType", BuilderType);
        f("Status", Status);
    }
    bool operator==(const BuilderData&) const = default;
};

struct BuildersList {
    std::vector<BuilderData> BuilderDatas;
    void Fields(JsonFields& f) { f("BuilderDatas", BuilderDatas); }
};

struct AnimalSaveData {
    bool Dog = false;
    void Fields(JsonFields& f) { f("Dog", Dog); }
};

// A record that lists no fields must still be written as an object, "{}".
struct Empty {
    void Fields(JsonFields&) {}
};

struct Inner {
    std::string Name = "inner";
    std::vector<int> Values;
    void Fields(JsonFields& f) {
        f("Name", Name);
        f("Values", Values);
    }
    bool operator==(const Inner&) const = default;
};

// The order of the calls in Fields is the order of the members in the text. The defaults are
// relied on by the exact-text cases, so changing one means changing the expected strings too.
struct Everything {
    int I = 1;
    long long L = 2;
    unsigned char Byte = 3;
    float F = 0.5f;
    double D = 0.25;
    bool B = true;
    std::string S = "s";
    Signed E = Signed::Low;
    Plain P = PLAIN_ONE;
    Inner Nested;
    std::vector<bool> Flags;
    std::vector<std::string> Words;
    std::vector<std::vector<int>> Grid;
    std::vector<Inner> Inners;
    std::vector<float> Floats;
    void Fields(JsonFields& f) {
        f("I", I);
        f("L", L);
        f("Byte", Byte);
        f("F", F);
        f("D", D);
        f("B", B);
        f("S", S);
        f("E", E);
        f("P", P);
        f("Nested", Nested);
        f("Flags", Flags);
        f("Words", Words);
        f("Grid", Grid);
        f("Inners", Inners);
        f("Floats", Floats);
    }
    bool operator==(const Everything&) const = default;
};

// Wraps a finished record so that the table can hold differently typed records as one function
// type. The lambda is not mutable, so the record is const while it is being written.
template <class T> std::function<std::string()> Text(T record) {
    return [record] { return Json::ToJson(record); };
}

// Builds a default record and lets the callback change it before writing. T cannot be deduced from
// the callback, so the caller names it, as in Text<BuildersList>(...); that also keeps this
// overload apart from the one above.
template <class T, class Change> std::function<std::string()> Text(Change change) {
    return [change] {
        T record;
        change(record);
        return Json::ToJson(record);
    };
}

TEST(JsonWrite, ExactText) {
    std::string sixteen = "{\"BuilderDatas\":[";
    for (int i = 0; i < 16; ++i) {
        // Elements after the first get a leading comma, so i = 1 adds
        // ,{"BuilderType":1,"Status":false} to the list.
        sixteen += (i > 0 ? "," : "") + std::string("{\"BuilderType\":") + std::to_string(i) + ",\"Status\":false}";
    }
    sixteen += "]}";

    struct Case {
        const char* name;
        std::function<std::string()> write;
        std::string expected;
    };
    // The escape case gives its length, 15, because the string ends in a NUL that a plain literal
    // conversion would drop. Some literals are split in two because a hex escape takes in all hex
    // digits that follow: "\xC3b" would be read as one escape. In the broken UTF-8 case each bad
    // byte yields its own replacement character, so the three bytes ED A0 80 give three.
    const Case cases[] = {
        {"money", Text(SaveData{}), R"({"Money":50})"},
        {"negative", Text(SaveData{INT_MIN}), R"({"Money":-2147483648})"},
        {"dog", Text(AnimalSaveData{}), R"({"Dog":false})"},
        {"dog bought", Text(AnimalSaveData{true}), R"({"Dog":true})"},
        {"empty record", Text(Empty{}), "{}"},
        {"empty list", Text(BuildersList{}), R"({"BuilderDatas":[]})"},
        {"two builders", Text(BuildersList{{{BuilderType::Field, false}, {BuilderType::BarnCow_1, false}}}),
         R"({"BuilderDatas":[{"BuilderType":0,"Status":false},{"BuilderType":1,"Status":false}]})"},
        {"sixteen builders", Text<BuildersList>([](BuildersList& r) {
             for (int i = 0; i < 16; ++i) {
                 // Values 5 to 15 have no enumerator, yet the cast is valid because the underlying
                 // type is int. They must be written as plain numbers.
                 r.BuilderDatas.push_back({static_cast<BuilderType>(i), false});
             }
         }),
         sixteen},
        {"defaults in order", Text(Everything{}),
         R"({"I":1,"L":2,"Byte":3,"F":0.5,"D":0.25,"B":true,"S":"s","E":-100,"P":1,"Nested":{"Name":"inner","Values":[]},)"
         R"("Flags":[],"Words":[],"Grid":[],"Inners":[],"Floats":[]})"},
        {"nested lists", Text<Everything>([](Everything& r) {
             r = {};
             r.Flags = {true, false};
             r.Words = {"a", ""};
             r.Grid = {{1, 2}, {}, {3}};
             r.Inners = {Inner{"x", {7}}};
         }),
         R"({"I":1,"L":2,"Byte":3,"F":0.5,"D":0.25,"B":true,"S":"s","E":-100,"P":1,"Nested":{"Name":"inner","Values":[]},)"
         R"("Flags":[true,false],"Words":["a",""],"Grid":[[1,2],[],[3]],"Inners":[{"Name":"x","Values":[7]}],"Floats":[]})"},
        {"escapes", Text(Inner{std::string("q\"b\\n\n\t\r\b\f\x01\x1f\x7f/\0", 15), {}}),
         R"({"Name":"q\"b\\n\n\t\r\b\f\u0001\u001f)"
         "\x7f"
         R"(/\u0000","Values":[]})"},
        {"utf-8 kept", Text(Inner{"h\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x90\x84", {}}),
         "{\"Name\":\"h\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x90\x84\",\"Values\":[]}"},
        {"broken utf-8 replaced",
         Text(Inner{"a\xC3"
                    "b\xFF\xED\xA0\x80",
                    {}}),
         "{\"Name\":\"a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\",\"Values\":[]}"},
        {"floats shortest", Text<Everything>([](Everything& r) {
             r = {};
             // Covers the negative zero, the smallest subnormal and the largest finite float.
             // 16777216 is 2 to the 24th. NaN and infinity have no JSON number, so both are
             // expected as null.
             r.Floats = {0.1f, 1.0f, -0.0f, 1e-7f, 3.4028235e38f, 1e-45f, 100.0f, 16777216.0f, NAN, INFINITY};
         }),
         R"({"I":1,"L":2,"Byte":3,"F":0.5,"D":0.25,"B":true,"S":"s","E":-100,"P":1,"Nested":{"Name":"inner","Values":[]},)"
         R"("Flags":[],"Words":[],"Grid":[],"Inners":[],)"
         R"("Floats":[0.1,1,-0,1e-07,3.4028235e+38,1e-45,100,16777216,null,null]})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.write(), c.expected) << c.name;
    }
}

TEST(JsonRead, RoundTripRestoresEveryField) {
    // Every member is set to something other than its default, so a field the reader skipped would
    // show up as a difference.
    Everything original;
    original.I = -7;
    original.L = LLONG_MIN;
    original.Byte = 255;
    original.F = 1.0f / 3.0f;
    // In double this sum is 0.30000000000000004, so the text must carry 17 significant digits to
    // restore it.
    original.D = 0.1 + 0.2;
    original.B = false;
    original.S = "line\nbreak \"q\" \xE2\x9C\x93";
    original.E = Signed::High;
    original.P = PLAIN_ZERO;
    original.Nested = {"n", {1, -2, INT_MAX}};
    original.Flags = {false, true, true};
    original.Words = {"", "w"};
    original.Grid = {{}, {5}};
    original.Inners = {{"a", {}}, {"b", {9, 8}}};
    original.Floats = {-1.5f, 1e30f};

    std::string text = Json::ToJson(original);
    Everything read;
    // Three old elements against two in the text: the read has to replace the list, neither
    // appending to it nor leaving a third element behind.
    read.Inners = {{"stale", {1}}, {"stale", {2}}, {"stale", {3}}};
    JsonResult result = Json::FromJson(text, read);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(read, original);
    EXPECT_EQ(Json::ToJson(read), text);
}

TEST(JsonRead, FloatsRoundTripBitExact) {
    // The fixed seed gives the same bit patterns on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    Everything record;
    for (int i = 0; i < 20000; ++i) {
        uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // NaN and infinity are written as null and could not come back bit for bit. About one
        // pattern in 256 is dropped here, some 78 of the 20,000.
        if (std::isfinite(f)) {
            record.Floats.push_back(f);
        }
    }
    Everything read;
    ASSERT_TRUE(Json::FromJson(Json::ToJson(record), read));
    ASSERT_EQ(read.Floats.size(), record.Floats.size());
    for (size_t i = 0; i < record.Floats.size(); ++i) {
        // Comparing bytes rather than values also tells -0 from 0, which == treats as equal.
        ASSERT_EQ(std::memcmp(&read.Floats[i], &record.Floats[i], sizeof(float)), 0) << record.Floats[i];
    }
}

TEST(JsonRead, MissingFieldsKeepValuesUnknownOnesIgnored) {
    SaveData money;
    // The unknown member holds a nested object and list, so skipping it means skipping a whole
    // subtree.
    ASSERT_TRUE(Json::FromJson(R"({"Other":{"x":[1]}})", money));
    EXPECT_EQ(money.Money, 50);

    Everything record;
    record.S = "kept";
    // "Nested" gives only a name, so its Values must stay as they were, here empty.
    JsonResult result = Json::FromJson(R"({"I":9,"Inners":[{"Values":[4]},{}],"Nested":{"Name":"n"}})", record);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(record.I, 9);
    EXPECT_EQ(record.S, "kept");
    // New list elements start from their declared defaults.
    EXPECT_EQ(record.Inners, (std::vector<Inner>{{"inner", {4}}, {"inner", {}}}));
    EXPECT_EQ(record.Nested, (Inner{"n", {}}));
}

TEST(JsonRead, LenientNumbers) {
    Everything record;
    // An integer field accepts 3.0 and -1e3 because neither has a fractional part; 1.5 is refused
    // in the error test below.
    JsonResult result = Json::FromJson(R"({"I":3.0,"L":-1e3,"F":2,"D":null,"Floats":[null,1e-45]})", record);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(record.I, 3);
    EXPECT_EQ(record.L, -1000);
    EXPECT_EQ(record.F, 2.0f);
    // This mirrors the writer, which emits null for NaN. Infinity is written as null too, so it
    // would come back as NaN.
    EXPECT_TRUE(std::isnan(record.D));
    ASSERT_EQ(record.Floats.size(), 2u);
    EXPECT_TRUE(std::isnan(record.Floats[0]));
    // The smallest subnormal float must not be flushed to zero on the way in.
    EXPECT_EQ(record.Floats[1], 1e-45f);
}

TEST(JsonRead, ErrorsNameTheFieldAndLeaveTheRecordAlone) {
    // The text is 200,006 characters with 100,000 nested lists. It has to end in the ordinary type
    // error, so nesting depth must not exhaust the call stack.
    std::string deep = R"({"I":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    struct Case {
        std::string text;
        std::string error; // exact, or a prefix when it ends with '*'
    };
    // Range limits are tried just past the edge: 256 for a byte, and 9223372036854775808, one
    // above the largest long long. 1e400 overflows even a double and is a parse error, while 1e39
    // fits a double but not a float and is reported against the field. List indexes in paths count
    // from zero, so Grid[1][1] is the second item of the second row. An error at the root has no
    // path in front.
    const Case cases[] = {
        {"", "parse error at line 1, column 1:*"},
        {"garbage", "parse error*"},
        {"{\"I\":1", "parse error*"},
        {R"({"I":1,"Inners":[{"Name":"a"},{"Na)", "parse error*"},
        {R"({"I":1} trailing)", "parse error*"},
        {R"({"I":1,})", "parse error*"},
        {R"({'I':1})", "parse error*"},
        {"{\"S\":\"bad \xFF utf-8\"}", "parse error*"},
        {R"({"I":1e400})", "parse error*"},
        {"[1,2]", "expected object"},
        {"null", "expected object"},
        {R"({"I":"1"})", "I: expected integer"},
        {R"({"I":true})", "I: expected integer"},
        {R"({"I":null})", "I: expected integer"},
        {R"({"I":1.5})", "I: expected integer, got a fraction"},
        {R"({"I":3000000000})", "I: integer 3000000000 out of range"},
        {R"({"L":9223372036854775808})", "L: integer 9223372036854775808 out of range"},
        {R"({"L":1e19})", "L: integer 1e+19 out of range"},
        {R"({"Byte":256})", "Byte: integer 256 out of range"},
        {R"({"Byte":-1})", "Byte: integer -1 out of range"},
        {R"({"E":-129})", "E: integer -129 out of range"},
        {R"({"F":"0.5"})", "F: expected number"},
        {R"({"F":1e39})", "F: number 1e+39 out of range"},
        {R"({"B":1})", "B: expected bool"},
        {R"({"S":5})", "S: expected string"},
        {R"({"Nested":[]})", "Nested: expected object"},
        {R"({"Nested":{"Values":[1,"2"]}})", "Nested.Values[1]: expected integer"},
        {R"({"Flags":{}})", "Flags: expected array"},
        {R"({"Flags":[true,0]})", "Flags[1]: expected bool"},
        {R"({"Grid":[[1],[2,[3]]]})", "Grid[1][1]: expected integer"},
        {R"({"Inners":[{},{"Values":[1]},{"Name":null}]})", "Inners[2].Name: expected string"},
        {deep, "I: expected integer"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters so that a failure in the deeply nested case does not print the
        // whole text.
        SCOPED_TRACE(c.text.substr(0, 60));
        Everything record;
        // A value that is not the default lets the last check catch a record that was reset as
        // well as one that was partly filled.
        record.Words = {"untouched"};
        const Everything before = record;
        JsonResult result = Json::FromJson(c.text, record);
        EXPECT_FALSE(result.ok);
        if (c.error.ends_with('*')) {
            // Drops the trailing '*' and compares the rest as a prefix, so the parser's own
            // wording after it is free to change.
            EXPECT_TRUE(result.error.starts_with(c.error.substr(0, c.error.size() - 1))) << result.error;
        } else {
            EXPECT_EQ(result.error, c.error);
        }
        // Several cases hold valid fields or elements before the faulty one, so values must not
        // reach the record until the whole text has been accepted.
        EXPECT_EQ(record, before);
    }
}

TEST(JsonRead, BuildersRecordAsStored) {
    BuildersList list;
    JsonResult result = Json::FromJson(
        R"({"BuilderDatas":[{"BuilderType":0,"Status":true},{"BuilderType":4,"Status":false},{"BuilderType":2,"Status":"yes"}]})",
        list);
    EXPECT_EQ(result.error, "BuilderDatas[2].Status: expected bool");
    // The first two elements were valid, but the third failed, so none of them may appear in the
    // list.
    EXPECT_TRUE(list.BuilderDatas.empty());

    // The second element leaves out "Status" and takes the declared default, false.
    ASSERT_TRUE(Json::FromJson(R"({"BuilderDatas":[{"BuilderType":4,"Status":true},{"BuilderType":0}]})", list));
    EXPECT_EQ(list.BuilderDatas, (std::vector<BuilderData>{{BuilderType::Bridge, true}, {BuilderType::Field, false}}));
}

} // namespace
} // namespace meadow
