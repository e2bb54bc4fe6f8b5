/*
 * Acts as the visitor handed to an action's describe method and stores each callback as plain
 * strings and flags, so tests can check the order or look up one entry by name.
 */
#pragma once
// Lists an action's described fields (name, kind, markings) in order, for description tests.
#include <string>
#include <vector>

#include "fsm/Fields.h"

namespace testing_support {

struct DescribedField {
    std::string name;
    std::string kind;
    bool required;
    bool mustNameVariable;
};

class FieldLister : public fsm::FieldVisitor {
public:
    std::vector<DescribedField> fields;
    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta& meta) override {
        fields.push_back({std::string(name), fsm::fieldKindName(ref), meta.required, meta.mustNameVariable});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& f : fields) out.push_back(f.name);
        return out;
    }
    // Returns the first match or null; the pointer goes stale once fields grows or the lister is
    // destroyed.
    const DescribedField* find(const std::string& name) const {
        for (const auto& f : fields)
            if (f.name == name) return &f;
        return nullptr;
    }
};

template <class A>
FieldLister describeFields(A& a) {
    FieldLister l;
    a.describe(l);
    return l;
}

}  // namespace testing_support
