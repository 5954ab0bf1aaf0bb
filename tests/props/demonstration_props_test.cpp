// The demonstration scene's scripts on a small course made by hand: the creature's gait, jumps, catches and
// blow-ups, the dummies' gaits, the player trigger, the path's end and the hand-over to the motion phase.

#include "props_stage.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "props/demo_trigger.h"
#include "props/door_script.h"
#include "props/dummy_controller.h"
#include "props/scene_controller_script.h"
#include "props/spline_interpolator.h"
#include "props/tyrannosaurus_controller.h"

namespace sf::props::test
{
namespace
{

using core::Vec3;

// The parameters the scripts read and write, on one empty state.
const anim::AnimatorController& Rig(core::Engine& engine)
{
    auto& system = *engine.GetSubsystem<anim::AnimationSystem>();
    // The creature, the dummies and the door in one engine share a single controller, so it is
    // built on the first call and found by name after that.
    if (const anim::AnimatorController* found = system.FindController("Test Rig"))
    {
        return *found;
    }
    anim::AnimatorController& rig = system.CreateController("Test Rig");
    for (const char* name : {"Horz", "Vert", "Forward"})
    {
        rig.AddParameter(name, anim::ParameterType::Float);
    }
    for (const char* name : {"isMotion", "isJump", "isSteal", "isDie"})
    {
        rig.AddParameter(name, anim::ParameterType::Bool);
    }
    rig.AddParameter("Attack", anim::ParameterType::Trigger);
    rig.AddParameter("openDoor", anim::ParameterType::Trigger);
    (void)rig.AddState("Idle");
    return rig;
}

// A flat course along +z with the scene controller, its camera and the creature at the origin.
struct Course
{
    // Builds the course in the order the scripts need. The default phase skips the camera flight,
    // so the creature sets off as soon as frames are stepped; tests of the earlier phase pass
    // CameraMoveAround.
    explicit Course(SceneState phase = SceneState::Motion)
    {
        core::GameObject& ground = stage.Make("Ground");
        auto* floor = ground.AddComponent<physics::BoxCollider>();
        // One unit thick and centred at y = -0.5, the floor has its top at y = 0. It runs from z =
        // -50 to z = 350, which leaves room for the longest runs.
        floor->SetSize(Vec3(60.0f, 1.0f, 400.0f));
        floor->SetCenter(Vec3(0.0f, -0.5f, 150.0f));
        // The camera and its path follower exist before the controller wakes and looks for them.
        camera = &stage.Make("Main Camera");
        camera->SetTag("MainCamera");
        camera->GetTransform().SetPosition(Vec3(0.0f, 3.0f, -6.0f));
        path = camera->AddComponent<SplineInterpolator>();
        core::GameObject& controllerObject = stage.Make("GameController");
        controllerObject.SetTag("GameController");
        controller = controllerObject.AddComponent<SceneControllerScript>();
        // Set before the first frame is stepped, so the scripts' first updates already see the
        // phase under test.
        controller->currentSceneState = phase;

        body = &stage.Make("Tyrannosaurus");
        rb = body->AddComponent<physics::Rigidbody>();
        rb->SetMass(500.0f);
        // Without this, contacts could tip the capsule over. Half its height as the centre puts
        // its feet at y = 0.
        rb->SetConstraints(physics::Constraints::FreezeRotation);
        auto* capsule = body->AddComponent<physics::CapsuleCollider>();
        capsule->SetRadius(0.8f);
        capsule->SetHeight(3.0f);
        capsule->SetCenter(Vec3(0.0f, 1.5f, 0.0f));
        // The script sets the speed; the feet must not drag on the ground.
        capsule->SetMaterial({.friction = 0.0f, .frictionCombine = physics::CombineMode::Minimum});
        animator = body->AddComponent<anim::Animator>(&Rig(stage.engine));
        creature = body->AddComponent<TyrannosaurusController>();
        // Caught dummies and their explosion are hung on this child, which the tests check through
        // its transform.
        head = &stage.Make("head", &body->GetTransform());
        head->GetTransform().SetLocalPosition(Vec3(0.0f, 2.5f, 1.5f));
    }

