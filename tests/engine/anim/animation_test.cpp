/*
 * Plays clips on a small door inside a real engine and checks the panel's height, the play state
 * and the event calls. The fixture installs the animation system and puts the player and a script
 * on the door, with the panel as its child. A frame moves play time on, writes the pose to the
 * panel and calls the script operation named by an event that was passed. Tests start clips
 * themselves, then run whole frames before they look.
 */
#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/script.h"
#include "engine/modules/engine_modules.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <memory>

namespace sf::anim
{
namespace
{

using core::Vec3;

// A power of two is exact in binary, so 64 frames add up to exactly one second and clip ends are
// hit without drift.
constexpr float kFrame = 1.0f / 64.0f;

class DoorScript : public core::Script
{
    SF_CLASS(DoorScript, core::Script)
  public:
    void Opened() { ++opened; }
    int opened = 0;
};
SF_DEFINE_CLASS(DoorScript)
void DoorScript::Describe(Builder& c)
{
    // The clip's event finds the method by this text, so it must match the name given to AddEvent.
    c.Operation("Opened", &DoorScript::Opened);
}

/// A door with a legacy player: "open" (Once, 1 s, the panel slides up to 3 and calls Opened at the end),
/// "wobble" (PingPong, 1 s, panel between 0 and 1).
class AnimationTest : public testing::Test
{
  protected:
    AnimationTest()
    {
        m_system = &modules::InstallOnly<AnimationSystem>(m_engine, modules::Module::Animation);
        AnimationClip& open = m_system->CreateClip("open", WrapMode::Once);
        open.AddPositionKeys("Panel", {{0.0f, Vec3(0.0f)}, {1.0f, Vec3(0.0f, 3.0f, 0.0f)}});
        open.AddEvent(1.0f, "Opened");
        AnimationClip& wobble = m_system->CreateClip("wobble", WrapMode::PingPong);
        wobble.AddPositionKeys("Panel", {{0.0f, Vec3(0.0f)}, {1.0f, Vec3(0.0f, 1.0f, 0.0f)}});

        m_door = &m_engine.CreateObject("Door");
        m_panel = &m_engine.CreateObject("Panel");
        // The key path "Panel" is looked up below the object that holds the player, so the panel
        // must be the door's child and carry this name.
        m_panel->GetTransform().SetParent(&m_door->GetTransform(), false);
        m_script = m_door->AddComponent<DoorScript>();
        m_player = m_door->AddComponent<Animation>();
        // Switched off so that nothing moves until a test calls Play; the last test covers the
        // automatic start.
        m_player->playAutomatically = false;
        m_player->AddClip(&open);
        m_player->AddClip(&wobble);
    }

    void Frames(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame count, so a quotient just below a whole number
        // does not lose a frame.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
        {
            m_engine.RunFrame(kFrame);
        }
    }
    float PanelHeight() const { return m_panel->GetTransform().GetLocalPosition().y; }

    // The engine owns the objects; the pointers below merely refer to them and are valid as long
    // as it lives.
    core::Engine m_engine;
    AnimationSystem* m_system = nullptr;
    core::GameObject* m_door = nullptr;
    core::GameObject* m_panel = nullptr;
    DoorScript* m_script = nullptr;
    Animation* m_player = nullptr;
};

TEST_F(AnimationTest, OnceClipStopsAtItsEndHoldingTheLastFrame)
{
    EXPECT_FALSE(m_player->IsPlaying());
    ASSERT_TRUE(m_player->Play("open"));
    Frames(0.5f);
    EXPECT_TRUE(m_player->IsPlaying("open"));
    EXPECT_FALSE(m_player->IsPlaying("wobble"));
    EXPECT_FLOAT_EQ(PanelHeight(), 1.5f);
    // Play time reaches 1.5 seconds, half a second past the end, so the held frames could repeat
    // the event if it were not tied to passing its time.
    Frames(1.0f);
    EXPECT_FALSE(m_player->IsPlaying());
    EXPECT_FLOAT_EQ(PanelHeight(), 3.0f);
    EXPECT_EQ(m_script->opened, 1) << "the end event fires once, not on every held frame";
}

TEST_F(AnimationTest, PingPongKeepsPlayingAndStopHoldsThePose)
{
    m_player->Play("wobble");
    Frames(1.5f);
    EXPECT_TRUE(m_player->IsPlaying("wobble"));
    // At 1.5 seconds the way back has run for 0.5, which leaves a height of 0.5. Without the Stop
    // that follows, another quarter second would lower it to 0.25.
    EXPECT_FLOAT_EQ(PanelHeight(), 0.5f) << "on its way back";
    m_player->Stop();
    Frames(0.25f);
    EXPECT_FALSE(m_player->IsPlaying());
    EXPECT_FLOAT_EQ(PanelHeight(), 0.5f);
}

TEST_F(AnimationTest, TimeScaleZeroFreezesPlay)
{
    m_player->Play("open");
    Frames(0.25f);
    m_engine.SetTimeScale(0.0f);
    // Two seconds would finish the clip at normal speed. At scale zero it stays frozen at 0.25 yet
    // still counts as playing.
    Frames(2.0f);
    EXPECT_FLOAT_EQ(m_player->GetTime(), 0.25f);
    EXPECT_TRUE(m_player->IsPlaying());
    EXPECT_EQ(m_script->opened, 0);
}

TEST_F(AnimationTest, UnknownClipIsRefusedAndAutomaticPlayStartsTheDefault)
{
    test::LogCapture log;
    EXPECT_FALSE(m_player->Play("slam"));
    EXPECT_FALSE(m_player->IsPlaying());
    EXPECT_EQ(log.Count("anim.unknown-clip"), 1);

    core::GameObject& lift = m_engine.CreateObject("Lift");
    auto* player = lift.AddComponent<Animation>();
    // The clip is added under another name, and the player then knows it as "bob" and not by the
    // clip's own name.
    player->AddClip(m_system->FindClip("wobble"), "bob");
    EXPECT_FALSE(player->IsPlaying());
    Frames(kFrame);
    EXPECT_TRUE(player->IsPlaying("bob")) << "the default clip starts before the first frame";
}

} // namespace
} // namespace sf::anim
