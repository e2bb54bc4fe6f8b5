#pragma once
// The player's report and trace write values with the loader's value writer.
#include "scene/load/ValueWriter.h"

namespace player {

using Json = scene::OrderedJson;
using scene::assetValue;
using scene::color;
using scene::dump;
using scene::dumpReadable;
using scene::euler;
using scene::fieldJson;
using scene::FieldJsonWriter;
using scene::number;
using scene::objectPath;
using scene::quat;
using scene::roundSignificant;
using scene::valueJson;
using scene::variableValue;
using scene::vec;

}  // namespace player
