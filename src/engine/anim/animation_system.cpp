#include "engine/anim/animation_system.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/assert.h"

#include <algorithm>

namespace sf::anim
{

namespace
{

template <typename T> void Add(std::vector<core::Ref<T>>& list, T& item)
{
    const core::Ref<T> ref(&item);
    if (std::find(list.begin(), list.end(), ref) == list.end())
    {
        list.push_back(ref);
    }
}

template <typename T> void Remove(std::vector<core::Ref<T>>& list, T& item)
{
    // Cleared in place rather than erased: the list may be mid-step (an event switched an object off).
    const core::Ref<T> ref(&item);
    for (core::Ref<T>& entry : list)
    {
        if (entry == ref)
        {
            entry = nullptr;
        }
    }
}

template <typename T> int LiveCount(const std::vector<core::Ref<T>>& list)
{
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const core::Ref<T>& e) { return bool(e); }));
}

} // namespace

AnimationSystem::AnimationSystem() = default;
AnimationSystem::~AnimationSystem() = default;

AnimationClip& AnimationSystem::CreateClip(std::string_view name, WrapMode wrapMode)
{
    SF_ASSERT(FindClip(name) == nullptr, "an animation clip of that name exists: find it instead");
    m_clips.push_back(std::make_unique<AnimationClip>(name, wrapMode));
    return *m_clips.back();
}

const AnimationClip* AnimationSystem::FindClip(std::string_view name) const
{
    for (const auto& clip : m_clips)
    {
        if (clip->GetName() == name)
        {
            return clip.get();
        }
    }
    return nullptr;
}

AnimatorController& AnimationSystem::CreateController(std::string_view name)
{
    SF_ASSERT(FindController(name) == nullptr, "an animator controller of that name exists: find it instead");
    m_controllers.push_back(std::make_unique<AnimatorController>(name));
    return *m_controllers.back();
}

const AnimatorController* AnimationSystem::FindController(std::string_view name) const
{
    for (const auto& controller : m_controllers)
    {
        if (controller->GetName() == name)
        {
            return controller.get();
        }
    }
    return nullptr;
}

int AnimationSystem::GetAnimatorCount() const
{
    return LiveCount(m_animators);
}

int AnimationSystem::GetClipPlayerCount() const
{
    return LiveCount(m_players);
}

void AnimationSystem::Register(Animator& animator)
{
    Add(m_animators, animator);
}

void AnimationSystem::Unregister(Animator& animator)
{
    Remove(m_animators, animator);
}

void AnimationSystem::Register(Animation& player)
{
    Add(m_players, player);
}

void AnimationSystem::Unregister(Animation& player)
{
    Remove(m_players, player);
}

template <typename T> void AnimationSystem::StepAll(std::vector<core::Ref<T>>& list, float deltaTime)
{
    // Components enabled during the step (by an event) join next frame: only the current entries run.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (T* item = list[i].Get())
        {
            item->Animate(deltaTime, *this);
        }
    }
    std::erase_if(list, [](const core::Ref<T>& entry) { return !entry; });
}

void AnimationSystem::AnimateStep(float deltaTime)
{
    StepAll(m_animators, deltaTime);
    StepAll(m_players, deltaTime);
}

} // namespace sf::anim
