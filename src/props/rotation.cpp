/*
 * Adds a small turn every frame: at speed 50, a frame of 0.02 seconds adds 1 degree.
 */
#include "props/rotation.h"

#include "engine/core/clock.h"
#include "engine/core/transform.h"

namespace sf::props
{

SF_DEFINE_CLASS(rotation)

void rotation::Describe(Builder& c)
{
    c.Field("speed", &rotation::speed);
}

void rotation::Update()
{
    GetTransform().Rotate(core::Vec3(1.0f, 0.0f, 0.0f), Time().deltaTime * static_cast<float>(speed), false);
}

} // namespace sf::props
