/*
 * Reads chosen top-level members of a JSON object into C++ variables and checks both the values
 * and the error text. Each row is read into a new record through a table of names and pointers,
 * where the type of the pointer decides what the member must be. After a failure the record has to
 * be as it was before.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

namespace {

// The start values are neither empty nor zero where the type allows it, so a member that was left
// alone can be told from one set to an empty or zero value.
struct Record {
    std::string datetime = "unset";
    double offset = -1;
    std::int64_t week = -1;
    bool dst = false;
};

struct Case {
    const char* label;
    std::string text;
    bool ok;
    Record want;        // the record afterwards (unchanged on failure)
    const char* error;  // a part of the error text
};

}  // namespace

TEST(JsonRecord, FillsNamedTopLevelMembersAndSkipsTheRest) {
    const Record unchanged;
    // A number fits an integer by its value: 9.0 gives 9, while 9.5 is refused. A missing member
    // is fine, but one that is present as null is an error. Error positions count from 1: in
    // "{datetime:" the brace is byte 1 and the unquoted d is byte 2. The 50000 nested brackets
    // would exhaust the stack of a reader that calls itself for each level, and they must pass
    // even inside a member that is skipped.
    const Case cases[] = {
        {"all members",
         R"({"datetime":"2024-02-29T23:59:58","offset":5.5,"week":9,"dst":true})",
         true,
         {"2024-02-29T23:59:58", 5.5, 9, true},
         ""},
        {"others ignored, nested too",
         R"({"abbreviation":"IST","datetime":"x","client":{"datetime":"inner","week":[1,2,{"a":null}]}})",
         true,
         {"x", -1, -1, false},
         ""},
        {"missing members keep their values", R"({"utc_offset":"+00:00"})", true, unchanged, ""},
        {"whole-number float into an integer", R"({"week":9.0})", true, {"unset", -1, 9, false}, ""},
        {"integer into a double", R"({"offset":3})", true, {"unset", 3, -1, false}, ""},
        {"the last of a repeated member", R"({"datetime":"a","datetime":"b"})", true, {"b", -1, -1, false}, ""},
        {"escapes", R"({"datetime":"\u00e9\n"})", true, {"\xc3\xa9\n", -1, -1, false}, ""},
        {"empty object", "{}", true, unchanged, ""},
        {"surrounding space", " \n{ } \t", true, unchanged, ""},
        {"not JSON", "{datetime:", false, unchanged, "not valid JSON at byte 2"},
        {"cut short", R"({"datetime":"2024)", false, unchanged, "not valid JSON at byte"},
        {"empty text", "", false, unchanged, "not valid JSON at byte"},
        {"trailing text", R"({"datetime":"x"} {})", false, unchanged, "not valid JSON"},
        {"an array", R"([{"datetime":"x"}])", false, unchanged, "the text is an array, not a JSON object"},
        {"a string", R"("2024-02-29")", false, unchanged, "the text is a string, not a JSON object"},
        {"null", "null", false, unchanged, "the text is null, not a JSON object"},
        {"a number where a string goes", R"({"datetime":20240229})", false, unchanged,
         "member \"datetime\" is a number, not a string"},
        {"null where a string goes", R"({"datetime":null})", false, unchanged,
         "member \"datetime\" is null, not a string"},
        {"an object where a string goes", R"({"datetime":{"v":"x"}})", false, unchanged,
         "member \"datetime\" is an object, not a string"},
        {"a fraction into an integer", R"({"week":9.5})", false, unchanged,
         "member \"week\" is a number, not a whole number"},
        {"a string where a bool goes", R"({"dst":"yes"})", false, unchanged, "member \"dst\" is a string, not a bool"},
        {"deep nesting", std::string(50000, '[') + std::string(50000, ']'), false, unchanged, "the text is an array"},
        {"deep nesting inside",
         R"({"x":)" + std::string(50000, '[') + std::string(50000, ']') + R"(,"week":1})",
         true,
         {"unset", -1, 1, false},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Record r;
        // The fields point into r, so they are built anew for each row, and r has to outlive the
        // read.
        const engine::JsonField fields[] = {
            {"datetime", &r.datetime}, {"offset", &r.offset}, {"week", &r.week}, {"dst", &r.dst}};
        std::string error;
        EXPECT_EQ(engine::readJsonObject(c.text, fields, &error), c.ok) << error;
        EXPECT_EQ(r.datetime, c.want.datetime);
        EXPECT_EQ(r.offset, c.want.offset);
        EXPECT_EQ(r.week, c.want.week);
        EXPECT_EQ(r.dst, c.want.dst);
        // Failures compare only a part of the text, as some rows leave out the byte position; a
        // success must leave the error empty.
        if (c.ok) EXPECT_EQ(error, "");
        else EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
