/*
 * Drives an AutomationSession with text commands and checks the JSON it answers against the state
 * of a real engine. The fixture builds a small scene around a Scoreboard script, whose registered
 * operations, fields and static give the commands something to reach, and Run sends one line and
 * parses the reply. Each test gets its own engine and session, while Board::level is static and
 * outlives them. The tests cover good commands, per-object forms, placing, input, refusals, frame
 * counters, damage and, last, randomly damaged lines.
 */
#include "app/automation/automation_session.h"
#include "droids/health.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/preference_store.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

namespace sf::app
{
namespace
{

using nlohmann::json;

// Stands outside Scoreboard to show that a class table can expose a static held by another type.
// Its value carries over from one test to the next.
struct Board
{
    static inline int level = 0;
};

// Holds one field of each kind the tests read and write: whole number, float, string and object
// reference. Its operations cover an int argument, a string argument and none.
class Scoreboard : public core::Script
{
    SF_CLASS(Scoreboard, core::Script)
  public:
    void AddPoints(int points) { score += points; }
    void Reset() { score = 0; }
    void Rename(std::string name) { title = std::move(name); }
    int score = 0;
    float speed = 1.0f;
    std::string title = "board";
    core::Ref<core::GameObject> target;
};
SF_DEFINE_CLASS(Scoreboard)
void Scoreboard::Describe(Builder& c)
{
    c.Operation("AddPoints", &Scoreboard::AddPoints);
    c.Operation("Reset", &Scoreboard::Reset);
    c.Operation("Rename", &Scoreboard::Rename);
    c.Field("score", &Scoreboard::score);
    c.Field("speed", &Scoreboard::speed);
    c.Field("title", &Scoreboard::title);
    c.Field("target", &Scoreboard::target);
    c.Static("level", &Board::level);
}

// Loads Arena, where Root carries the Scoreboard and its child has a space in its name, so paths
// to it must be quoted. Yard is empty and serves as a second scene to switch to. The session's
// frame hook runs the engine by the same 1/60 second that the session is told a frame lasts.
class AutomationTest : public testing::Test
{
  protected:
    AutomationTest()
        : session(engine, 1.0f / 60.0f, AutomationHooks{nullptr, [this] { engine.RunFrame(1.0f / 60.0f); }, nullptr})
    {
        engine.RegisterScene("Arena",
                             [](core::SceneBuild& build)
                             {
                                 core::Scene& scene = build.GetScene();
                                 core::GameObject& root = scene.CreateObject("Root");
                                 root.AddComponent<Scoreboard>();
                                 core::GameObject& child = scene.CreateObject("Main Panel", &root.GetTransform());
                                 child.SetTag("Enemy");
                                 child.GetTransform().SetPosition(core::Vec3(1, 2, 3));
                             });
        engine.RegisterScene("Yard", [](core::SceneBuild&) {});
        engine.SetBuildList({"Arena", "Yard"});
        engine.LoadSceneNow("Arena");
    }

    // Checks on every call that the answer is a single line, then parses it; a reply that is not
    // JSON throws and fails the test.
    json Run(const std::string& line)
    {
        const std::string answer = session.Execute(line);
        EXPECT_EQ(answer.find('\n'), std::string::npos);
        return json::parse(answer);
    }

