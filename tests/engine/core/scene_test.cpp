/*
 * Drives a real engine frame by frame and checks scene switching, background loading, object
 * look-up and transform hierarchies. Two small registered scenes share an optional event log; the
 * scene tests request a load, run frames, then read the active scene, the surviving objects and
 * the load's progress. A static value and a script with a delayed call and a sequence show what
 * outlives a scene. The transform tests run no frames and compare world and local poses within
 * small tolerances.
 */
#include "recording_script.h"

#include "engine/core/engine.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace sf::test
{
namespace
{

using core::Engine;
using core::GameObject;
using core::Ref;

struct LevelState
{
    static inline int currentLevel = 0;
};

// Holds two pieces of pending work, a delayed Mark and the Later sequence. Each adds one to marks,
// so an object that lives long enough ends at 2.
class Keeper : public core::Script
{
    SF_CLASS(Keeper, core::Script)
  public:
    void Mark() { ++marks; }
    core::Sequence Later()
    {
        co_await core::wait(0.5f);
        ++marks;
    }
    int marks = 0;
};
SF_DEFINE_CLASS(Keeper)
void Keeper::Describe(Builder& c)
{
    // The name given here is the one the test passes to Invoke("Mark", ...).
    c.Operation("Mark", &Keeper::Mark);
    c.Static("currentLevel", &LevelState::currentLevel);
}

// A null log is allowed and makes the scripts record nothing. The lambdas keep the pointer and use
// it whenever a scene is built, so a real log must stay valid as long as the engine.
void RegisterTwoScenes(Engine& engine, EventLog* log)
{
    engine.RegisterScene("First", [log](core::SceneBuild& build)
                         { build.GetScene().CreateObject("one").AddComponent<RecordingScript>(log); });
    engine.RegisterScene("Second",
                         [log](core::SceneBuild& build)
                         {
                             GameObject& root = build.GetScene().CreateObject("two");
                             root.SetTag("Player");
                             root.AddComponent<RecordingScript>(log);
                             for (int i = 0; i < 4; ++i)
                             {
                                 // Captures i by value, because the loop variable is gone by the
                                 // time a stage runs during a later frame.
                                 build.AddStage([&scene = build.GetScene(), i]
                                                { scene.CreateObject("part" + std::to_string(i)); });
                             }
                         });
    // The order here sets the build index: "First" is 0 and "Second" is 1, which LoadScene(1)
    // relies on.
    engine.SetBuildList({"First", "Second"});
}

TEST(Scenes, LoadSwitchesAtTheEndOfTheFrameStaticsSurviveObjectsDie)
{
    EventLog log; // outlives the engine, whose teardown still records
    Engine engine;
    RegisterTwoScenes(engine, &log);
    ASSERT_TRUE(engine.LoadSceneNow("First"));
    // Held as a Ref, not a raw pointer, so the test can still ask after the switch whether the
    // object is alive.
    Ref<GameObject> one(engine.Find("one"));
    ASSERT_TRUE(one);
    LevelState::currentLevel = 7;

    EXPECT_TRUE(engine.LoadScene(1));
    EXPECT_EQ(engine.GetActiveScene().GetName(), "First") << "the switch waits for the end of the frame";
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.GetActiveScene().GetName(), "Second");
    EXPECT_EQ(engine.GetActiveScene().GetBuildIndex(), 1);
    EXPECT_FALSE(one);
    EXPECT_EQ(LevelState::currentLevel, 7);
    EXPECT_NE(engine.FindWithTag("Player"), nullptr);
    // The tagged root plus part0 to part3, so a plain load has run all the stages too.
    EXPECT_EQ(engine.GetActiveScene().GetObjectCount(), 5);
    test::LogCapture capture;
    // One unregistered name and one index beyond the two-entry build list; each is refused with
    // its own message.
    EXPECT_FALSE(engine.LoadScene("Nowhere"));
    EXPECT_FALSE(engine.LoadScene(9));
    EXPECT_EQ(capture.Count("scene.unknown"), 2);
}

TEST(Scenes, BackgroundLoadHoldsAtNinetyPercentUntilAllowed)
{
    EventLog log; // outlives the engine, whose teardown still records
    Engine engine;
    RegisterTwoScenes(engine, &log);
    ASSERT_TRUE(engine.LoadSceneNow("First"));
    core::AsyncOperation* load = engine.LoadSceneAsync("Second");
    ASSERT_NE(load, nullptr);
    // Set before the first frame runs, so the load has no chance to activate by itself.
    load->SetAllowSceneActivation(false);

    float last = -1.0f;
    // Thirty frames are far more than the four stages need, so the 0.9 read afterwards is a level
    // that holds and not a value passed on the way.
    for (int i = 0; i < 30; ++i)
    {
        engine.RunFrame(kFrame);
        EXPECT_GE(load->GetProgress(), last) << "progress never goes back";
        last = load->GetProgress();
    }
    EXPECT_FLOAT_EQ(load->GetProgress(), 0.9f);
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(engine.GetActiveScene().GetName(), "First");
    EXPECT_EQ(std::count(log.begin(), log.end(), "two:Awake"), 0) << "nothing of the new scene wakes before activation";

    load->SetAllowSceneActivation(true);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->GetProgress(), 1.0f);
    EXPECT_EQ(engine.GetActiveScene().GetName(), "Second");
}

