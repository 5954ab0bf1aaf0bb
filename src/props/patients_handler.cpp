#include "props/patients_handler.h"

#include "props/level_prop_picks.h"

namespace sf::props
{

Patients_Handler* Patients_Handler::instance = nullptr;

SF_DEFINE_CLASS(Patients_Handler)

void Patients_Handler::Describe(Builder& /*c*/) {}

void Patients_Handler::Awake()
{
    instance = this;
}

void Patients_Handler::OnDestroy()
{
    // The static outlives the scene: it must not point at a destroyed object.
    if (instance == this)
    {
        instance = nullptr;
    }
}

std::optional<int> Patients_Handler::EntryFor(bool preMode) const
{
    return PatientEntry(preMode, currentLevel);
}

} // namespace sf::props
