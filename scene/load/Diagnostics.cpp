/*
 * Collects the errors and warnings of a load into a list the caller owns, and gives readers checks
 * that report a wrong JSON kind by themselves. Reports take their place either from a cursor or
 * from numbers and a path noted earlier. What gets through depends on shared state: the muting
 * depth, the build flag and the error count. The checks return false on a failure even when muting
 * hides the report, so readers must act on the result and not on whether the list grew.
 */
#include "scene/load/Diagnostics.h"

#include <algorithm>

#include "fsm/Registry.h"

namespace scene {

// A line of 0 drops both numbers, giving "a.json: error: ..." instead of "a.json:3:7: error: ...".
// An empty path, which as a JSON pointer means the whole document, drops the ending.
std::string Diagnostic::format() const {
    std::string out = file;
    if (line > 0) out += ":" + std::to_string(line) + ":" + std::to_string(column);
    out += severity == Severity::Error ? ": error: " : ": warning: ";
    out += message;
    if (!path.empty()) out += " (at " + printable(path) + ")";
    return out;
}

std::size_t errorCount(const std::vector<Diagnostic>& diagnostics) {
    std::size_t n = 0;
    for (const Diagnostic& d : diagnostics) n += d.severity == Diagnostic::Severity::Error;
    return n;
}

// Entries without a known line hold 0 and so come before those that have one.
void sortDiagnostics(std::vector<Diagnostic>& d) {
    std::stable_sort(d.begin(), d.end(), [](const Diagnostic& a, const Diagnostic& b) {
        if (a.line != b.line) return a.line < b.line;
        return a.column < b.column;
    });
}

Diagnostic Diagnostics::make(const Cursor& at, Diagnostic::Severity severity, std::string message, bool atKey) const {
    Diagnostic d;
    d.severity = severity;
    d.file = file_;
    at.position(d.line, d.column, atKey);
    d.path = at.path();
    d.message = std::move(message);
    return d;
}

void Diagnostics::error(const Cursor& at, std::string message, bool atKey) {
    if (muted_) return;
    if (building_) message = "internal: the check missed this: " + message;
    if (errors_ == kMaxErrors) return;
    out_.push_back(make(at, Diagnostic::Severity::Error, std::move(message), atKey));
    // The 200th error is followed by one more entry at the same place, saying that the rest is
    // dropped. That entry is not counted in errors_, so errorCount() can give 201 where errors()
    // gives 200.
    if (++errors_ == kMaxErrors) {
        Diagnostic stop = out_.back();
        stop.message = "too many errors; the rest of the file is not checked";
        out_.push_back(std::move(stop));
    }
}

void Diagnostics::warning(const Cursor& at, std::string message, bool atKey) {
    // Warnings have no cap and do not touch errors_, so they still arrive after the last error
    // that is let through.
    if (building_ || muted_) return;
    out_.push_back(make(at, Diagnostic::Severity::Warning, std::move(message), atKey));
}

void Diagnostics::add(Diagnostic::Severity severity, int line, int column, std::string path, std::string message) {
    Diagnostic d;
    d.severity = severity;
    d.file = file_;
    d.line = line;
    d.column = column;
    d.path = std::move(path);
    d.message = std::move(message);
    out_.push_back(std::move(d));
}

void Diagnostics::errorAt(int line, int column, std::string path, std::string message) {
    add(Diagnostic::Severity::Error, line, column, std::move(path), std::move(message));
    ++errors_;
}

void Diagnostics::warningAt(int line, int column, std::string path, std::string message) {
    if (!building_) add(Diagnostic::Severity::Warning, line, column, std::move(path), std::move(message));
}

// An absent member has no place in the file, so the error points at the owner that should hold it.
bool Diagnostics::present(const Cursor& member, const Cursor& owner, std::string_view missing) {
    if (member) return true;
    error(owner, std::string(missing));
    return false;
}

bool Diagnostics::wantObject(const Cursor& c, std::string_view what) {
    // The cursor is dereferenced without a test, here and in the checks below, so the member must
    // be known to exist; present() answers that.
    if (c->is_object()) return true;
    error(c, std::string(what) + ": expected an object, got " + jsonKind(*c));
    return false;
}

bool Diagnostics::wantArray(const Cursor& c, std::string_view what) {
    if (c->is_array()) return true;
    error(c, std::string(what) + ": expected an array, got " + jsonKind(*c));
    return false;
}

// On a failure `out` keeps its value, so a default set by the caller survives a wrong kind.
bool Diagnostics::string(const Cursor& c, std::string& out, std::string_view what) {
    if (c->is_string()) {
        out = c->get<std::string>();
        return true;
    }
    error(c, std::string(what) + ": expected a string, got " + jsonKind(*c));
    return false;
}

bool Diagnostics::boolean(const Cursor& c, bool& out, std::string_view what) {
    if (c->is_boolean()) {
        out = c->get<bool>();
        return true;
    }
    error(c, std::string(what) + ": expected true or false, got " + jsonKind(*c));
    return false;
}

void Diagnostics::checkKeys(const Cursor& c, std::initializer_list<const char*> allowed, std::string_view what) {
    checkKeys(c, std::vector<std::string>(allowed.begin(), allowed.end()), what);
}

void Diagnostics::checkKeys(const Cursor& c, const std::vector<std::string>& allowed, std::string_view what) {
    c.forMembers([&](const Cursor& m) {
        // The match is exact, case included. Each unknown member gets its own error, placed at the
        // key and not at its value, since the key is what is wrong.
        if (std::find(allowed.begin(), allowed.end(), m.key()) != allowed.end()) return;
        error(m,
              "unknown member " + quote(m.key()) + " of " + std::string(what) +
                  didYouMean(fsm::nearestName(m.key(), allowed)) + " (expected one of: " + joinNames(allowed) + ")",
              true);
    });
}

}  // namespace scene
