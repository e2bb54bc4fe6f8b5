#pragma once
// The save-data package: an in-memory cache of its default save file, typed keys kept in a JSON
// document, committed to storage on request.
//
// A commit never leaves a torn or empty save file behind: the whole cache is written to a temporary
// file in the same folder, flushed and synced, renamed over the save file, and the folder is synced
// so the rename itself survives a power cut. A commit that fails at any step keeps the old save file,
// logs an error naming the step and the system's text, leaves the cache marked unsaved and is not
// continued: the next commit writes everything again through a fresh descriptor (a failed fsync is
// never retried on the same one, where a second call could report success for data that was lost).
//
// Opening the folder removes temporary files that an interrupted commit left, and a save file that
// does not parse is moved aside under a name that says so and logged; it is never overwritten or
// deleted. One cache per world (a WorldService).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Math.h"
#include "engine/World.h"
#include "sdk/FileLayer.h"

namespace sdk {

// The kinds of value a key holds, in the order of SaveValue's alternatives.
enum class SaveType : std::uint8_t { Bool, Int, Float, String, Vector2, Vector3 };
using SaveValue = std::variant<bool, std::int32_t, float, std::string, engine::Vec2, engine::Vec3>;
using SaveKeys = std::map<std::string, SaveValue, std::less<>>;

// "bool", "int", "float", "string", "vector2", "vector3": the names the file uses.
const char* saveTypeName(SaveType type);
std::optional<SaveType> saveTypeFromName(std::string_view name);
inline SaveType saveTypeOf(const SaveValue& v) { return static_cast<SaveType>(v.index()); }

// The file's text for a set of keys, and back. parseSaveText gives nothing for a text that is not
// a save file, with the reason in `why`.
std::string saveText(const SaveKeys& keys);
std::optional<SaveKeys> parseSaveText(std::string_view text, std::string* why = nullptr);

// The steps of a commit, in order.
enum class CommitStep : std::uint8_t { Open, Write, Fsync, Close, Rename, FsyncFolder };
inline constexpr int kCommitStepCount = 6;
const char* commitStepName(CommitStep step);  // "open", "write", ..., "fsync of the folder"

struct CommitResult {
    int number = 0;  // 1 for the run's first commit
    bool ok = false;
    CommitStep step = CommitStep::Open;  // failures: where it failed
    int error = 0;                       // failures: the error number (0: no folder open)
    std::size_t bytes = 0;               // successes: size of the file written
};

class SaveData : public engine::WorldService {
public:
    static constexpr const char* kFileName = "save.json";
    static constexpr const char* kTempSuffix = ".tmp";                // save.json.tmp while a commit writes
    static constexpr const char* kUnreadableSuffix = ".unreadable-";  // save.json.unreadable-1, -2...
    // The most of save.json that is read, as for a scene file: a bigger one is moved aside.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    explicit SaveData(engine::World& world);
    static SaveData& of(engine::World& world) { return world.service<SaveData>(); }

    // Uses `folder` for the default file: creates it, checks it can be written, removes leftovers
    // of interrupted commits and reads the save file into the cache (empty when there is none).
    // Returns the empty text, or what went wrong (also logged as an error); the cache then has no
    // folder and commits fail. `files` defaults to the real file system and must outlive the cache.
    std::string open(const std::string& folder, FileLayer* files = nullptr);
    bool isOpen() const { return open_; }
    const std::string& folder() const { return folder_; }
    std::string filePath() const { return joinPath(folder_, kFileName); }
    std::string tempPath() const { return filePath() + kTempSuffix; }

    // The keys. Writing or deleting marks the cache unsaved until the next successful commit.
    void set(std::string_view key, SaveValue value);
    const SaveValue* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    bool erase(std::string_view key);  // false when there was no such key
    const SaveKeys& keys() const { return keys_; }
    bool unsaved() const { return unsaved_; }

    // Writes the whole cache to the default file, replacing it atomically. True when every step
    // succeeded.
    bool storeCachedFile();

    int commits() const { return commits_; }
    int failedCommits() const { return failed_; }
    const std::optional<CommitResult>& lastCommit() const { return last_; }

    // Keys, the unsaved mark and the commits, for the player's report.
    void reportState(engine::StateWriter& out) const;

private:
    CommitResult commit();
    void fail(CommitResult& r, CommitStep step, int error);
    std::string fileTrouble(const std::string& what, int error);
    // Renames save.json that cannot be read (`why`) to the first free save.json.unreadable-N.
    std::string moveAside(const std::string& why);
    // The cache shows in the report once a run has used it.
    void used();

    engine::World& world_;
    FileLayer* files_ = nullptr;
    std::string folder_;
    SaveKeys keys_;
    bool open_ = false;
    bool unsaved_ = false;
    bool reported_ = false;
    int commits_ = 0;
    int failed_ = 0;
    std::optional<CommitResult> last_;
};

}  // namespace sdk
