#pragma once
// AnimationSystem: the engine module that steps every enabled Animator and Animation once per frame, in the
// frame's animation slot (after sequences and delayed calls, before LateUpdate), with the game delta. It
// owns the clips and controllers that scenes build (they live as long as the system, across scene loads,
// so a scene builds each one once and finds it again by name), and holds the material sink that the
// program installs. Main thread only.

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component_list.h"
#include "engine/core/subsystem.h"

#include <memory>
#include <string_view>
#include <vector>

namespace sf::anim
{

class Animation;
class Animator;
class MaterialPropertySink;

/// Steps the animation components and owns the animation assets.
class AnimationSystem : public core::Subsystem
{
  public:
    AnimationSystem();
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // -- Assets. References stay valid as long as the system. --
    /// A new empty clip to fill; asserts when one of that name exists (find it instead).
    AnimationClip& CreateClip(std::string_view name, WrapMode wrapMode = WrapMode::Once);
    /// The clip of that name; nullptr when none.
    const AnimationClip* FindClip(std::string_view name) const;
    /// A new controller to fill (with its "Base Layer"); asserts when one of that name exists.
    AnimatorController& CreateController(std::string_view name);
    /// The controller of that name; nullptr when none.
    const AnimatorController* FindController(std::string_view name) const;

    /// Where clips write material properties (borrowed; nullptr: they are skipped, logged once per binding).
    void SetMaterialSink(MaterialPropertySink* sink) { m_materialSink = sink; }
    MaterialPropertySink* GetMaterialSink() const { return m_materialSink; }

    /// Number of enabled animators and clip players.
    int GetAnimatorCount() const;
    int GetClipPlayerCount() const;

    void AnimateStep(float deltaTime) override;
    void EndFrame() override;

  private:
    friend class Animator;
    friend class Animation;

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void Register(Animation& player);
    void Unregister(Animation& player);

    std::vector<std::unique_ptr<AnimationClip>> m_clips;
    std::vector<std::unique_ptr<AnimatorController>> m_controllers;
    core::ComponentList<Animator> m_animators;
    core::ComponentList<Animation> m_players;
    MaterialPropertySink* m_materialSink = nullptr;
};

} // namespace sf::anim
