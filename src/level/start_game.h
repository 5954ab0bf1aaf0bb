#pragma once
// Start_game: the intro shots. The first chain aims the follow camera at two views for 13 and 10 s and then ends
// the intro; the second chain shows two views for 2 s each with a metallic sound and ends on the mission dialog.
// The skip button (stopstartanim) ends it at once: the camera is aimed at the main view, the countdown and the
// controls come up, and the intro's object goes. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace sf::audio
{
class AudioSource;
}
namespace sf::ui
{
class Text;
}

namespace sf::level
{

/// The intro camera shots.
class Start_game final : public core::Script
{
    SF_CLASS(Start_game, core::Script)

  public:
    core::Ref<core::GameObject> dialogmission;   ///< The mission dialog, shown at the end of the second chain.
    core::Ref<core::GameObject> animationstopbt; ///< The skip button.
    core::Ref<core::GameObject> cam;             ///< View of the first shot.
    core::Ref<core::GameObject> cam1;            ///< View of the second shot.
    core::Ref<core::GameObject> cam2;            ///< View of the third shot.
    core::Ref<core::GameObject> cam3;            ///< View of the fourth shot.
    core::Ref<core::GameObject> cam4;            ///< Left to the scene.
    core::Ref<core::GameObject> maincam;         ///< The view the intro ends on.
    audio::ClipHandle metalsound;                ///< The metallic sound of the third and fourth shots.
    core::Ref<audio::AudioSource> audio;         ///< Plays the metallic sound.
    core::Ref<ui::Text> statementtxt;            ///< Left to the scene.

    /// Ends the intro (the skip button, and the end of the second shot).
    void stopstartanim();
    /// The shots, each a timed step of its chain.
    void displayfirstcam();
    void displaysecondcam();
    void displaythirdcam();
    void displayfourthcam();

  protected:
    void Start() override;

  private:
    struct Shot;
    core::Sequence ShotSequence(const Shot& shot);
    void Aim(core::GameObject* target, float distance, float height) const;
    void SetFollowEnabled(bool enabled) const;
    void PlayMetal() const;
    core::GameObject* Camera() const;

    mutable core::Ref<core::GameObject> m_camera;
};

} // namespace sf::level
