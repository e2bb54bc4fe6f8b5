#pragma once
// What the source tree holds, for tests that check registration against the folders: every action
// header under game/actions/ (its folder is its category) and every component header of game/scripts/.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct TypeHeader {
    std::string type;      // the name its FSM_TYPE or kTypeName gives
    std::string category;  // the folder below game/actions/ ("" for game/actions/ itself)
    std::string file;      // relative to the repository
};

inline std::vector<TypeHeader> headersDeclaring(const std::string& dir, const std::regex& declaration) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(PROJECT_SOURCE_DIR);
    std::vector<TypeHeader> out;
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        std::smatch m;
        if (!std::regex_search(content, m, declaration)) continue;
        const fs::path folder = fs::relative(entry.path().parent_path(), root / dir);
        out.push_back({m[1], folder == "." ? "" : folder.string(), fs::relative(entry.path(), root).string()});
    }
    return out;
}

// Action headers of the game (game/actions/internal/ holds bases, not actions).
inline std::vector<TypeHeader> gameActionHeaders() {
    std::vector<TypeHeader> out;
    for (TypeHeader& h : headersDeclaring("game/actions", std::regex(R"(FSM_TYPE\((\w+)\))")))
        if (h.category != "internal") out.push_back(std::move(h));
    return out;
}

inline std::vector<TypeHeader> gameComponentHeaders() {
    return headersDeclaring("game/scripts", std::regex(R"re(kTypeName = "(\w+)")re"));
}

}  // namespace testing_support
