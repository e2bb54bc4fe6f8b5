/*
 * Holds typed values by key in memory and stores them as one JSON file that each commit replaces
 * whole. Call open() first: it clears the keys, prepares the folder and loads an existing file
 * through parseSaveText. After that, set and erase touch only memory and mark it unsaved, until
 * storeCachedFile writes everything through commit and records the outcome for the log and the
 * state report. Disk access goes through the FileLayer chosen in open(), whose calls return 0 or
 * an error number.
 */
#include "sdk/SaveData.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace sdk {

namespace {

using Json = nlohmann::json;

// parseSaveText refuses any other version, so raising this number makes open() move existing files
// aside and start with no keys.
constexpr int kFormatVersion = 1;
constexpr const char* kSource = "save data";

// Indexed by the numeric value of SaveType, so the order must match that enum. The names are also
// written to the file; renaming one makes stored keys of that type unreadable.
constexpr const char* kTypeNames[] = {"bool", "int", "float", "string", "vector2", "vector3"};

// Non-finite floats have no JSON number; they are written as these texts.
Json floatJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // Widening to double is exact, so the value narrows back to the same float on load: 0.1f is
    // written as 0.10000000149011612.
    return static_cast<double>(f);
}

std::optional<float> floatFrom(const Json& j) {
    if (j.is_number()) {
        const double d = j.get<double>();
        // Refused rather than cast, because converting a double outside the range of float is
        // undefined. For example 1e39 fails, as the largest float is about 3.4e38.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
        return static_cast<float>(d);
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    }
    return std::nullopt;
}

Json valueJson(const SaveValue& v) {
    return std::visit(
        [](const auto& x) -> Json {
            using T = std::decay_t<decltype(x)>;
            // Floats and vector components go through floatJson because the JSON library would
            // dump a nan or an infinity as null, which floatFrom does not accept.
            if constexpr (std::is_same_v<T, float>) return floatJson(x);
            else if constexpr (std::is_same_v<T, engine::Vec2>) return Json::array({floatJson(x.x), floatJson(x.y)});
            else if constexpr (std::is_same_v<T, engine::Vec3>)
                return Json::array({floatJson(x.x), floatJson(x.y), floatJson(x.z)});
            else return Json(x);
        },
        v);
}

template <int N>
std::optional<std::array<float, N>> floatsFrom(const Json& j) {
    // The length must match exactly: an array of two numbers is no vector3. One unusable component
    // refuses the whole vector.
    if (!j.is_array() || j.size() != N) return std::nullopt;
    std::array<float, N> out{};
    for (int i = 0; i < N; ++i) {
        auto f = floatFrom(j[static_cast<std::size_t>(i)]);
        if (!f) return std::nullopt;
        out[static_cast<std::size_t>(i)] = *f;
    }
    return out;
}

// The inverse of valueJson; the two must change together. The JSON has to fit the declared type,
// so 3.0 is refused for an int, whereas a float accepts the integer 3.
std::optional<SaveValue> valueFrom(SaveType type, const Json& j) {
    switch (type) {
        case SaveType::Bool:
            if (j.is_boolean()) return SaveValue(j.get<bool>());
            break;
        case SaveType::Int:
            if (j.is_number_integer()) {
                const auto n = j.get<std::int64_t>();
                // An unsigned number above the signed 64-bit range would wrap in n:
                // 18446744073709551615 becomes -1 and would pass the range test below. Checking
                // the unsigned value first stops that.
                if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(INT32_MAX)) break;
                if (n >= INT32_MIN && n <= INT32_MAX) return SaveValue(static_cast<std::int32_t>(n));
            }
            break;
        case SaveType::Float:
            if (auto f = floatFrom(j)) return SaveValue(*f);
            break;
        case SaveType::String:
            if (j.is_string()) return SaveValue(j.get<std::string>());
            break;
        case SaveType::Vector2:
            if (auto a = floatsFrom<2>(j)) return SaveValue(engine::Vec2((*a)[0], (*a)[1]));
            break;
        case SaveType::Vector3:
            if (auto a = floatsFrom<3>(j)) return SaveValue(engine::Vec3((*a)[0], (*a)[1], (*a)[2]));
            break;
    }
    return std::nullopt;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

const char* saveTypeName(SaveType type) { return kTypeNames[static_cast<int>(type)]; }

std::optional<SaveType> saveTypeFromName(std::string_view name) {
    // The bound is the length of kTypeNames and has to grow with it.
    for (int i = 0; i < 6; ++i)
        if (name == kTypeNames[i]) return static_cast<SaveType>(i);
    return std::nullopt;
}