TEST(Scenes, BackgroundLoadProgressMovesThroughTheStages)
{
    Engine engine;
    RegisterTwoScenes(engine, nullptr);
    core::AsyncOperation* load = engine.LoadSceneAsync("Second");
    load->SetAllowSceneActivation(false);
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i)
    {
        engine.RunFrame(kFrame);
        seen.push_back(load->GetProgress());
    }
    // Compares samples two frames apart, so one frame without progress is tolerated, while a jump
    // straight to 0.9 in the first frame would fail.
    EXPECT_LT(seen[0], seen[2]);
    EXPECT_LT(seen[2], seen[4]);
    EXPECT_FLOAT_EQ(seen[5], 0.9f);
}

TEST(Scenes, SecondLoadWhileOneIsPendingIsRefusedAndTheFirstFinishes)
{
    Engine engine;
    RegisterTwoScenes(engine, nullptr);
    ASSERT_TRUE(engine.LoadSceneNow("First"));
    core::AsyncOperation* held = engine.LoadSceneAsync("Second");
    ASSERT_NE(held, nullptr);
    held->SetAllowSceneActivation(false);
    // Brings the load to its holding point, where it is finished but for activation. It must still
    // count as pending there, which is what the refusals below depend on.
    for (int i = 0; i < 10; ++i)
    {
        engine.RunFrame(kFrame);
    }
    ASSERT_FLOAT_EQ(held->GetProgress(), 0.9f);

    test::LogCapture capture;
    EXPECT_EQ(engine.LoadSceneAsync("First"), nullptr);
    EXPECT_FALSE(engine.LoadScene("First"));
    EXPECT_EQ(capture.Count("scene.load-pending"), 2);
    held->SetAllowSceneActivation(true);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(held->IsDone()) << "the held load still reports done";
    EXPECT_EQ(engine.GetActiveScene().GetName(), "Second");

    // Two plain loads in one frame: the first asked for is the one that happens.
    EXPECT_TRUE(engine.LoadScene("First"));
    EXPECT_FALSE(engine.LoadScene("Second"));
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.GetActiveScene().GetName(), "First");
    // The capture has been running since the two refusals above, so this third one brings the
    // total to 3.
    EXPECT_EQ(capture.Count("scene.load-pending"), 3);
}

TEST(Scenes, SequencesAndDelayedCallsEndWithTheirSceneButNotWithAPersistentObject)
{
    Engine engine;
    RegisterTwoScenes(engine, nullptr);
    ASSERT_TRUE(engine.LoadSceneNow("First"));
    auto* doomed = engine.CreateObject("doomed").AddComponent<Keeper>();
    auto* kept = engine.CreateObject("kept").AddComponent<Keeper>();
    // Has to come before the load, since it is what exempts this object from the switch.
    engine.DontDestroyOnLoad(kept->GetGameObject());
    // Both delays, 0.25 s and 0.5 s, end after the switch, which comes with the first frame of
    // 1/60 s, and well inside the 60 further frames, about one second. The work is therefore
    // pending when the scene goes.
    for (Keeper* k : {doomed, kept})
    {
        k->Invoke("Mark", 0.25f);
        k->StartSequence(k->Later());
    }
    engine.LoadScene("Second");
    engine.RunFrame(kFrame);
    for (int i = 0; i < 60; ++i)
    {
        engine.RunFrame(kFrame);
    }
    EXPECT_EQ(kept->marks, 2);
    // Zero covers both objects: the kept one's sequence has run to its end, and the doomed one's
    // was dropped with its scene.
    EXPECT_EQ(engine.GetSequenceCount(), 0);
    EXPECT_NE(engine.Find("kept"), nullptr);
    EXPECT_EQ(engine.Find("doomed"), nullptr);
}

