#include "frontend/screen_services.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "platform/advert_service.h"

#include <algorithm>

namespace sf::frontend
{

void PlayClick(const core::Component& script, audio::ClipHandle clip)
{
    // Through the player of the buttons' own clicks: on the interface bus, and heard to its end even when the press
    // leaves the screen (a one-shot on the screen's own source would die with it in the same frame).
    if (const ui::UiSystem* ui = ui::FindUiSystem(script.GetEngine()))
    {
        ui->PlayClickSound(script.GetGameObject(), clip);
    }
}

platform::AdvertService* Adverts(const core::Engine& engine)
{
    return platform::FindAdvertService(engine);
}

void SetObjectActive(const core::Ref<core::GameObject>& object, bool active)
{
    if (core::GameObject* target = object.Get())
    {
        target->SetActive(active);
    }
}

void OpenLockedEntry(const core::Ref<core::GameObject>& entry, int lockChild)
{
    core::GameObject* object = entry.Get();
    if (object == nullptr)
    {
        return;
    }
    if (auto* button = object->GetComponent<ui::Button>())
    {
        button->SetInteractable(true);
    }
    const core::Transform& transform = object->GetTransform();
    if (lockChild >= 0 && lockChild < transform.GetChildCount())
    {
        transform.GetChild(lockChild)->GetGameObject().SetActive(false);
    }
}

void OpenFirstEntries(const std::vector<core::Ref<core::GameObject>>& entries, int count, int lockChild)
{
    // The counts are normalised before they get here; a shorter list than promised is still not read past.
    const size_t open = std::min(static_cast<size_t>(std::max(count, 0)), entries.size());
    for (size_t i = 0; i < open; ++i)
    {
        OpenLockedEntry(entries[i], lockChild);
    }
}

int CurrentSceneNumber(core::Engine& engine)
{
    return engine.GetActiveScene().GetBuildIndex();
}

} // namespace sf::frontend
