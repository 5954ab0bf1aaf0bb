/*
 * Turns shape descriptions into Bullet collision shapes stored in a Body. ShapesValid checks a
 * list against the body type, and BuildShapes then makes either one root shape or a compound of
 * several. Bullet keeps plain pointers to compound children and mesh buffers, so the Body holds
 * these in parts and meshes for as long as root uses them.
 */
#include "engine/physics/internal/shapes.h"

#include <algorithm>
#include <cmath>

namespace sf::physics::detail
{

namespace
{

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& desc, Body& body)
{
    switch (desc.type)
    {
    case ShapeType::Box:
        return std::make_unique<btBoxShape>(ToBt(glm::abs(desc.halfExtents)));
    case ShapeType::Sphere:
        return std::make_unique<btSphereShape>(std::abs(desc.radius));
    case ShapeType::Capsule:
    {
        const float radius = std::abs(desc.radius);
        // Bullet wants the distance between the cap centres, not the full height. Height 2 with
        // radius 0.5 gives 1; height 0.8 with radius 0.5 would give -0.2, so it becomes 0 and the
        // capsule is a sphere.
        const float cylinder = std::max(0.0f, std::abs(desc.height) - 2.0f * radius);
        if (desc.axis == 0)
        {
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        }
        if (desc.axis == 2)
        {
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        }
        return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    case ShapeType::Mesh:
    {
        auto mesh = std::make_unique<MeshData>();
        // The data is copied because Bullet reads vertices and indices in place, long after desc
        // may be gone.
        mesh->indices.reserve(desc.indices.size());
        for (const uint32_t index : desc.indices)
        {
            mesh->indices.push_back(static_cast<int>(index));
        }
        mesh->vertices.reserve(desc.vertices.size() * 3);
        for (const Vec3& vertex : desc.vertices)
        {
            mesh->vertices.insert(mesh->vertices.end(), {vertex.x, vertex.y, vertex.z});
        }
        mesh->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(desc.vertices.size()), mesh->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
        // Moving the pointer leaves the MeshData where it is, so the addresses Bullet took stay
        // valid.
        body.meshes.push_back(std::move(mesh));
        return shape;
    }
    }
    return nullptr;
}

} // namespace

bool ShapesValid(std::span<const ShapeDesc> shapes, BodyType type)
{
    if (shapes.empty())
    {
        return false;
    }
    for (const ShapeDesc& shape : shapes)
    {
        // A mesh needs whole triangles and indices within the vertex list: 7 indices fail, and so
        // does index 8 with 8 vertices, which would read past the end.
        if (shape.type == ShapeType::Mesh &&
            (type == BodyType::Dynamic || shape.indices.size() < 3 || shape.indices.size() % 3 != 0 ||
             std::any_of(shape.indices.begin(), shape.indices.end(),
                         [&](uint32_t i) { return i >= shape.vertices.size(); })))
        {
            return false;
        }
    }
    return true;
}

void BuildShapes(Body& body, std::span<const ShapeDesc> shapes)
{
    body.parts.clear();
    body.meshes.clear();
    body.shapeUserData.clear();
    // A Bullet shape sits at its own origin, so any offset or turn needs a compound. The
    // comparison is exact: a centre of (0, 0.001, 0) already takes that way.
    const bool placed =
        shapes.size() == 1 && shapes[0].center == Vec3(0.0f) && shapes[0].rotation == core::QuatIdentity();
    body.isCompound = !placed;
    if (placed)
    {
        body.root = MakeShape(shapes[0], body);
        body.shapeUserData.push_back(shapes[0].userData);
        return;
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
    for (const ShapeDesc& desc : shapes)
    {
        body.parts.push_back(MakeShape(desc, body));
        compound->addChildShape(btTransform(ToBt(desc.rotation), ToBt(desc.center)), body.parts.back().get());
        // Added in child order, so child i has its user data at index i.
        body.shapeUserData.push_back(desc.userData);
    }
    body.root = std::move(compound);
}

} // namespace sf::physics::detail
