#pragma once
// Where each value of a JSON text starts. The JSON library keeps no positions, so a light second
// pass over text it has already accepted builds a tree of line and column numbers that mirrors
// the parsed document: objects keep their members in text order, arrays their elements.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

struct JsonPos {
    int line = 0;     // 1-based
    int column = 0;   // 1-based, in bytes
    int keyLine = 0;  // object members: where the key starts
    int keyColumn = 0;
    std::string key;            // object members: the decoded key
    std::vector<JsonPos> kids;  // members (text order) or elements

    // The last member of that key (the one the parser keeps), or nullptr.
    const JsonPos* member(std::string_view name) const;
};

// Positions of a text that parses as JSON with comments. Keys written more than once in one object
// are reported through `duplicates` (their positions), since the parser silently keeps the last.
JsonPos scanPositions(std::string_view text, std::vector<const JsonPos*>* duplicates = nullptr);

// 1-based line and column of a byte offset.
void lineColumn(std::string_view text, std::size_t offset, int& line, int& column);

// The offset of the first bracket that opens a level deeper than `maxDepth`, or npos. Strings and
// comments are skipped; the text need not be valid JSON.
std::size_t findTooDeep(std::string_view text, int maxDepth);

}  // namespace scene
