/*
 * Builds class tables by calling StaticClass on each listed player script and platform component.
 * The results are discarded, because the calls are made for the tables they leave behind.
 */
#include "player/player_classes.h"

#include "platform/minimap.h"
#include "platform/orbit_camera.h"
#include "platform/vehicle_controller.h"
#include "platform/virtual_joystick.h"
#include "player/animation_controller.h"
#include "player/form_material.h"
#include "player/joy_stick_handler.h"
#include "player/robo_transform_controler_kr41.h"
#include "player/robot_material.h"
#include "player/smooth_follow.h"
#include "player/thrust_controllers.h"
#include "player/tranformationplayer.h"

namespace sf::player
{

// Delayed calls depend on these tables: the transformation controller passes Invoke a string such
// as "off_heliplanetext", which is matched with an operation its Describe registered. A class that
// must be reachable by name before its first object exists needs its own line here.
void RegisterPlayerClasses()
{
    (void)RoboTransformControler_KR41::StaticClass();
    (void)SmoothFollow::StaticClass();
    (void)Tranformationplayer::StaticClass();
    (void)JoyStickHandler::StaticClass();
    (void)AnimationController::StaticClass();
    (void)Roboflycontroler::StaticClass();
    (void)Carflycontroler::StaticClass();
    (void)BikeflyContrloler::StaticClass();
    (void)PlaneControler::StaticClass();
    (void)Helicoptercontroler::StaticClass();
    (void)BikeMaterial::StaticClass();
    (void)SnakeMaterial::StaticClass();
    (void)RobotMaterial::StaticClass();
    (void)Transformback_Tire::StaticClass();
    (void)platform::VirtualJoystick::StaticClass();
    (void)platform::VehicleController::StaticClass();
    (void)platform::Minimap::StaticClass();
    (void)platform::OrbitCamera::StaticClass();
    (void)platform::BikeChaseCamera::StaticClass();
}

} // namespace sf::player
