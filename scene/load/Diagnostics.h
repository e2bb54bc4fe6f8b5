#pragma once
// One builder for every error and warning of a scene load: where (file, line, column, JSON
// pointer), the cap on errors, and the plain checks every reader makes before reading a member.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "scene/load/JsonCursor.h"

namespace scene {

struct Diagnostic {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    std::string file;
    int line = 0;      // 1-based; 0 when unknown
    int column = 0;    // 1-based; 0 when unknown
    std::string path;  // JSON location, e.g. /objects/0/machines/1/states/2/actions/0/fields/storeVector
    std::string message;
    // "file:line:column: error: message (at /json/path)"
    std::string format() const;
};

// How many of them are errors.
std::size_t errorCount(const std::vector<Diagnostic>& diagnostics);
// By line and column, file order kept among equals.
void sortDiagnostics(std::vector<Diagnostic>& diagnostics);

class Diagnostics {
public:
    static constexpr std::size_t kMaxErrors = 200;

    Diagnostics(std::string file, std::vector<Diagnostic>& out) : file_(std::move(file)), out_(out) {}

    void error(const Cursor& at, std::string message, bool atKey = false);
    void warning(const Cursor& at, std::string message, bool atKey = false);
    // Errors found before there is a document to point into (they do not count against the cap).
    void errorAt(int line, int column, std::string path, std::string message);
    // A warning whose place was noted earlier.
    void warningAt(int line, int column, std::string path, std::string message);
    std::size_t errors() const { return errors_; }
    std::size_t size() const { return out_.size(); }
    const std::string& file() const { return file_; }

    // The build runs only on a checked file: what it still finds is a fault of the check, and the
    // check's warnings are not repeated.
    void enterBuild() { building_ = true; }
    // While muted nothing is reported or counted: a machine definition read again for one of its
    // uses was reported once already. Loud lets one report through (what the use itself adds).
    class Muted {
    public:
        explicit Muted(Diagnostics& d) : d_(d) { ++d_.muted_; }
        ~Muted() { --d_.muted_; }
        Muted(const Muted&) = delete;
        Muted& operator=(const Muted&) = delete;

    private:
        Diagnostics& d_;
    };
    class Loud {
    public:
        explicit Loud(Diagnostics& d) : d_(d), was_(d.muted_) { d_.muted_ = 0; }
        ~Loud() { d_.muted_ = was_; }
        Loud(const Loud&) = delete;
        Loud& operator=(const Loud&) = delete;

    private:
        Diagnostics& d_;
        int was_;
    };
    bool muted() const { return muted_ > 0; }

    // Plain checks: false after reporting what was found instead.
    // Whether `member` is there; reports `missing` at `owner` when it is not.
    bool present(const Cursor& member, const Cursor& owner, std::string_view missing);
    bool wantObject(const Cursor& c, std::string_view what);
    bool wantArray(const Cursor& c, std::string_view what);
    bool string(const Cursor& c, std::string& out, std::string_view what);
    bool boolean(const Cursor& c, bool& out, std::string_view what);
    // Reports members of `c` that are not in `allowed`, with the nearest allowed name.
    void checkKeys(const Cursor& c, std::initializer_list<const char*> allowed, std::string_view what);
    void checkKeys(const Cursor& c, const std::vector<std::string>& allowed, std::string_view what);

private:
    void add(Diagnostic::Severity severity, int line, int column, std::string path, std::string message);
    Diagnostic make(const Cursor& at, Diagnostic::Severity severity, std::string message, bool atKey) const;

    std::string file_;
    std::vector<Diagnostic>& out_;
    std::size_t errors_ = 0;
    bool building_ = false;
    int muted_ = 0;
};

}  // namespace scene