    // A static box ahead on the course, tagged, its near face `distance` ahead of the creature's probe.
    core::GameObject& Block(const std::string& tag, float distance, float x = 0.0f, bool trigger = false)
    {
        core::GameObject& block = stage.Make(tag);
        block.SetTag(tag);
        // The 0.5 is half the box's depth and the 0.3 is the probe's lead over the creature's
        // origin. With the creature at z = 0 and a distance of 5, the centre is at 5.8 and the
        // near face at 5.3. The creature's current position is used, so a block can also be placed
        // in mid-run.
        block.GetTransform().SetPosition(Vec3(x, 1.0f, body->GetTransform().GetPosition().z + distance + 0.3f + 0.5f));
        auto* box = block.AddComponent<physics::BoxCollider>();
        // Wide enough to stand across the course wherever its centre is.
        box->SetSize(Vec3(4.0f + 2.0f * std::fabs(x), 2.0f, 1.0f));
        box->SetTrigger(trigger);
        return block;
    }

    // Puts a dummy on the creature's line at the given z. canWalk is set before the next frame, so
    // the script's first update already sees it.
    DummyController& Dummy(const std::string& tag, float z, bool canWalk = true)
    {
        core::GameObject& dummy = stage.Make("Dummy");
        dummy.SetTag(tag);
        dummy.GetTransform().SetPosition(Vec3(0.0f, 0.0f, z));
        auto* capsule = dummy.AddComponent<physics::CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter(Vec3(0.0f, 0.9f, 0.0f));
        // As a trigger, the capsule reports the meeting without pushing the creature back or
        // stopping it.
        capsule->SetTrigger(true);
        (void)dummy.AddComponent<anim::Animator>(&Rig(stage.engine));
        auto* script = dummy.AddComponent<DummyController>();
        script->canWalk = canWalk;
        return *script;
    }

    float Vert() const { return animator->GetFloat("Vert"); }
    // Only the part along the course counts; sideways movement from veering is read from the x
    // velocity instead.
    float Speed() const { return rb->GetVelocity().z; }

