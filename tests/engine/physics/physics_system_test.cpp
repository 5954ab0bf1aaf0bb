#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/script.h"
#include "engine/modules/engine_modules.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sf::physics
{
namespace
{

using core::GameObject;

constexpr float kDt = 0.02f;

// Writes every contact callback as "<Kind> <other object>" with the fixed step it came in.
class ContactLog final : public core::Script
{
  public:
    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other.GetGameObject()); }
    void OnTriggerStay(Collider& other) override { Add("TriggerStay", other.GetGameObject()); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other.GetGameObject()); }
    void OnCollisionEnter(const Collision& c) override
    {
        Add("CollisionEnter", *c.gameObject);
        lastCollision = c;
        lastPoints.assign(c.contacts.begin(), c.contacts.end());
    }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", *c.gameObject); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", *c.gameObject); }

    int Count(const std::string& entry) const
    {
        int count = 0;
        for (const Line& line : lines)
        {
            count += line.text == entry ? 1 : 0;
        }
        return count;
    }
    int FirstStep(const std::string& entry) const
    {
        for (const Line& line : lines)
        {
            if (line.text == entry)
            {
                return line.step;
            }
        }
        return -1;
    }

    struct Line
    {
        int step;
        std::string text;
    };
    std::vector<Line> lines;
    Collision lastCollision;
    std::vector<ContactPoint> lastPoints;
    int* step = nullptr;

  private:
    void Add(const char* kind, const GameObject& other)
    {
        lines.push_back({*step, std::string(kind) + " " + other.GetName()});
    }
};

// An engine with physics, stepped one fixed step per frame.
class PhysicsScene
{
  public:
    PhysicsScene() { (void)modules::InstallOnly<PhysicsSystem>(engine, modules::Module::Physics); }

    GameObject& Ground()
    {
        GameObject& ground = engine.CreateObject("Ground");
        ground.GetTransform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        ground.AddComponent<BoxCollider>()->SetSize(Vec3(100.0f, 1.0f, 100.0f));
        return ground;
    }

    GameObject& Ball(const char* name, const Vec3& position, float radius)
    {
        GameObject& ball = engine.CreateObject(name);
        ball.GetTransform().SetPosition(position);
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>()->SetRadius(radius);
        return ball;
    }

    ContactLog& Log(GameObject& object)
    {
        ContactLog* log = object.AddComponent<ContactLog>();
        log->step = &step;
        return *log;
    }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            ++step;
            engine.RunFrame(kDt);
        }
    }

    PhysicsSystem& Physics() { return *GetPhysics(engine); }

    core::Engine engine;
    int step = 0;
};

TEST(PhysicsSystem, TriggerCallbacksReachScriptsOnBothObjectsOnce)
{
    PhysicsScene scene;
    GameObject& gate = scene.engine.CreateObject("Gate");
    gate.GetTransform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));
    BoxCollider* gateBox = gate.AddComponent<BoxCollider>();
    gateBox->SetSize(Vec3(2.0f));
    gateBox->SetTrigger(true);
    ContactLog& gateLog = scene.Log(gate);

    GameObject& ball = scene.Ball("Ball", Vec3(-3.0f, 2.0f, 0.0f), 0.25f);
    Rigidbody* body = ball.GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
    ContactLog& ballLog = scene.Log(ball);

    scene.Run(60);
    for (ContactLog* log : {&gateLog, &ballLog})
    {
        const std::string other = log == &gateLog ? "Ball" : "Gate";
        SCOPED_TRACE(other);
        EXPECT_EQ(log->Count("TriggerEnter " + other), 1);
        EXPECT_EQ(log->Count("TriggerExit " + other), 1);
        EXPECT_NEAR(log->FirstStep("TriggerEnter " + other), 18, 1);
        EXPECT_NEAR(log->FirstStep("TriggerExit " + other), 43, 1);
        EXPECT_EQ(log->Count("CollisionEnter " + other), 0);
    }
    // The transform follows the body: 60 steps of 0.1 m from x = -3.
    EXPECT_NEAR(ball.GetTransform().GetPosition().x, 3.0f, 1e-3f);
}