const char* commitStepName(CommitStep step) {
    switch (step) {
        case CommitStep::Open:
            return "open";
        case CommitStep::Write:
            return "write";
        case CommitStep::Fsync:
            return "fsync";
        case CommitStep::Close:
            return "close";
        case CommitStep::Rename:
            return "rename";
        case CommitStep::FsyncFolder:
            return "fsync of the folder";
    }
    return "?";
}

// An int 3 under the key "coins" becomes "coins": {"type": "int", "value": 3} inside "keys". The
// type is stored beside the value because JSON alone cannot tell an int from a float, or a text
// from a float written as "nan".
std::string saveText(const SaveKeys& keys) {
    Json entries = Json::object();
    for (const auto& [key, value] : keys)
        entries[key] = Json{{"type", saveTypeName(saveTypeOf(value))}, {"value", valueJson(value)}};
    Json doc{{"version", kFormatVersion}, {"keys", std::move(entries)}};
    // Text that is not UTF-8 cannot be JSON; its bad bytes become U+FFFD rather than losing the commit.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// All or nothing: the first bad key refuses the whole text, so a caller does not get a partial set
// that a later commit would write over the full one. On refusal the cause goes to why, which may
// be null.
std::optional<SaveKeys> parseSaveText(std::string_view text, std::string* why) {
    // Returns nullopt, so "return reason(...)" both records the cause and ends the parse.
    auto reason = [why](std::string r) {
        if (why) *why = std::move(r);
        return std::nullopt;
    };
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        return reason(text.empty() ? "the file is empty" : "invalid JSON at byte " + std::to_string(e.byte));
    }
    if (!doc.is_object()) return reason("not a JSON object");
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) return reason("no format version");
    if (version->get<std::int64_t>() != kFormatVersion)
        return reason("format version " + version->dump() + " is not " + std::to_string(kFormatVersion));
    const auto entries = doc.find("keys");
    if (entries == doc.end() || !entries->is_object()) return reason("no \"keys\" object");
    SaveKeys keys;
    for (const auto& [key, entry] : entries->items()) {
        if (!entry.is_object()) return reason("key " + inQuotes(key) + " is not an object");
        const auto type = entry.find("type");
        const auto value = entry.find("value");
        if (type == entry.end() || !type->is_string()) return reason("key " + inQuotes(key) + " has no type");
        const auto kind = saveTypeFromName(type->get_ref<const std::string&>());
        if (!kind) return reason("key " + inQuotes(key) + " has an unknown type " + type->dump());
        if (value == entry.end()) return reason("key " + inQuotes(key) + " has no value");
        auto v = valueFrom(*kind, *value);
        if (!v) return reason("key " + inQuotes(key) + " holds no " + saveTypeName(*kind) + " value");
        keys.emplace(key, std::move(*v));
    }
    return keys;
}

// ---- SaveData ----

SaveData::SaveData(engine::World& world) : world_(world) {}

// Called on set, erase and store, and by open() once it has loaded keys or moved a file aside. The
// callback holds a raw pointer to this object, which must remain valid while reports can be
// written.
void SaveData::used() {
    if (reported_) return;
    reported_ = true;
    world_.stateReporters().add("saveData", [this](engine::StateWriter& out) { reportState(out); });
}

// Logs the message and also returns it, so open() can fail with a single return. An error of 0
// means there is no system error text to append.
std::string SaveData::fileTrouble(const std::string& what, int error) {
    std::string text = std::string(kSource) + ": " + what;
    if (error) text += ": " + errorText(error);
    world_.log().error(text);
    return text;
}

// An empty result means the name is free and open() may go on with no keys. A message means the
// file is still in place, and open() must stop there, since a later commit would rename over it.
std::string SaveData::moveAside(const std::string& why) {
    // Kept for whoever wants to look at it; the first free name, so an earlier one stays.
    std::string aside;
    // With suffixes 1 and 2 taken, the file gets 3.
    for (int n = 1;; ++n) {
        aside = std::string(kFileName) + kUnreadableSuffix + std::to_string(n);
        if (!files_->exists(joinPath(folder_, aside))) break;
    }
    if (int err = files_->rename(filePath(), joinPath(folder_, aside)))
        return fileTrouble(inQuotes(kFileName) + " is not a readable save file (" + why +
                               ") and cannot be moved aside (" + errorText(err) +
                               "); it is left untouched and nothing is saved",
                           0);
    files_->fsyncFolder(folder_);
    fileTrouble(inQuotes(kFileName) + " is not a readable save file (" + why + "); moved aside to " + inQuotes(aside) +
                    ", starting with no keys",
                0);
    used();
    return {};
}

