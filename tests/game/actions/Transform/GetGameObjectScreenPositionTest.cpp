// GetGameObjectScreenPosition: the screen point, its normalisation, the camera choice and errors.
#include "game/actions/Transform/GetGameObjectScreenPosition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FieldLister.h"
#include "support/Fixture.h"

using engine::Vec2;
using engine::Vec3;
using game::FrameUpdateSelector;
using game::GetGameObjectScreenPosition;
using testing_support::MachineFixture;

namespace {

// A camera at the origin looking along +Z and an object that the action reaches through a
// variable. Leaving the main camera out sets up the error case. The outputs start at -1, which
// none of the expected screen points contains.
struct ScreenScene {
    MachineFixture f;
    engine::SceneObject* thing = nullptr;
    engine::Camera* mainCam = nullptr;
    GetGameObjectScreenPosition* a = nullptr;

    explicit ScreenScene(bool withMainCamera = true) {
        if (withMainCamera) {
            engine::SceneObject* camObj = f.object("Main Camera");
            camObj->setTag("MainCamera");
            mainCam = camObj->addComponent<engine::Camera>();
            // 1000 x 1000 pixels, 90 degrees: a point at depth d maps x = -0.4 d to pixel 300.
            mainCam->pixelWidth = mainCam->pixelHeight = 1000;
            mainCam->fieldOfView = 90.0f;
        }
        thing = f.object("Thing");
        // At depth 1200 a 90 degree view reaches 1200 to each side of the centre, so x = 500 + 500
        // * (-480 / 1200) = 300 and y = 500 + 500 * (-240 / 1200) = 400.
        thing->transform().setPosition(Vec3(-480, -240, 1200));  // screen point (300, 400, 1200)
        a = &f.add<GetGameObjectScreenPosition>();
        a->gameObject.option = fsm::OwnerTarget::SpecifyObject;
        f.var("thing", fsm::VarKind::Object).set(fsm::ObjectRef(thing));
        a->gameObject.gameObject = fsm::ObjectVar::named("thing");
        f.var("v2", fsm::VarKind::Vector2).set(Vec2(-1));
        f.var("v3", fsm::VarKind::Vector3).set(Vec3(-1));
        a->v2Result = fsm::Vector2Var::named("v2");
        a->v3Result = fsm::Vector3Var::named("v3");
    }
    Vec2 v2() { return f.value<Vec2>("v2"); }
    Vec3 v3() { return f.value<Vec3>("v3"); }
};

}  // namespace

TEST(GetGameObjectScreenPosition, FieldsInDeclarationOrderAndReset) {
    MachineFixture f;
    auto& a = f.add<GetGameObjectScreenPosition>();
    EXPECT_EQ(testing_support::describeFields(a).names(),
              (std::vector<std::string>{"everyFrame", "updateType", "gameObject", "camera", "v2Result", "v3Result",
                                        "normalize"}));
    EXPECT_FALSE(a.everyFrame);
    EXPECT_EQ(a.updateType, FrameUpdateSelector::OnUpdate);
    // The camera starts empty, which leaves the choice to the main camera lookup at run time.
    EXPECT_FALSE(a.camera);
    EXPECT_TRUE(a.v2Result.isUnset());
    EXPECT_FALSE(a.normalize.value());
}

TEST(GetGameObjectScreenPosition, ScreenPointAndNormalisation) {
    struct Case {
        const char* name;
        bool normalize;
        Vec3 objectPos;
        Vec2 expected;
    };
    // Normalising divides by the length of the whole screen point, depth included: sqrt(300² +
    // 400² + 1200²) = 1300. It does not divide by the screen size, so the centre does not become
    // 0.5. At the camera's own point the depth is 0 and the length is that of (500, 500), about
    // 707.1.
    const std::vector<Case> cases = {
        {"pixels", false, {-480, -240, 1200}, {300, 400}},
        {"share of the 3D length (1300)", true, {-480, -240, 1200}, {300.0f / 1300.0f, 400.0f / 1300.0f}},
        {"centre", false, {0, 0, 10}, {500, 500}},
        {"at the camera's own point: the centre", true, {0, 0, 0}, {500.0f / 707.10677f, 500.0f / 707.10677f}},
    };
    for (const Case& c : cases) {
        ScreenScene s;
        s.thing->transform().setPosition(c.objectPos);
        s.a->normalize = c.normalize;
        s.f.begin();
        EXPECT_NEAR(s.v2().x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(s.v2().y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(s.v3().x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(s.v3().y, c.expected.y, 1e-3f) << c.name;
        // The depth takes part in the division but is not handed on: z is stored as 0 with and
        // without normalising.
        EXPECT_EQ(s.v3().z, 0.0f) << c.name;
    }
    // The figure of the normalisation, to four places.
    ScreenScene s;
    // The object stays where the scene put it, so these are 300 / 1300 and 400 / 1300.
    s.a->normalize = true;
    s.f.begin();
    EXPECT_NEAR(s.v2().x, 0.2308f, 5e-5f);
    EXPECT_NEAR(s.v2().y, 0.3077f, 5e-5f);
}

TEST(GetGameObjectScreenPosition, GivenCameraOrMainCameraKept) {
    ScreenScene s;
    engine::SceneObject* sideObj = s.f.object("Side Camera");
    auto* side = sideObj->addComponent<engine::Camera>();
    side->pixelWidth = side->pixelHeight = 200;
    // On the view axis the object lands on the centre of whichever camera is used, so x alone
    // tells them apart: 100 for the side camera with 200 pixels, 500 for the main one.
    s.thing->transform().setPosition(Vec3(0, 0, 5));
    s.a->camera = side;
    s.a->everyFrame = true;
    s.f.begin();
    EXPECT_NEAR(s.v2().x, 100.0f, 1e-3f);  // the centre of the given camera
    // Clearing the field while the action runs makes the next frame fall back to the main camera.
    s.a->camera = nullptr;
    s.f.frame();
    EXPECT_NEAR(s.v2().x, 500.0f, 1e-3f);
    EXPECT_EQ(s.a->camera.get(), s.mainCam);  // looked up once and kept
}

TEST(GetGameObjectScreenPosition, ErrorsWriteNothing) {
    struct Case {
        const char* name;
        bool mainCamera;
        bool object;
        const char* text;
    };
    // Each row takes away one thing, the object or the camera, and keeps the other, so just one of
    // the two errors can be the cause.
    const std::vector<Case> cases = {
        {"no object", true, false, "GameObject in Owner (FSM) is null!"},
        {"no camera at all", false, true, "Camera in Owner (FSM) is null and there is no main camera!"},
    };
    for (const Case& c : cases) {
        ScreenScene s(c.mainCamera);
        if (!c.object) s.f.value<fsm::ObjectRef>("thing") = nullptr;
        // Running every frame shows that a failed run does not end the action: it tries again and
        // logs again.
        s.a->everyFrame = true;
        s.f.begin();
        s.f.frame(2);
        EXPECT_EQ(s.v2(), Vec2(-1)) << c.name;
        EXPECT_EQ(s.v3(), Vec3(-1)) << c.name;
        // Logged on every run: enter and two updates.
        int count = 0;
        // Both text and level must match; other log entries are passed over, so they do not
        // disturb the count.
        for (const engine::LogEntry& e : s.f.world.log().entries())
            if (e.text == c.text && e.level == engine::LogLevel::Error) ++count;
        EXPECT_EQ(count, 3) << c.name;
    }
}
