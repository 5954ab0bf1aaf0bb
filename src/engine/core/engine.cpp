/*
 * Runs the game one frame at a time and keeps the state a frame works on: clocks, input, live
 * scripts, scenes, subsystems and the player's stores. Destroy and LoadScene only record a
 * request; EndOfFrame carries it out after the script phases, so objects do not vanish while
 * scripts are being stepped. A load travels from LoadScene through m_pendingLoad to
 * AdvancePendingLoad, which builds the scene and hands it to ActivateScene for the switch.
 * LoadSceneNow takes the same building and switching steps within one call. OpenStorage replaces
 * the initial stores, which do not save, with ones on the player's files.
 */
#include "engine/core/engine.h"

#include "engine/core/data_paths.h"
#include "engine/core/file_system.h"
#include "engine/core/internal/engine_entries.h"
#include "engine/core/log.h"
#include "engine/core/player_options.h"
#include "engine/core/preference_store.h"
#include "engine/core/settings.h"

#include <algorithm>

namespace sf::core
{

// The stores are built from *m_memoryFileSystem, so that member must stay declared before m_prefs
// and m_settings in the class. Both stores exist from the start, which lets GetPrefs and
// GetSettings hand out references before OpenStorage.
Engine::Engine(const EngineDesc& desc)
    : m_random(desc.seed), m_memoryFileSystem(std::make_unique<PosixFileSystem>()),
      m_prefs(std::make_unique<PreferenceStore>(*m_memoryFileSystem, std::filesystem::path())),
      m_settings(std::make_unique<Settings>(*m_memoryFileSystem, std::filesystem::path()))
{
    // Nothing is written until OpenStorage names the player's files.
    m_prefs->SetSavingEnabled(false);
    m_settings->SetSavingEnabled(false);
    AttachSettings();
    m_clock.fixedDeltaTime = desc.fixedDeltaTime;
    m_persistentScene = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    // RefreshActivation reads m_live as the parent state of a root object. These two scenes do not
    // pass through ActivateScene, so without the flag set here their objects would stay inactive.
    m_persistentScene->m_live = true;
    m_activeScene = std::make_unique<Scene>(*this, "", -1);
    m_activeScene->m_live = true;
}

Engine::~Engine()
{
    // Objects go first, with their callbacks, while the subsystems they talk to still exist.
    for (Scene* scene : {m_activeScene.get(), m_persistentScene.get()})
    {
        // The list is read again on each pass because DestroyNow unlinks the root and its
        // callbacks may change the list too.
        while (!scene->m_roots.empty())
        {
            DestroyNow(*scene->m_roots.back());
        }
    }
    // A scene still being built has its own roots, which neither of the two scenes above can
    // reach.
    if (m_pendingLoad && m_pendingLoad->scene)
    {
        while (!m_pendingLoad->scene->m_roots.empty())
        {
            DestroyNow(*m_pendingLoad->scene->m_roots.back());
        }
    }
    for (SequenceEntry& entry : m_sequences)
    {
        if (entry.handle)
        {
            entry.handle.destroy();
        }
    }
    m_sequences.clear();
    // Scenes are freed before the subsystems, so whatever their teardown still calls finds the
    // modules in place.
    m_pendingLoad.reset();
    m_activeScene.reset();
    m_persistentScene.reset();
    m_subsystems.clear();
}

// [SECTION] Player files

void Engine::OpenStorage(const DataPaths& paths, FileSystem& fileSystem)
{
    // A folder that is no folder (a file, a link loop) was reported by DataPaths; its files are not even read.
    auto prefs = std::make_unique<PreferenceStore>(fileSystem, paths.GetProgressFile());
    if (paths.HasDataFolder())
    {
        (void)prefs->Load();
    }
    else
    {
        prefs->StartEmpty();
    }
    // The folder can only turn saving off. If the store has it off after loading, a writable
    // folder does not turn it back on.
    prefs->SetSavingEnabled(prefs->IsSavingEnabled() && paths.CanWriteData());
    auto settings = std::make_unique<Settings>(fileSystem, paths.GetSettingsFile());
    if (paths.HasConfigFolder())
    {
        settings->Load();
    }
    else
    {
        settings->StartEmpty();
    }
    settings->SetSavingEnabled(settings->IsSavingEnabled() && paths.CanWriteConfig());
    // The swap frees the previous stores, so references taken earlier from GetPrefs or GetSettings
    // are dead from here on. The bindings were attached to the old settings and must be attached
    // again right after.
    m_prefs = std::move(prefs);
    m_settings = std::move(settings);
    AttachSettings();
    m_storageOpen = true;
}

// Runs once for the initial settings and again whenever m_settings is replaced, since keys
// declared on one Settings object do not move to the next.
void Engine::AttachSettings()
{
    m_bindings.Attach(*m_settings);
    DeclarePlayerOptions(*m_settings);
}

// Does nothing before OpenStorage. EndOfFrame saves only the preferences, so the engine writes
// changed settings here: at a scene switch or when the caller asks.
void Engine::SaveStorage()
{
    if (!m_storageOpen)
    {
        return;
    }
    m_prefs->SaveIfChanged();
    if (m_settings->IsDirty() && m_settings->IsSavingEnabled())
    {
        (void)m_settings->Save(); // a failure is logged once by the store and the old file is kept
    }
}

// [SECTION] Frame

void Engine::SetTimeScale(float scale)
{
    // A scale of -1 becomes 0 and 250 becomes 100, so game time cannot run backwards.
    m_clock.timeScale = std::clamp(scale, 0.0f, 100.0f);
}

float Engine::GetFixedStepAlpha() const
{
    // With 0.005 s left over and a step of 0.02 s the result is 0.25. The clamp also catches the
    // tolerance in RunFixedSteps, which can leave the accumulator a hair below zero.
    const double alpha = m_fixedAccumulator / static_cast<double>(m_clock.fixedDeltaTime);
    return static_cast<float>(std::clamp(alpha, 0.0, 1.0));
}

// Pending starts are drained before the fixed steps, before Update and before LateUpdate, because
// RunScriptPhase skips a script whose Start has not run. A script created in one phase can
// therefore take part in the next.
void Engine::RunFrame(float unscaledDeltaTime)
{
    for (const auto& subsystem : m_subsystems)
    {
        subsystem->BeginFrame();
    }
    // A negative frame time counts as zero, so the clocks stand still rather than go back.
    const float unscaled = std::max(0.0f, unscaledDeltaTime);
    // The cap applies after scaling. With a maximum of 0.1 s and a scale of 2, a frame of 0.08 s
    // asks for 0.16 s and gets 0.1 s. This also bounds how many fixed steps one slow frame can
    // cause; real time is not capped.
    const float gameDelta = std::min(unscaled * m_clock.timeScale, m_clock.maximumDeltaTime);

    ++m_clock.frameCount;
    m_realTime += unscaled;
    m_gameTime += gameDelta;
    m_clock.unscaledDeltaTime = unscaled;
    m_clock.unscaledTime = static_cast<float>(m_realTime);
    m_clock.realtimeSinceStartup = static_cast<float>(m_realTime);
    m_clock.deltaTime = gameDelta;
    m_clock.time = static_cast<float>(m_gameTime);

    // Input gets unscaled time, so it keeps running while the time scale is 0.
    m_input.BeginFrame(unscaled);
    for (const auto& subsystem : m_subsystems)
    {
        subsystem->InputStep();
    }

    RunPendingStarts();
    m_fixedAccumulator += gameDelta;
    RunFixedSteps();

    // The fixed steps leave deltaTime at the fixed length; Update and later phases need the
    // frame's own value back.
    m_clock.deltaTime = gameDelta;
    RunPendingStarts();
    RunScriptPhase(&Script::Update);
    RunInvokes();
    RunSequences();
    for (const auto& subsystem : m_subsystems)
    {
        subsystem->AnimateStep(gameDelta);
    }
    RunPendingStarts();
    RunScriptPhase(&Script::LateUpdate);
    for (const auto& subsystem : m_subsystems)
    {
        subsystem->FrameUpdate(gameDelta);
    }
    // Destruction and the scene switch happen before the subsystems' EndFrame, which therefore
    // sees the objects and the scene that remain.
    EndOfFrame();
    for (const auto& subsystem : m_subsystems)
    {
        subsystem->EndFrame();
    }
}

// Spends the accumulated game time in whole steps and keeps the rest for later frames: 0.05 s with
// a step of 0.02 s gives two steps and leaves 0.01 s.
void Engine::RunFixedSteps()
{
    const double step = m_clock.fixedDeltaTime;
    // The tolerance absorbs rounding so that 50 frames of 0.02 s make exactly 50 steps.
    while (m_fixedAccumulator >= step - 1e-9)
    {
        m_fixedAccumulator -= step;
        m_clock.inFixedStep = true;
        m_clock.deltaTime = m_clock.fixedDeltaTime;
        // Scripts see the time at which the step begins: 0 in the first step, 0.02 in the second.
        // m_fixedTime moves on only after the subsystems have stepped.
        m_clock.fixedTime = static_cast<float>(m_fixedTime);
        // Drained in every step, so an object created in one fixed step can take part in the next
        // one of the same frame.
        RunPendingStarts();
        RunScriptPhase(&Script::FixedUpdate);
        for (const auto& subsystem : m_subsystems)
        {
            subsystem->FixedStep(m_clock.fixedDeltaTime);
        }
        m_fixedTime += step;
        m_clock.inFixedStep = false;
    }
}

void Engine::RunScriptPhase(void (Script::*step)())
{
    // Scripts that become live during the phase join at the end of the list and wait for the next
    // phase; scripts that stop leave a hole, compacted at the end of the frame.
    const size_t count = m_liveScripts.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Fetched by index each time, because a callback may append to m_liveScripts and move its
        // storage, or null a slot not yet reached.
        Script* script = m_liveScripts[i];
        if (script != nullptr && script->m_started)
        {
            (script->*step)();
        }
    }
}