    // Owns the engine and everything in it. The pointers below are borrowed, so a test that
    // expects an object to be destroyed must watch it through a core::Ref.
    PropsStage stage;
    SceneControllerScript* controller = nullptr;
    core::GameObject* camera = nullptr;
    SplineInterpolator* path = nullptr;
    core::GameObject* body = nullptr;
    core::GameObject* head = nullptr;
    physics::Rigidbody* rb = nullptr;
    anim::Animator* animator = nullptr;
    TyrannosaurusController* creature = nullptr;
};

TEST(TyrannosaurusController, StandsStillBeforeTheMotionPhase)
{
    Course course(SceneState::CameraMoveAround);
    // Five units ahead is close enough to set off a jump in the motion phase, so standing still
    // here shows that the phase holds the creature back.
    course.Block("Construction", 5.0f);
    course.stage.Seconds(2.0f);
    EXPECT_FLOAT_EQ(course.Vert(), 0.0f);
    EXPECT_NEAR(course.Speed(), 0.0f, 1e-3f);
    EXPECT_NEAR(course.body->GetTransform().GetPosition().z, 0.0f, 1e-3f);
}

TEST(TyrannosaurusController, WalksThenRunsThenSlowsAtItsCheckpoints)
{
    Course course;
    course.stage.Seconds(0.2f);
    EXPECT_NEAR(course.Vert(), 0.2f, 0.03f); // "Vert" rises by 1 per second
    course.stage.Seconds(1.0f);
    // The rise stops at 0.5, the walking gait, which goes with 2 units per second. At 1 per second
    // it gets there in half a second, well within the 1.2 s run so far.
    EXPECT_FLOAT_EQ(course.Vert(), 0.5f);
    EXPECT_NEAR(course.Speed(), 2.0f, 1e-3f);

    // A checkpoint is a trigger, so the creature passes through it, and its name selects the new
    // gait. Running is a "Vert" of 1 at 8 units per second.
    course.Block("checkPoint", 1.0f, 0.0f, true).SetName("CheckPoint_Run");
    course.stage.Seconds(2.0f);
    EXPECT_FLOAT_EQ(course.Vert(), 1.0f);
    EXPECT_NEAR(course.Speed(), 8.0f, 1e-3f);

    course.Block("checkPoint", 1.0f, 0.0f, true).SetName("CheckPoint_Walk");
    course.stage.Seconds(0.5f);
    EXPECT_EQ(course.creature->GetState(), State::Deceleration);
    // Only about 0.4 s of the half second counts, because the creature first has to cover the unit
    // to the checkpoint, roughly 0.1 s at 8 units per second. That leaves 1 - 0.1 = 0.9.
    EXPECT_NEAR(course.Vert(), 1.0f - 0.25f * 0.4f, 0.03f); // falls by 0.25 per second
    // Falling from 1 to 0.5 at 0.25 per second takes 2 s. Together with the 0.4 s above this makes
    // about 2.9 s, so the walk has settled again.
    course.stage.Seconds(2.5f);
    EXPECT_FLOAT_EQ(course.Vert(), 0.5f);
    EXPECT_NEAR(course.Speed(), 2.0f, 1e-3f);
}

TEST(TyrannosaurusController, JumpsConstructionsWithinSixUnitsAndBreaksThroughThem)
{
    struct Case
    {
        float distance;
        bool jumps;
    };
    // The two distances lie on either side of the six-unit limit.
    for (const Case row : {Case{5.0f, true}, Case{7.0f, false}})
    {
        SCOPED_TRACE(row.distance);
        Course course;
        // Lets the scripts start before the construction appears, so the distance is measured from
        // a creature that is already running its updates.
        course.stage.Frames(2);
        core::GameObject& construction = course.Block("Construction", row.distance);
        float highest = 0.0f;
        // The window is kept to a few frames because the creature keeps walking: given longer, it
        // would also come within six units of the construction placed at seven.
        for (int i = 0; i < 4; ++i)
        {
            course.stage.Frames(1);
            // The peak is kept because gravity begins to eat into the upward speed straight after
            // the take-off.
            highest = std::max(highest, course.rb->GetVelocity().y);
        }
        EXPECT_EQ(highest > 6.0f, row.jumps);
        // Running on, it meets the construction and switches its box off.
        course.stage.Seconds(6.0f);
        EXPECT_FALSE(construction.GetComponent<physics::BoxCollider>()->IsEnabled());
    }
}

TEST(TyrannosaurusController, VeersAwayFromAWallBySide)
{
    struct Case
    {
        float wallX;
        float lean;
    };
    // A wall centred at x = 3 sends the creature towards -x, away from the wall's middle. A wall
    // dead ahead has no nearer side, and the expected choice is +x.
    for (const Case row : {Case{3.0f, -1.0f}, Case{0.0f, 1.0f}})
    {
        SCOPED_TRACE(row.wallX);
        Course course;
        course.Block("Wall", 10.0f, row.wallX);
        course.stage.Seconds(0.5f);
        const float horz = course.animator->GetFloat("Horz");
        // "Horz" moves by 1 per second towards the lean, so half a second gives 0.5 in size.
        EXPECT_NEAR(horz, row.lean * 0.5f, 0.03f);
        // The sideways speed is 6 units per second at full lean, so 3 at half lean.
        EXPECT_NEAR(course.rb->GetVelocity().x, row.lean * 6.0f * 0.5f, 0.2f);
    }
}

TEST(TyrannosaurusController, MakesADummyRunAttacksCatchesAndBlowsItUp)
{
    Course course;
    DummyController& dummy = course.Dummy("Dummy", 18.0f);
    core::GameObject& blast = course.stage.Make("Explosion");
    // Starts switched off, so that finding it active later proves that the blow-up switched it on.
    blast.SetActive(false);
    dummy.explosion = &blast;
    // The reference turns false once the object is destroyed. The plain reference to the script
    // may be used only until then, which is why the checks after the blow-up go through this one.
    core::Ref<core::GameObject> dummyObject = &dummy.GetGameObject();
    course.stage.Frames(2);
    EXPECT_EQ(dummy.GetState(), DummyState::Run); // 18 units ahead, within 20
    int attacks = 0;
    bool wasAttacking = false;
    // Negative means not caught yet. It also ends the loop, since the game clock is not negative
    // once frames have run.
    float caughtAt = -1.0f;
    for (int i = 0; i < 1000 && caughtAt < 0.0f; ++i)
    {
        course.stage.Frames(1);
        const bool attacking = course.creature->IsAttacking();
        // Counts the frames where an attack begins, not those where it goes on, so one attack
        // lasting many frames adds 1.
        attacks += attacking && !wasAttacking ? 1 : 0;
        wasAttacking = attacking;
        // The catch shows as the dummy becoming a child of the head. The reference is tested first
        // in case the dummy is already gone.
        if (dummyObject && dummyObject->GetTransform().GetParent() == &course.head->GetTransform())
        {
            caughtAt = course.stage.engine.GetTime().time;
        }
    }
    ASSERT_GE(caughtAt, 0.0f) << "the creature never caught the dummy";
    EXPECT_EQ(attacks, 1);
    // A caught dummy stops running and loses its collider, so it hangs from the head without
    // setting off further contacts.
    EXPECT_EQ(dummy.GetState(), DummyState::Idle);
    EXPECT_FALSE(dummy.GetGameObject().GetComponent<physics::CapsuleCollider>()->IsEnabled());
    // The checks at 1.0 s and 1.2 s after the catch bracket the 1.11 s delay: the dummy is still
    // whole at the first and gone at the second.
    course.stage.Seconds(1.0f);
    EXPECT_TRUE(dummyObject);
    EXPECT_FALSE(blast.IsActiveSelf());
    course.stage.Seconds(0.2f);
    EXPECT_FALSE(dummyObject) << "blown up 1.11 s after the catch";
    EXPECT_TRUE(blast.IsActiveSelf());
    // The explosion moves to the head as well, so it goes off where the dummy was held and follows
    // the creature.
    EXPECT_EQ(blast.GetTransform().GetParent(), &course.head->GetTransform());
    EXPECT_FALSE(course.creature->IsAttacking());
}

TEST(TyrannosaurusController, CatchingADangerousDummyEndsTheRunAndCirclesTheCamera)
{
    Course course;
    // Placed close by and unable to walk, this dummy stays put until the creature reaches it.
    core::Ref<core::GameObject> dummy = &course.Dummy("DangerousDummy", 6.0f, false).GetGameObject();
    // Stops on the frame the creature dies, so the waits below are counted from the catch. The
    // limit of 600 frames keeps a failure from hanging the test.
    for (int i = 0; i < 600 && course.creature->GetState() != State::Dead; ++i)
    {
        course.stage.Frames(1);
    }
    ASSERT_EQ(course.creature->GetState(), State::Dead);
    EXPECT_FLOAT_EQ(course.Vert(), 0.0f);
    // Long enough for the dummy's blow-up delay to pass, after which the death animation flag must
    // be set.
    course.stage.Seconds(1.2f);
    EXPECT_FALSE(dummy);
    EXPECT_TRUE(course.animator->GetBool("isDie"));
    const core::Vec3 before = course.camera->GetTransform().GetPosition();
    course.stage.Seconds(1.0f);
    // The camera circles a point two units ahead of the body along z, not the body itself.
    const core::Vec3 pivot = course.body->GetTransform().GetPosition() + Vec3(0.0f, 0.0f, 2.0f);
    const core::Vec3 after = course.camera->GetTransform().GetPosition();
    // Each atan2 takes x first, giving the camera's bearing around the pivot measured from +z
    // towards +x. Their difference over one second is the turning rate, expected to be -6 degrees
    // per second.
    const float turned = glm::degrees(std::atan2(after.x - pivot.x, after.z - pivot.z) -
                                      std::atan2(before.x - pivot.x, before.z - pivot.z));
    EXPECT_NEAR(turned, -6.0f, 0.5f);
}

TEST(DummyController, GaitsFollowTheirStateOnlyInTheMotionPhase)
{
    Course course(SceneState::CameraMoveAround);
    // Both dummies stand far down the course. In the 6 s of motion below, the creature walks about
    // 12 units, so it stays well over 20 units away and does not set them running itself.
    DummyController& walker = course.Dummy("Dummy", 100.0f);
    DummyController& idler = course.Dummy("Dummy", 110.0f, false);
    auto* walkerGait = walker.GetGameObject().GetComponent<anim::Animator>();
    course.stage.Seconds(1.0f);
    EXPECT_FLOAT_EQ(walkerGait->GetFloat("Forward"), 0.0f);
    // This call must have no effect. The idler's zero gait at the end shows that it does not take
    // hold later either, once the motion phase begins.
    idler.Run();
    EXPECT_EQ(idler.GetState(), DummyState::Idle);
    course.controller->currentSceneState = SceneState::Motion;
    course.stage.Seconds(6.0f);
    // An undisturbed walker settles at 0.5, half of the full running gait.
    EXPECT_NEAR(walkerGait->GetFloat("Forward"), 0.5f, 0.01f);
    walker.Run();
    course.stage.Seconds(0.25f);
    // Running raises "Forward" by 1 per second: 0.5 plus a quarter of a second gives 0.75. It then
    // stops at 1.
    EXPECT_NEAR(walkerGait->GetFloat("Forward"), 0.75f, 0.03f);
    course.stage.Seconds(1.0f);
    EXPECT_FLOAT_EQ(walkerGait->GetFloat("Forward"), 1.0f);
    EXPECT_FLOAT_EQ(idler.GetGameObject().GetComponent<anim::Animator>()->GetFloat("Forward"), 0.0f);
}

TEST(DemoTrigger, FiresForThePlayerOnceOrOnEveryEntry)
{
    for (const bool once : {true, false})
    {
        SCOPED_TRACE(once);
        PropsStage stage;
        core::GameObject& zone = stage.Make("Zone");
        zone.AddComponent<physics::BoxCollider>()->SetTrigger(true);
        auto* trigger = zone.AddComponent<DemoTrigger>();
        trigger->triggeredOnce = once;
        int entered = 0;
        int left = 0;
        trigger->onEnter.AddListener([&] { ++entered; });
        trigger->onExit.AddListener([&] { ++left; });
        const auto visitor = [&](const char* tag)
        {
            core::GameObject& body = stage.Make(tag);
            body.SetTag(tag);
            // Kinematic bodies are not moved by gravity or contacts, so they stay where the test
            // places them.
            body.AddComponent<physics::Rigidbody>()->SetKinematic(true);
            body.AddComponent<physics::SphereCollider>()->SetRadius(0.3f);
            // Begins well outside the zone, so the first move to the origin counts as an entry.
            body.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
            return &body;
        };
        core::GameObject* player = visitor("Player");
        core::GameObject* stranger = visitor("Untagged");
        for (int visit = 0; visit < 2; ++visit)
        {
            // The stranger makes the same visits as the player, so a trigger that ignored the tag
            // would give doubled counts.
            for (core::GameObject* body : {stranger, player})
            {
                body->GetTransform().SetPosition(Vec3(0.0f));
                // Frames at each end of the move let the physics notice the overlap, and then its
                // end, before the body moves again.
                stage.Frames(2);
                body->GetTransform().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
                stage.Frames(2);
            }
        }
        // The triggeredOnce flag limits entries only: with it set, two visits give one entry but
        // still two exits.
        EXPECT_EQ(entered, once ? 1 : 2);
        EXPECT_EQ(left, 2);
    }
}

TEST(SplineInterpolator, ReachesTheLastNodeAndStops)
{
    PropsStage stage;
    core::GameObject& camera = stage.Make("Main Camera");
    auto* path = camera.AddComponent<SplineInterpolator>();
    stage.Frames(1);
    EXPECT_EQ(path->GetState(), "Reset");
    const core::Quat facing = core::Euler(0.0f, 90.0f, 0.0f);
    // Each node carries its arrival time and then its break. A is held from 0 to 0.5 s, B is
    // passed at 1.5 s, and C is reached at 2.5 s and held for 1 s, so the path ends at 3.5 s.
    path->StartInterpolation({SplineNode("A", Vec3(0.0f), core::QuatIdentity(), 0.0f, 0.5f, core::Vec2(0.0f)),
                              SplineNode("B", Vec3(10.0f, 0.0f, 0.0f), core::QuatIdentity(), 1.5f, 0.0f, {}),
                              SplineNode("C", Vec3(10.0f, 0.0f, 10.0f), facing, 2.5f, 1.0f, {})},
                             false);
    EXPECT_EQ(path->GetState(), "Once");
    stage.Seconds(0.4f);
    EXPECT_NEAR(glm::length(camera.GetTransform().GetPosition()), 0.0f, 1e-4f) << "waits out its break at A";
    // At a node's own time the curve must pass exactly through that node, with no cutting of the
    // corner.
    EXPECT_NEAR(glm::length(path->PositionAt(1.5f) - Vec3(10.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
    stage.Seconds(3.0f);
    EXPECT_EQ(path->GetState(), "Once") << "C's break lasts to 3.5 s";
    // The total is now about 3.6 s, just past the end. The camera must stay at C's position and
    // rotation instead of snapping back.
    stage.Seconds(0.2f);
    EXPECT_EQ(path->GetState(), "Stopped");
    EXPECT_NEAR(glm::length(camera.GetTransform().GetPosition() - Vec3(10.0f, 0.0f, 10.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(glm::dot(camera.GetTransform().GetRotation(), facing)), 1.0f, 1e-4f);
}

TEST(SceneControllerScript, HandsTheCameraToTheCreatureOnceThePathHasStopped)
{
    Course course(SceneState::CameraMoveAround);
    SplineInterpolator* path = course.path;
    core::GameObject& door = course.stage.Make("Door");
    auto* doorAnimator = door.AddComponent<anim::Animator>(&Rig(course.stage.engine));
    door.AddComponent<DoorScript>();
    // A one-second path without breaks, so the checks at 0.5 s and 1.1 s fall on either side of
    // its end.
    path->StartInterpolation({SplineNode("A", Vec3(0.0f, 5.0f, -10.0f), core::QuatIdentity(), 0.0f, 0.0f, {}),
                              SplineNode("B", Vec3(0.0f, 4.0f, -6.0f), core::QuatIdentity(), 1.0f, 0.0f, {})},
                             false);
    course.stage.Seconds(0.5f);
    EXPECT_EQ(course.camera->GetTransform().GetParent(), nullptr);
    EXPECT_FALSE(course.animator->GetBool("isMotion"));
    EXPECT_FALSE(doorAnimator->GetBool("openDoor"));
    course.stage.Seconds(0.6f);
    // The camera becomes a child of the creature and so travels with it from here on. The
    // creature's motion flag and the door's trigger are set in the same hand-over.
    EXPECT_EQ(course.camera->GetTransform().GetParent(), &course.body->GetTransform());
    EXPECT_TRUE(course.animator->GetBool("isMotion"));
    EXPECT_TRUE(doorAnimator->GetBool("openDoor"));
    // The hand-over leaves the phase alone. Only the door script's StartDemonstration moves it on,
    // so the creature does not set off before that call.
    EXPECT_EQ(course.controller->currentSceneState, SceneState::CameraMoveAround);
    door.GetComponent<DoorScript>()->StartDemonstration();
    EXPECT_EQ(course.controller->currentSceneState, SceneState::Motion);
}

} // namespace
} // namespace sf::props::test