TEST(PhysicsSystem, DeactivationAndDestructionSendTheOtherSideItsExit)
{
    PhysicsScene scene;
    GameObject& ground = scene.Ground();
    ContactLog& groundLog = scene.Log(ground);
    GameObject& ball = scene.Ball("Ball", Vec3(0.0f, 0.5f, 0.0f), 0.5f);
    ContactLog& ballLog = scene.Log(ball);

    scene.Run(5);
    ASSERT_EQ(groundLog.Count("CollisionEnter Ball"), 1);
    ASSERT_EQ(ballLog.Count("CollisionEnter Ground"), 1);
    // Seen from the ball, the ground pushes up; the two sides see opposite normals.
    ASSERT_FALSE(ballLog.lastPoints.empty());
    EXPECT_NEAR(ballLog.lastPoints[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(groundLog.lastPoints[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(ballLog.lastCollision.collider, ground.GetComponent<BoxCollider>());
    EXPECT_EQ(groundLog.lastCollision.rigidbody, ball.GetComponent<Rigidbody>());

    ball.SetActive(false);
    EXPECT_EQ(groundLog.Count("CollisionExit Ball"), 1); // at once, while the ball's collider still stands
    EXPECT_EQ(ballLog.Count("CollisionExit Ground"), 0); // an inactive object hears nothing
    scene.Run(3);
    EXPECT_EQ(groundLog.Count("CollisionExit Ball"), 1);

    ball.SetActive(true);
    scene.Run(2);
    EXPECT_EQ(groundLog.Count("CollisionEnter Ball"), 2);
    scene.engine.Destroy(ball);
    scene.Run(3);
    EXPECT_EQ(groundLog.Count("CollisionExit Ball"), 2);
    EXPECT_EQ(scene.Physics().GetWorld().BodyCount(), 1u);
}

// Scripts that each handle a few contact callbacks and write them to one journal, to show that a script is
// called for what its class overrides (itself, through a base class, or out of public reach) and nothing else.
using Journal = std::vector<std::string>;

class EntersOnly : public core::Script
{
  public:
    Journal* journal = nullptr;
    void OnCollisionEnter(const Collision& c) override
    {
        journal->push_back("EntersOnly enter " + c.gameObject->GetName());
    }
};

class StaysOnly : public core::Script
{
  public:
    Journal* journal = nullptr;
    void OnCollisionStay(const Collision& c) override
    {
        journal->push_back(Name() + " stay " + c.gameObject->GetName());
    }

  protected:
    virtual std::string Name() const { return "StaysOnly"; }
};

class StaysAndExits final : public StaysOnly
{
  public:
    void OnCollisionExit(const Collision& c) override
    {
        journal->push_back("StaysAndExits exit " + c.gameObject->GetName());
    }

  private:
    std::string Name() const override { return "StaysAndExits"; }
};

class HiddenEnter final : public core::Script
{
  public:
    Journal* journal = nullptr;

  private:
    void OnCollisionEnter(const Collision& c) override
    {
        journal->push_back("HiddenEnter enter " + c.gameObject->GetName());
    }
};

TEST(PhysicsSystem, ScriptsHearJustTheContactCallbacksTheyOverrideInOrder)
{
    PhysicsScene scene;
    GameObject& ground = scene.Ground();
    GameObject& ball = scene.Ball("Ball", Vec3(0.0f, 0.5f, 0.0f), 0.5f);
    Journal journal;
    ball.AddComponent<StaysAndExits>()->journal = &journal;
    ball.AddComponent<EntersOnly>()->journal = &journal;
    ball.AddComponent<HiddenEnter>()->journal = &journal;
    ground.AddComponent<StaysOnly>()->journal = &journal;

    scene.Run(5);
    ASSERT_GE(journal.size(), 4u);
    // The step it touches: enters on the ball in the order its scripts were added; the stays come later.
    EXPECT_EQ(journal[0], "EntersOnly enter Ground");
    EXPECT_EQ(journal[1], "HiddenEnter enter Ground");
    // Every later step: the ground's staying script (the older body, side A of the pair), then the ball's.
    for (size_t i = 2; i < journal.size(); ++i)
    {
        EXPECT_EQ(journal[i], i % 2 == 0 ? "StaysOnly stay Ball" : "StaysAndExits stay Ground") << i;
    }
    EXPECT_EQ(journal.size() % 2, 0u);

    const size_t before = journal.size();
    ground.SetActive(false);
    ASSERT_EQ(journal.size(), before + 1);
    EXPECT_EQ(journal.back(), "StaysAndExits exit Ground");
}

// Stays are looked for only while some live script listens to them anywhere: a listener that comes and goes
// (switched on and off, on an object switched off and on, destroyed) hears the stays of exactly the steps it is
// live in, and one elsewhere never hears this pair's.
TEST(PhysicsSystem, StayListenersThatComeAndGoHearTheStaysOfTheStepsTheyAreLiveIn)
{
    PhysicsScene scene;
    GameObject& ground = scene.Ground();
    GameObject& ball = scene.Ball("Ball", Vec3(0.0f, 0.5f, 0.0f), 0.5f);
    GameObject& elsewhere = scene.engine.CreateObject("Elsewhere");
    Journal journal;
    ball.AddComponent<EntersOnly>()->journal = &journal;
    scene.Run(3);
    ASSERT_EQ(journal, Journal{"EntersOnly enter Ground"});

    const auto staysOver = [&](int frames)
    {
        journal.clear();
        scene.Run(frames);
        return static_cast<int>(std::count(journal.begin(), journal.end(), "StaysOnly stay Ball"));
    };
    StaysOnly* listener = ground.AddComponent<StaysOnly>();
    listener->journal = &journal;
    EXPECT_EQ(staysOver(3), 3);
    listener->SetEnabled(false);
    EXPECT_EQ(staysOver(3), 0);
    StaysOnly* other = elsewhere.AddComponent<StaysOnly>();
    other->journal = &journal;
    EXPECT_EQ(staysOver(2), 0); // a stay listener is live, but not on this pair
    listener->SetEnabled(true);
    EXPECT_EQ(staysOver(2), 2);
    ground.SetActive(false);
    ground.SetActive(true);
    journal.clear();
    scene.Run(1); // the pair starts again: an enter, then stays
    EXPECT_EQ(staysOver(2), 2);
    elsewhere.SetActive(false);
    EXPECT_EQ(staysOver(2), 2);
    scene.engine.Destroy(*listener);
    scene.Run(1); // it goes at the end of this frame
    EXPECT_EQ(staysOver(3), 0);
    EXPECT_TRUE(journal.empty());
}

// Switches a listener on when its body lands.
class SwitchOnAtLanding final : public core::Script
{
  public:
    Journal* journal = nullptr;
    core::Script* listener = nullptr;
    void OnCollisionEnter(const Collision& c) override
    {
        journal->push_back("SwitchOnAtLanding enter " + c.gameObject->GetName());
        listener->SetEnabled(true);
    }
};

// A stay listener that a contact callback switches on hears the stays that come after that callback in the same
// step, as it would had it been on before the step.
TEST(PhysicsSystem, AStayListenerSwitchedOnByACallbackHearsTheLaterStaysOfThatStep)
{
    PhysicsScene scene;
    GameObject& ground = scene.Ground();
    // The falling ball's body is made before the resting one's, so its pair with the ground comes first.
    GameObject& falling = scene.Ball("Falling", Vec3(3.0f, 2.0f, 0.0f), 0.5f);
    scene.Ball("Resting", Vec3(0.0f, 0.5f, 0.0f), 0.5f);
    Journal journal;
    StaysOnly* listener = ground.AddComponent<StaysOnly>();
    listener->journal = &journal;
    listener->SetEnabled(false);
    SwitchOnAtLanding* switcher = falling.AddComponent<SwitchOnAtLanding>();
    switcher->journal = &journal;
    switcher->listener = listener;
    for (int frame = 0; frame < 100 && journal.empty(); ++frame)
    {
        scene.Run(1);
    }
    EXPECT_EQ(journal, (Journal{"SwitchOnAtLanding enter Ground", "StaysOnly stay Resting"}));
    journal.clear();
    scene.Run(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "StaysOnly stay Resting"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "StaysOnly stay Falling"), 1);
}

TEST(PhysicsSystem, TransformsMovedByScriptsMoveTheirBodies)
{
    PhysicsScene scene;
    GameObject& post = scene.engine.CreateObject("Post");
    post.AddComponent<BoxCollider>();
    post.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
    GameObject& caster = scene.Ball("Caster", Vec3(0.0f, 0.0f, 0.0f), 0.5f);
    caster.GetComponent<Rigidbody>()->SetUseGravity(false);
    scene.Run(1);

    const ColliderQuery ignoreSelf{.ignore = caster.GetComponent<Rigidbody>()};
    const Vec3 forward(0.0f, 0.0f, 1.0f);
    // Static colliders moved by a script follow at the next step.
    post.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 20.0f));
    scene.Run(1);
    std::optional<ColliderHit> hit = scene.Physics().Raycast(Vec3(0.0f), forward, 100.0f, ignoreSelf);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, post.GetComponent<BoxCollider>());
    EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);

    // Without the ignore, a ray from inside the caster's sphere may report the caster; with it, never.
    const std::vector<ColliderHit> all = scene.Physics().RaycastAll(Vec3(0.0f, 0.0f, -5.0f), forward, 100.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].rigidbody, caster.GetComponent<Rigidbody>());
    EXPECT_EQ(all[1].rigidbody, nullptr);

    // A teleported rigid body is found at its new place, and its transform is not pulled back.
    caster.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 30.0f));
    scene.Run(1);
    EXPECT_NEAR(caster.GetTransform().GetPosition().z, 30.0f, 1e-4f);
    hit =
        scene.Physics().Raycast(Vec3(0.0f, 0.0f, 25.0f), forward, 10.0f, {.ignore = post.GetComponent<BoxCollider>()});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidbody, caster.GetComponent<Rigidbody>());
}

