/*
 * Keeps a list of bone names with child paths and searches it from the front; the constructor
 * feeds its list through MapBone, so a bone given twice keeps the later path.
 */
#include "engine/anim/avatar.h"

namespace sf::anim
{

Avatar::Avatar(std::string_view name, std::vector<BoneMapping> bones) : m_name(name)
{
    for (BoneMapping& mapping : bones)
    {
        MapBone(mapping.bone, mapping.path);
    }
}

void Avatar::MapBone(std::string_view bone, std::string_view path)
{
    for (BoneMapping& mapping : m_bones)
    {
        if (mapping.bone == bone)
        {
            mapping.path = path;
            return;
        }
    }
    m_bones.push_back({std::string(bone), std::string(path)});
}

std::string_view Avatar::ResolvePath(std::string_view boneOrPath) const
{
    for (const BoneMapping& mapping : m_bones)
    {
        if (mapping.bone == boneOrPath)
        {
            return mapping.path;
        }
    }
    // An unmapped name comes back as a view of the caller's own string, a mapped one as a view
    // into m_bones, so the result must not outlive either.
    return boneOrPath;
}

} // namespace sf::anim
