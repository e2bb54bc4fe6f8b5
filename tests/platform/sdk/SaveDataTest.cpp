// The save cache: typed keys through a commit and a fresh start, the file format and what it
// refuses, unreadable files moved aside, leftovers removed, folders that cannot be used, the unsaved
// mark, the report and the trace.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "sdk/SaveData.h"
#include "support/FaultyFiles.h"
#include "support/MemoryFiles.h"
#include "support/TempFolder.h"

using sdk::SaveData;
using sdk::SaveValue;
using testing_support::TempFolder;

namespace {

// Drives a world's save cache against temporary folders and against file layers made to fail on
// request. The usual path is SaveData::of, open, set or erase, storeCachedFile, then a look at the
// folder, the log, the state report or the effect notes. Tests of loading and clean-up plant their
// files before open, because open is the call that loads, moves aside and removes. A second World
// stands for a fresh start, so what it finds must have come through the file. The text format is
// also tested without a folder, through saveText and parseSaveText.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that cannot be opened yields no characters, so a missing file reads as an empty
    // string here.
    s << in.rdbuf();
    return s.str();
}
// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so the text is there for whatever opens it next. Existing content is replaced.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Equality strict enough for a round trip: the held types must match first, so an int 1 and a
// float 1.0 differ. Floats are compared exactly, with no tolerance, so a format that drops digits
// of 0.1f fails.
bool sameValue(const SaveValue& a, const SaveValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        // Cannot throw, since equal indexes mean b holds a float too.
        const float fb = std::get<float>(b);
        // NaN is unequal to itself, so without the first half the FloatNaN case would fail on a
        // correct load. Infinities of the same sign compare equal as they are.
        return (std::isnan(*fa) && std::isnan(fb)) || *fa == fb;
    }
    return a == b;
}

// Matches a fragment at exactly the given level: the same text logged at another level does not
// count.
bool logHas(engine::World& w, engine::LogLevel level, const std::string& part) {
    for (const auto& e : w.log().entries())
        if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
}

struct RoundTripCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
    // characters gtest accepts there.
    const char* name;
    SaveValue value;
};

class SaveRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SaveRoundTrip, KeyComesBackWithItsTypeAfterACommitAndAFreshStart) {
    TempFolder dir;
    {
        // The inner block destroys the first world before the second one opens the folder, leaving
        // the file as the only link between them.
        engine::World w;
        SaveData& s = SaveData::of(w);
        ASSERT_EQ(s.open(dir.path()), "");
        s.set("k", GetParam().value);
        ASSERT_TRUE(s.storeCachedFile());
    }
    engine::World w;
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open(dir.path()), "");
    const SaveValue* v = s.find("k");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(sameValue(*v, GetParam().value)) << readText(dir.file("save.json"));
    // Loading keys is not a change, so a fresh start has nothing to commit.
    EXPECT_FALSE(s.unsaved());
}