// Returns an empty string on success, otherwise the message already logged. The layer passed in is
// not owned and must outlive later commits; null selects the system one.
std::string SaveData::open(const std::string& folder, FileLayer* files) {
    files_ = files ? files : &systemFileLayer();
    folder_ = folder;
    // Reset before the first step that can fail, so a failed open leaves no keys and commit()
    // refuses to write. Keys set before this call, or not yet stored, are dropped.
    open_ = false;
    unsaved_ = false;
    keys_.clear();

    if (folder.empty()) return fileTrouble("no save folder given", 0);
    if (int err = files_->makeFolders(folder))
        return fileTrouble("cannot create the save folder " + inQuotes(folder), err);

    // A commit that was cut short leaves its temporary file; it never holds the only copy of anything.
    const std::string tempPrefix = std::string(kFileName) + kTempSuffix;
    std::vector<std::string> names;
    if (int err = files_->listFolder(folder, names))
        return fileTrouble("cannot read the save folder " + inQuotes(folder), err);
    for (const std::string& name : names) {
        // True for names that do not begin with the prefix. Names with more text after the
        // temporary suffix are removed as well.
        if (name.rfind(tempPrefix, 0) != 0) continue;
        if (int err = files_->remove(joinPath(folder, name)))
            return fileTrouble("cannot remove " + inQuotes(name) + " left over from an interrupted commit", err);
        world_.log().info(std::string(kSource) + ": removed " + inQuotes(name) +
                          " left over from an interrupted commit");
    }

    // The folder must take files before the game relies on saving there.
    int fd = -1;
    // Tried on the temporary name because opening for write truncates: the same test on the real
    // name would empty the save file.
    if (int err = files_->openForWrite(tempPath(), fd))
        return fileTrouble("cannot write in the save folder " + inQuotes(folder), err);
    files_->close(fd);
    files_->remove(tempPath());

    std::string text;
    const int readErr = files_->readFile(filePath(), text, kMaxFileBytes);
    // Content that can't be a save file is moved aside. Other read errors, such as a denied
    // permission, end the open and leave the file where it is, as it may be intact. ENOENT matches
    // no branch: a first start with no keys.
    if (readErr == kNotRegularFile || readErr == EFBIG) {
        const std::string why = readErr == EFBIG ? "more than the limit of " + std::to_string(kMaxFileBytes) + " bytes"
                                                 : "not a regular file";
        if (std::string err = moveAside(why); !err.empty()) return err;
    } else if (readErr && readErr != ENOENT) {
        return fileTrouble("cannot read " + inQuotes(kFileName) + " in " + inQuotes(folder), readErr);
    } else if (!readErr) {
        std::string why;
        if (auto parsed = parseSaveText(text, &why)) {
            keys_ = std::move(*parsed);
            if (!keys_.empty()) used();
        } else if (std::string err = moveAside(why); !err.empty()) {
            return err;
        }
    }
    // Set last, so every early return above leaves commit() disabled.
    open_ = true;
    return {};
}

// Replaces any earlier value, even one of another type. The keys count as unsaved even if the
// value is the same as before.
void SaveData::set(std::string_view key, SaveValue value) {
    used();
    auto it = keys_.find(key);
    if (it == keys_.end()) keys_.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
    unsaved_ = true;
}

// The pointer refers into keys_, so erasing the key or calling open() again invalidates it. Null
// means the key is absent.
const SaveValue* SaveData::find(std::string_view key) const {
    auto it = keys_.find(key);
    return it == keys_.end() ? nullptr : &it->second;
}

bool SaveData::erase(std::string_view key) {
    used();
    auto it = keys_.find(key);
    if (it == keys_.end()) return false;
    keys_.erase(it);
    unsaved_ = true;
    return true;
}

void SaveData::fail(CommitResult& r, CommitStep step, int error) {
    r.ok = false;
    r.step = step;
    r.error = error;
}