TEST(Scenes, PathsFindTheFirstMatchInHierarchyOrder)
{
    Engine engine;
    core::Scene& scene = engine.GetActiveScene();
    GameObject& canvas = scene.CreateObject("Canvas");
    GameObject& emptyPanel = scene.CreateObject("Panel", &canvas.GetTransform());
    GameObject& panel = scene.CreateObject("Panel", &canvas.GetTransform());
    GameObject& button = scene.CreateObject("Button", &panel.GetTransform());
    button.SetActive(false);
    // Two siblings share the name "Panel"; the one created first comes first in the hierarchy and
    // wins.
    EXPECT_EQ(scene.FindByPath("Canvas/Panel"), &emptyPanel);
    // The first "Panel" has no children, so the search has to go on to the second one instead of
    // giving up at the first partial match.
    EXPECT_EQ(scene.FindByPath("Canvas/Panel/Button"), &button) << "inactive objects have paths too";
    EXPECT_EQ(scene.FindByPath("Canvas/Nothing"), nullptr);
    EXPECT_EQ(button.GetPath(), "Canvas/Panel/Button");
    EXPECT_EQ(scene.Find("Button"), nullptr) << "name look-ups see active objects only";
}

TEST(Transforms, ReparentingKeepsTheWorldPoseWhenAsked)
{
    Engine engine;
    GameObject& parent = engine.CreateObject("p");
    parent.GetTransform().SetPosition(core::Vec3(10, 0, 0));
    parent.GetTransform().SetEulerAngles(core::Vec3(0, 90, 0));
    GameObject& child = engine.CreateObject("c");
    child.GetTransform().SetPosition(core::Vec3(10, 0, 5));
    child.GetTransform().SetParent(&parent.GetTransform(), true);
    EXPECT_NEAR(glm::distance(child.GetTransform().GetPosition(), core::Vec3(10, 0, 5)), 0.0f, 1e-5f);
    // +Z of the world is -X of a parent turned 90 degrees about Y.
    EXPECT_NEAR(glm::distance(child.GetTransform().GetLocalPosition(), core::Vec3(-5, 0, 0)), 0.0f, 1e-5f);
    // Passing false keeps the local position, so (-5, 0, 0) relative to the old parent becomes the
    // world position.
    child.GetTransform().SetParent(nullptr, false);
    EXPECT_NEAR(glm::distance(child.GetTransform().GetPosition(), core::Vec3(-5, 0, 0)), 0.0f, 1e-5f);
    // Puts the parent under the child first, so the next call would close a loop. The child must
    // stay a root.
    parent.GetTransform().SetParent(&child.GetTransform());
    child.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_EQ(child.GetTransform().GetParent(), nullptr) << "a cycle is refused";
}

float Off(const core::Vec3& a, const core::Vec3& b)
{
    return glm::distance(a, b);
}

