/*
 * Moves the bullet by game time but ages it by real time, so a slowed game shortens its flight. At
 * normal speed it covers about 1.6 units (0.8 x 2) before it is destroyed.
 */
#include "weapons/bullet.h"

#include "engine/core/clock.h"
#include "engine/core/game_object.h"

namespace sf::weapons
{
namespace
{

constexpr float kLifeSeconds = 2.0f;
constexpr float kSpeed = 0.8f;

} // namespace

SF_DEFINE_CLASS(Bullet)

void Bullet::Describe(Builder& c)
{
    c.Field("startTime", &Bullet::startTime);
}

void Bullet::Start()
{
    startTime = Time().realtimeSinceStartup;
}

void Bullet::Update()
{
    if (Time().realtimeSinceStartup - startTime >= kLifeSeconds)
    {
        Destroy(GetGameObject());
        return;
    }
    GetTransform().Translate(core::Vec3(0.0f, 0.0f, kSpeed * Time().deltaTime));
}

} // namespace sf::weapons
