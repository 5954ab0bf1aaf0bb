#include "app/presentation/focus_pause.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/player_options.h"
#include "engine/core/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"

namespace sf::app
{
namespace
{

// How loud the game stays while another window has the focus.
constexpr float kUnfocusedVolume = 0.3f;

} // namespace

void FocusPause::OnFocusLost()
{
    if (m_unfocused)
    {
        return;
    }
    m_unfocused = true;
    if (auto* audio = m_engine.GetSubsystem<audio::AudioSystem>())
    {
        m_focusedMasterVolume = audio->GetMixer().GetMasterVolume();
        audio->GetMixer().SetMasterVolume(m_focusedMasterVolume * kUnfocusedVolume);
    }
    if (!m_engine.GetSettings().GetBool(core::kSettingPauseOnFocusLoss))
    {
        return;
    }
    // The level's own pause, with its panel, when the player could press it now.
    ui::Button* pause = ui::FindButtonByBinding(m_engine, "TimeController.Pasue", nullptr);
    if (pause != nullptr && ui::ClickButton(m_engine, *pause))
    {
        return;
    }
    if (m_engine.GetTime().timeScale > 0.0f)
    {
        m_holding = true;
        m_heldTimeScale = m_engine.GetTime().timeScale;
        m_engine.SetTimeScale(0.0f);
    }
}

void FocusPause::OnFocusGained()
{
    if (!m_unfocused)
    {
        return;
    }
    m_unfocused = false;
    if (auto* audio = m_engine.GetSubsystem<audio::AudioSystem>())
    {
        audio->GetMixer().SetMasterVolume(m_focusedMasterVolume);
    }
    // Only a hold of our own is lifted; a pause the game made meanwhile stays.
    if (m_holding && m_engine.GetTime().timeScale == 0.0f)
    {
        m_engine.SetTimeScale(m_heldTimeScale);
    }
    m_holding = false;
}

} // namespace sf::app
