#pragma once
// The thrust scripts of the five forms: each class has a forward and an up flag shared by all its instances, and
// every instance pushes its own object by the class's fixed amounts each frame (not scaled by frame time) while a
// flag is set, in the object's own axes. Each script clears its class's flags when it starts, so a scene begins
// with thrust off; the transformation controller's switch-off operations clear them too. Nothing in the game sets
// a flag: they are the designer's hook for scripted pushes. Main thread only; metres per frame.

#include "engine/core/game_object.h"
#include "engine/core/script.h"

namespace sf::player
{

/// The shared per-frame push; `Flags` holds the class's two statics and the two amounts.
template <typename Flags> class ThrustScript : public core::Script
{
  protected:
    void Start() override
    {
        Flags::ForwardFlag() = false;
        Flags::UpFlag() = false;
    }
    void Update() override
    {
        core::Transform& transform = GetGameObject().GetTransform();
        if (Flags::ForwardFlag())
        {
            transform.Translate(core::Vec3(0.0f, 0.0f, Flags::kForwardPerFrame), false);
        }
        if (Flags::UpFlag())
        {
            transform.Translate(core::Vec3(0.0f, Flags::kUpPerFrame, 0.0f), false);
        }
    }
};

/// Thrust of the walking robot.
class Roboflycontroler final : public ThrustScript<Roboflycontroler>
{
    SF_CLASS(Roboflycontroler, core::Script)

  public:
    static inline bool car_trans_check = false;
    static inline bool car_trans_up_check = false;
    static constexpr float kForwardPerFrame = 0.001f;
    static constexpr float kUpPerFrame = 0.2f;
    static bool& ForwardFlag() { return car_trans_check; }
    static bool& UpFlag() { return car_trans_up_check; }
};

/// Thrust of the road vehicle.
class Carflycontroler final : public ThrustScript<Carflycontroler>
{
    SF_CLASS(Carflycontroler, core::Script)

  public:
    static inline bool car_trans_check = false;
    static inline bool car_trans_up_check = false;
    static constexpr float kForwardPerFrame = 0.8f;
    static constexpr float kUpPerFrame = 0.2f;
    static bool& ForwardFlag() { return car_trans_check; }
    static bool& UpFlag() { return car_trans_up_check; }
};

/// Thrust of the bike.
class BikeflyContrloler final : public ThrustScript<BikeflyContrloler>
{
    SF_CLASS(BikeflyContrloler, core::Script)

  public:
    static inline bool bike_trans_check = false;
    static inline bool bike_trans_up_check = false;
    static constexpr float kForwardPerFrame = 0.7f;
    static constexpr float kUpPerFrame = 0.3f;
    static bool& ForwardFlag() { return bike_trans_check; }
    static bool& UpFlag() { return bike_trans_up_check; }
};

/// Thrust of the plane.
class PlaneControler final : public ThrustScript<PlaneControler>
{
    SF_CLASS(PlaneControler, core::Script)

  public:
    static inline bool plane_trans_check = false;
    static inline bool plane_trans_up_check = false;
    static constexpr float kForwardPerFrame = 1.0f;
    static constexpr float kUpPerFrame = 0.2f;
    static bool& ForwardFlag() { return plane_trans_check; }
    static bool& UpFlag() { return plane_trans_up_check; }
};

/// Thrust of the helicopter.
class Helicoptercontroler final : public ThrustScript<Helicoptercontroler>
{
    SF_CLASS(Helicoptercontroler, core::Script)

  public:
    static inline bool heli_trans_check = false;
    static inline bool heli_trans_up_check = false;
    static constexpr float kForwardPerFrame = 0.7f;
    static constexpr float kUpPerFrame = 0.2f;
    static bool& ForwardFlag() { return heli_trans_check; }
    static bool& UpFlag() { return heli_trans_up_check; }
};

} // namespace sf::player
