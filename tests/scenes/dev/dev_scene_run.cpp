/*
 * Builds a development scene in its own engine and steps it by fixed frames, so that tests can
 * drive it without a window. Time passes only through RunFrame: waits go through Frames, while key
 * and mouse input is queued and then consumed by the next frame.
 */
#include "scenes/dev/dev_scene_run.h"

#include "engine/modules/engine_modules.h"
#include "engine/nav/navigation_system.h"
#include "scenes/dev/dev_scenes.h"

#include <cmath>

namespace sf::scenes::dev
{

DevSceneRun::DevSceneRun(std::string_view scene, uint32_t seed) : m_engine({.seed = seed})
{
    modules::InstallEngineModules(m_engine);
    RegisterDevScenes(m_engine);
    EXPECT_TRUE(m_engine.LoadSceneNow(scene)) << scene;
    // Runs repeat exactly only when agents do not race the background build: its tiles join in the first frames.
    if (const auto* navigation = m_engine.GetSubsystem<nav::NavigationSystem>())
    {
        navigation->WaitUntilTilesBuilt();
    }
}

void DevSceneRun::Frames(int frames, const std::function<void()>& each)
{
    for (int i = 0; i < frames; ++i)
    {
        m_engine.RunFrame(kFrame);
        if (each)
        {
            each();
        }
    }
}

void DevSceneRun::Seconds(float seconds, const std::function<void()>& each)
{
    // Rounding keeps float error from losing a frame: 0.5 seconds is 30 frames.
    Frames(static_cast<int>(std::lround(seconds / kFrame)), each);
}

void DevSceneRun::Tap(core::Key key)
{
    m_engine.GetInput().QueueKey(key, true);
    m_engine.RunFrame(kFrame);
    // The release waits for a second frame so that the press is seen on its own first.
    m_engine.GetInput().QueueKey(key, false);
    m_engine.RunFrame(kFrame);
}

void DevSceneRun::Click(core::Vec2 positionPx)
{
    m_engine.GetInput().SetMousePosition(positionPx);
    m_engine.GetInput().QueueMouseButton(0, true);
    m_engine.RunFrame(kFrame);
    m_engine.GetInput().QueueMouseButton(0, false);
    m_engine.RunFrame(kFrame);
}

core::GameObject& DevSceneRun::Object(std::string_view path)
{
    core::GameObject* found = GetScene().FindByPath(path);
    if (found == nullptr)
    {
        ADD_FAILURE() << "no object at " << path;
        // The placeholder keeps the returned reference valid, so the test reports the failure and
        // carries on.
        return GetScene().CreateObject("missing");
    }
    return *found;
}

} // namespace sf::scenes::dev