// After every step a transform reads its body's pose: a sleeping body a script moves is woken and followed,
// and a body that did not move keeps its pose even when its parent's body carried its transform away.
TEST(PhysicsSystem, TransformsFollowTheirBodiesWhetherTheyMovedSleptOrStayed)
{
    PhysicsScene scene;
    scene.Ground();
    GameObject& sleeper = scene.Ball("Sleeper", Vec3(0.0f, 0.5f, 0.0f), 0.5f);
    const BodyHandle sleeperBody = sleeper.GetComponent<Rigidbody>()->GetBody();
    scene.Run(200);
    ASSERT_TRUE(scene.Physics().GetWorld().IsSleeping(sleeperBody));
    sleeper.GetTransform().SetPosition(Vec3(5.0f, 3.0f, 0.0f));
    scene.Run(1);
    EXPECT_FALSE(scene.Physics().GetWorld().IsSleeping(sleeperBody));
    EXPECT_LT(sleeper.GetTransform().GetPosition().y, 3.0f); // falling, and the transform shows it
    scene.Run(100);
    EXPECT_NEAR(sleeper.GetTransform().GetPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(sleeper.GetTransform().GetPosition().y, 0.5f, 0.02f);
    EXPECT_EQ(sleeper.GetTransform().GetPosition(), scene.Physics().GetWorld().GetPosition(sleeperBody));

    // The carrier is registered first, so its pose is copied first and drags the rider's transform along.
    GameObject& carrier = scene.Ball("Carrier", Vec3(20.0f, 5.0f, 0.0f), 0.5f);
    carrier.GetComponent<Rigidbody>()->SetUseGravity(false);
    carrier.GetComponent<Rigidbody>()->SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
    GameObject& rider = scene.Ball("Rider", Vec3(20.0f, 8.0f, 0.0f), 0.5f);
    rider.GetComponent<Rigidbody>()->SetUseGravity(false);
    rider.GetTransform().SetParent(&carrier.GetTransform());
    scene.Run(1);
    const Vec3 riderPose = rider.GetTransform().GetPosition();
    scene.Run(10);
    EXPECT_GT(carrier.GetTransform().GetPosition().x, 20.15f);
    EXPECT_EQ(rider.GetTransform().GetPosition(), riderPose);
    EXPECT_EQ(rider.GetTransform().GetPosition(),
              scene.Physics().GetWorld().GetPosition(rider.GetComponent<Rigidbody>()->GetBody()));
}

TEST(PhysicsSystem, ChildCollidersAreShapesOfTheirRigidbody)
{
    PhysicsScene scene;
    GameObject& cart = scene.engine.CreateObject("Cart");
    cart.GetTransform().SetPosition(Vec3(0.0f, 10.0f, 0.0f));
    cart.AddComponent<BoxCollider>();
    Rigidbody* body = cart.AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    GameObject& wing = scene.engine.CreateObject("Wing");
    wing.GetTransform().SetParent(&cart.GetTransform(), false);
    wing.GetTransform().SetLocalPosition(Vec3(3.0f, 0.0f, 0.0f));
    BoxCollider* wingBox = wing.AddComponent<BoxCollider>();
    EXPECT_EQ(scene.Physics().GetWorld().BodyCount(), 1u); // one compound body
    EXPECT_EQ(wingBox->GetAttachedRigidbody(), body);

    body->SetVelocity(Vec3(0.0f, 0.0f, 1.0f));
    scene.Run(50); // 1 m along +Z
    const Vec3 down(0.0f, -1.0f, 0.0f);
    std::optional<ColliderHit> hit = scene.Physics().Raycast(Vec3(3.0f, 20.0f, 1.0f), down, 30.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, wingBox);
    EXPECT_EQ(hit->rigidbody, body);
    EXPECT_NEAR(hit->point.y, 10.5f, 1e-3f);
    EXPECT_NEAR(wing.GetTransform().GetPosition().z, 1.0f, 1e-3f); // carried through its parent

    // Moving the object to a masked layer takes effect at the next step.
    cart.SetLayer(4);
    scene.Run(1);
    EXPECT_FALSE(scene.Physics().Raycast(Vec3(3.0f, 20.0f, 1.02f), down, 30.0f, {.layerMask = ~(1u << 4)}));

    // A disabled child collider leaves the compound.
    wingBox->SetEnabled(false);
    EXPECT_FALSE(scene.Physics().Raycast(Vec3(3.0f, 20.0f, 1.02f), down, 30.0f).has_value());
    EXPECT_TRUE(scene.Physics().Raycast(Vec3(0.0f, 20.0f, 1.02f), down, 30.0f).has_value());
}

// Deactivates whatever enters its trigger.
class Trap final : public core::Script
{
  public:
    void OnTriggerEnter(Collider& other) override { other.GetGameObject().SetActive(false); }
};

TEST(PhysicsSystem, ScriptMayDeactivateWhatItTouchesInsideTheCallback)
{
    PhysicsScene scene;
    GameObject& trap = scene.engine.CreateObject("Trap");
    BoxCollider* zone = trap.AddComponent<BoxCollider>();
    zone->SetSize(Vec3(4.0f));
    zone->SetTrigger(true);
    ContactLog& trapLog = scene.Log(trap);
    trap.AddComponent<Trap>();
    GameObject& ball = scene.Ball("Ball", Vec3(0.0f), 0.5f);
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);

    scene.Run(3);
    EXPECT_FALSE(ball.IsActiveInHierarchy());
    EXPECT_EQ(trapLog.Count("TriggerEnter Ball"), 1);
    EXPECT_EQ(trapLog.Count("TriggerExit Ball"), 1); // sent while the callback that caused it ran
    EXPECT_EQ(trapLog.Count("TriggerStay Ball"), 0);
    EXPECT_EQ(scene.Physics().GetWorld().BodyCount(), 1u);

    ball.SetActive(true); // still inside: caught again at the next step
    scene.Run(1);
    EXPECT_EQ(trapLog.Count("TriggerEnter Ball"), 2);
    EXPECT_FALSE(ball.IsActiveInHierarchy());
}