    // The engine must be declared before the session: members are built in this order, and the
    // session's constructor and hook use the engine.
    core::Engine engine;
    AutomationSession session;
};

TEST_F(AutomationTest, AnswersEachCommandWithItsNamedFields)
{
    // Comparing the whole object also catches an extra or missing field, which reading one key
    // would not.
    EXPECT_EQ(Run("scene"), json::parse(R"({"ok":true,"name":"Arena","number":0})"));
    const json advanced = Run("advance 1");
    // One second at 1/60 second a frame is 60 frames. The time is compared with a tolerance
    // because it is a sum of rounded steps.
    EXPECT_EQ(advanced["frames"], 60);
    EXPECT_NEAR(advanced["time"].get<double>(), 1.0, 1e-3);
    EXPECT_EQ(Run("frames 3")["frames"], 3);
    EXPECT_EQ(Run("invoke Scoreboard.AddPoints 5")["ok"], true);
    EXPECT_EQ(Run("get Scoreboard.score")["value"], 5);
    EXPECT_EQ(Run("set Scoreboard.speed 2.5")["ok"], true);
    EXPECT_FLOAT_EQ(Run("get Scoreboard.speed")["value"].get<float>(), 2.5f);
    // The quotes make two words one argument; unquoted, the second would count as an extra one.
    EXPECT_EQ(Run("invoke Scoreboard.Rename \"Night Shift\"")["ok"], true);
    EXPECT_EQ(Run("get Scoreboard.title")["value"], "Night Shift");
    // An unset reference is a good answer with a null path, not an error. Once set by path, it
    // reads back as that path.
    EXPECT_EQ(Run("get Scoreboard.target"), json::parse(R"({"ok":true,"path":null,"active":false})"));
    EXPECT_EQ(Run("set Scoreboard.target \"Root/Main Panel\"")["ok"], true);
    EXPECT_EQ(Run("get Scoreboard.target"), json::parse(R"({"ok":true,"path":"Root/Main Panel","active":true})"));
    EXPECT_EQ(Run("set Scoreboard.level 7")["ok"], true);
    EXPECT_EQ(Board::level, 7);
    EXPECT_EQ(Run("active \"Root/Main Panel\"")["value"], true);
    EXPECT_EQ(Run("find-tag Enemy")["value"], json::parse(R"(["Root/Main Panel"])"));
    EXPECT_EQ(Run("pose \"Root/Main Panel\"")["position"], json::parse("[1.0,2.0,3.0]"));
    EXPECT_EQ(Run("pref-set LevelOpen 3")["ok"], true);
    EXPECT_EQ(Run("pref-get LevelOpen")["value"], 3);
    EXPECT_EQ(Run("timescale")["value"], 1.0);
    // LoadScene only asks for the change, which happens during the next frame, so the wait ends
    // after exactly one.
    engine.LoadScene("Yard");
    EXPECT_EQ(Run("until-scene Yard 1")["frames"], 1);
    EXPECT_EQ(Run("quit")["ok"], true);
    EXPECT_TRUE(session.IsQuitRequested());
}

// Three objects carry a Scoreboard here, one of them inactive. A command without a path takes the
// first, Root; a command with a path reaches the named one even when it is inactive.
TEST_F(AutomationTest, PerObjectFormsReachOneInstanceActiveOrNot)
{
    core::Scene& scene = engine.GetActiveScene();
    scene.CreateObject("Second").AddComponent<Scoreboard>();
    core::GameObject& hidden = scene.CreateObject("Hidden");
    hidden.AddComponent<Scoreboard>();
    hidden.SetActive(false);

    // The plain search leaves out inactive objects; the word "all" adds them.
    EXPECT_EQ(Run("find-class Scoreboard")["value"], json::parse(R"(["Root","Second"])"));
    EXPECT_EQ(Run("find-class Scoreboard all")["value"], json::parse(R"(["Root","Second","Hidden"])"));
    EXPECT_EQ(Run("invoke Second Scoreboard.AddPoints 4")["ok"], true);
    EXPECT_EQ(Run("invoke Hidden Scoreboard.Rename late")["ok"], true);
    EXPECT_EQ(Run("set Hidden Scoreboard.speed 3")["ok"], true);
    EXPECT_EQ(Run("get Second Scoreboard.score")["value"], 4);
    EXPECT_EQ(Run("get Scoreboard.score")["value"], 0) << "the first-instance form still reads the first one";
    EXPECT_EQ(Run("get Hidden Scoreboard.title")["value"], "late");
    EXPECT_EQ(Run("get Hidden Scoreboard.speed")["value"], 3.0);
    // Compared with the variable and not with a number, as another test in the same process may
    // have changed it.
    EXPECT_EQ(Run("get Second Scoreboard.level")["value"], Board::level) << "statics read the same either way";

    struct Row
    {
        const char* command;
        const char* error;
    };
    // These messages are compared in full. For "Nowhere" the error gives both readings, since the
    // first word could have been a path or a Class.member name.
    for (const Row& row : {
             Row{"get \"Root/Main Panel\" Scoreboard.score", "\"Root/Main Panel\" carries no Scoreboard"},
             Row{"invoke Nowhere Scoreboard.Reset",
                 "no object at path \"Nowhere\" (and expected Class.member, not \"Nowhere\")"},
             Row{"invoke Second Scoreboard.AddPoints 1 2",
                 "extra argument; usage: invoke [PATH] Class.operation [ARG]"},
             Row{"set Second Scoreboard.score", "missing argument; usage: set [PATH] Class.field VALUE"},
             Row{"get Second Scoreboard.nothing", "Scoreboard has no field \"nothing\""},
             Row{"find-class Scoreboard some", "expected \"all\" or nothing after the class, not \"some\""},
             Row{"find-class Nobody", "unknown class \"Nobody\""},
         })
    {
        EXPECT_EQ(Run(row.command), json({{"ok", false}, {"error", row.error}})) << row.command;
    }
}

// The yaw is optional. The first call sets 90 degrees, and the second, which leaves it out, must
// move the object without turning it.
TEST_F(AutomationTest, PlaceStandsAnObjectAtAPointAndHeading)
{
    EXPECT_EQ(Run("place Root 4 5 -6 90")["ok"], true);
    const json pose = Run("pose Root");
    EXPECT_EQ(pose["position"], json::parse("[4.0,5.0,-6.0]"));
    EXPECT_NEAR(pose["euler"][1].get<double>(), 90.0, 1e-3);
    EXPECT_EQ(Run("place Root 1 2 3")["ok"], true);
    EXPECT_NEAR(Run("pose Root")["euler"][1].get<double>(), 90.0, 1e-3) << "without a yaw the heading stays";
    // One value is not finite, one is too large and one is not a number. The position is read
    // afterwards to show that no part of a refused command was applied.
    for (const char* bad : {"place Root 1 2 nan", "place Root 1 2 1e9", "place Root 1 two 3"})
    {
        EXPECT_EQ(Run(bad)["ok"], false) << bad;
    }
    EXPECT_EQ(Run("pose Root")["position"], json::parse("[1.0,2.0,3.0]")) << "a refused place moves nothing";
    EXPECT_EQ(Run("place Nowhere 1 2 3"), json::parse(R"({"ok":false,"error":"no object at path \"Nowhere\""})"));
}

// A tap takes two frames to play out, so a frame must run before each check: the key goes down in
// the first and up in the second. The axis value also shows only after a frame.
TEST_F(AutomationTest, KeyTapIsDownInTheNextFrameAndUpInTheOneAfter)
{
    Run("key escape tap");
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(engine.GetInput().GetKeyDown(core::Key::Escape));
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(engine.GetInput().GetKeyUp(core::Key::Escape));
    Run("axis Horizontal -1");
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.GetInput().GetAxisRaw("Horizontal"), -1.0f);
}

// The answer lists both bindings of the action, but the device is the one last used, here the
// gamepad because of pad_back. The action counts as pressed and held in the first frame and
// released in the second.
TEST_F(AutomationTest, ActionAnswersWhatThePlayerIsPressingAndWithWhat)
{
    Run("axis Throttle 0.5");
    Run("key pad_back tap");
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Run("action Throttle")["raw"], 0.5);
    const json back = Run("action Back");
    EXPECT_EQ(back["pressed"], true);
    EXPECT_EQ(back["held"], true);
    EXPECT_EQ(back["keyboard"], "Esc");
    EXPECT_EQ(back["gamepad"], "Pad Back");
    EXPECT_EQ(back["device"], "gamepad");
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Run("action Back")["released"], true);
}

