/*
 * Exposes by name the static flags that the header's template polls each frame. Because the flags
 * belong to the class, the Start of a late instance also clears thrust that was already on for the
 * others.
 */
#include "player/thrust_controllers.h"

namespace sf::player
{

SF_DEFINE_CLASS(Roboflycontroler)
SF_DEFINE_CLASS(Carflycontroler)
SF_DEFINE_CLASS(BikeflyContrloler)
SF_DEFINE_CLASS(PlaneControler)
SF_DEFINE_CLASS(Helicoptercontroler)

void Roboflycontroler::Describe(Builder& c)
{
    c.Static("car_trans_check", &Roboflycontroler::car_trans_check);
    c.Static("car_trans_up_check", &Roboflycontroler::car_trans_up_check);
}

void Carflycontroler::Describe(Builder& c)
{
    // Named like the robot's flag but a separate variable, so setting it pushes only objects with
    // this script.
    c.Static("car_trans_check", &Carflycontroler::car_trans_check);
    c.Static("car_trans_up_check", &Carflycontroler::car_trans_up_check);
}

void BikeflyContrloler::Describe(Builder& c)
{
    c.Static("bike_trans_check", &BikeflyContrloler::bike_trans_check);
    c.Static("bike_trans_up_check", &BikeflyContrloler::bike_trans_up_check);
}

void PlaneControler::Describe(Builder& c)
{
    c.Static("plane_trans_check", &PlaneControler::plane_trans_check);
    c.Static("plane_trans_up_check", &PlaneControler::plane_trans_up_check);
}

void Helicoptercontroler::Describe(Builder& c)
{
    c.Static("heli_trans_check", &Helicoptercontroler::heli_trans_check);
    c.Static("heli_trans_up_check", &Helicoptercontroler::heli_trans_up_check);
}

} // namespace sf::player
