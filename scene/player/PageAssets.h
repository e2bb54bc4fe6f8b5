#pragma once
// What `play --html` inlines into its page, built into the player (cmake/EmbedPage.cmake writes
// the source from the npm packages in web/node_modules and the page's own files in web/page/).
#include <string>
#include <string_view>

namespace player {

enum class PagePart {
    Dagre,       // the graph-layout library
    Uplot,       // the plotting library
    UplotStyle,  // its style sheet
    Script,      // the page's own script (web/page/page.js)
    Style,       // the page's own style (web/page/page.css)
};

std::string_view pagePart(PagePart part);
// What was missing when the player was built (the files, comma-separated), or "" when every part
// is built in.
std::string pageLibrariesMissing();

}  // namespace player
