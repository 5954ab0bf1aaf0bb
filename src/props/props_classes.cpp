/*
 * Calls StaticClass on each concrete prop script and discards the result, since only the building
 * of the tables is wanted.
 */
#include "props/props_classes.h"

#include "props/animals_handler.h"
#include "props/demo_trigger.h"
#include "props/door_script.h"
#include "props/dummy_controller.h"
#include "props/patients_handler.h"
#include "props/rotation.h"
#include "props/scene_controller_script.h"
#include "props/skyboxrotation.h"
#include "props/spline_interpolator.h"
#include "props/spline_node.h"
#include "props/takingvalues.h"
#include "props/tyrannosaurus_controller.h"

namespace sf::props
{

// A script absent from this list is not registered by this call. The abstract LevelPropPicker has
// no line of its own; its handlers do.
void RegisterPropsClasses()
{
    (void)Animals_Handler::StaticClass();
    (void)Patients_Handler::StaticClass();
    (void)rotation::StaticClass();
    (void)skyboxrotation::StaticClass();
    (void)SceneControllerScript::StaticClass();
    (void)TyrannosaurusController::StaticClass();
    (void)DoorScript::StaticClass();
    (void)DummyController::StaticClass();
    (void)DemoTrigger::StaticClass();
    (void)SplineInterpolator::StaticClass();
    (void)SplineNodeProperties::StaticClass();
    (void)Takingvalues::StaticClass();
}

} // namespace sf::props