// Each row reads every cached pose and inverse once (so the caches are clean), changes something above the leaf, and
// checks the leaf's world pose against what the change must give.
TEST(Transforms, WorldPoseFollowsEveryChangeAboveIt)
{
    // One change and the world pose it must give the leaf. For example, turning the root 90
    // degrees about Y sends +Z to +X, so the leaf's offset (0, 1, 2) from the root becomes (2, 1,
    // 0), and adding the root's (1, 0, 0) gives (3, 1, 0).
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture and get all four transforms as
        // arguments, used or not.
        void (*change)(core::Transform& root, core::Transform& middle, core::Transform& leaf, core::Transform& other);
        core::Vec3 leafPosition;
        core::Vec3 leafScale;
        core::Vec3 leafForward;
    };
    // Unchanged: root at (1,0,0), middle at local (0,0,2), leaf at local (0,1,0); scales 1; no turns.
    const Case cases[] = {
        {"nothing changes",
         [](core::Transform&, core::Transform&, core::Transform&, core::Transform&) {},
         {1, 1, 2},
         {1, 1, 1},
         {0, 0, 1}},
        {"the root moves",
         [](core::Transform& root, core::Transform&, core::Transform&, core::Transform&)
         { root.SetPosition(core::Vec3(5, 0, 0)); },
         {5, 1, 2},
         {1, 1, 1},
         {0, 0, 1}},
        {"the root turns",
         [](core::Transform& root, core::Transform&, core::Transform&, core::Transform&)
         { root.SetEulerAngles(core::Vec3(0, 90, 0)); },
         {3, 1, 0},
         {1, 1, 1},
         {1, 0, 0}},
        {"the middle scales",
         [](core::Transform&, core::Transform& middle, core::Transform&, core::Transform&)
         { middle.SetLocalScale(core::Vec3(2, 3, 2)); },
         {1, 3, 2},
         {2, 3, 2},
         {0, 0, 1}},
        {"the middle is reparented, keeping nothing",
         [](core::Transform&, core::Transform& middle, core::Transform&, core::Transform& other)
         { middle.SetParent(&other, false); },
         {0, 11, 2},
         {1, 1, 1},
         {0, 0, 1}},
        {"the middle is reparented, keeping its world pose",
         [](core::Transform&, core::Transform& middle, core::Transform&, core::Transform& other)
         {
             // The pose is kept at the moment of reparenting, while the other object is at height
             // 10. Its move to 20 then lifts the leaf by 10, from (1, 1, 2) to (1, 11, 2), which
             // shows that the new parent really drives it.
             middle.SetParent(&other, true);
             other.SetPosition(core::Vec3(0, 20, 0));
         },
         {1, 11, 2},
         {1, 1, 1},
         {0, 0, 1}},
        {"the leaf leaves its parent",
         [](core::Transform&, core::Transform&, core::Transform& leaf, core::Transform&)
         { leaf.SetParent(nullptr, false); },
         {0, 1, 0},
         {1, 1, 1},
         {0, 0, 1}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // A new engine for each row, so no row starts from a hierarchy that an earlier one
        // changed.
        Engine engine;
        core::Transform& root = engine.CreateObject("root").GetTransform();
        core::Transform& middle = engine.CreateObject("middle").GetTransform();
        core::Transform& leaf = engine.CreateObject("leaf").GetTransform();
        core::Transform& other = engine.CreateObject("other").GetTransform();
        root.SetPosition(core::Vec3(1, 0, 0));
        // Parents first without keeping the world pose, then sets local positions. The leaf ends
        // up at (1, 0, 0) + (0, 0, 2) + (0, 1, 0) = (1, 1, 2).
        middle.SetParent(&root, false);
        middle.SetLocalPosition(core::Vec3(0, 0, 2));
        leaf.SetParent(&middle, false);
        leaf.SetLocalPosition(core::Vec3(0, 1, 0));
        other.SetPosition(core::Vec3(0, 10, 0));
        for (core::Transform* t : {&root, &middle, &leaf, &other})
        {
            (void)t->GetLocalToWorldMatrix();
            (void)t->InverseTransformPoint(core::Vec3(0));
        }

        row.change(root, middle, leaf, other);
        // Reads the one pose by several routes: getters, point mapping both ways and the matrix
        // itself. A cache left stale behind a single route still fails its row.
        EXPECT_LT(Off(leaf.GetPosition(), row.leafPosition), 1e-4f);
        EXPECT_LT(Off(leaf.GetLossyScale(), row.leafScale), 1e-4f);
        EXPECT_LT(Off(leaf.Forward(), row.leafForward), 1e-4f);
        EXPECT_LT(Off(leaf.TransformPoint(core::Vec3(0)), row.leafPosition), 1e-4f);
        EXPECT_LT(Off(leaf.InverseTransformPoint(row.leafPosition), core::Vec3(0)), 1e-4f);
        // Column 3 of a glm matrix holds the translation.
        EXPECT_LT(Off(core::Vec3(leaf.GetLocalToWorldMatrix()[3]), row.leafPosition), 1e-4f);
    }
}

// A scale of 0 has no reciprocal, so that axis must map to 0 instead of infinity. With scale (2,
// 0, 1) the point (4, 7, 3) becomes (4 / 2, 0, 3 / 1) = (2, 0, 3), and the 7 is lost.
TEST(Transforms, AZeroScaleAxisMapsBackToZero)
{
    Engine engine;
    core::Transform& parent = engine.CreateObject("flat").GetTransform();
    parent.SetLocalScale(core::Vec3(2, 0, 1));
    EXPECT_LT(Off(parent.InverseTransformPoint(core::Vec3(4, 7, 3)), core::Vec3(2, 0, 3)), 1e-5f);
    core::Transform& child = engine.CreateObject("child").GetTransform();
    child.SetParent(&parent, true);
    // Setting a world position under the flat parent has to give the same local result as mapping
    // the point directly.
    child.SetPosition(core::Vec3(4, 7, 3));
    EXPECT_LT(Off(child.GetLocalPosition(), core::Vec3(2, 0, 3)), 1e-5f);
}

} // namespace
} // namespace sf::test
