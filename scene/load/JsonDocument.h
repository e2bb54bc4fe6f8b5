#pragma once
// The scene file as a JSON document with the positions of its values, read within the limits a
// load sets: size, NUL bytes, nesting depth, numbers no number type holds, keys written twice.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scene/load/Diagnostics.h"

namespace scene {

struct LoadLimits {
    std::size_t maxBytes = 16u << 20;  // 16 MiB
    int maxDepth = 64;
};

struct JsonDocument {
    json value;
    JsonPos positions;
    Cursor root() const { return Cursor(&value, &positions); }
};

// Parses `text`; false after reporting when there is no document to read. Keys written twice
// are reported but the document is still read.
bool parseDocument(std::string_view text, const LoadLimits& limits, Diagnostics& diag, JsonDocument& doc);

// The whole file (`what` names it in errors: "scene file"), or false after adding an error to
// `diags`. Only regular files and pipes are read, and never more than `maxBytes` of them.
bool readTextFile(const std::string& path, const std::string& what, std::size_t maxBytes, std::string& out,
                  std::vector<Diagnostic>& diags);
// The same for a scene file.
bool readSceneFile(const std::string& path, std::string& out, std::size_t maxBytes, std::vector<Diagnostic>& diags);

}  // namespace scene
