/*
 * Plays timed camera shots as two separate chains over one shared sequence. Each display method
 * starts ShotSequence with a constant Shot, which aims the follow camera, waits, and then uses the
 * shot's Then value to start the next shot or finish the chain. The first chain finishes in
 * stopstartanim, which hands over to play; the second finishes by showing the mission dialog and
 * leaves this object active. Camera, follow and timer lookups are checked for null, so a missing
 * part skips its own step.
 */
#include "level/start_game.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "level/follow_camera.h"
#include "level/game_dialogs_kr41.h"
#include "level/time_controller.h"

namespace sf::level
{

// One shot of the intro: where the camera looks from how far, for how long, and what follows.
struct Start_game::Shot
{
    enum class Then
    {
        SecondShot,
        EndIntro,
        FourthShot,
        MissionDialog,
    };
    // A pointer to member, so that a constant Shot can name a view without knowing the instance;
    // ShotSequence resolves it against its own object when it aims.
    core::Ref<core::GameObject> Start_game::*view;
    float distance;
    float height;
    float seconds;
    bool metal;
    Then then;
};

namespace
{

constexpr float kMainViewDistance = 27.5f;
constexpr float kMainViewHeight = 10.0f;

} // namespace

SF_DEFINE_CLASS(Start_game)

void Start_game::Describe(Builder& c)
{
    c.Operation("stopstartanim", &Start_game::stopstartanim);
    c.Operation("displayfirstcam", &Start_game::displayfirstcam);
    c.Operation("displaysecondcam", &Start_game::displaysecondcam);
    c.Operation("displaythirdcam", &Start_game::displaythirdcam);
    c.Operation("displayfourthcam", &Start_game::displayfourthcam);
    c.Field("dialogmission", &Start_game::dialogmission);
    c.Field("animationstopbt", &Start_game::animationstopbt);
    c.Field("cam", &Start_game::cam);
    c.Field("cam1", &Start_game::cam1);
    c.Field("cam2", &Start_game::cam2);
    c.Field("cam3", &Start_game::cam3);
    c.Field("cam4", &Start_game::cam4);
    c.Field("maincam", &Start_game::maincam);
    c.Field("audio", &Start_game::audio);
    c.Field("statementtxt", &Start_game::statementtxt);
}

void Start_game::Start()
{
    SetFollowEnabled(true);
}

core::GameObject* Start_game::Camera() const
{
    // Found on first use: the scene may start a shot, or the skip button be pressed, before this script's first frame.
    if (!m_camera)
    {
        m_camera = FindWithTag("MainCamera");
    }
    return m_camera.Get();
}

void Start_game::displayfirstcam()
{
    // Static because ShotSequence takes the shot by reference and reads it again after its wait,
    // when this method has long returned; a plain local would be gone by then. The other shots
    // rely on the same.
    static constexpr Shot kFirst{&Start_game::cam, 10.0f, 5.0f, 13.0f, false, Shot::Then::SecondShot};
    (void)StartSequence(ShotSequence(kFirst));
}

void Start_game::displaysecondcam()
{
    static constexpr Shot kSecond{&Start_game::cam1, 10.0f, 5.0f, 10.0f, false, Shot::Then::EndIntro};
    (void)StartSequence(ShotSequence(kSecond));
}

void Start_game::displaythirdcam()
{
    static constexpr Shot kThird{&Start_game::cam2, 9.51f, 2.87f, 2.0f, true, Shot::Then::FourthShot};
    (void)StartSequence(ShotSequence(kThird));
}

void Start_game::displayfourthcam()
{
    static constexpr Shot kFourth{&Start_game::cam3, 9.51f, 2.87f, 2.0f, true, Shot::Then::MissionDialog};
    (void)StartSequence(ShotSequence(kFourth));
}

core::Sequence Start_game::ShotSequence(const Shot& shot)
{
    if (shot.metal)
    {
        PlayMetal();
    }
    Aim((this->*shot.view).Get(), shot.distance, shot.height);
    // The waits add up along a chain: 13 + 10 gives about 23 seconds before the first chain ends
    // the intro, and 2 + 2 about 4 before the second shows the dialog.
    co_await core::wait(shot.seconds);
    switch (shot.then)
    {
    case Shot::Then::SecondShot:
        displaysecondcam();
        break;
    case Shot::Then::EndIntro:
        stopstartanim();
        break;
    case Shot::Then::FourthShot:
        displayfourthcam();
        break;
    case Shot::Then::MissionDialog:
        if (dialogmission)
        {
            dialogmission->SetActive(true);
        }
        if (animationstopbt)
        {
            animationstopbt->SetActive(false);
        }
        SetFollowEnabled(false);
        // The sound's third play in a full second chain, after one at the start of each of its two
        // shots.
        PlayMetal();
        break;
    }
}

void Start_game::stopstartanim()
{
    // Ends a shot still waiting; otherwise, after a skip, it would wake later and aim the camera
    // away from the main view.
    StopAllSequences();
    SetFollowEnabled(false);
    core::GameObject* camera = Camera();
    if (auto* timer = camera != nullptr ? camera->GetComponent<TimeController>() : nullptr)
    {
        timer->SetEnabled(true);
    }
    if (FollowCamera* aim = FindFollowCamera(camera).aim)
    {
        aim->player_cams();
        aim->CameraSwitch(maincam.Get(), kMainViewDistance, kMainViewHeight);
    }
    if (auto* dialogs = camera != nullptr ? camera->GetComponent<GameDialogs_KR41>() : nullptr)
    {
        dialogs->ShowUI();
    }
    // Comes last, once the timer, camera and controls have been handed over, as it switches off
    // the object this script sits on.
    GetGameObject().SetActive(false);
}

void Start_game::Aim(core::GameObject* target, float distance, float height) const
{
    if (FollowCamera* aim = FindFollowCamera(Camera()).aim)
    {
        aim->CameraSwitch(target, distance, height);
    }
}

void Start_game::SetFollowEnabled(bool enabled) const
{
    if (core::Component* follow = FindFollowCamera(Camera()).component)
    {
        follow->SetEnabled(enabled);
    }
}

void Start_game::PlayMetal() const
{
    if (audio)
    {
        audio->PlayOneShot(metalsound);
    }
}

} // namespace sf::level
