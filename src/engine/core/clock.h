#pragma once
// The engine's clocks, in seconds. Game time is scaled by timeScale; unscaled and real time are not.
// Read by scripts through Engine::GetTime(); written only by the engine's frame loop.

#include <cstdint>

namespace sf::core
{

/// Every clock a script can read.
struct Clock
{
    float time = 0.0f;                 ///< Game time since start, scaled.
    float deltaTime = 0.0f;            ///< Game time of this frame (fixedDeltaTime inside FixedUpdate); 0 at scale 0.
    float fixedDeltaTime = 0.02f;      ///< Length of one fixed step.
    float fixedTime = 0.0f;            ///< Game time at the start of the current fixed step.
    float unscaledTime = 0.0f;         ///< Time since start, not scaled.
    float unscaledDeltaTime = 0.0f;    ///< This frame's length, not scaled.
    float realtimeSinceStartup = 0.0f; ///< Same as unscaledTime in headless runs; the wall clock in a window.
    float timeScale = 1.0f;            ///< 0 pauses game time; 1 is normal speed.
    float maximumDeltaTime = 0.3333f;  ///< Most game time the fixed steps may catch up in one frame.
    int64_t frameCount = 0;            ///< Frames started so far.
    bool inFixedStep = false;          ///< True while FixedUpdate and the physics step run.
};

} // namespace sf::core