// On the first thing entering its trigger, switches off another object's rigid body and a bystander's
// collider, and switches on a third body: all while the world is stepping.
class Switchboard final : public core::Script
{
  public:
    void OnTriggerEnter(Collider& /*other*/) override
    {
        if (fired)
        {
            return;
        }
        fired = true;
        EXPECT_TRUE(GetPhysics(GetEngine())->GetWorld().IsStepping());
        toStop->SetEnabled(false);
        toRemove->SetEnabled(false);
        toStart->SetEnabled(true);
    }

    Rigidbody* toStop = nullptr;
    Collider* toRemove = nullptr;
    Rigidbody* toStart = nullptr;
    bool fired = false;
};

TEST(PhysicsSystem, BodiesSwitchedOffAndOnDuringTheStepLeaveAndJoinCleanly)
{
    PhysicsScene scene;
    scene.Ground();
    GameObject& gate = scene.engine.CreateObject("Gate");
    gate.GetTransform().SetPosition(Vec3(0.0f, 5.0f, 0.0f));
    BoxCollider* gateBox = gate.AddComponent<BoxCollider>();
    gateBox->SetTrigger(true);
    Switchboard* board = gate.AddComponent<Switchboard>();
    GameObject& runner = scene.Ball("Runner", Vec3(-2.0f, 5.0f, 0.0f), 0.25f);
    runner.GetComponent<Rigidbody>()->SetUseGravity(false);
    runner.GetComponent<Rigidbody>()->SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
    GameObject& faller = scene.Ball("Faller", Vec3(10.0f, 20.0f, 0.0f), 0.5f);
    GameObject& late = scene.Ball("Late", Vec3(-10.0f, 20.0f, 0.0f), 0.5f);
    late.GetComponent<Rigidbody>()->SetEnabled(false);
    GameObject& post = scene.engine.CreateObject("Post");
    post.GetTransform().SetPosition(Vec3(20.0f, 1.0f, 0.0f));
    board->toStop = faller.GetComponent<Rigidbody>();
    board->toRemove = post.AddComponent<BoxCollider>();
    board->toStart = late.GetComponent<Rigidbody>();
    scene.Run(1);
    const size_t bodiesBefore = scene.Physics().GetWorld().BodyCount();

    // Several fixed steps in one frame: the lists change mid-frame and are compacted only at its end.
    scene.step += 10;
    scene.engine.RunFrame(10 * kDt);
    ASSERT_TRUE(board->fired);
    const Vec3 stoppedAt = faller.GetTransform().GetPosition();
    // The switched-off body's collider now stands alone, the late body took its collider in, and the post's
    // body is gone: one fewer body in all.
    EXPECT_EQ(scene.Physics().GetWorld().BodyCount(), bodiesBefore - 1);
    EXPECT_TRUE(late.GetComponent<Rigidbody>()->GetBody());
    EXPECT_FALSE(faller.GetComponent<Rigidbody>()->GetBody());
    const float lateY = late.GetTransform().GetPosition().y;
    EXPECT_LT(lateY, 20.0f) << "the late body falls from the step it joined";

    scene.Run(20);
    EXPECT_EQ(faller.GetTransform().GetPosition(), stoppedAt) << "a switched-off body no longer moves";
    EXPECT_LT(late.GetTransform().GetPosition().y, lateY);
    EXPECT_GT(runner.GetTransform().GetPosition().x, 3.0f) << "the others go on";
    EXPECT_TRUE(scene.Physics().OverlapSphere(Vec3(20.0f, 1.0f, 0.0f), 0.2f).empty()) << "the post's body left";
}