// The order matters: delayed destroys that are due join the queue before it is flushed, and the
// scripts are compacted after destruction and the scene switch, which both leave holes.
// Preferences are saved last, so values changed in OnDestroy are included.
void Engine::EndOfFrame()
{
    for (size_t i = 0; i < m_delayedDestroys.size();)
    {
        DelayedDestroy& entry = m_delayedDestroys[i];
        GameObject* object = entry.object.Get();
        // Due times are in game time: a delay of 2 s asked for at 10 s falls due at the end of the
        // first frame that reaches 12 s. An entry whose object is already gone is dropped.
        if (object == nullptr || m_gameTime >= entry.at)
        {
            if (object != nullptr)
            {
                // Called without a delay, so it adds to m_destroyQueue and not to the vector being
                // walked; entry stays valid.
                Destroy(*object);
            }
            // The last entry fills the freed slot, and i stays where it is so that entry is
            // examined next.
            entry = std::move(m_delayedDestroys.back());
            m_delayedDestroys.pop_back();
        }
        else
        {
            ++i;
        }
    }
    FlushDestroyQueue();
    AdvancePendingLoad();
    CompactScripts();
    if (m_storageOpen)
    {
        m_prefs->SaveIfChanged();
    }
}

// [SECTION] Scenes

void Engine::RegisterScene(std::string name, SceneBuilder builder)
{
    // Registering a known name replaces its builder, which keeps names unique for the lookups.
    for (auto& [existing, existingBuilder] : m_sceneBuilders)
    {
        if (existing == name)
        {
            existingBuilder = std::move(builder);
            return;
        }
    }
    m_sceneBuilders.emplace_back(std::move(name), std::move(builder));
}

