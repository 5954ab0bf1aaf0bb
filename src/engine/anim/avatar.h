#pragma once
// Avatar: the rig description of an animated model, a mapping from bone names to child paths below the
// animated object. Clip channels may address a bone by name; the animator's avatar says which child that bone
// is, so one controller drives several models whose hierarchies differ. A small value type, copied freely.

#include <string>
#include <string_view>
#include <vector>

namespace sf::anim
{

/// One bone of the rig.
struct BoneMapping
{
    std::string bone; ///< Name used by clip channels ("Hips", "LeftArm").
    std::string path; ///< Child path below the animated object ("Armature/Hips").
};

/// A named set of bone mappings.
class Avatar
{
  public:
    Avatar() = default;
    explicit Avatar(std::string_view name, std::vector<BoneMapping> bones = {});

    const std::string& GetName() const { return m_name; }
    /// False for the empty avatar (no name, no bones): channels then address child paths directly.
    bool IsValid() const { return !m_name.empty() || !m_bones.empty(); }
    /// Adds or replaces the mapping of one bone.
    void MapBone(std::string_view bone, std::string_view path);
    /// The child path of a bone; the name itself when the rig does not map it (a plain child path).
    std::string_view ResolvePath(std::string_view boneOrPath) const;
    const std::vector<BoneMapping>& GetBones() const { return m_bones; }

  private:
    std::string m_name;
    std::vector<BoneMapping> m_bones;
};

} // namespace sf::anim
