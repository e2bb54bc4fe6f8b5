#pragma once
// Compares a run's report with a stored one, for scenes that serve as regression tests.
#include <string>
#include <string_view>
#include <vector>

#include "scene/load/Diagnostics.h"
#include "scene/player/JsonValues.h"

namespace player {

struct Difference {
    std::string path;      // JSON location; array elements that have a "path" (or "object" and "name")
                           // carry it in brackets: /objects/2[Player/Arm]/position/0
    std::string expected;  // JSON text, or "(missing)"
    std::string actual;
};

struct Tolerance {
    double relative = 1e-4;
    double absolute = 1e-5;  // for values near zero
};

// A stored report, read with the limits and errors of a scene file (size, kind of file, encoding,
// nesting, numbers); false after adding errors to `diags`.
bool readExpectedReport(const std::string& path, Json& out, std::vector<scene::Diagnostic>& diags);
bool parseExpectedReport(std::string_view text, const std::string& fileName, Json& out,
                         std::vector<scene::Diagnostic>& diags);

std::vector<Difference> compareReports(const Json& expected, const Json& actual, const Tolerance& tol = {});
bool numbersClose(double a, double b, const Tolerance& tol);
// "  /path: expected X, actual Y" lines, at most `limit` of them, then a count of the rest.
std::string formatDifferences(const std::vector<Difference>& diffs, std::size_t limit = 40);

}  // namespace player
