/*
 * Gives game scripts short-hands that forward to the engine, which does the work. Calls that
 * start, delay or cancel something for a script pass the script itself along, so the engine knows
 * whose it is.
 */
#include "engine/core/script.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace sf::core
{

const ClassInfo& Script::StaticClass()
{
    // Built on the first call, after the Component info it points to, so the order in which source
    // files initialise their statics does not matter.
    static const ClassInfo info("Script", &Component::StaticClass());
    return info;
}

Script::Script() = default;
Script::~Script() = default;

SequenceHandle Script::StartSequence(Sequence sequence)
{
    return GetEngine().StartSequence(*this, std::move(sequence));
}

void Script::StopSequence(SequenceHandle handle)
{
    // Only the handle is passed, not this script, unlike StopAllSequences.
    GetEngine().StopSequence(handle);
}

void Script::StopAllSequences()
{
    GetEngine().StopAllSequences(*this);
}

void Script::Invoke(std::string_view operation, float delaySeconds)
{
    // The -1 stands where InvokeRepeating passes its interval, marking a call that does not
    // repeat.
    GetEngine().Invoke(*this, operation, delaySeconds, -1.0f);
}

void Script::InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds)
{
    GetEngine().Invoke(*this, operation, delaySeconds, repeatSeconds);
}

void Script::CancelInvoke()
{
    // No operation is named here; the overload below limits the cancelling to one name.
    GetEngine().CancelInvoke(*this, {});
}

void Script::CancelInvoke(std::string_view operation)
{
    GetEngine().CancelInvoke(*this, operation);
}

bool Script::IsInvoking() const
{
    return GetEngine().IsInvoking(*this, {});
}

bool Script::IsInvoking(std::string_view operation) const
{
    return GetEngine().IsInvoking(*this, operation);
}

const Clock& Script::Time() const
{
    return GetEngine().GetTime();
}

Input& Script::GetInput() const
{
    return GetEngine().GetInput();
}

Random& Script::GetRandom() const
{
    return GetEngine().GetRandom();
}

GameObject* Script::FindWithTag(std::string_view tag) const
{
    // Asks the engine rather than the script's own scene, so the search covers the running scenes.
    return GetEngine().FindWithTag(tag);
}

GameObject* Script::Find(std::string_view name) const
{
    return GetEngine().Find(name);
}

GameObject& Script::Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                                Transform* parent) const
{
    return GetEngine().Instantiate(prefab, position, rotation, parent);
}

void Script::Destroy(GameObject& object, float delaySeconds) const
{
    GetEngine().Destroy(object, delaySeconds);
}

} // namespace sf::core