// Values where a text format easily loses something: both ends of the int range, 1e-38f, which
// lies below the smallest normal float of about 1.18e-38, infinities and NaN, which JSON numbers
// cannot express, and a string with quotes, control characters and a non-ASCII letter. False and
// the empty string show that a default-looking value is still stored as a key.
INSTANTIATE_TEST_SUITE_P(Types, SaveRoundTrip,
                         ::testing::Values(RoundTripCase{"BoolTrue", true}, RoundTripCase{"BoolFalse", false},
                                           RoundTripCase{"Int", std::int32_t{42}},
                                           RoundTripCase{"IntMin", std::numeric_limits<std::int32_t>::min()},
                                           RoundTripCase{"IntMax", std::numeric_limits<std::int32_t>::max()},
                                           RoundTripCase{"Float", 0.1f}, RoundTripCase{"FloatTiny", 1e-38f},
                                           RoundTripCase{"FloatInfinite", std::numeric_limits<float>::infinity()},
                                           RoundTripCase{"FloatMinusInfinite", -std::numeric_limits<float>::infinity()},
                                           RoundTripCase{"FloatNaN", std::numeric_limits<float>::quiet_NaN()},
                                           RoundTripCase{"String", std::string("Zoë \"quoted\"\n\t")},
                                           RoundTripCase{"EmptyString", std::string()},
                                           RoundTripCase{"Vector2", engine::Vec2(1.5f, -2.25f)},
                                           RoundTripCase{"Vector3", engine::Vec3(0.3f, 1e9f, -7.0f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveData, ManyKeysSurviveTogetherAndDeletedOnesStayDeleted) {
    TempFolder dir;
    {
        engine::World w;
        SaveData& s = SaveData::of(w);
        ASSERT_EQ(s.open(dir.path()), "");
        s.set("coins", std::int32_t{5});
        s.set("name", std::string("Ada"));
        s.set("gone", true);
        // erase tells whether the key was there: true for "gone", false for "never", which was not
        // set.
        EXPECT_TRUE(s.erase("gone"));
        EXPECT_FALSE(s.erase("never"));
        s.set("coins", std::int32_t{7});  // replaced, type kept from the last write
        ASSERT_TRUE(s.storeCachedFile());
    }
    engine::World w;
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open(dir.path()), "");
    // Three names were set and one erased, and the second write of "coins" replaced the first,
    // which leaves "coins" and "name".
    ASSERT_EQ(s.keys().size(), 2u);
    EXPECT_EQ(std::get<std::int32_t>(*s.find("coins")), 7);
    EXPECT_EQ(std::get<std::string>(*s.find("name")), "Ada");
    EXPECT_FALSE(s.has("gone"));
}

struct BadTextCase {
    const char* name;
    const char* text;
    const char* why;  // part of the reason
};

class SaveTextRefused : public ::testing::TestWithParam<BadTextCase> {};

// A refusal has two parts: no keys at all are returned, not even the good ones, and the reason
// lands in the string passed in. Only a fragment of the reason is compared, so the wording around
// it may change.
TEST_P(SaveTextRefused, IsNoSaveFileAndSaysWhy) {
    std::string why;
    EXPECT_FALSE(sdk::parseSaveText(GetParam().text, &why).has_value());
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
}

// The cases go from the outside in: the text, the version, the "keys" object, an entry, its type,
// its value. Values are not converted to fit: 1.5 is not cut to an int, 3000000000 is above the
// int maximum of 2147483647, 1e300 is above the float maximum of about 3.4e38, and a 1 is not
// taken for true.
INSTANTIATE_TEST_SUITE_P(
    Texts, SaveTextRefused,
    ::testing::Values(
        BadTextCase{"Empty", "", "empty"}, BadTextCase{"Torn", R"({"version": 1, "keys": {"a": {"ty)", "invalid JSON"},
        BadTextCase{"NotAnObject", "[1, 2]", "not a JSON object"},
        BadTextCase{"NoVersion", R"({"keys": {}})", "no format version"},
        BadTextCase{"OtherVersion", R"({"version": 2, "keys": {}})", "format version 2"},
        BadTextCase{"NoKeys", R"({"version": 1})", "no \"keys\""},
        BadTextCase{"EntryNotObject", R"({"version": 1, "keys": {"a": 3}})", "key \"a\" is not an object"},
        BadTextCase{"UnknownType", R"({"version": 1, "keys": {"a": {"type": "color", "value": 1}}})", "unknown type"},
        BadTextCase{"NoValue", R"({"version": 1, "keys": {"a": {"type": "int"}}})", "has no value"},
        BadTextCase{"IntWithFraction", R"({"version": 1, "keys": {"a": {"type": "int", "value": 1.5}}})",
                    "no int value"},
        BadTextCase{"IntTooLarge", R"({"version": 1, "keys": {"a": {"type": "int", "value": 3000000000}}})",
                    "no int value"},
        BadTextCase{"FloatBeyondRange", R"({"version": 1, "keys": {"a": {"type": "float", "value": 1e300}}})",
                    "no float value"},
        BadTextCase{"FloatWord", R"({"version": 1, "keys": {"a": {"type": "float", "value": "lots"}}})",
                    "no float value"},
        BadTextCase{"BoolAsNumber", R"({"version": 1, "keys": {"a": {"type": "bool", "value": 1}}})", "no bool value"},
        BadTextCase{"Vector2OfThree", R"({"version": 1, "keys": {"a": {"type": "vector2", "value": [1, 2, 3]}}})",
                    "no vector2 value"},
        BadTextCase{"Vector3WithText", R"({"version": 1, "keys": {"a": {"type": "vector3", "value": [1, "x", 3]}}})",
                    "no vector3 value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveData, TextThatIsNotUtf8IsCommittedWithReplacementCharacters) {
    TempFolder dir;
    engine::World w;
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open(dir.path()), "");
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the final "a" would become part of the escape.
    s.set("name", std::string("Ad\xff"
                              "a"));
    ASSERT_TRUE(s.storeCachedFile());
    auto back = sdk::parseSaveText(readText(dir.file("save.json")));
    ASSERT_TRUE(back.has_value());
    // EF BF BD is the UTF-8 form of U+FFFD. The one bad byte turns into these three, so four bytes
    // go in and six come back, with the letters around it untouched.
    EXPECT_EQ(std::get<std::string>(back->at("name")),
              "Ad\xEF\xBF\xBD"
              "a");
}

TEST(SaveData, FileTextIsTheFormatOthersCanRead) {
    sdk::SaveKeys keys{{"coins", std::int32_t{3}}, {"speed", std::numeric_limits<float>::infinity()}};
    const std::string text = sdk::saveText(keys);
    // The spacing after the colon is part of the match, so a change of the JSON layout fails here
    // as well as a change of the names.
    EXPECT_NE(text.find("\"version\": 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"type\": \"int\""), std::string::npos) << text;
    // Infinity is written as a quoted word, as JSON has no number for it.
    EXPECT_NE(text.find("\"inf\""), std::string::npos) << text;
    auto back = sdk::parseSaveText(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->size(), 2u);
}

TEST(SaveData, UnreadableFileIsMovedAsideUnderAFreeNameAndNeverOverwritten) {
    TempFolder dir;
    writeText(dir.file("save.json"), "not a save {");
    // Takes the first name a moved file would get, so the search for a free one has to go on to
    // number 2.
    writeText(dir.file("save.json.unreadable-1"), "an older one");
    engine::World w;
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open(dir.path()), "");
    EXPECT_TRUE(s.keys().empty());
    // open leaves no save.json behind after the move; the commit further down creates the new one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("save.json")));
    EXPECT_EQ(readText(dir.file("save.json.unreadable-1")), "an older one");
    EXPECT_EQ(readText(dir.file("save.json.unreadable-2")), "not a save {");
    // The fragment stops before the byte offset, which depends on the JSON parser.
    EXPECT_TRUE(logHas(w, engine::LogLevel::Error, "\"save.json\" is not a readable save file (invalid JSON at byte"));
    EXPECT_TRUE(logHas(w, engine::LogLevel::Error, "moved aside to \"save.json.unreadable-2\""));

    s.set("coins", std::int32_t{1});
    ASSERT_TRUE(s.storeCachedFile());
    // The commit writes a new save.json and must leave the file set aside as it was.
    EXPECT_EQ(readText(dir.file("save.json.unreadable-2")), "not a save {");
    EXPECT_TRUE(sdk::parseSaveText(readText(dir.file("save.json"))).has_value());
}

// What stands where save.json should be, made in `path`; the kind it must still be once moved aside.
struct OddSave {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // It returns void, as ASSERT_EQ needs in the function it is used in.
    void (*make)(const std::string& path);
    std::filesystem::file_type kind;
    const char* why;
};

// Three things that a plain read to the end would handle badly: opening a pipe for reading blocks
// until a writer appears, /dev/zero has no end, and the last file is far larger than the 16 MiB
// limit.
const OddSave kOddSaves[] = {
    {"APipeThatNothingWritesTo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     std::filesystem::file_type::fifo, "(not a regular file)"},
    {"ALinkToAnEndlessDevice", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
     std::filesystem::file_type::symlink, "(not a regular file)"},
    {"ASparseFileBeyondTheLimit",
     [](const std::string& p) {
         writeText(p, "{}");
         // Growing the file by resizing writes no data, so it costs little disk space where holes
         // are supported. The wide type matters: 2 << 30 is 2147483648, one more than a 32-bit int
         // can hold. That is 128 times the limit.
         std::filesystem::resize_file(p, std::uintmax_t{2} << 30);  // 2 GiB of holes
     },
     std::filesystem::file_type::regular, "(more than the limit of 16777216 bytes)"},
};

class OddSaveFile : public ::testing::TestWithParam<OddSave> {};

TEST_P(OddSaveFile, IsMovedAsideAsItIsWithoutWaitingOrReadingItWhole) {
    const OddSave& c = GetParam();
    TempFolder dir;
    c.make(dir.file("save.json"));
    engine::World w;
    SaveData& s = SaveData::of(w);
    // The call has to return at all: a blocking open of the pipe or an endless read of the device
    // would hang the test here.
    ASSERT_EQ(s.open(dir.path()), "");
    EXPECT_TRUE(s.keys().empty());
    EXPECT_TRUE(logHas(w, engine::LogLevel::Error, std::string("\"save.json\" is not a readable save file ") + c.why));
    EXPECT_TRUE(logHas(w, engine::LogLevel::Error, "moved aside to \"save.json.unreadable-1\""));
    // symlink_status looks at the link itself. Following it would report the device's type and
    // miss whether the link was moved as a link.
    EXPECT_EQ(std::filesystem::symlink_status(dir.file("save.json.unreadable-1")).type(), c.kind) << "kept as it was";
    s.set("coins", std::int32_t{1});
    ASSERT_TRUE(s.storeCachedFile());
    EXPECT_EQ(std::filesystem::symlink_status(dir.file("save.json.unreadable-1")).type(), c.kind)
        << "never overwritten";
    EXPECT_TRUE(sdk::parseSaveText(readText(dir.file("save.json"))).has_value());
}

INSTANTIATE_TEST_SUITE_P(SaveData, OddSaveFile, ::testing::ValuesIn(kOddSaves),
                         [](const ::testing::TestParamInfo<OddSave>& i) { return std::string(i.param.name); });

TEST(SaveData, UnreadableFileThatCannotBeMovedAsideIsLeftAndNothingIsSaved) {
    testing_support::MemoryFiles mem;  // renames fail through the faulty layer below
    mem.put("/s/save.json", "garbage");
    testing_support::FaultyFiles files(mem);
    // Moving the file aside is itself a rename, so this fault stops it and the unreadable file
    // stays in place.
    files.failAt(sdk::CommitStep::Rename, EIO);
    engine::World w;
    SaveData& s = SaveData::of(w);
    const std::string err = s.open("/s", &files);
    EXPECT_NE(err.find("cannot be moved aside"), std::string::npos) << err;
    // An open cache would let the next commit replace the only copy of the unreadable file, so
    // open has to fail instead. The key set below stays in memory and its commit is refused.
    EXPECT_FALSE(s.isOpen());
    s.set("coins", std::int32_t{1});
    EXPECT_FALSE(s.storeCachedFile());
    EXPECT_EQ(*mem.content("/s/save.json"), "garbage");
}

TEST(SaveData, LeftoversOfInterruptedCommitsAreRemovedAtStartUp) {
    TempFolder dir;
    writeText(dir.file("save.json"), sdk::saveText({{"coins", std::int32_t{9}}}));
    // Half a save, as a commit cut off while writing would leave it. It must be neither loaded nor
    // kept: the coins below come from the complete save.json.
    writeText(dir.file("save.json.tmp"), "{\"version\": 1, \"ke");
    writeText(dir.file("save.json.tmp-old"), "x");
    // Shares no prefix with the save file and shows that the clean-up leaves other files alone.
    writeText(dir.file("notes.txt"), "mine");
    engine::World w;
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open(dir.path()), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("save.json.tmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("save.json.tmp-old")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("notes.txt")));
    EXPECT_EQ(std::get<std::int32_t>(*s.find("coins")), 9);
    EXPECT_TRUE(logHas(w, engine::LogLevel::Info, "removed \"save.json.tmp\" left over from an interrupted commit"));
}

TEST(SaveData, FolderIsCreatedWithItsParents) {
    TempFolder dir;
    engine::World w;
    SaveData& s = SaveData::of(w);
    // Neither "a" nor "a/b" exists yet, so open has to create both levels.
    ASSERT_EQ(s.open(dir.file("a/b")), "");
    s.set("x", true);
    ASSERT_TRUE(s.storeCachedFile());
    EXPECT_TRUE(std::filesystem::exists(dir.file("a/b/save.json")));
}

TEST(SaveData, FolderThatCannotBeCreatedIsAClearError) {
    TempFolder dir;
    writeText(dir.file("plain"), "a file, not a folder");
    engine::World w;
    SaveData& s = SaveData::of(w);
    // The path runs through a regular file, which the system answers with ENOTDIR, whose text the
    // message must carry.
    const std::string err = s.open(dir.file("plain/sub"));
    EXPECT_NE(err.find("cannot create the save folder \"" + dir.file("plain/sub") + "\""), std::string::npos) << err;
    EXPECT_NE(err.find(sdk::errorText(ENOTDIR)), std::string::npos) << err;
    EXPECT_FALSE(s.isOpen());
    EXPECT_TRUE(logHas(w, engine::LogLevel::Error, "cannot create the save folder"));
}

TEST(SaveData, FolderThatCannotBeWrittenIsAClearError) {
    TempFolder dir;
    testing_support::FaultyFiles files(sdk::systemFileLayer());
    // The refusal comes from the layer and not from permission bits, which would not stop a test
    // run as root. It must surface in open itself, before any key is set or committed.
    files.failAt(sdk::CommitStep::Open, EACCES);
    engine::World w;
    SaveData& s = SaveData::of(w);
    const std::string err = s.open(dir.path(), &files);
    EXPECT_NE(err.find("cannot write in the save folder"), std::string::npos) << err;
    EXPECT_NE(err.find(sdk::errorText(EACCES)), std::string::npos) << err;
    EXPECT_FALSE(s.isOpen());
}

TEST(SaveData, SaveFileThatCannotBeReadIsNotTakenForEmpty) {
    TempFolder dir;
    // Unlike the pipe, link and oversized file above, a folder of this name is treated as a read
    // error: open fails and leaves it where it is, rather than moving it aside and starting empty.
    std::filesystem::create_directory(dir.file("save.json"));  // read fails with EISDIR
    engine::World w;
    SaveData& s = SaveData::of(w);
    const std::string err = s.open(dir.path());
    EXPECT_NE(err.find("cannot read \"save.json\""), std::string::npos) << err;
    EXPECT_FALSE(s.isOpen());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("save.json")));
}

TEST(SaveData, CommitWithoutAFolderFailsAndKeepsTheKeysUnsaved) {
    engine::World w;
    SaveData& s = SaveData::of(w);
    // Keys can be set before a folder is open; only the commit needs one.
    s.set("coins", std::int32_t{1});
    EXPECT_FALSE(s.storeCachedFile());
    EXPECT_TRUE(s.unsaved());
    // A refused commit still counts and takes a number, which is why the log speaks of commit 1.
    EXPECT_EQ(s.failedCommits(), 1);
    EXPECT_TRUE(logHas(w, engine::LogLevel::Error, "commit 1 failed: no save folder is open"));
}

TEST(SaveData, UnsavedFromAWriteUntilTheNextSuccessfulCommit) {
    TempFolder dir;
    engine::World w;
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open(dir.path()), "");
    EXPECT_FALSE(s.unsaved());
    s.set("a", 1.0f);
    EXPECT_TRUE(s.unsaved());
    ASSERT_TRUE(s.storeCachedFile());
    EXPECT_FALSE(s.unsaved());
    // Erasing a missing key changes nothing, so it does not set the mark.
    EXPECT_FALSE(s.erase("missing"));
    EXPECT_FALSE(s.unsaved());
    EXPECT_TRUE(s.erase("a"));
    // The cache is empty again but the file still holds "a", so the removal has to be committed
    // too.
    EXPECT_TRUE(s.unsaved());
}

// Collects what a reporter writes as "path=value" lines.
class FlatWriter : public engine::StateWriter {
public:
    void value(std::string_view n, bool v) override { put(n, v ? "true" : "false"); }
    void value(std::string_view n, std::int64_t v) override { put(n, std::to_string(v)); }
    // std::to_string prints six decimals, so 1.5 becomes 1.500000.
    void value(std::string_view n, double v) override { put(n, std::to_string(v)); }
    void value(std::string_view n, std::string_view v) override { put(n, std::string(v)); }
    void value(std::string_view n, const engine::Vec2& v) override {
        put(n, std::to_string(v.x) + "," + std::to_string(v.y));
    }
    void value(std::string_view n, const engine::Vec3& v) override {
        put(n, std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z));
    }
    void value(std::string_view n, const engine::Color&) override { put(n, "color"); }
    void beginObject(std::string_view n) override { path_.emplace_back(n); }
    void beginList(std::string_view n) override { path_.emplace_back(n); }
    // Closes the innermost object or list. Both push their name onto the same stack, so each begin
    // needs one end or the later paths come out wrong.
    void end() override { path_.pop_back(); }
    using engine::StateWriter::value;
    std::vector<std::string> lines;

private:
    // Joins the open names with dots: with saveData, keys and coins open, the name type and the
    // value int give "saveData.keys.coins.type=int".
    void put(std::string_view n, const std::string& v) {
        std::string p;
        for (const auto& s : path_) p += s + ".";
        lines.push_back(p + std::string(n) + "=" + v);
    }
    std::vector<std::string> path_;
};