void Engine::SetBuildList(std::vector<std::string> names)
{
    m_buildList = std::move(names);
}

bool Engine::HasScene(std::string_view name) const
{
    return std::any_of(m_sceneBuilders.begin(), m_sceneBuilders.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

int Engine::BuildIndexOf(std::string_view name) const
{
    // A name listed twice yields its first position: with Menu, Level, Menu the answer for Menu is
    // 0.
    const auto found = std::find(m_buildList.begin(), m_buildList.end(), name);
    return found == m_buildList.end() ? -1 : static_cast<int>(found - m_buildList.begin());
}

// Only records the request. Building starts in AdvancePendingLoad at the end of the frame, so the
// running scene stays whole until then.
bool Engine::LoadScene(std::string_view name)
{
    if (!HasScene(name))
    {
        Log(LogLevel::Error, "scene.unknown", "no scene named \"{}\" is registered; nothing loaded", name);
        return false;
    }
    if (m_pendingLoad)
    {
        // Replacing the pending load would strand it: its operation would never report done, and whoever waits on
        // it would wait for ever.
        Log(LogLevel::Warning, "scene.load-pending",
            "scene \"{}\" not loaded: \"{}\" is still loading; ask again once it is active", name, m_pendingLoad->name);
        return false;
    }
    m_pendingLoad = std::make_unique<PendingLoad>();
    m_pendingLoad->name = name;
    return true;
}

bool Engine::LoadScene(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size()))
    {
        Log(LogLevel::Error, "scene.unknown", "scene number {} is not in the build list (0..{}); nothing loaded",
            buildIndex, static_cast<int>(m_buildList.size()) - 1);
        return false;
    }
    // The build list may hold names nobody registered; the overload by name refuses those.
    return LoadScene(m_buildList[static_cast<size_t>(buildIndex)]);
}

