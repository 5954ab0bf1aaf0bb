#pragma once
// PoseBinding: the objects that the targets of a controller or clip resolve to below an animated object
// (through the rig's bone map), kept as handles, and the writing of a pose onto them.

#include "engine/anim/animation_clip.h"
#include "engine/anim/avatar.h"
#include "engine/anim/pose.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

#include <span>
#include <vector>

namespace sf::anim
{

class MaterialPropertySink;

namespace detail
{

/// Targets resolved to objects.
class PoseBinding
{
  public:
    /// Resolves every target below `root`; a target that names no child is logged once and left out.
    void Bind(core::GameObject& root, std::span<const ClipTarget> targets, const Avatar& avatar);
    /// Forgets the objects, so the next Apply needs a Bind.
    void Clear() { m_bound = false; }
    bool IsBound() const { return m_bound; }
    /// Writes the written slots of the pose; material slots go to the sink (skipped, logged once, when null).
    void Apply(const Pose& pose, std::span<const ClipTarget> targets, MaterialPropertySink* sink) const;

  private:
    std::vector<core::Ref<core::GameObject>> m_objects;
    bool m_bound = false;
    mutable bool m_reportedNoSink = false;
};

} // namespace detail
} // namespace sf::anim
