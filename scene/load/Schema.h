#pragma once
// A JSON Schema (draft 2020-12) of the scene format, for text editors: completion of types,
// fields and enum members, and a mark on what the loader would refuse, before `play --check`.
// It is made from what drives loading: the registry's field descriptions (kinds, reset values,
// enum members, markings, tooltips), the asset kinds, the settings and the script step kinds.
// `play --schema` prints it; docs/scene.schema.json is that output, kept in step by a test.
#include <string>

#include "fsm/Registry.h"
#include "scene/load/ValueWriter.h"

namespace scene {

OrderedJson sceneSchema(const fsm::TypeRegistry& registry);
// The schema as `play --schema` prints it: indented by two, ending in a new line.
std::string sceneSchemaText(const fsm::TypeRegistry& registry);

}  // namespace scene