// Runs the world's reporters, each inside an object named after its section, and returns the lines
// in the order they were written. A reporter that writes nothing leaves no trace, so an empty
// result means that no section had anything to say.
std::vector<std::string> reportOf(engine::World& w) {
    FlatWriter out;
    w.stateReporters().writeAll([&](const std::string& section, const engine::StateReporters::Reporter& r) {
        out.beginObject(section);
        r(out);
        out.end();
    });
    return out.lines;
}

TEST(SaveData, ReportShowsKeysAndCommitsOnceTheCacheIsUsed) {
    TempFolder dir;
    engine::World w;
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open(dir.path()), "");
    EXPECT_TRUE(reportOf(w).empty());  // an unused, empty cache adds nothing to reports

    s.set("coins", std::int32_t{12});
    ASSERT_TRUE(s.storeCachedFile());
    const std::vector<std::string> lines = reportOf(w);
    // The whole list is compared in order, so a field added, dropped or moved in the report fails
    // here.
    const std::vector<std::string> expected = {"saveData.file=save.json",      "saveData.keys.coins.type=int",
                                               "saveData.keys.coins.value=12", "saveData.unsaved=false",
                                               "saveData.commits=1",           "saveData.failedCommits=0",
                                               "saveData.lastCommit.number=1", "saveData.lastCommit.succeeded=true"};
    EXPECT_EQ(lines, expected);
}