// Each row pairs a bad line with a fragment its error must contain, so wording around the fragment
// can change freely.
TEST_F(AutomationTest, BadInputGetsAnErrorNamingWhatWasWrongAndChangesNothing)
{
    struct Row
    {
        const char* line;
        const char* mentions;
    };
    // Some rows sit just past a limit: 1e39 and -3.5e38 exceed a float's range of about 3.4e38
    // either way, and 3e9 exceeds the int32 maximum of 2147483647. The wait for Yard names a real
    // scene, but nothing loads it, so it runs out of time.
    const Row rows[] = {
        {"fly", "unknown command"},
        {"advance", "missing argument"},
        {"advance 1 2", "extra argument"},
        {"advance soon", "number of seconds"},
        {"advance -1", "number of seconds"},
        {"frames 2.5", "whole number"},
        {"frames 100000000", "at most"},
        {"get Nobody.score", "unknown class"},
        {"get Scoreboard.nothing", "no field"},
        {"get score", "Class.member"},
        {"invoke Scoreboard.Fly", "no operation"},
        {"invoke Scoreboard.AddPoints", "needs an argument"},
        {"invoke Scoreboard.AddPoints lots", "does not fit"},
        {"invoke Scoreboard.Reset 3", "takes no argument"},
        {"set Scoreboard.score ten", "does not fit"},
        {"set Scoreboard.speed 1e39", "does not fit"},
        {"set Scoreboard.speed -3.5e38", "does not fit"},
        {"set Scoreboard.score 3e9", "does not fit"},
        {"invoke Scoreboard.AddPoints 1e300", "out of range"},
        {"active Root/Nothing", "no object"},
        {"pose \"\"", "no object"},
        {"pref-set LevelOpen 2.5", "32-bit integer"},
        {"pref-set LevelOpen 99999999999", "32-bit integer"},
        {"key warp tap", "unknown key"},
        {"key escape press", "down, up or tap"},
        {"axis Horizontal 3", "from -1 to 1"},
        {"axis Sideways 0", "unknown axis"},
        {"axis Fire1 1", "unknown axis"},
        {"action Jump", "unknown action"},
        {"until-scene Nowhere 1", "no scene named"},
        {"until-scene Yard 0.1", "not active after"},
        {"screenshot out.png", "no renderer"},
        {"frame-stats", "no frame drawn"},
        {"click \"Root", "unterminated quote"},
        {"", "empty command"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        const json answer = Run(row.line);
        EXPECT_EQ(answer["ok"], false);
        EXPECT_NE(answer["error"].get<std::string>().find(row.mentions), std::string::npos) << answer.dump();
    }
    // Both fields still have their starting values and the preference reads 0, so none of the
    // refused writes got through.
    EXPECT_EQ(Run("get Scoreboard.score")["value"], 0);
    EXPECT_EQ(Run("get Scoreboard.speed")["value"], 1.0);
    EXPECT_EQ(engine.GetPrefs().GetInt("LevelOpen"), 0);
}

// The hook captures `drawn` by reference, so filling it later changes what the existing session
// reports. While it is empty there is no frame to describe and the command is refused.
TEST_F(AutomationTest, FrameStatsAnswerTheCountersOfTheLastDrawnFrame)
{
    std::optional<FrameCounters> drawn;
    AutomationSession drawing(engine, 1.0f / 60.0f, AutomationHooks{nullptr, [] {}, [&drawn] { return drawn; }});
    EXPECT_EQ(json::parse(drawing.Execute("frame-stats"))["ok"], false);
    drawn = FrameCounters{.drawCalls = 41,
                          .triangles = 90210,
                          .shadowCasters = 7,
                          .particles = 300,
                          .viewWidthPx = 640,
                          .viewHeightPx = 360};
    EXPECT_EQ(json::parse(drawing.Execute("frame-stats")),
              json::parse(R"({"ok":true,"draw_calls":41,"triangles":90210,"shadow_casters":7,"particles":300,)"
                          R"("view_width":640,"view_height":360})"));
}

// Target starts with 100 health, so 30 leaves 70 and a further 70 brings it to exactly 0, which
// counts as dead. The damage kind is accepted as a name, capitalised or not, or as a number.
TEST_F(AutomationTest, DamageReachesTheHealthAtAPathAndRefusesWhatItCannotDeliver)
{
    core::GameObject& player = engine.CreateObject("Player");
    player.SetTag("Player");
    core::GameObject& target = engine.CreateObject("Target");
    target.GetTransform().SetPosition(core::Vec3(0, 0, 5));
    auto& health = *target.AddComponent<Boltforge::IronMites::Health>();
    EXPECT_EQ(Run("damage Target 30 Bullet"), json::parse(R"({"ok":true,"dead":false})"));
    EXPECT_EQ(health.health, 70.0f);
    // Covers a bad amount, an unknown kind, a negative and a huge amount, a missing object, an
    // object without Health and a missing amount. Health must still be 70 after all of them.
    for (const char* refused : {"damage Target abc", "damage Target 5 Plasma", "damage Target -3", "damage Target 1e9",
                                "damage Nowhere 5", "damage Root 5", "damage Target"})
    {
        EXPECT_EQ(Run(refused)["ok"], false) << refused;
    }
    EXPECT_EQ(health.health, 70.0f);
    EXPECT_EQ(Run("damage Target 0 explosion")["dead"], false); // an empty record changes nothing
    EXPECT_EQ(Run("damage Target 70 4")["dead"], true);
    EXPECT_EQ(health.health, 0.0f);
}

// Starts from valid commands so that many lines get past the first word and reach the argument
// parsing. Edited lines that stay valid do run: "frames 2" can become "frames 92".
TEST_F(AutomationTest, FuzzedLinesAlwaysGetOneJsonAnswer)
{
    const std::vector<std::string> seeds = {
        "advance 0.1",
        "frames 2",
        "get Scoreboard.score",
        "set Scoreboard.title \"a b\"",
        "invoke Scoreboard.AddPoints 1",
        "pose Root",
        "key a tap",
        "axis Vertical 0.5",
        "pref-set k 1",
        "until-scene Arena 0.1",
        "find-tag Enemy",
        "scene",
    };
    // The fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    // Includes quotes, a backslash, a tab, a control byte and 0xff, which is never valid UTF-8;
    // echoed in an error, such bytes must still give valid JSON.
    const std::string alphabet = "abcAZ09 .\"\\/-+e\t\x01\xff{}[]:,";
    for (int i = 0; i < 3000; ++i)
    {
        std::string line = seeds[random() % seeds.size()];
        // Zero to three edits; with zero the seed command runs as written.
        const int edits = static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            // Guards against a remainder by zero once edits have emptied the line; 0 is still a
            // valid place to insert.
            const size_t at = line.empty() ? 0 : random() % line.size();
            switch (random() % 3)
            {
            case 0:
                line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), alphabet[random() % alphabet.size()]);
                break;
            case 1:
                if (!line.empty())
                {
                    line.erase(at, 1);
                }
                break;
            default:
                if (!line.empty())
                {
                    line[at] = alphabet[random() % alphabet.size()];
                }
                break;
            }
        }
        SCOPED_TRACE(line);
        const std::string answer = session.Execute(line);
        // With exceptions turned off, bad JSON comes back as a discarded value, so the assertion
        // can print the answer.
        const json parsed = json::parse(answer, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << answer;
        ASSERT_TRUE(parsed.contains("ok"));
        if (session.IsQuitRequested())
        {
            break;
        }
    }
}

} // namespace
} // namespace sf::app
