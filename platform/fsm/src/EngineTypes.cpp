#include "fsm/EngineTypes.h"

#include "engine/Camera.h"
#include "fsm/StockActions.h"

namespace fsm {

void registerEngineTypes(TypeRegistry& r) {
    r.component<engine::Camera>([](engine::Camera& c, FieldVisitor& v) {
        v.field("fieldOfView", &c.fieldOfView);
        v.field("nearClipPlane", &c.nearClipPlane);
        v.field("farClipPlane", &c.farClipPlane);
        v.field("pixelWidth", &c.pixelWidth);
        v.field("pixelHeight", &c.pixelHeight);
    });
    registerStockActions(r);
}

}  // namespace fsm
