#include "engine/physics/collider.h"

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace sf::physics
{

SF_DEFINE_CLASS(Collider)

void Collider::Describe(Builder& /*c*/) {}

void Collider::SetTrigger(bool isTrigger)
{
    if (m_isTrigger != isTrigger)
    {
        m_isTrigger = isTrigger;
        // A trigger is never a shape of a rigid body: it may move between the two forms.
        Reattach();
    }
}

void Collider::SetCenter(const Vec3& center)
{
    m_center = center;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material)
{
    m_material = material;
    if (m_system == nullptr)
    {
        return;
    }
    if (m_isPart)
    {
        m_carrier->RebuildBody();
    }
    else
    {
        m_system->GetWorld().SetMaterial(m_ownBody, material);
    }
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    // In the world the carrier is known (and contact dispatch asks for it every event); outside, look it up.
    return m_system != nullptr ? m_carrier : GetGameObject().GetComponentInParent<Rigidbody>();
}

BodyHandle Collider::GetBody() const
{
    return m_isPart ? m_carrier->GetBody() : m_ownBody;
}

ShapeDesc Collider::BuildShape(const core::Transform& frame) const
{
    const core::Transform& own = GetTransform();
    ShapeDesc shape = LocalShape(glm::abs(own.GetLossyScale()));
    // Place the shape in the frame's rotation-only space: sizes already carry the scale.
    const Quat frameInverse = glm::inverse(frame.GetRotation());
    shape.center = core::Rotate(frameInverse, own.TransformPoint(m_center) - frame.GetPosition());
    shape.rotation = frameInverse * own.GetRotation();
    shape.userData = detail::ToShapeUserData(m_id);
    return shape;
}

void Collider::ShapeChanged()
{
    if (m_system == nullptr)
    {
        return;
    }
    if (m_isPart)
    {
        m_carrier->RebuildBody();
        return;
    }
    if (!m_ownBody)
    {
        Attach(); // it had nothing to build before
        return;
    }
    const ShapeDesc shape = BuildShape(GetTransform());
    m_system->GetWorld().SetShapes(m_ownBody, {&shape, 1});
}

bool Collider::CanBePartOf(const Rigidbody& body) const
{
    return !m_isTrigger && (CanBeDynamic() || body.IsKinematic());
}

void Collider::OnEnable()
{
    m_system = GetPhysics(GetEngine());
    if (m_system == nullptr)
    {
        Log(LogLevel::Warning, "physics.no-system",
            "collider on \"{}\" has no physics: add a PhysicsSystem to the engine before building scenes",
            GetGameObject().GetName());
        return;
    }
    m_system->m_engine = &GetEngine();
    m_id = m_system->m_colliderIds.Create(core::Ref<Collider>(this));
    Attach();
}

void Collider::OnDisable()
{
    if (m_system == nullptr)
    {
        return;
    }
    Detach();
    m_system->m_colliderIds.Destroy(m_id);
    m_id = {};
    m_system = nullptr;
}

void Collider::Attach()
{
    Rigidbody* carrier = GetGameObject().GetComponentInParent<Rigidbody>();
    m_carrier = carrier != nullptr && carrier->m_system != nullptr ? carrier : nullptr;
    m_isPart = m_carrier != nullptr && CanBePartOf(*m_carrier);
    if (!HasShape())
    {
        m_isPart = false;
        return;
    }
    if (m_isPart)
    {
        m_carrier->RebuildBody();
        return;
    }
    const core::Transform& transform = GetTransform();
    const ShapeDesc shape = BuildShape(transform);
    m_lastPosition = transform.GetPosition();
    m_lastRotation = transform.GetRotation();
    m_lastLayer = GetGameObject().GetLayer();
    // A rigid body's trigger (or mesh) follows it as a kinematic body; anything else stands still.
    m_ownBody = m_system->GetWorld().CreateBody({
        .type = m_carrier != nullptr ? BodyType::Kinematic : BodyType::Static,
        .position = m_lastPosition,
        .rotation = m_lastRotation,
        .shapes = {&shape, 1},
        .useGravity = false,
        .isTrigger = m_isTrigger,
        .layer = static_cast<uint32_t>(m_lastLayer),
        .material = m_material,
    });
    if (m_ownBody)
    {
        m_system->Register(*this);
    }
}

void Collider::Detach()
{
    if (m_isPart)
    {
        m_isPart = false;
        Rigidbody* carrier = m_carrier;
        m_carrier = nullptr;
        carrier->RebuildBody();
        return;
    }
    m_carrier = nullptr;
    if (m_ownBody)
    {
        m_system->Unregister(*this);
        // Sends the exits of its contacts while this collider still stands.
        m_system->GetWorld().DestroyBody(m_ownBody);
        m_ownBody = {};
    }
}

void Collider::Reattach()
{
    if (m_system != nullptr)
    {
        Detach();
        Attach();
    }
}

} // namespace sf::physics
