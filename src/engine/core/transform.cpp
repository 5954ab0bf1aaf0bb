/*
 * Places the nodes of a parent and child tree in world space by combining local position, rotation
 * and scale along the parent chain. Local setters store their value and mark the cached world pose
 * and its inverse stale for the node and its descendants; the caches are rebuilt on demand,
 * parents first. World-space setters convert the wanted value into the parent's space and then go
 * through the local ones. Changing the parent also updates the scene's root list or the parent's
 * child list, and code that alters a local value or the parent link must mark the caches stale.
 */
#include "engine/core/transform.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace sf::core
{

void Transform::SetLocalPosition(const Vec3& p)
{
    m_localPosition = p;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const Quat& q)
{
    // Keeps the stored rotation at unit length, so that rotating a vector does not also scale it
    // and errors from repeated turns do not build up.
    m_localRotation = glm::normalize(q);
    MarkWorldDirty();
}

void Transform::SetLocalScale(const Vec3& s)
{
    m_localScale = s;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty()
{
    // Stopping here is sound because rebuilding a cache first rebuilds the same cache in the
    // parent: if both are stale in this node, no descendant can have a fresh one. Testing one flag
    // would not do, since a child may have a fresh pose while the inverses are still stale.
    if (m_worldDirty && m_inverseDirty)
    {
        return;
    }
    m_worldDirty = true;
    m_inverseDirty = true;
    for (Transform* child : m_children)
    {
        child->MarkWorldDirty();
    }
}

const Transform::WorldPose& Transform::World() const
{
    if (!m_worldDirty)
    {
        return m_world;
    }
    // Read right to left: a point is scaled, then rotated, then moved.
    const Mat4 localToParent = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                               glm::scale(Mat4(1.0f), m_localScale);
    if (m_parent != nullptr)
    {
        const WorldPose& parent = m_parent->World();
        // The scale is a plain product per axis, so 2 over 3 gives 6 even when the child is
        // rotated against its parent. Any skew that this causes shows up in the matrix only.
        m_world = {parent.localToWorld * localToParent, parent.rotation * m_localRotation,
                   parent.lossyScale * m_localScale};
    }
    else
    {
        m_world = {localToParent, m_localRotation, m_localScale};
    }
    m_worldDirty = false;
    return m_world;
}

const Mat4& Transform::WorldToLocal() const
{
    if (!m_inverseDirty)
    {
        return m_worldToLocal;
    }
    // An axis scaled to 0 has no inverse. Using 0 maps its points to 0 instead of spreading
    // infinities and NaNs to everything computed from the matrix.
    const auto inverseAxis = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
    const Vec3 inverseScale(inverseAxis(m_localScale.x), inverseAxis(m_localScale.y), inverseAxis(m_localScale.z));
    // The inverse applies the opposite steps in the opposite order: undo the move, then the
    // rotation, then the scale.
    const Mat4 parentToLocal = glm::scale(Mat4(1.0f), inverseScale) * glm::mat4_cast(glm::inverse(m_localRotation)) *
                               glm::translate(Mat4(1.0f), -m_localPosition);
    m_worldToLocal = m_parent != nullptr ? parentToLocal * m_parent->WorldToLocal() : parentToLocal;
    m_inverseDirty = false;
    return m_worldToLocal;
}

Vec3 Transform::GetLocalEulerAngles() const
{
    return ToEuler(m_localRotation);
}

void Transform::SetLocalEulerAngles(const Vec3& degrees)
{
    SetLocalRotation(Euler(degrees));
}

Vec3 Transform::GetPosition() const
{
    // A root's pose is its local one: physics reads and writes those every step, so they skip the cache.
    return m_parent != nullptr ? Vec3(World().localToWorld[3]) : m_localPosition;
}

void Transform::SetPosition(const Vec3& p)
{
    // The local position is the wanted point seen from the parent. Under an unrotated parent at x
    // = 10 with scale 2, world x = 14 is stored as (14 - 10) / 2 = 2.
    SetLocalPosition(m_parent != nullptr ? m_parent->InverseTransformPoint(p) : p);
}

Quat Transform::GetRotation() const
{
    return m_parent != nullptr ? World().rotation : m_localRotation;
}

void Transform::SetRotation(const Quat& q)
{
    const Quat world = glm::normalize(q);
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(m_parent != nullptr ? glm::inverse(m_parent->GetRotation()) * world : world);
}

Vec3 Transform::GetEulerAngles() const
{
    return ToEuler(GetRotation());
}

void Transform::SetEulerAngles(const Vec3& degrees)
{
    SetRotation(Euler(degrees));
}

Vec3 Transform::GetLossyScale() const
{
    return m_parent != nullptr ? World().lossyScale : m_localScale;
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q)
{
    // Both calls depend on the parent's pose only, so their order does not matter.
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::Forward() const
{
    // Local +Z is forward. Only the rotation is applied, so the result has unit length whatever
    // the scale.
    return GetRotation() * Vec3(0, 0, 1);
}

Vec3 Transform::Right() const
{
    return GetRotation() * Vec3(1, 0, 0);
}

Vec3 Transform::Up() const
{
    return GetRotation() * Vec3(0, 1, 0);
}

Vec3 Transform::TransformPoint(const Vec3& local) const
{
    return Vec3(World().localToWorld * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const
{
    if (m_parent != nullptr)
    {
        return Vec3(WorldToLocal() * Vec4(world, 1.0f));
    }
    // A root (the parent of most reparented objects) needs no matrix: undo its own pose.
    const Vec3 unrotated = glm::inverse(m_localRotation) * (world - m_localPosition);
    // Follows the zero-scale rule of WorldToLocal, so roots and children agree.
    return Vec3(m_localScale.x != 0.0f ? unrotated.x / m_localScale.x : 0.0f,
                m_localScale.y != 0.0f ? unrotated.y / m_localScale.y : 0.0f,
                m_localScale.z != 0.0f ? unrotated.z / m_localScale.z : 0.0f);
}

Vec3 Transform::TransformDirection(const Vec3& local) const
{
    // Ignores position and scale, unlike TransformPoint, so the length of the vector is kept.
    return GetRotation() * local;
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const
{
    return glm::inverse(GetRotation()) * world;
}

Mat4 Transform::GetLocalToWorldMatrix() const
{
    return World().localToWorld;
}

void Transform::Translate(const Vec3& delta, bool worldSpace)
{
    // A local delta is turned by this node's rotation but not scaled: (0, 0, 1) moves one world
    // unit even at scale 5.
    SetPosition(GetPosition() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace)
{
    const Quat turn = Euler(eulerDegrees);
    if (worldSpace)
    {
        // Multiplying on the left turns about the world axes; the local case multiplies on the
        // right to turn about the node's own axes.
        SetRotation(turn * GetRotation());
    }
    else
    {
        SetLocalRotation(m_localRotation * turn);
    }
}

void Transform::Rotate(const Vec3& axis, float degrees, bool worldSpace)
{
    const Quat turn = AngleAxis(degrees, axis);
    if (worldSpace)
    {
        SetRotation(turn * GetRotation());
    }
    else
    {
        SetLocalRotation(m_localRotation * turn);
    }
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp)
{
    const Vec3 direction = worldTarget - GetPosition();
    // Compares the squared length, so a target within about 1e-6 units gives no usable direction
    // and the rotation stays.
    if (glm::dot(direction, direction) > 1e-12f)
    {
        SetRotation(LookRotation(direction, worldUp));
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    // Taking itself or a descendant as parent would close a loop, and the walks up the parent
    // chain would never end.
    if (parent == m_parent || parent == this || (parent != nullptr && parent->IsChildOf(*this)))
    {
        return;
    }
    // Must be read before the parent link changes, because these getters go through it.
    const Vec3 worldPosition = GetPosition();
    const Quat worldRotation = GetRotation();
    const Vec3 worldScale = GetLossyScale();

    GameObject& owner = *m_owner;
    Scene& fromScene = owner.GetScene();
    if (m_parent != nullptr)
    {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    else
    {
        fromScene.RemoveRoot(owner);
    }

    m_parent = parent;
    // A node detached from its parent becomes a root of the scene it is already in.
    Scene& toScene = parent != nullptr ? parent->GetGameObject().GetScene() : fromScene;
    if (&toScene != &fromScene)
    {
        fromScene.TransferSubtree(owner, toScene);
    }
    if (parent != nullptr)
    {
        parent->m_children.push_back(this);
    }
    else
    {
        toScene.AddRoot(owner);
    }
    // Needed even when the local values stay the same, since the cached pose still refers to the
    // old parent.
    MarkWorldDirty();

    if (worldPositionStays)
    {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // Picks the local scale that multiplies back to the old one: 6 under a parent of 2 becomes
        // 3. On an axis where the parent has 0 no value can do that, so the world scale is stored
        // as it is.
        const Vec3 parentScale = parent != nullptr ? parent->GetLossyScale() : Vec3(1.0f);
        SetLocalScale(Vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                           parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z));
    }
    // Comes last so that the parent links, scene and pose are final when activation is refreshed.
    owner.GetEngine().RefreshActivation(owner);
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
    {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

// Matches one path part per level, starting at the direct children. Siblings may share a name: for
// "Arm/Hand" with two children called Arm, the second is searched when the first has no Hand.
Transform* Transform::Find(std::string_view path) const
{
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : m_children)
    {
        if (child->GetGameObject().GetName() != head)
        {
            continue;
        }
        if (slash == std::string_view::npos)
        {
            return child;
        }
        if (Transform* found = child->Find(path.substr(slash + 1)))
        {
            return found;
        }
    }
    return nullptr;
}

Transform* Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_parent != nullptr)
    {
        t = t->m_parent;
    }
    return t;
}

// A node counts as a child of itself, because the walk starts at this node.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_parent)
    {
        if (t == &other)
        {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const
{
    if (m_parent == nullptr)
    {
        const auto& roots = m_owner->GetScene().GetRootObjects();
        return static_cast<int>(std::find(roots.begin(), roots.end(), m_owner) - roots.begin());
    }
    const auto& siblings = m_parent->m_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    // Roots are ordered by the scene's list, so this call leaves them alone.
    if (m_parent == nullptr)
    {
        return;
    }
    auto& siblings = m_parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The node has already been taken out, so the index is its final place and the size is a valid
    // one. For A, B, C, moving A to 2 leaves B, C and inserts at the end, giving B, C, A.
    const auto clamped = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(clamped), this);
}

void Transform::SetAsLastSibling()
{
    // Any index past the end is clamped to the last place.
    SetSiblingIndex(1 << 30);
}

} // namespace sf::core
