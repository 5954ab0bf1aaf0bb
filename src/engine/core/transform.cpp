#include "engine/core/transform.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace sf::core
{

void Transform::SetLocalRotation(const Quat& q)
{
    m_localRotation = glm::normalize(q);
}

Vec3 Transform::GetLocalEulerAngles() const
{
    return ToEuler(m_localRotation);
}

void Transform::SetLocalEulerAngles(const Vec3& degrees)
{
    m_localRotation = Euler(degrees);
}

Vec3 Transform::GetPosition() const
{
    return m_parent != nullptr ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const Vec3& p)
{
    m_localPosition = m_parent != nullptr ? m_parent->InverseTransformPoint(p) : p;
}

Quat Transform::GetRotation() const
{
    return m_parent != nullptr ? m_parent->GetRotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(const Quat& q)
{
    const Quat world = glm::normalize(q);
    m_localRotation = m_parent != nullptr ? glm::normalize(glm::inverse(m_parent->GetRotation()) * world) : world;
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
    return m_parent != nullptr ? m_parent->GetLossyScale() * m_localScale : m_localScale;
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q)
{
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::Forward() const
{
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
    const Vec3 inParent = m_localPosition + m_localRotation * (m_localScale * local);
    return m_parent != nullptr ? m_parent->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const
{
    const Vec3 inParent = m_parent != nullptr ? m_parent->InverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(m_localRotation) * (inParent - m_localPosition);
    // A zero scale axis has no inverse; keep that axis at zero rather than dividing by it.
    return Vec3(m_localScale.x != 0.0f ? unrotated.x / m_localScale.x : 0.0f,
                m_localScale.y != 0.0f ? unrotated.y / m_localScale.y : 0.0f,
                m_localScale.z != 0.0f ? unrotated.z / m_localScale.z : 0.0f);
}

Vec3 Transform::TransformDirection(const Vec3& local) const
{
    return GetRotation() * local;
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const
{
    return glm::inverse(GetRotation()) * world;
}

Mat4 Transform::GetLocalToWorldMatrix() const
{
    Mat4 local = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                 glm::scale(Mat4(1.0f), m_localScale);
    return m_parent != nullptr ? m_parent->GetLocalToWorldMatrix() * local : local;
}

void Transform::Translate(const Vec3& delta, bool worldSpace)
{
    SetPosition(GetPosition() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace)
{
    const Quat turn = Euler(eulerDegrees);
    if (worldSpace)
    {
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
    if (glm::dot(direction, direction) > 1e-12f)
    {
        SetRotation(LookRotation(direction, worldUp));
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == m_parent || parent == this || (parent != nullptr && parent->IsChildOf(*this)))
    {
        return;
    }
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

    if (worldPositionStays)
    {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vec3 parentScale = parent != nullptr ? parent->GetLossyScale() : Vec3(1.0f);
        m_localScale = Vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                            parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                            parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z);
    }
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
    if (m_parent == nullptr)
    {
        return;
    }
    auto& siblings = m_parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    const auto clamped = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(clamped), this);
}

void Transform::SetAsLastSibling()
{
    SetSiblingIndex(1 << 30);
}

}  // namespace sf::core