AsyncOperation* Engine::LoadSceneAsync(std::string_view name)
{
    if (!LoadScene(name))
    {
        return nullptr;
    }
    // The engine owns the operation apart from the PendingLoad, so the caller can still read its
    // progress and done flag after the load has finished. A non-null operation is also what makes
    // AdvancePendingLoad spread the stages over frames.
    m_asyncOperations.push_back(std::make_unique<AsyncOperation>());
    m_pendingLoad->operation = m_asyncOperations.back().get();
    return m_pendingLoad->operation;
}

AsyncOperation* Engine::LoadSceneAsync(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size()))
    {
        (void)LoadScene(buildIndex); // logs the bad number
        return nullptr;
    }
    return LoadSceneAsync(m_buildList[static_cast<size_t>(buildIndex)]);
}

// Bypasses m_pendingLoad, so a load already pending carries on and switches scenes later. The old
// scene's objects are destroyed before this returns.
bool Engine::LoadSceneNow(std::string_view name)
{
    std::vector<std::function<void()>> stages;
    std::unique_ptr<Scene> scene = BuildScene(name, &stages);
    if (!scene)
    {
        return false;
    }
    // BuildScene clears this on return, so it is set again for the stages. Otherwise their new
    // root objects would land in the running scene.
    m_buildingScene = scene.get();
    for (auto& stage : stages)
    {
        stage();
    }
    m_buildingScene = nullptr;
    ActivateScene(std::move(scene));
    return true;
}

