#include "frontend/camera_controller.h"

#include "engine/core/assert.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/preference_store.h"
#include "engine/ui/slider.h"
#include "frontend/screen_services.h"
#include "platform/advert_service.h"
#include "state/level_index.h"

#include <algorithm>

namespace sf::frontend
{

SF_DEFINE_CLASS(CameraController)

void CameraController::Describe(Builder& c)
{
    c.Operation("_next", &CameraController::_next);
    c.Operation("_previous", &CameraController::_previous);
    c.Operation("_Selected", &CameraController::_Selected);
    c.Operation("_back", &CameraController::_back);
    c.Operation("nextScene", &CameraController::nextScene);
    c.Field("views", &CameraController::views);
    c.Field("transitionSpeed", &CameraController::transitionSpeed);
    c.Field("Playbtn", &CameraController::Playbtn);
    c.Field("myslider", &CameraController::myslider);
    c.Static("count", &CameraController::count);
    c.Static("instance", &CameraController::instance);
}

void CameraController::Start()
{
    if (platform::AdvertService* adverts = Adverts(GetEngine()))
    {
        adverts->ShowBanner(platform::BannerPosition::Top);
    }
    GetEngine().SetTimeScale(1.0f);
    count = 0;
    instance = core::Ref<core::Component>(this);
}

void CameraController::Update()
{
    // A count outside the list (a short list, or the static written from outside) leaves the camera where it
    // is rather than reading past the end.
    if (count >= 0 && static_cast<size_t>(count) < views.size())
    {
        m_currentView = views[static_cast<size_t>(count)];
    }
    SetObjectActive(Playbtn, true);
}

void CameraController::LateUpdate()
{
    core::GameObject* view = m_currentView.Get();
    if (view == nullptr)
    {
        return;
    }
    const float t = core::Clamp01(Time().deltaTime * transitionSpeed);
    core::Transform& camera = GetTransform();
    const core::Transform& target = view->GetTransform();
    camera.SetPosition(core::Lerp(camera.GetPosition(), target.GetPosition(), t));
    // Each Euler angle on its own, the short way round the circle.
    const core::Vec3 from = camera.GetEulerAngles();
    const core::Vec3 to = target.GetEulerAngles();
    camera.SetEulerAngles(
        {core::LerpAngle(from.x, to.x, t), core::LerpAngle(from.y, to.y, t), core::LerpAngle(from.z, to.z, t)});
}

void CameraController::_next()
{
    if (static_cast<size_t>(count) + 1 == views.size())
    {
        count = 0;
    }
    else
    {
        ++count;
    }
}

void CameraController::_previous()
{
    if (count == 0)
    {
        count = 2;
    }
    else
    {
        --count;
    }
}

void CameraController::_Selected()
{
    StoreChosenRobot();
    StartSequence(LoadScene());
}

void CameraController::StoreChosenRobot()
{
    // Only a robot that is on show is stored: the gameplay scene dresses the player by this index.
    SF_FAIL_IF(count < 0 || static_cast<size_t>(count) >= views.size(), "frontend.robot-index");
    GetEngine().GetPrefs().SetInt(state::kKeyRobot, count);
}

core::Sequence CameraController::LoadScene()
{
    co_await core::next_frame();
    core::AsyncOperation* load = GetEngine().LoadSceneAsync(kCategorySceneName);
    m_load = load;
    if (load == nullptr)
    {
        co_return;
    }
    load->SetAllowSceneActivation(false);
    while (!load->IsDone())
    {
        co_await core::next_frame();
        if (load->IsDone())
        {
            break;
        }
        ui::Slider* bar = myslider.Get();
        if (bar == nullptr)
        {
            // Without a bar there is nothing to wait for once the scene is ready.
            load->SetAllowSceneActivation(load->GetProgress() >= 0.9f);
            continue;
        }
        bar->SetValue(bar->GetValue() + Time().deltaTime * kShowroomBarRate);
        // The slider clamps at its maximum, so "full" is exactly 1.
        if (load->GetProgress() >= 0.9f && bar->GetValue() == 1.0f)
        {
            load->SetAllowSceneActivation(true);
        }
    }
}

void CameraController::_back()
{
    GetEngine().LoadScene(kMainMenuSceneName);
}

void CameraController::nextScene()
{
    GetEngine().LoadScene(CurrentSceneNumber(GetEngine()) + 1);
}

} // namespace sf::frontend
