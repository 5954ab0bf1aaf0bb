#pragma once
// A headless physics world for tests: a ground box, a contact recorder and fixed steps.

#include "engine/physics/physics_world.h"

#include <functional>
#include <vector>

namespace sf::physics::test
{

constexpr float kDt = 0.02f;

// Records every contact event (points copied) with the step it came in.
struct EventRecorder final : ContactListener
{
    struct Entry
    {
        int step;
        ContactEvent event;
        std::vector<ContactPoint> points;
    };

    void OnContact(const ContactEvent& event) override
    {
        entries.push_back({step, event, {event.points.begin(), event.points.end()}});
        if (onEvent)
        {
            onEvent(event);
        }
    }

    int Count(ContactPhase phase) const
    {
        int count = 0;
        for (const Entry& entry : entries)
        {
            count += entry.event.phase == phase ? 1 : 0;
        }
        return count;
    }

    const Entry* First(ContactPhase phase) const
    {
        for (const Entry& entry : entries)
        {
            if (entry.event.phase == phase)
            {
                return &entry;
            }
        }
        return nullptr;
    }

    int step = 0;
    std::vector<Entry> entries;
    std::function<void(const ContactEvent&)> onEvent;
};

// A headless world with a ground box (top face at y = 0) and a recorder, stepped at a fixed dt.
class SimContext
{
  public:
    explicit SimContext(const WorldDesc& desc = {}) : world(desc)
    {
        world.SetContactListener(&recorder);
        const ShapeDesc groundShape{.type = ShapeType::Box, .halfExtents = Vec3(50.0f, 0.5f, 50.0f)};
        ground = world.CreateBody(
            {.type = BodyType::Static, .position = Vec3(0.0f, -0.5f, 0.0f), .shapes = {&groundShape, 1}});
    }

    BodyHandle Sphere(const Vec3& position, float radius, BodyDesc desc = {})
    {
        const ShapeDesc shape{.type = ShapeType::Sphere, .radius = radius};
        desc.position = position;
        desc.shapes = {&shape, 1};
        return world.CreateBody(desc);
    }

    BodyHandle Box(const Vec3& position, const Vec3& halfExtents, BodyDesc desc = {})
    {
        const ShapeDesc shape{.type = ShapeType::Box, .halfExtents = halfExtents};
        desc.position = position;
        desc.shapes = {&shape, 1};
        return world.CreateBody(desc);
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            ++recorder.step;
            world.Step(kDt);
        }
    }

    PhysicsWorld world;
    EventRecorder recorder;
    BodyHandle ground;
};

} // namespace sf::physics::test