// Runs the builder and hands the stages it queued to the caller, who runs them when it suits. The
// SceneBuild is a local and is gone by then, so a stage must not keep a reference to it.
std::unique_ptr<Scene> Engine::BuildScene(std::string_view name, std::vector<std::function<void()>>* outStages)
{
    const auto found = std::find_if(m_sceneBuilders.begin(), m_sceneBuilders.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    if (found == m_sceneBuilders.end())
    {
        Log(LogLevel::Error, "scene.unknown", "no scene named \"{}\" is registered; nothing loaded", name);
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(*this, std::string(name), BuildIndexOf(name));
    SceneBuild build(*scene, *this);
    m_buildingScene = scene.get();
    found->second(build);
    m_buildingScene = nullptr;
    *outStages = std::move(build.m_stages);
    return scene;
}

// Called once per frame. The first call runs the builder and goes straight on to the stages: all
// of them for a plain load, one per call for an asynchronous one.
void Engine::AdvancePendingLoad()
{
    if (!m_pendingLoad)
    {
        return;
    }
    PendingLoad& load = *m_pendingLoad;
    if (!load.scene)
    {
        load.scene = BuildScene(load.name, &load.stages);
        if (!load.scene)
        {
            m_pendingLoad.reset();
            return;
        }
        load.nextStage = 0;
    }
    if (load.operation == nullptr)
    {
        // A plain load builds everything now.
        m_buildingScene = load.scene.get();
        for (; load.nextStage < load.stages.size(); ++load.nextStage)
        {
            load.stages[load.nextStage]();
        }
        m_buildingScene = nullptr;
    }
    else if (load.nextStage < load.stages.size())
    {
        m_buildingScene = load.scene.get();
        load.stages[load.nextStage++]();
        m_buildingScene = nullptr;
    }

    if (load.operation != nullptr)
    {
        // The builder counts as one extra part. With three stages, the first call ends at 2/4 and
        // reports 0.45, and the third at 4/4 and reports 0.9. The last tenth stands for
        // activation.
        const float built = static_cast<float>(load.nextStage + 1) / static_cast<float>(load.stages.size() + 1);
        load.operation->m_progress = 0.9f * built;
        // A fully built scene waits here, frame after frame, until m_allowActivation is set.
        if (load.nextStage < load.stages.size() || !load.operation->m_allowActivation)
        {
            return;
        }
    }
    // Taken out of m_pendingLoad first, so callbacks during the switch can ask for another load
    // without being refused.
    std::unique_ptr<PendingLoad> finished = std::move(m_pendingLoad);
    ActivateScene(std::move(finished->scene));
    if (finished->operation != nullptr)
    {
        finished->operation->m_progress = 1.0f;
        finished->operation->m_done = true;
    }
}

// Saves, tears down the old scene, then wakes the new one. Subsystems hear of the unloading while
// the old objects still exist, and of the activation once the new objects have had Awake and
// OnEnable; Start waits for the next RunPendingStarts.
void Engine::ActivateScene(std::unique_ptr<Scene> scene)
{
    SaveStorage();
    std::unique_ptr<Scene> old = std::move(m_activeScene);
    for (const auto& subsystem : m_subsystems)
    {
        // m_activeScene is empty during this loop, so the old scene is reachable only through the
        // argument.
        subsystem->OnSceneUnloading(*old);
    }
    // The new scene is active while the old one goes, so OnDestroy callbacks that look up objects
    // or start things see the scene that will run.
    m_activeScene = std::move(scene);
    while (!old->m_roots.empty())
    {
        DestroyNow(*old->m_roots.back());
    }
    // OnDestroy callbacks may have queued more destruction in the old scene; it must be finished
    // before that scene is freed.
    FlushDestroyQueue();
    old.reset();

    m_activeScene->m_live = true;
    // Walks a copy, because Awake and OnEnable may add, move or destroy roots.
    std::vector<Ref<GameObject>> roots(m_activeScene->m_roots.begin(), m_activeScene->m_roots.end());
    for (const Ref<GameObject>& root : roots)
    {
        if (GameObject* object = root.Get())
        {
            RefreshActivation(*object);
        }
    }
    for (const auto& subsystem : m_subsystems)
    {
        subsystem->OnSceneActivated(*m_activeScene);
    }
}

// Accepts any object of a tree and moves the whole tree from its root; a tree already in the
// persistent scene is left alone.
void Engine::DontDestroyOnLoad(GameObject& object)
{
    GameObject& root = object.GetTransform().GetRoot()->GetGameObject();
    Scene& from = root.GetScene();
    if (&from == m_persistentScene.get())
    {
        return;
    }
    from.RemoveRoot(root);
    from.TransferSubtree(root, *m_persistentScene);
    m_persistentScene->AddRoot(root);
    // If the tree came from a scene not yet live, it wakes here, because the persistent scene is
    // live. Otherwise its state does not change and this returns early.
    RefreshActivation(root);
}

// [SECTION] Objects

Scene& Engine::SceneForNewRoots()
{
    return m_buildingScene != nullptr ? *m_buildingScene : *m_activeScene;
}

GameObject& Engine::CreateObject(std::string_view name)
{
    return SceneForNewRoots().CreateObject(name);
}

// The depth counter covers prefabs that instantiate others while building: only the outermost call
// reaches zero and wakes the whole lot.
GameObject& Engine::Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent)
{
    ++m_constructionDepth;
    Scene& scene = parent != nullptr ? parent->GetGameObject().GetScene() : SceneForNewRoots();
    GameObject& root = scene.CreateObject(prefab.GetName(), parent);
    prefab.Build(root);
    // The pose is set before anything wakes, so Awake already sees the final position.
    root.GetTransform().SetPositionAndRotation(position, rotation);
    if (--m_constructionDepth == 0)
    {
        FinishConstruction();
    }
    return root;
}

// A delayed request does not mark the object, so it can still be destroyed sooner; its entry then
// finds an empty Ref. The flag keeps an immediate request from being queued twice.
void Engine::Destroy(GameObject& object, float delaySeconds)
{
    if (delaySeconds > 0.0f)
    {
        m_delayedDestroys.push_back({Ref<GameObject>(&object), m_gameTime + delaySeconds});
        return;
    }
    if (!object.m_destroyRequested)
    {
        object.m_destroyRequested = true;
        m_destroyQueue.emplace_back(&object);
    }
}

void Engine::Destroy(Component& component)
{
    if (!component.m_destroyRequested)
    {
        // The mark also stops a component from being made live again while it waits in the queue.
        component.m_destroyRequested = true;
        m_componentDestroyQueue.emplace_back(&component);
    }
}

GameObject* Engine::FindWithTag(std::string_view tag) const
{
    GameObject* found = m_activeScene->FindWithTag(tag);
    return found != nullptr ? found : m_persistentScene->FindWithTag(tag);
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const
{
    std::vector<GameObject*> found = m_activeScene->FindAllWithTag(tag);
    std::vector<GameObject*> persistent = m_persistentScene->FindAllWithTag(tag);
    found.insert(found.end(), persistent.begin(), persistent.end());
    return found;
}

GameObject* Engine::Find(std::string_view name) const
{
    GameObject* found = m_activeScene->Find(name);
    return found != nullptr ? found : m_persistentScene->Find(name);
}

int Engine::GetLiveScriptCount() const
{
    // Stopped scripts leave null slots until CompactScripts runs: five slots with two holes make
    // three.
    return static_cast<int>(m_liveScripts.size() - m_liveScriptHoles);
}

bool Engine::CallOperation(Component& target, std::string_view operation, const Value& arg, Value* result)
{
    const OperationInfo* info = target.GetClass().FindOperation(operation);
    if (info == nullptr)
    {
        Log(LogLevel::Debug, "operation.unknown", "{} on \"{}\" has no operation \"{}\"", target.GetClass().GetName(),
            target.GetGameObject().GetName(), operation);
        return false;
    }
    // The result goes through a local, so the caller's value is untouched when the call fails.
    Value returned;
    if (!info->call(target, arg, returned))
    {
        Log(LogLevel::Debug, "operation.bad-argument", "{}.{} on \"{}\": the argument does not fit",
            target.GetClass().GetName(), operation, target.GetGameObject().GetName());
        return false;
    }
    if (result != nullptr)
    {
        *result = std::move(returned);
    }
    return true;
}

} // namespace sf::core
