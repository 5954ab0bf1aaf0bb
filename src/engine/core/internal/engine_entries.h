#pragma once
// The engine's bookkeeping records, shared by its source files.

#include "engine/core/engine.h"
#include "engine/core/script.h"

#include <functional>
#include <string>
#include <vector>

namespace sf::core
{

struct Engine::SequenceEntry
{
    uint64_t id = 0;
    Ref<Script> owner;
    Script* ownerRaw = nullptr; // only read while `owner` is valid
    Sequence::Handle handle;
    WaitRequest::Kind kind = WaitRequest::Kind::NextFrame;
    double wakeAt = 0.0;
    int64_t suspendedFrame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool finished = false;
};

struct Engine::InvokeEntry
{
    Ref<Script> owner;
    std::string operation;
    double fireAt = 0.0;
    float repeatRate = -1.0f; // below 0: once
    uint64_t order = 0;
    bool finished = false;
};

struct Engine::DelayedDestroy
{
    Ref<GameObject> object;
    double at = 0.0;
};

struct Engine::PendingLoad
{
    std::string name;
    AsyncOperation* operation = nullptr; // nullptr: a plain load, done at the end of this frame
    std::unique_ptr<Scene> scene;
    std::vector<std::function<void()>> stages;
    size_t nextStage = 0;
};

} // namespace sf::core
