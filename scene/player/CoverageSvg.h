#pragma once
// The picture of a machine definition's coverage (`play --coverage-svg DIR`): its states on a
// circle, its transitions as arrows between them (the global ones from an "any state" mark in the
// middle), each labelled with its event and how often it was taken; what the run reached in colour,
// the rest grey and dashed.
#include <string>
#include <vector>

#include "scene/player/JsonValues.h"

namespace player {

// One definition as a file of --coverage holds it (an element of "definitions").
std::string renderCoverageSvg(const Json& definition);

// Writes one picture per definition of a coverage file into `folder` (created if missing), named
// after the definition's id ("Player/Gun" -> "Player_Gun.svg"). "" when written, else why not.
std::string writeCoverageSvgs(const Json& coverage, const std::string& folder);

}  // namespace player
