#include "level/mission_fail.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "level/game_dialogs_kr41.h"

namespace sf::level
{

SF_DEFINE_CLASS(MissionFail)

void MissionFail::Describe(Builder&) {}

void MissionFail::OnTriggerEnter(physics::Collider& other)
{
    if (!other.GetGameObject().CompareTag("Player"))
    {
        return;
    }
    if (core::GameObject* camera = FindWithTag("MainCamera"))
    {
        if (auto* dialogs = camera->GetComponent<GameDialogs_KR41>())
        {
            // The dialog controller keeps the first result of a level, so a second entry changes nothing.
            dialogs->Dia_Failed();
        }
    }
}

} // namespace sf::level
