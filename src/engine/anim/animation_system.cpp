/*
 * Owns clips and controllers by name and steps the components that registered themselves from
 * OnEnable. AnimateStep runs the animators and then the clip players, passing itself so that they
 * can reach the material sink. Components may unregister while the lists are being walked, so the
 * lists are compacted separately in EndFrame.
 */
#include "engine/anim/animation_system.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/assert.h"

namespace sf::anim
{

AnimationSystem::AnimationSystem() = default;
AnimationSystem::~AnimationSystem() = default;

AnimationClip& AnimationSystem::CreateClip(std::string_view name, WrapMode wrapMode)
{
    SF_ASSERT(FindClip(name) == nullptr, "an animation clip of that name exists: find it instead");
    // Each clip has its own allocation, so references handed out stay valid when the vector grows.
    m_clips.push_back(std::make_unique<AnimationClip>(name, wrapMode));
    return *m_clips.back();
}

const AnimationClip* AnimationSystem::FindClip(std::string_view name) const
{
    // A linear search by name: keep the returned pointer rather than asking again each frame.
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
    return static_cast<int>(m_animators.Count());
}

int AnimationSystem::GetClipPlayerCount() const
{
    return static_cast<int>(m_players.Count());
}

void AnimationSystem::Register(Animator& animator)
{
    m_animators.Add(animator);
}

void AnimationSystem::Unregister(Animator& animator)
{
    m_animators.Remove(animator);
}

void AnimationSystem::Register(Animation& player)
{
    m_players.Add(player);
}

void AnimationSystem::Unregister(Animation& player)
{
    m_players.Remove(player);
}

void AnimationSystem::AnimateStep(float deltaTime)
{
    // Components an event switches on join next frame; those it switches off are skipped from then on.
    for (Animator& animator : m_animators)
    {
        // Animators go first, so an animator's event that starts an already registered clip player
        // takes effect in this same step, while a parameter set by a player's event waits for the
        // next one.
        animator.Animate(deltaTime, *this);
    }
    for (Animation& player : m_players)
    {
        player.Animate(deltaTime, *this);
    }
}

void AnimationSystem::EndFrame()
{
    // Kept out of Unregister because an event can reach that from inside the loops of AnimateStep.
    m_animators.Compact();
    m_players.Compact();
}

} // namespace sf::anim
