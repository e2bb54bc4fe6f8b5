#include "fsm/EngineTypes.h"

namespace fsm {

void registerEngineTypes(TypeRegistry& r) {
    (void)r;
}

}  // namespace fsm
