/*
 * Collects the colliders of a scene that stay put and turns them into world-space solids and
 * triangles. GatherStaticGeometry filters objects by layer and agent, then colliders by state, and
 * passes each remaining shape to AddShape. AddShape combines the body's pose with the shape's own
 * offset and appends the matching primitive to the same NavGeometry.
 */
#include "engine/nav/static_geometry.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace sf::nav
{

NavGeometry GatherStaticGeometry(const core::Scene& scene, std::uint32_t layerMask)
{
    NavGeometry geometry;
    // An object on layer 3 is tested against bit 1 << 3 = 8, so a mask of 0xFFFFFFF7 leaves it
    // out.
    scene.ForEachObject(
        [&geometry, layerMask](core::GameObject& object)
        {
            // An agent's own collider walks with it: as an obstacle it would cut the mesh away under its feet.
            if ((layerMask & (1U << static_cast<unsigned>(object.GetLayer()))) == 0 ||
                object.GetComponentInParent<NavMeshAgent>() != nullptr)
            {
                // The same value as at the end of the callback: the walk goes on from a skipped
                // object just as from a gathered one.
                return true;
            }
            for (const physics::Collider* collider : object.GetComponents<physics::Collider>())
            {
                // Triggers block nothing, and a collider that a Rigidbody carries can move away.
                if (!collider->IsActiveAndEnabled() || collider->IsTrigger() ||
                    collider->GetAttachedRigidbody() != nullptr)
                {
                    continue;
                }
                // Only position and rotation go along, because the shape's sizes are already
                // scaled; a scaled matrix would apply the scale twice.
                const core::Transform& transform = object.GetTransform();
                AddShape(geometry, collider->BuildShape(transform), transform.GetPosition(), transform.GetRotation());
            }
            return true;
        },
        false);
    return geometry;
}

void AddShape(NavGeometry& geometry, const physics::ShapeDesc& shape, const core::Vec3& position,
              const core::Quat& rotation)
{
    // Read right to left: a shape point is turned and offset within the body, then turned and
    // moved with the body.
    const core::Mat4 bodyToWorld = glm::translate(core::Mat4(1.0f), position) * glm::mat4_cast(rotation);
    const core::Mat4 shapeToWorld = glm::translate(bodyToWorld, shape.center) * glm::mat4_cast(shape.rotation);
    const core::Vec3 origin(shapeToWorld * core::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    switch (shape.type)
    {
    case physics::ShapeType::Box:
        // The box is centred on zero because shapeToWorld already contains shape.center.
        geometry.AddBox(shapeToWorld, core::Vec3(0.0f), shape.halfExtents);
        break;
    case physics::ShapeType::Sphere:
        geometry.AddSphere(origin, shape.radius);
        break;
    case physics::ShapeType::Capsule:
    {
        // The height includes both caps; the inner segment is what is left between the cap centres.
        core::Vec3 axis(0.0f);
        // Height 2 and radius 0.5 put the cap centres at ±0.5. A height below the diameter gives
        // 0, so both ends meet and the capsule becomes a sphere. The clamp keeps the index within
        // the vector.
        axis[std::clamp(shape.axis, 0, 2)] = std::max(0.0f, shape.height * 0.5f - shape.radius);
        const core::Vec3 end0(shapeToWorld * core::Vec4(-axis, 1.0f));
        const core::Vec3 end1(shapeToWorld * core::Vec4(axis, 1.0f));
        geometry.AddCapsule(end0, end1, shape.radius);
        break;
    }
    case physics::ShapeType::Mesh:
        geometry.AddTriangles(shapeToWorld, shape.vertices, shape.indices);
        break;
    }
}

} // namespace sf::nav
