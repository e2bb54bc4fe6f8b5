#pragma once
// The "objects" tree: each object's own members, its components and its machines. Every walk
// visits objects depth first in file order, so an object's ordinal names it in every pass.
#include <string>

#include "scene/load/LoadContext.h"

namespace scene {

// Walk 1: the objects themselves (created by the resolver with their transform).
void readObjects(LoadContext& ctx, const Cursor& objects);
// Walk 2, build only: components and machine hosts, so that every reference can find them.
void addObjectParts(BuildingResolver& resolver, const Cursor& objects);
// Walk 3: component fields and machines.
void readObjectContents(LoadContext& ctx, const Cursor& objects);

// The same three walks over the stored templates (the entries of `assets` that ctx.assets.templates
// lists), which follow the "objects" tree: their first ordinal is the number of objects in it.
void readTemplates(LoadContext& ctx, const Cursor& assets);
void addTemplateParts(LoadContext& ctx, BuildingResolver& resolver, const Cursor& assets, std::size_t firstOrdinal);
void readTemplateContents(LoadContext& ctx, const Cursor& assets, std::size_t firstOrdinal);

// The registered type that the "type" member of `c` names, or nullptr after the error for a
// missing, unknown or wrong-kind type.
const fsm::TypeInfo* namedType(LoadContext& ctx, const Cursor& c, fsm::TypeKind kind, const std::string& where,
                               std::string& type);

}  // namespace scene
