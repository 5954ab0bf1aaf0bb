#pragma once
// One headless run of a development scene: an engine with every engine module installed as the game has them,
// the scene loaded by name (the tiles of its navigation mesh built before the first frame adds them), and frames of a
// fixed 1/60 s.

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string_view>

namespace sf::scenes::dev
{

class DevSceneRun
{
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit DevSceneRun(std::string_view scene, uint32_t seed = 1);

    core::Engine& GetEngine() { return m_engine; }
    core::Scene& GetScene() { return m_engine.GetActiveScene(); }

    /// Runs `frames` frames, calling `each` (when given) after every one.
    void Frames(int frames, const std::function<void()>& each = {});
    /// Runs about `seconds` of frames.
    void Seconds(float seconds, const std::function<void()>& each = {});
    /// Presses and releases a key over two frames.
    void Tap(core::Key key);
    /// Presses and releases the left mouse button at a window position (pixels, y down) over two frames.
    void Click(core::Vec2 positionPx);

    /// The object at that path; a test failure when there is none.
    core::GameObject& Object(std::string_view path);
    /// The component on the object at that path; a test failure (and nullptr) when there is none.
    template <typename T> T* Get(std::string_view path)
    {
        T* found = Object(path).GetComponent<T>();
        EXPECT_NE(found, nullptr) << path;
        return found;
    }

  private:
    core::Engine m_engine;
};

} // namespace sf::scenes::dev
