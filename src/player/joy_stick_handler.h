#pragma once
// JoyStickHandler: on the robot form, beside its animator. It turns the virtual joystick's move and move-end
// events into the robot's walk blend (the animator floats "horizontal" and "vertical") and the footstep loop,
// and mirrors fly mode into the animator bool "flymode". It hears every joystick of the scene while its object is
// active and only acts on "playerjoystick". Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "platform/virtual_joystick.h"

namespace sf::anim
{
class Animator;
}
namespace sf::audio
{
class AudioSource;
}

namespace sf::player
{

/// Name of the joystick that walks the robot.
inline constexpr std::string_view kPlayerJoystick = "playerjoystick";

/// The robot's joystick-to-animation handler.
class JoyStickHandler final : public core::Script, public platform::JoystickListener
{
    SF_CLASS(JoyStickHandler, core::Script)

  public:
    audio::ClipHandle footstepsound;     ///< Footstep loop.
    core::Ref<audio::AudioSource> audio; ///< Plays the footstep loop.

    void OnJoystickMove(const platform::JoystickEvent& event) override;
    void OnJoystickMoveEnd(const platform::JoystickEvent& event) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    void SetWalk(core::Vec2 axes) const;

    core::Ref<anim::Animator> anim;
    // True while the footstep loop is taken as playing. It starts true, so the first stretch of walking after the
    // robot appears is silent and its release only clears the flag.
    bool soundcheck = false;
};

} // namespace sf::player
