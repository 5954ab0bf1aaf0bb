/*
 * Polls the developer actions and passes them to the dialog controller and timer on the main
 * camera. Both are looked up again at each use, so no pointer outlives the object it came from.
 * Results go through the controller's own methods and obey their guards; the offers only switch
 * panels and leave the time scale alone. The three public operations do their own lookups, so they
 * also work when called by name.
 */
#include "level/developer_result_keys.h"

#include "engine/core/default_actions.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "level/game_dialogs_kr41.h"
#include "level/time_controller.h"

namespace sf::level
{
namespace
{

constexpr float kLastSeconds = 10.0f;

// Null when no object has the tag or the tagged one lacks a T; callers must test the result.
template <typename T> T* OnMainCamera(const core::Script& script)
{
    core::GameObject* camera = script.FindWithTag("MainCamera");
    return camera != nullptr ? camera->GetComponent<T>() : nullptr;
}

// An empty panel field leaves the controls showing: hiding them first would leave no panel whose
// buttons bring them back.
void ShowOffer(GameDialogs_KR41& dialogs, const core::Ref<core::GameObject>& panel)
{
    if (panel)
    {
        dialogs.ClearUI();
        panel->SetActive(true);
    }
}

} // namespace

SF_DEFINE_CLASS(DeveloperResultKeys)

void DeveloperResultKeys::Describe(Builder& c)
{
    c.Operation("ShowHealthOffer", &DeveloperResultKeys::ShowHealthOffer);
    c.Operation("ShowNitroOffer", &DeveloperResultKeys::ShowNitroOffer);
    c.Operation("SkipToLastSeconds", &DeveloperResultKeys::SkipToLastSeconds);
}

void DeveloperResultKeys::Update()
{
    const core::Input& input = GetInput();
    GameDialogs_KR41* dialogs = OnMainCamera<GameDialogs_KR41>(*this);
    if (dialogs == nullptr)
    {
        return;
    }
    // Separate tests, so several actions in one frame all run, in this order. Success before
    // failure means the win stands: Dia_Success sets diaCalled, and Dia_Failed then opens no
    // panel.
    if (input.IsActionPressed(core::kActionDevSuccess))
    {
        dialogs->Dia_Success();
    }
    if (input.IsActionPressed(core::kActionDevFailure))
    {
        dialogs->Dia_Failed();
    }
    if (input.IsActionPressed(core::kActionDevGameOver))
    {
        dialogs->Dia_GameOver();
    }
    if (input.IsActionPressed(core::kActionDevHealthOffer))
    {
        ShowHealthOffer();
    }
    if (input.IsActionPressed(core::kActionDevNitroOffer))
    {
        ShowNitroOffer();
    }
    if (input.IsActionPressed(core::kActionDevLastSeconds))
    {
        SkipToLastSeconds();
    }
}

void DeveloperResultKeys::ShowHealthOffer()
{
    if (GameDialogs_KR41* dialogs = OnMainCamera<GameDialogs_KR41>(*this))
    {
        ShowOffer(*dialogs, dialogs->DiagetHealth);
    }
}

void DeveloperResultKeys::ShowNitroOffer()
{
    if (GameDialogs_KR41* dialogs = OnMainCamera<GameDialogs_KR41>(*this))
    {
        ShowOffer(*dialogs, dialogs->GetMoreNitros);
    }
}

void DeveloperResultKeys::SkipToLastSeconds()
{
    TimeController* timer = OnMainCamera<TimeController>(*this);
    // Only ever shortens the countdown: 460 s becomes 10, while 7 s stays 7.
    if (timer != nullptr && timer->timeToCompleteLevel > kLastSeconds)
    {
        timer->timeToCompleteLevel = kLastSeconds;
    }
}

} // namespace sf::level
