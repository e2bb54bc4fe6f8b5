/*
 * Reads chosen members of a JSON object into typed targets, all or nothing. The parser's events
 * fill one pending slot per wanted field, converting numbers where no value is lost, and a wrong
 * type or a syntax error stops the parse. Only after the whole text has been accepted does commit
 * copy the slots to the targets, so a failed read leaves them untouched.
 */
#include "engine/Json.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace engine {

namespace {

using Pending = std::variant<std::string, double, std::int64_t, bool>;

// Streams the text once. Only members at depth 1 are looked at, so a hostile answer (deep nesting,
// huge arrays) costs time proportional to its length and no memory beyond the depth counter.
class RecordReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit RecordReader(std::span<const JsonField> fields) : fields_(fields), values_(fields.size()) {}

    bool null() override { return scalar("null"); }
    bool boolean(bool v) override { return scalar("a bool", Pending(v)); }
    bool number_integer(number_integer_t v) override { return scalar("a number", Pending(std::int64_t(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        // Too large for int64, so it goes on as a double. 10000000000000000000 fills a double
        // field as 1e19 but is refused for a whole-number field.
        if (v > static_cast<number_unsigned_t>(INT64_MAX)) return scalar("a number", Pending(static_cast<double>(v)));
        return scalar("a number", Pending(std::int64_t(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return scalar("a number", Pending(double(v))); }
    bool string(string_t& v) override { return scalar("a string", Pending(std::move(v))); }
    bool binary(binary_t&) override { return scalar("binary data"); }

    bool start_object(std::size_t) override {
        // The first object is the record itself. A later one is a member's value or lies deeper,
        // and is an error only when a wanted member holds it.
        if (depth_ == 0) sawObject_ = true;
        else if (!container("an object")) return false;
        ++depth_;
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return top("an array");
        if (!container("an array")) return false;
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& k) override {
        // Deeper keys are skipped, so a nested member with a wanted name is not mistaken for the
        // real one.
        if (depth_ == 1) current_ = find(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        // The library's text names the position and the token; keep only what follows its prefix.
        std::string what = ex.what();
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        error_ = "not valid JSON at byte " + std::to_string(position) + ": " + what;
        return false;
    }

    bool commit(std::string* error) {
        // Text can fail without a parser message, hence the second test for a root object.
        if (!error_.empty() || !sawObject_) {
            if (error) *error = error_.empty() ? "the text is not a JSON object" : error_;
            return false;
        }
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            // A member absent from the text keeps the target's earlier value, so callers can set
            // defaults beforehand.
            if (!values_[i]) continue;
            std::visit(
                [&](auto* target) {
                    using T = std::remove_pointer_t<decltype(target)>;
                    *target = std::get<T>(*values_[i]);
                },
                fields_[i].target);
        }
        return true;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t find(std::string_view k) const {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].name == k) return i;
        return kNone;
    }
    bool top(const char* what) {
        error_ = std::string("the text is ") + what + ", not a JSON object";
        return false;
    }
    bool container(const char* what) {
        if (depth_ == 1 && current_ != kNone) return mismatch(what, current_);
        return true;
    }
    // Returning true continues the parse and false ends it. A call without a value, as for null,
    // is a mismatch if the member is wanted: null does not mean absent.
    bool scalar(const char* what, std::optional<Pending> v = std::nullopt) {
        if (depth_ == 0) return top(what);
        // Values inside nested containers and members nobody asked for are passed over.
        if (depth_ != 1 || current_ == kNone) return true;
        const std::size_t i = current_;
        current_ = kNone;
        if (!v) return mismatch(what, i);
        const bool fits = std::visit(
            [&](auto* target) {
                using T = std::remove_pointer_t<decltype(target)>;
                // Whole numbers and doubles convert both ways if the value allows: 3 fills a
                // double field as 3.0, and 3.0 fills a whole-number field as 3. 3.5 stays a double
                // and fails the type test below.
                if constexpr (std::is_same_v<T, double>) {
                    if (auto* n = std::get_if<std::int64_t>(&*v)) v = Pending(static_cast<double>(*n));
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    // The limit lies just under the int64 maximum of about 9.22e18, so the cast
                    // cannot overflow.
                    if (auto* d = std::get_if<double>(&*v); d && std::trunc(*d) == *d && std::abs(*d) < 9.2e18)
                        v = Pending(static_cast<std::int64_t>(*d));
                }
                return std::holds_alternative<T>(*v);
            },
            fields_[i].target);
        if (!fits) return mismatch(what, i);
        // When a member occurs twice, the later value replaces the earlier one.
        values_[i] = std::move(v);
        return true;
    }
    bool mismatch(const char* what, std::size_t i) {
        const char* want = std::visit(
            [](auto* target) -> const char* {
                using T = std::remove_pointer_t<decltype(target)>;
                if constexpr (std::is_same_v<T, std::string>) return "a string";
                else if constexpr (std::is_same_v<T, double>) return "a number";
                else if constexpr (std::is_same_v<T, std::int64_t>) return "a whole number";
                else return "a bool";
            },
            fields_[i].target);
        // A text value for a whole-number field "n" reads: member "n" is a string, not a whole
        // number.
        error_ = "member \"" + std::string(fields_[i].name) + "\" is " + what + ", not " + want;
        return false;
    }

    std::span<const JsonField> fields_;
    std::vector<std::optional<Pending>> values_;
    std::size_t depth_ = 0;
    std::size_t current_ = kNone;
    bool sawObject_ = false;
    std::string error_;
};

}  // namespace

bool readJsonObject(std::string_view text, std::span<const JsonField> fields, std::string* error) {
    RecordReader reader(fields);
    // The last argument makes the parser reject text after the object. The return value is not
    // needed, because a failure leaves its message in the reader.
    nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true);
    return reader.commit(error);
}

}  // namespace engine
