// scene_json SCENE.json: prints the scene as plain JSON, read by the loader's own reader (comments
// gone), for tools that read JSON without comments. Status 1, with the reader's errors on stderr,
// when the file is not a document the loader reads.
#include <iostream>

#include "scene/load/JsonDocument.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: scene_json SCENE.json\n";
        return 2;
    }
    const scene::LoadLimits limits;
    std::vector<scene::Diagnostic> diags;
    std::string text;
    scene::JsonDocument doc;
    bool ok = scene::readSceneFile(argv[1], text, limits.maxBytes, diags);
    if (ok) {
        scene::Diagnostics diag(argv[1], diags);
        ok = scene::parseDocument(text, limits, diag, doc) && diag.errors() == 0;
    }
    for (const scene::Diagnostic& d : diags) std::cerr << d.format() << '\n';
    if (!ok) return 1;
    std::cout << doc.value.dump() << '\n';
    return 0;
}