TEST(SaveData, ReportOfAFailedCommitNamesTheStepAndTheError) {
    TempFolder dir;
    testing_support::FaultyFiles files(sdk::systemFileLayer());
    engine::World w;
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open(dir.path(), &files), "");
    // Armed after open, so the fault is met by the commit.
    files.failAt(sdk::CommitStep::Rename, ENOSPC);
    EXPECT_FALSE(s.storeCachedFile());
    const std::vector<std::string> lines = reportOf(w);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "saveData.lastCommit.succeeded=false"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "saveData.lastCommit.failedAt=rename"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "saveData.lastCommit.error=" + sdk::errorText(ENOSPC)),
              lines.end());
    // No key was set in this test: the failed commit alone is enough to raise the mark.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "saveData.unsaved=true"), lines.end());
}

TEST(SaveData, EachCommitIsNotedForTheTrace) {
    TempFolder dir;
    engine::World w;
    std::vector<std::string> notes;
    // Registered before open, so the count of two below also shows that opening and setting a key
    // note nothing.
    w.effects().addSink(
        [&](const engine::Effect& e) { notes.push_back(std::string(e.source) + ": " + std::string(e.text)); });
    SaveData& s = SaveData::of(w);
    ASSERT_EQ(s.open(dir.path()), "");
    s.set("coins", std::int32_t{12});
    ASSERT_TRUE(s.storeCachedFile());
    // Nothing changed since the last commit, yet this one is carried out, numbered and noted like
    // the first.
    ASSERT_TRUE(s.storeCachedFile());
    // Computed from the same keys, so the size in the notes and the size on disk are both held
    // against the text saveText gives.
    const std::size_t bytes = sdk::saveText(s.keys()).size();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "save data: commit 1: 1 key, " + std::to_string(bytes) + " bytes to save.json");
    EXPECT_EQ(notes[1], "save data: commit 2: 1 key, " + std::to_string(bytes) + " bytes to save.json");
    EXPECT_EQ(std::filesystem::file_size(dir.file("save.json")), bytes);
}

}  // namespace
