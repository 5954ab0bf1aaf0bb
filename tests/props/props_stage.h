#pragma once
// A headless engine with every engine module and an empty scene, stepped at a fixed 1/50 s frame (one physics step
// a frame), for the scene props' scripts on objects made by hand.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/modules/engine_modules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace sf::props::test
{

struct PropsStage
{
    static constexpr float kFrame = 0.02f;

    PropsStage()
    {
        modules::InstallEngineModules(engine);
        engine.RegisterScene("Props", [](core::SceneBuild&) {});
        EXPECT_TRUE(engine.LoadSceneNow("Props"));
    }
    core::GameObject& Make(const std::string& name, core::Transform* parent = nullptr)
    {
        return engine.GetActiveScene().CreateObject(name, parent);
    }
    void Frames(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

    core::Engine engine;
};

} // namespace sf::props::test
