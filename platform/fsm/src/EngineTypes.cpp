#include "fsm/EngineTypes.h"

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "fsm/Event.h"
#include "fsm/StockActions.h"

namespace fsm {

void registerEngineTypes(TypeRegistry& r) {
    r.eventSentByCode(EventTable::kFinished);  // a state whose actions are all done sends it
    r.component<engine::Camera>([](engine::Camera& c, FieldVisitor& v) {
        v.field("fieldOfView", &c.fieldOfView);
        v.field("nearClipPlane", &c.nearClipPlane);
        v.field("farClipPlane", &c.farClipPlane);
        v.field("pixelWidth", &c.pixelWidth);
        v.field("pixelHeight", &c.pixelHeight);
    });
    r.component<engine::MeshRenderer>([](engine::MeshRenderer& c, FieldVisitor& v) {
        v.field("center", &c.center);
        v.field("size", &c.size);
    });
    r.component<engine::SphereCollider>([](engine::SphereCollider& c, FieldVisitor& v) {
        v.field("isTrigger", &c.isTrigger);
        v.field("center", &c.center);
        v.field("radius", &c.radius);
    });
    r.component<engine::BoxCollider>([](engine::BoxCollider& c, FieldVisitor& v) {
        v.field("isTrigger", &c.isTrigger);
        v.field("center", &c.center);
        v.field("size", &c.size);
    });
    r.component<engine::CharacterController>([](engine::CharacterController& c, FieldVisitor& v) {
        v.field("isTrigger", &c.isTrigger);
        v.field("center", &c.center);
        v.field("radius", &c.radius);
        v.field("height", &c.height);
        v.field("skinWidth", &c.skinWidth);
    });
    registerStockActions(r);
}

}  // namespace fsm
