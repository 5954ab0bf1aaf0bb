/*
 * Steps a real Engine through frames and compares the exact order in which script hooks, object
 * destruction and messages take effect. RecordingScript writes entries such as "a:Awake" into a
 * log owned by the test, and the tables and tests compare that log with the expected sequence.
 * Object handles and access to fields and operations by name are checked on the same engine. Most
 * of the rules turn on what happens at the call itself and what waits for RunFrame.
 */
#include "recording_script.h"

#include "engine/core/engine.h"
#include "engine/core/prefab.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sf::test
{

SF_DEFINE_CLASS(RecordingScript)
void RecordingScript::Describe(Builder& c)
{
    // These strings are what messages and field lookups use at run time. Renaming one compiles
    // without complaint but makes calls such as SendMessageUpwards("Add") find nothing.
    c.Operation("Ping", &RecordingScript::Ping);
    c.Operation("Add", &RecordingScript::Add);
    c.Field("total", &RecordingScript::total);
    c.Field("speed", &RecordingScript::speed);
}

namespace
{

using core::Engine;
using core::GameObject;
using core::Ref;

// Keeps only the entries that do not mention per-frame steps, so order tables stay short.
EventLog WithoutSteps(const EventLog& log)
{
    EventLog out;
    // Matches the text anywhere in an entry, so one test drops Update, LateUpdate and FixedUpdate.
    // An object whose name contained "Update" would lose all its entries as well.
    std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                 [](const std::string& e) { return e.find("Update") == std::string::npos; });
    return out;
}

struct LifecycleCase
{
    // Also becomes part of the generated test name, so gtest needs it to be unique and made of
    // letters, digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and receive
    // the engine and the log as arguments.
    void (*act)(Engine& engine, EventLog& log);
    EventLog expected;
};

class LifecycleOrder : public testing::TestWithParam<LifecycleCase>
{
};

TEST_P(LifecycleOrder, CallsHooksInOrder)
{
    const LifecycleCase& row = GetParam();
    EventLog log; // outlives the engine, whose teardown still records
    Engine engine;
    row.act(engine, log);
    // Compared while the engine is still alive, so hooks that run during its teardown are not part
    // of the expected lists.
    EXPECT_EQ(WithoutSteps(log), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, LifecycleOrder,
    testing::Values(LifecycleCase{"CreatedBetweenFrames",
                                  [](Engine& e, EventLog& log)
                                  {
                                      e.CreateObject("a").AddComponent<RecordingScript>(&log);
                                      e.RunFrame(kFrame);
                                  },
                                  {"a:Awake", "a:OnEnable", "a:Start"}},
                    LifecycleCase{"AddedToInactiveObjectWakesOnActivation",
                                  [](Engine& e, EventLog& log)
                                  {
                                      GameObject& a = e.CreateObject("a");
                                      // Has to come before the component is added; on an active
                                      // object the script would wake as soon as it was attached.
                                      a.SetActive(false);
                                      a.AddComponent<RecordingScript>(&log);
                                      e.RunFrame(kFrame);
                                      // The marker splits the log: nothing stands before it, so a
                                      // whole frame passed without waking the script.
                                      log.push_back("--");
                                      a.SetActive(true);
                                      e.RunFrame(kFrame);
                                  },
                                  {"--", "a:Awake", "a:OnEnable", "a:Start"}},
                    LifecycleCase{"DisabledScriptAwakesButNeverStarts",
                                  [](Engine& e, EventLog& log)
                                  {
                                      GameObject& a = e.CreateObject("a");
                                      a.SetActive(false);
                                      // Disabled before the object is ever active. Activation then
                                      // wakes the script but does not enable it, and without being
                                      // enabled it gets no Start in the frame that follows.
                                      a.AddComponent<RecordingScript>(&log)->SetEnabled(false);
                                      a.SetActive(true);
                                      e.RunFrame(kFrame);
                                  },
                                  {"a:Awake"}},
                    LifecycleCase{"DeactivateAndReactivate",
                                  [](Engine& e, EventLog& log)
                                  {
                                      GameObject& a = e.CreateObject("a");
                                      a.AddComponent<RecordingScript>(&log);
                                      e.RunFrame(kFrame);
                                      // Both switches are recorded although no frame runs between
                                      // them. Awake and Start happen once in a script's life and
                                      // are not repeated.
                                      a.SetActive(false);
                                      a.SetActive(true);
                                      e.RunFrame(kFrame);
                                  },
                                  {"a:Awake", "a:OnEnable", "a:Start", "a:OnDisable", "a:OnEnable"}},
                    LifecycleCase{"ParentDeactivationReachesChildren",
                                  [](Engine& e, EventLog& log)
                                  {
                                      GameObject& parent = e.CreateObject("p");
                                      GameObject& child = e.GetActiveScene().CreateObject("c", &parent.GetTransform());
                                      child.AddComponent<RecordingScript>(&log);
                                      parent.SetActive(false);
                                      // The child is already off through its parent, so this adds
                                      // no second OnDisable. It does set the child's own state,
                                      // which is why activating the parent again does not enable
                                      // it. The frame then finds it inactive, and Start never
                                      // comes.
                                      child.SetActive(false);
                                      parent.SetActive(true);
                                      e.RunFrame(kFrame);
                                  },
                                  {"c:Awake", "c:OnEnable", "c:OnDisable"}},
                    LifecycleCase{"DestroyAtEndOfFrameChildrenToo",
                                  [](Engine& e, EventLog& log)
                                  {
                                      GameObject& parent = e.CreateObject("p");
                                      parent.AddComponent<RecordingScript>(&log);
                                      e.GetActiveScene()
                                          .CreateObject("c", &parent.GetTransform())
                                          .AddComponent<RecordingScript>(&log);
                                      e.RunFrame(kFrame);
                                      // This only asks for the destruction: every OnDisable is
                                      // expected after the "asked" entry. When it happens, the
                                      // whole branch is disabled first, parent before child, and
                                      // only then do the OnDestroy calls follow.
                                      e.Destroy(parent);
                                      log.push_back("asked");
                                      e.RunFrame(kFrame);
                                  },
                                  {"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable", "p:Start", "c:Start", "asked",
                                   "p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}},
                    LifecycleCase{"DestroyAskedBeforeTheFrameStillRunsThatFrame",
                                  [](Engine& e, EventLog& log)
                                  {
                                      GameObject& a = e.CreateObject("a");
                                      a.AddComponent<RecordingScript>(&log);
                                      // Asked before the first frame has run. The script is still
                                      // alive during that frame, so it gets its Start before the
                                      // teardown at the end.
                                      e.Destroy(a);
                                      e.RunFrame(kFrame);
                                  },
                                  {"a:Awake", "a:OnEnable", "a:Start", "a:OnDisable", "a:OnDestroy"}}),
    [](const testing::TestParamInfo<LifecycleCase>& row) { return std::string(row.param.name); });

// Creates one object from inside its own Update, to show how an object born in the middle of a
// frame joins it. The flag limits this to the first of the two frames that the test runs.
class Spawner : public core::Script
{
    SF_CLASS(Spawner, core::Script)
  public:
    explicit Spawner(EventLog* log) : m_log(log) {}
    void Update() override
    {
        if (!m_spawned)
        {
            m_spawned = true;
            // The new script wakes inside AddComponent, which is why its Awake and OnEnable stand
            // before "spawned" in the log.
            GetEngine().CreateObject("late").AddComponent<RecordingScript>(m_log);
            m_log->push_back("spawned");
        }
    }

  private:
    // Not owned; the log has to outlive the script.
    EventLog* m_log;
    bool m_spawned = false;
};
SF_DEFINE_CLASS(Spawner)
void Spawner::Describe(Builder&) {}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsBeforeLateUpdateAndUpdatesNextFrame)
{
    EventLog log; // outlives the engine, whose teardown still records
    Engine engine;
    engine.CreateObject("spawner").AddComponent<Spawner>(&log);
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    // The full log is compared here, steps included. In the first frame the late object gets Start
    // and LateUpdate but no Update, because it was created during that phase. Its first
    // FixedUpdate and Update belong to the second frame.
    const EventLog expected{"late:Awake",      "late:OnEnable",    "spawned",     "late:Start",
                            "late:LateUpdate", "late:FixedUpdate", "late:Update", "late:LateUpdate"};
    EXPECT_EQ(log, expected);
}

TEST(Lifecycle, PrefabCopyWakesAfterItsBuilderFilledTheFields)
{
    EventLog log; // outlives the engine, whose teardown still records
    Engine engine;
    // -1 differs from both the default and the value set below, so a builder that never ran would
    // show.
    int seenTotal = -1;
    core::Prefab& prefab = engine.GetActiveScene().CreatePrefab("Crate",
                                                                [&](GameObject& root)
                                                                {
                                                                    auto* script =
                                                                        root.AddComponent<RecordingScript>(&log);
                                                                    script->total = 42;
                                                                    log.push_back("built");
                                                                    seenTotal = script->total;
                                                                });
    GameObject& copy = engine.Instantiate(prefab, core::Vec3(1, 2, 3), core::QuatIdentity());
    EXPECT_EQ(copy.GetName(), "Crate");
    EXPECT_EQ(copy.GetTransform().GetPosition(), core::Vec3(1, 2, 3));
    EXPECT_EQ(seenTotal, 42);
    // Adding the component inside the builder does not wake it: no Awake stands before "built",
    // and the only hooks are those of the copy. There is no Start because no frame has run.
    EXPECT_EQ(log, (EventLog{"built", "Crate:Awake", "Crate:OnEnable"}));
}

TEST(Handles, ReadNullAfterDestructionAndNeverMatchAReusedSlot)
{
    Engine engine;
    GameObject& a = engine.CreateObject("a");
    Ref<GameObject> object(&a);
    Ref<RecordingScript> script(a.AddComponent<RecordingScript>());
    engine.Destroy(a);
    EXPECT_TRUE(object) << "destruction waits for the end of the frame";
    engine.RunFrame(kFrame);
    // The object's memory must not be used through the reference a after this frame. The handles
    // are the way to ask, and the one to the component goes null along with its object.
    EXPECT_FALSE(object);
    EXPECT_FALSE(script);
    EXPECT_EQ(object.Get(), nullptr);

    // The freed slot is reused by the next object; the old handle must not see it.
    GameObject& b = engine.CreateObject("b");
    EXPECT_FALSE(object);
    // A new handle to the same object works, so the old one reads null because it belongs to the
    // earlier object and not because the slot is empty.
    EXPECT_EQ(Ref<GameObject>(&b).Get(), &b);
}

TEST(Handles, ComponentDestroyLeavesTheObject)
{
    EventLog log; // outlives the engine, whose teardown still records
    Engine engine;
    GameObject& a = engine.CreateObject("a");
    Ref<RecordingScript> script(a.AddComponent<RecordingScript>(&log));
    engine.Destroy(*script);
    // A component is also removed at the end of the frame, so it still gets its Start before
    // OnDisable and OnDestroy.
    engine.RunFrame(kFrame);
    EXPECT_FALSE(script);
    // The object itself lives on and can still be asked for its components.
    EXPECT_EQ(a.GetComponent<RecordingScript>(), nullptr);
    EXPECT_EQ(WithoutSteps(log), (EventLog{"a:Awake", "a:OnEnable", "a:Start", "a:OnDisable", "a:OnDestroy"}));
}

TEST(Messages, UpwardsReachesEveryParentAndIgnoresObjectsWithoutTheOperation)
{
    Engine engine;
    GameObject& root = engine.CreateObject("root");
    GameObject& middle = engine.GetActiveScene().CreateObject("middle", &root.GetTransform());
    GameObject& leaf = engine.GetActiveScene().CreateObject("leaf", &middle.GetTransform());
    auto* rootScript = root.AddComponent<RecordingScript>();
    auto* leafScript = leaf.AddComponent<RecordingScript>();
    // The sender is included: leaf and root each add 5. The object between them has no script, and
    // the walk passes over it instead of stopping.
    EXPECT_TRUE(leaf.SendMessageUpwards("Add", core::Value::Int(5)));
    EXPECT_EQ(rootScript->total, 5);
    EXPECT_EQ(leafScript->total, 5);
    // False means that no object on the way up took the message.
    EXPECT_FALSE(leaf.SendMessageUpwards("NoSuchOperation"));
    EXPECT_FALSE(leaf.SendMessage("Add", core::Value::String("five"))) << "a wrong argument type is refused";
    EXPECT_EQ(leafScript->total, 5);
    // Goes the other way, from root down through the object without a script to the leaf, which
    // moves from 5 to 6.
    EXPECT_TRUE(root.BroadcastMessage("Add", core::Value::Int(1)));
    EXPECT_EQ(leafScript->total, 6);
}

TEST(ClassTables, FieldsReadAndWriteByName)
{
    Engine engine;
    auto* script = engine.CreateObject("a").AddComponent<RecordingScript>();
    const core::FieldInfo* speed = script->GetClass().FindField("speed");
    ASSERT_NE(speed, nullptr);
    // The field is a float, and an Int is converted on the way in, so 3 arrives as 3.0. A String
    // is refused below, and the field keeps its earlier value.
    EXPECT_TRUE(speed->set(script, core::Value::Int(3)));
    EXPECT_FLOAT_EQ(script->speed, 3.0f);
    EXPECT_FALSE(speed->set(script, core::Value::String("fast")));
    EXPECT_FLOAT_EQ(speed->get(script).floatValue, 3.0f);
    EXPECT_NE(script->GetClass().FindOperation("Ping"), nullptr);
    // Compares addresses: the lookup by name has to return the very table that the class itself
    // uses, not an equal copy.
    EXPECT_EQ(core::ClassRegistry::Instance().Find("RecordingScript"), &RecordingScript::StaticClass());
}

} // namespace
} // namespace sf::test
