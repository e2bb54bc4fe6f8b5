#pragma once
// The members each kind of entry of a scene file takes, in the order "expected one of" lists
// them: the readers check entries against these lists, and the schema (Schema.h) lists them.
#include <string>
#include <vector>

namespace scene::members {

using List = std::vector<std::string>;

// "$schema" names the scene's schema for editors; the loader reads nothing from it.
inline const List kScene = {"name", "settings", "assets", "objects", "script", "$schema"};
inline const List kObject = {"name",       "tag",      "layer",   "active",
                             "position",   "rotation", "scale",   "surviveSceneLoad",
                             "components", "machines", "children"};
inline const List kMachine = {"name",       "enabled",           "variables",         "events",
                              "startState", "keepDelayedEvents", "globalTransitions", "states",
                              "subMachines"};
inline const List kMachineUse = {"use", "name", "enabled", "variables"};
inline const List kVariable = {"name", "type", "value", "elementType", "enum"};
inline const List kEvent = {"name", "global"};
inline const List kState = {"name", "actions", "transitions"};
// An action entry, and a component entry.
inline const List kTyped = {"type", "enabled", "fields"};
inline const List kEventTargetSpec = {"target",  "excludeSelf",    "gameObject",
                                      "fsmName", "sendToChildren", "fsmComponent"};
// A component value: { "object": path, "component": type } or { "object": path, "machine": name }.
inline const List kComponentValue = {"object", "component", "machine"};

// An AnimatorController asset's layers, their states ({ "name", "length" }) and its transitions.
inline const List kControllerLayer = {"name", "states", "defaultState"};
inline const List kControllerState = {"name", "length"};
inline const List kControllerTransition = {"layer", "from", "to", "trigger", "duration"};

// Settings.
inline const List kLanguage = {"code", "name"};
inline const List kWindow = {"event", "move", "look"};

// Script step members.
inline const List kSetStep = {"machine", "object", "variable", "value"};
inline const List kEventStep = {"machine", "object", "name"};
inline const List kCallStep = {"object", "component", "operation", "args"};
inline const List kDropdownStep = {"object", "option"};
inline const List kHttpAnswer = {"status", "body", "connectionError", "dataProcessingError"};
inline const List kSaveKey = {"type", "value"};
inline const List kAds = {"interstitial", "rewarded"};
inline const List kAdOutcome = {"outcome", "latency", "seconds", "closeAfter", "code", "error"};

}  // namespace scene::members
