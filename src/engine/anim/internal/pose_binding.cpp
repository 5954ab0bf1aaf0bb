/*
 * Resolves clip targets to objects once, then writes poses onto them by index. Bind fills one slot
 * per target, in target order, and Apply uses the same index for the object, the target and the
 * pose value, so both must be given the same target list. Slots without an object, or that the
 * pose marks as unwritten, leave the scene as it is.
 */
#include "engine/anim/internal/pose_binding.h"

#include "engine/anim/material_property_sink.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace sf::anim::detail
{

void PoseBinding::Bind(core::GameObject& root, std::span<const ClipTarget> targets, const Avatar& avatar)
{
    // Starting with null in every slot lets a target that is not found keep its place, so the
    // indices after it still match the pose.
    m_objects.assign(targets.size(), nullptr);
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const std::string_view path = avatar.ResolvePath(targets[i].path);
        if (path.empty())
        {
            m_objects[i] = &root;
            continue;
        }
        core::Transform* child = root.GetTransform().Find(path);
        if (child == nullptr)
        {
            Log(LogLevel::Warning, "anim.missing-target",
                "'{}' has no child '{}' for an animated property: check the clip paths and the rig", root.GetPath(),
                path);
            continue;
        }
        m_objects[i] = &child->GetGameObject();
    }
    m_bound = true;
}

void PoseBinding::Apply(const Pose& pose, std::span<const ClipTarget> targets, MaterialPropertySink* sink) const
{
    for (size_t i = 0; i < m_objects.size() && i < pose.values.size(); ++i)
    {
        const bool isMaterial =
            targets[i].property == ClipProperty::MaterialFloat || targets[i].property == ClipProperty::MaterialColor;
        // This test comes before the object and written checks, so even a slot that is skipped
        // below can trigger the warning. The flag covers the whole binding and is not cleared by
        // Bind: later material properties add no further message.
        if (isMaterial && sink == nullptr && !m_reportedNoSink)
        {
            m_reportedNoSink = true;
            Log(LogLevel::Warning, "anim.no-material-sink",
                "a clip animates material property '{}' but no material sink is installed on the animation system",
                targets[i].propertyName);
        }
        core::GameObject* object = m_objects[i].Get();
        if (object == nullptr || !pose.IsWritten(i))
        {
            continue;
        }
        const core::Vec4& v = pose.values[i];
        core::Transform& t = object->GetTransform();
        switch (targets[i].property)
        {
        case ClipProperty::LocalPosition:
            t.SetLocalPosition(core::Vec3(v));
            break;
        case ClipProperty::LocalRotation:
            // The pose stores x, y, z, w while the quaternion constructor takes w first: a slot of
            // (0, 0, 0, 1) becomes Quat(1, 0, 0, 0), the identity.
            t.SetLocalRotation(core::Quat(v.w, v.x, v.y, v.z));
            break;
        case ClipProperty::LocalScale:
            t.SetLocalScale(core::Vec3(v));
            break;
        case ClipProperty::MaterialFloat:
            if (sink != nullptr)
            {
                sink->SetMaterialFloat(*object, targets[i].propertyName, v.x);
            }
            break;
        case ClipProperty::MaterialColor:
            if (sink != nullptr)
            {
                sink->SetMaterialColor(*object, targets[i].propertyName, v);
            }
            break;
        }
    }
}

} // namespace sf::anim::detail
