#include "fsm/EngineTypes.h"

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Dropdown.h"
#include "engine/Image.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/Sprites.h"
#include "fsm/Event.h"
#include "fsm/StockActions.h"

namespace fsm {

namespace {
// Pairs each render mode's name with its number for enumField.
const EnumInfo kParticleRenderModeInfo{
    "ParticleSystemRenderMode",
    {{"Billboard", 0}, {"Stretch", 1}, {"HorizontalBillboard", 2}, {"VerticalBillboard", 3}, {"Mesh", 4}, {"None", 5}}};
}  // namespace

// Tells the registry which engine components exist and which of their fields can be visited, then
// adds the stock actions. Each component comes with a describer that hands a visitor pointers to
// the live object's fields, so one function serves reading and writing alike. Copying pairs fields
// by their position in the visit, so a describer has to visit the same fields in the same order
// for every object of its type.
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
    // Lists all its fields itself, including those that the other colliders also have, as nothing
    // is taken over from another registration.
    r.component<engine::CharacterController>([](engine::CharacterController& c, FieldVisitor& v) {
        v.field("isTrigger", &c.isTrigger);
        v.field("center", &c.center);
        v.field("radius", &c.radius);
        v.field("height", &c.height);
        v.field("skinWidth", &c.skinWidth);
    });
    r.component<engine::Image>([](engine::Image& c, FieldVisitor& v) {
        v.field("color", &c.color);
        // Asset fields are wrapped together with the name of their asset type rather than passed
        // as bare pointers.
        v.field("sprite", assetRef(c.sprite, "Sprite"));
    });
    r.component<engine::SpriteRenderer>([](engine::SpriteRenderer& c, FieldVisitor& v) {
        v.field("color", &c.color);
        v.field("sprite", assetRef(c.sprite, "Sprite"));
    });
    r.component<engine::ParticleSystemRenderer>([](engine::ParticleSystemRenderer& c, FieldVisitor& v) {
        // The enum is passed with its name table, which lets a visitor handle it without knowing
        // the C++ type.
        v.field("renderMode", enumField(c.renderMode, kParticleRenderModeInfo));
        v.field("size", &c.size);
    });
    r.component<engine::AudioSource>([](engine::AudioSource& c, FieldVisitor& v) {
        v.field("clip", assetRef(c.clip, "AudioClip"));
        v.field("volume", &c.volume);
        v.field("loop", &c.loop);
    });
    r.component<engine::Animator>([](engine::Animator& c, FieldVisitor& v) {
        v.field("controller", assetRef(c.controller, "AnimatorController"));
        v.field("speed", &c.speed);
    });
    r.component<engine::Dropdown>([](engine::Dropdown& c, FieldVisitor& v) {
        // The accessors must return references to the stored members, as a visitor keeps and
        // writes through these addresses. Options come before the value, so a copy has its list in
        // place when the value is written.
        v.field("options", &c.optionsField());
        v.field("value", &c.valueField());
    });
    registerStockActions(r);
}

}  // namespace fsm
