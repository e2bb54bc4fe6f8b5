#pragma once
// Field names of a described type in declaration order, for registration tests.
#include <string>
#include <vector>

#include "fsm/Fields.h"

namespace testing_support {

class FieldNames : public fsm::FieldVisitor {
public:
    std::vector<std::string> names;
    void field(std::string_view name, fsm::FieldRef, const fsm::FieldMeta&) override { names.emplace_back(name); }
};

}  // namespace testing_support
