#pragma once
// Transform: the local pose of a GameObject (position, rotation, scale relative to its parent) and
// the hierarchy. The world pose is cached per transform and rebuilt on the first read after this
// transform or one of its parents changed, from the parent's cached pose, never by a walk to the root.
// Metres and degrees; Y up, +Z forward. Main thread only.

#include "engine/core/math.h"

#include <string_view>
#include <vector>

namespace sf::core
{

class GameObject;

/// Pose and place in the hierarchy of one GameObject.
class Transform
{
  public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *m_owner; }

    // -- Local pose. --
    const Vec3& GetLocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vec3& p);
    const Quat& GetLocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quat& q);
    Vec3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);
    const Vec3& GetLocalScale() const { return m_localScale; }
    void SetLocalScale(const Vec3& s);

    // -- World pose. --
    Vec3 GetPosition() const;
    void SetPosition(const Vec3& p);
    Quat GetRotation() const;
    void SetRotation(const Quat& q);
    Vec3 GetEulerAngles() const;
    void SetEulerAngles(const Vec3& degrees);
    /// World scale, ignoring rotation between levels (exact for uniform scales).
    Vec3 GetLossyScale() const;
    /// Sets world position and rotation together.
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;

    /// Local point to world.
    Vec3 TransformPoint(const Vec3& local) const;
    /// World point to local.
    Vec3 InverseTransformPoint(const Vec3& world) const;
    /// Local direction to world (rotation only).
    Vec3 TransformDirection(const Vec3& local) const;
    /// World direction to local (rotation only).
    Vec3 InverseTransformDirection(const Vec3& world) const;
    Mat4 GetLocalToWorldMatrix() const;

    /// Moves by `delta`, in world axes or (worldSpace false) in this object's own axes.
    void Translate(const Vec3& delta, bool worldSpace = false);
    /// Turns by Euler degrees about local axes, or world axes when worldSpace.
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    /// Turns by `degrees` about `axis`, in local or world axes.
    void Rotate(const Vec3& axis, float degrees, bool worldSpace);
    /// Turns +Z towards a world point.
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0.0f, 1.0f, 0.0f));

    // -- Hierarchy. --
    Transform* GetParent() const { return m_parent; }
    /// Re-parents (nullptr: to the scene root). worldPositionStays keeps the world pose.
    /// A parent in another scene moves the object into that scene. Refuses cycles.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    /// The i-th child; nullptr when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& GetChildren() const { return m_children; }
    /// A descendant by path of names ("Panel/Button"); nullptr when none. Inactive ones included.
    Transform* Find(std::string_view path) const;
    Transform* GetRoot();
    /// True when this is `other` or below it.
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();

  private:
    friend class Engine;
    friend class GameObject;
    friend class Scene;

    /// The world pose derived from the local one and the parent's.
    struct WorldPose
    {
        Mat4 localToWorld;
        Quat rotation;
        Vec3 lossyScale;
    };

    /// Marks this transform and everything below it for a rebuild of the world pose.
    void MarkWorldDirty();
    const WorldPose& World() const;
    /// World to local, built apart from the pose because few callers need it. A zero scale axis maps to zero.
    const Mat4& WorldToLocal() const;

    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation = QuatIdentity();
    Vec3 m_localScale{1.0f};
    // Invariant, for each of the two caches: a clean transform has a clean parent, so a dirty one has only
    // dirty descendants and MarkWorldDirty can stop where it meets one dirty in both.
    mutable WorldPose m_world;
    // Both start dirty: they are built on first read, so a new transform costs nothing to set up.
    mutable Mat4 m_worldToLocal;
    mutable bool m_worldDirty = true;
    mutable bool m_inverseDirty = true;
};

} // namespace sf::core
