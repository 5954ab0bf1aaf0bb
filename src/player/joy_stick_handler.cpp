/*
 * Turns joystick events into animator values and switches the footstep loop on and off with them.
 * Fly mode is a static of the transformation controller; while it is set, moves and releases
 * change neither the walk values nor the sound.
 */
#include "player/joy_stick_handler.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "player/robo_transform_controler_kr41.h"

namespace sf::player
{
namespace
{

constexpr float kFootstepVolume = 0.1f;

} // namespace

SF_DEFINE_CLASS(JoyStickHandler)

void JoyStickHandler::Describe(Builder& c)
{
    c.Field("audio", &JoyStickHandler::audio);
    c.Field("soundcheck", &JoyStickHandler::soundcheck);
}

void JoyStickHandler::Start()
{
    anim = GetGameObject().GetComponent<anim::Animator>();
    soundcheck = true;
}

void JoyStickHandler::Update()
{
    if (anim)
    {
        // Copied each frame, so the animator follows a change of mode even when no joystick event
        // arrives.
        anim->SetBool("flymode", RoboTransformControler_KR41::flymode);
    }
}

void JoyStickHandler::OnJoystickMove(const platform::JoystickEvent& event)
{
    if (event.name != kPlayerJoystick || !anim)
    {
        return;
    }
    if (RoboTransformControler_KR41::flymode)
    {
        anim->SetBool("flymode", true);
        return;
    }
    anim->SetBool("flymode", false);
    // The clip starts only on the first move after a release. Later moves find the flag set and
    // skip this, so the loop isn't restarted with each event.
    if (!soundcheck && audio)
    {
        audio->clip = footstepsound;
        audio->loop = true;
        audio->Play();
        audio->volume = kFootstepVolume;
        soundcheck = true;
    }
    SetWalk(event.axes);
}

void JoyStickHandler::OnJoystickMoveEnd(const platform::JoystickEvent& event)
{
    if (!anim)
    {
        return;
    }
    if (event.name != kPlayerJoystick)
    {
        if (RoboTransformControler_KR41::flymode)
        {
            anim->SetBool("flymode", true);
        }
        return;
    }
    if (RoboTransformControler_KR41::flymode)
    {
        return;
    }
    anim->SetBool("flymode", false);
    if (soundcheck)
    {
        if (audio)
        {
            audio->clip = {};
            audio->Stop();
        }
        // Cleared even without an audio source; the next move then tries again.
        soundcheck = false;
    }
    // The release carries the stick's last values; they are not forced to zero here.
    SetWalk(event.axes);
}

void JoyStickHandler::SetWalk(core::Vec2 axes) const
{
    anim->SetFloat("horizontal", axes.x);
    anim->SetFloat("vertical", axes.y);
}

} // namespace sf::player