// Slides its kinematic body along +X at 1 m/s.
class Conveyor final : public core::Script
{
  public:
    void FixedUpdate() override
    {
        Rigidbody* body = GetGameObject().GetComponent<Rigidbody>();
        body->MovePosition(body->GetPosition() + Vec3(kDt, 0.0f, 0.0f));
    }
};

TEST(PhysicsSystem, KinematicBodyMovedByMovePositionCarriesWhatRestsOnIt)
{
    PhysicsScene scene;
    GameObject& platform = scene.engine.CreateObject("Platform");
    platform.AddComponent<Rigidbody>()->SetKinematic(true);
    platform.AddComponent<BoxCollider>()->SetSize(Vec3(6.0f, 1.0f, 6.0f));
    GameObject& crate = scene.engine.CreateObject("Crate");
    crate.GetTransform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<BoxCollider>();
    scene.Run(10); // settle
    platform.AddComponent<Conveyor>();

    scene.Run(100); // 2 s at 1 m/s
    EXPECT_NEAR(platform.GetTransform().GetPosition().x, 2.0f, 0.03f);
    EXPECT_NEAR(platform.GetComponent<Rigidbody>()->GetVelocity().x, 1.0f, 1e-3f);
    // Friction brings the crate up to the platform's speed: it rides along, a little behind.
    EXPECT_NEAR(crate.GetTransform().GetPosition().x, 2.0f, 0.2f);
    EXPECT_NEAR(crate.GetComponent<Rigidbody>()->GetVelocity().x, 1.0f, 0.05f);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 1.0f, 0.05f);

    // Once it is no longer moved, the kinematic body stands still.
    platform.GetComponent<Conveyor>()->SetEnabled(false);
    scene.Run(2);
    EXPECT_EQ(platform.GetComponent<Rigidbody>()->GetVelocity(), Vec3(0.0f));
}

} // namespace
} // namespace sf::physics
