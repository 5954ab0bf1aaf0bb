#pragma once
// Scripts of the development scenes. Their class tables name the operations that the scenes' buttons and the
// automation interface call ("BallThrower.Throw", "SoundBoard.Play click"). Main thread only; metres, seconds.

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

#include <string>

namespace sf::anim
{
class Animator;
}
namespace sf::audio
{
class AudioSource;
}
namespace sf::render
{
class LineRenderer;
}
namespace sf::ui
{
class Text;
}

namespace sf::scenes::dev
{

/// A trigger volume that counts what enters and leaves it and glows while anything is inside.
class TriggerZoneLight final : public core::Script
{
    SF_CLASS(TriggerZoneLight, core::Script)

  public:
    core::Vec4 idleColor{0.3f, 0.6f, 1.0f, 0.18f}; ///< Colour while empty.
    core::Vec4 litColor{0.3f, 1.0f, 0.45f, 0.55f}; ///< Colour while something is inside.
    int inside = 0;                                ///< Colliders inside now.
    int entered = 0;                               ///< Enter events so far.
    int exited = 0;                                ///< Exit events so far.

  protected:
    void Start() override;
    void OnTriggerEnter(physics::Collider& other) override;
    void OnTriggerExit(physics::Collider& other) override;

  private:
    void ShowState();
};

/// Throws a ball from a launch point at a target, on Space or by the operation.
class BallThrower final : public core::Script
{
    SF_CLASS(BallThrower, core::Script)

  public:
    core::Vec3 launchPoint{0.0f}; ///< Where balls appear.
    core::Vec3 target{0.0f};      ///< Where they are aimed (before a random spread of up to `spread` sideways).
    float spread = 0.6f;          ///< Metres of random aim error along x.
    float speed = 14.0f;          ///< Horizontal speed of a throw, m/s.
    float radius = 0.3f;          ///< Ball radius.
    float mass = 3.0f;            ///< Ball mass, kg.
    float lifetime = 12.0f;       ///< Seconds before a thrown ball is removed.
    int thrown = 0;               ///< Balls thrown so far.

    /// Throws one ball: an impulse that carries it on a ballistic arc to the target.
    void Throw();

  protected:
    void Update() override;
};

/// Sends its object's NavMeshAgent to random goals inside a rectangle (avoiding the blocks of a grid), counting
/// the goals reached, and draws the path still to walk with a line renderer and the goal with a marker.
class Wanderer final : public core::Script
{
    SF_CLASS(Wanderer, core::Script)

  public:
    core::Vec2 areaHalfExtent{10.0f, 8.0f};   ///< Goals lie within ±x, ±z of the origin.
    float arriveDistance = 0.35f;             ///< Remaining distance that counts as arrived.
    core::Ref<render::LineRenderer> pathLine; ///< Shows the path (world space); may be empty.
    core::Ref<core::GameObject> goalMarker;   ///< Moved to each goal; may be empty.
    int reached = 0;                          ///< Goals reached so far.
    core::Vec3 goal{0.0f};                    ///< The goal being walked to.

    /// Picks a new random goal and sends the agent there.
    void NextGoal();

  protected:
    void Start() override;
    void Update() override;

  private:
    void DrawPath();

    bool m_walking = false; // a goal was accepted and not reached yet
};

/// Flips the animator's bool parameter "Active" on Space or by the operation.
class AnimatorSwitch final : public core::Script
{
    SF_CLASS(AnimatorSwitch, core::Script)

  public:
    core::Ref<anim::Animator> animator; ///< The switched animator.

    /// Flips the parameter.
    void Toggle();

  protected:
    void Update() override;
};

/// Plays the ready-made sounds by name: "click", "success", "failure", "explosion" once, "hum" on and off.
class SoundBoard final : public core::Script
{
    SF_CLASS(SoundBoard, core::Script)

  public:
    core::Ref<audio::AudioSource> effects; ///< Plays the one-shots (not positioned).
    core::Ref<audio::AudioSource> hum;     ///< The looped engine hum (not positioned).

    /// Plays the sound of that name; unknown names do nothing.
    void Play(std::string name);
};

/// Moves its object round a horizontal circle at a steady rate.
class Orbiter final : public core::Script
{
    SF_CLASS(Orbiter, core::Script)

  public:
    core::Vec3 center{0.0f};        ///< Middle of the circle.
    float radius = 5.0f;            ///< Metres.
    float degreesPerSecond = 60.0f; ///< Turning rate, counter-clockwise seen from above.
    float angleDeg = 0.0f;          ///< Where it is now, from +X towards +Z.

  protected:
    void Start() override;
    void Update() override;

  private:
    void Place();
};

/// Counts the clicks of a button into a text.
class ClickCounter final : public core::Script
{
    SF_CLASS(ClickCounter, core::Script)

  public:
    core::Ref<ui::Text> label; ///< Shows the count.
    int clicks = 0;            ///< Clicks so far.

    /// One more click.
    void Count();
};

/// Makes the class tables of the scripts above known by name.
void RegisterDevClasses();

/// Names of the ready-made sound clips in the audio cache.
inline constexpr const char* kDevSoundNames[] = {"click", "success", "failure", "explosion", "hum"};

} // namespace sf::scenes::dev