// Makes one attempt and reports the first step that failed. It changes no counters or flags:
// storeCachedFile does that, which is why the number is commits_ + 1 here.
CommitResult SaveData::commit() {
    CommitResult r;
    r.number = commits_ + 1;
    if (!open_) {
        // The error 0 marks the case of no open folder; storeCachedFile tests for it. The failures
        // below carry a non-zero error.
        fail(r, CommitStep::Open, 0);
        return r;
    }
    const std::string text = saveText(keys_);
    const std::string temp = tempPath();
    int fd = -1;
    int err = files_->openForWrite(temp, fd);
    if (err) {
        fail(r, CommitStep::Open, err);
        return r;
    }
    CommitStep step = CommitStep::Write;
    std::size_t done = 0;
    // A write may take only part of the data: if 4 of 10 bytes go out, the next round starts at
    // byte 4.
    while (!err && done < text.size()) {
        std::size_t n = 0;
        err = files_->write(fd, std::string_view(text).substr(done), n);
        if (!err && n == 0) err = EIO;  // no progress and no reason: give up rather than spin
        done += n;
    }
    if (!err) {
        // The data must reach the disk before the rename. Otherwise a power cut could leave the
        // real name pointing at an empty or partial file.
        step = CommitStep::Fsync;
        err = files_->fsync(fd);
    }
    // Closed in every case; a failed fsync is never asked again on this descriptor.
    const int closeErr = files_->close(fd);
    // A close error counts only if nothing failed earlier, so the result names the first cause.
    if (!err && closeErr) {
        step = CommitStep::Close;
        err = closeErr;
    }
    if (!err) {
        step = CommitStep::Rename;
        // The rename replaces the old file in one step, so the real name holds either the old keys
        // or the complete new ones.
        err = files_->rename(temp, filePath());
    }
    if (err) {
        files_->remove(temp);  // best effort; the next start-up removes it otherwise
        fail(r, step, err);
        return r;
    }
    // The new file is in place; without this the rename may not survive a power cut.
    if (int e = files_->fsyncFolder(folder_)) {
        fail(r, CommitStep::FsyncFolder, e);
        return r;
    }
    r.ok = true;
    r.bytes = text.size();
    return r;
}

bool SaveData::storeCachedFile() {
    used();
    CommitResult r = commit();
    // Advanced after commit(), which derives its number from the old count. Failed attempts count
    // too, so numbers are not reused.
    ++commits_;
    last_ = r;
    const std::string n = std::to_string(r.number);
    if (r.ok) {
        unsaved_ = false;
        if (world_.effects().listened())
            world_.effects().note(kSource, "commit " + n + ": " + std::to_string(keys_.size()) +
                                               (keys_.size() == 1 ? " key, " : " keys, ") + std::to_string(r.bytes) +
                                               " bytes to " + kFileName);
        return true;
    }
    ++failed_;
    // Set even if nothing had changed since the last good commit, because what is on disk is now
    // in doubt or out of reach.
    unsaved_ = true;
    if (r.error == 0) {
        world_.log().error(std::string(kSource) + ": commit " + n +
                           " failed: no save folder is open; the keys stay unsaved");
        world_.effects().note(kSource, "commit " + n + " failed: no save folder");
        return false;
    }
    std::string where = commitStepName(r.step);
    std::string consequence = "; " + inQuotes(kFileName) + " keeps its last committed keys, the keys stay unsaved";
    // The only failure after the rename: the file already has the new keys, so the usual message
    // about the last committed ones would be wrong.
    if (r.step == CommitStep::FsyncFolder) {
        consequence = "; the new file is in place but may not survive a power cut, the keys stay unsaved";
    } else {
        where += " of " + inQuotes(std::string(kFileName) + kTempSuffix);
    }
    world_.log().error(std::string(kSource) + ": commit " + n + " failed at " + where + ": " + errorText(r.error) +
                       consequence);
    world_.effects().note(kSource, "commit " + n + " failed at " + commitStepName(r.step) + ": " + errorText(r.error));
    return false;
}

void SaveData::reportState(engine::StateWriter& out) const {
    out.value("file", kFileName);
    out.beginObject("keys");
    for (const auto& [key, value] : keys_) {
        out.beginObject(key);
        out.value("type", saveTypeName(saveTypeOf(value)));
        // The visitor passes the value with its own type, so a type added to SaveValue also needs
        // a StateWriter::value overload that takes it.
        std::visit([&](const auto& x) { out.value("value", x); }, value);
        out.end();
    }
    out.end();
    out.value("unsaved", unsaved_);
    out.value("commits", commits_);
    out.value("failedCommits", failed_);
    // Empty until the first storeCachedFile call, so the section is left out until then.
    if (last_) {
        out.beginObject("lastCommit");
        out.value("number", last_->number);
        out.value("succeeded", last_->ok);
        if (!last_->ok) {
            out.value("failedAt", commitStepName(last_->step));
            out.value("error", last_->error ? errorText(last_->error) : std::string("no save folder"));
        }
        out.end();
    }
}

}  // namespace sdk
