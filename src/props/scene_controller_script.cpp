/*
 * Hands the demonstration over from the camera's flight to the creature by polling. Awake looks up
 * the camera's path follower once, and Update waits for it to report its end. The phase is only
 * read here, so the handover repeats until something else changes it.
 */
#include "props/scene_controller_script.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"
#include "props/spline_interpolator.h"

namespace sf::props
{
namespace
{

// The creature, the dummies and the door all carry lights of their own.
constexpr int kDemonstrationPixelLights = 20;

} // namespace

SF_DEFINE_CLASS(SceneControllerScript)

void SceneControllerScript::Describe(Builder& c)
{
    c.Field("currentSceneState", &SceneControllerScript::currentSceneState);
}

void SceneControllerScript::Awake()
{
    if (auto* render = GetEngine().GetSubsystem<render::RenderSystem>())
    {
        render->SetPixelLightCount(kDemonstrationPixelLights);
    }
    if (core::GameObject* camera = FindWithTag("MainCamera"))
    {
        CameraSplineInterpolator = camera->GetComponent<SplineInterpolator>();
    }
}

void SceneControllerScript::Update()
{
    // The state is compared as text, so it must match the string GetState returns. A follower
    // still in "Reset" fails the test too.
    if (currentSceneState != SceneState::CameraMoveAround || !CameraSplineInterpolator ||
        CameraSplineInterpolator->GetState() != "Stopped")
    {
        return;
    }
    core::GameObject* creature = Find("Tyrannosaurus");
    if (creature != nullptr)
    {
        // As a child of the creature, the camera travels along with it.
        CameraSplineInterpolator->GetTransform().SetParent(&creature->GetTransform());
        if (auto* animator = creature->GetComponent<anim::Animator>())
        {
            animator->SetBool("isMotion", true);
        }
    }
    if (core::GameObject* door = Find("Door"))
    {
        (void)door->SendMessage("Motion");
    }
}

} // namespace sf::props
