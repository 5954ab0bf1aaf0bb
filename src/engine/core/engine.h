#pragma once
// Engine: owns the clocks, input, random source, scenes, subsystems and the scheduler of
// sequences and delayed calls, and runs one frame at a time:
//   subsystem BeginFrame → input → fixed steps (FixedUpdate, subsystem FixedStep) → Update → delayed calls and
//   sequences → subsystem AnimateStep → LateUpdate → subsystem FrameUpdate → end of frame (destruction, scene switch,
//   saving) → subsystem EndFrame.
// Drawing is the caller's (the app) after RunFrame. Main thread only.

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/input_bindings.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/subsystem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sf::core
{

class Component;
class DataPaths;
class FileSystem;
class PreferenceStore;
class Script;
enum class ContactHandlers : uint8_t;
class Settings;

/// How an engine starts.
struct EngineDesc
{
    uint32_t seed = 1;            ///< Seed of the random source.
    float fixedDeltaTime = 0.02f; ///< Length of one fixed step, game seconds.
};

/// The runtime of the game.
class Engine
{
  public:
    explicit Engine(const EngineDesc& desc = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // [SECTION] Frame

    /// Runs one frame that lasted `unscaledDeltaTime` real seconds.
    void RunFrame(float unscaledDeltaTime);
    const Clock& GetTime() const { return m_clock; }
    /// How far game time has run into the next fixed step, as a fraction of a step (0 .. 1): what a
    /// drawn pose interpolates by between the last two fixed steps.
    float GetFixedStepAlpha() const;
    /// 0 stops game time (no fixed steps, game-time waits stand still); clamped to [0, 100].
    void SetTimeScale(float scale);
    Input& GetInput() { return m_input; }
    /// The player's bindings of the input actions, kept in the settings (remapping for the options screen).
    InputBindings& GetBindings() { return m_bindings; }
    Random& GetRandom() { return m_random; }
    /// Asks the main loop to end after this frame (preferences are saved by the caller on the way out).
    void RequestQuit() { m_quitRequested = true; }
    bool IsQuitRequested() const { return m_quitRequested; }

    // [SECTION] Player files

    /// The progress store. Until OpenStorage it lives in memory only (tests, --headless without files).
    PreferenceStore& GetPrefs() { return *m_prefs; }
    /// Declared settings. Until OpenStorage they are the compiled-in defaults, in memory only.
    Settings& GetSettings() { return *m_settings; }
    /// Switches both to the player's files under `paths` and loads them; `fileSystem` must outlive the engine.
    /// From then on the store is saved at the end of every frame in which a value changed and at scene switches.
    /// Call it before any module declares settings: declarations made on the in-memory settings are not carried.
    void OpenStorage(const DataPaths& paths, FileSystem& fileSystem);
    /// Saves whatever changed (the caller does this on quit).
    void SaveStorage();

    // [SECTION] Subsystems

    /// Adds a module; returns it. Modules are stepped in the order they were added.
    template <typename T> T& AddSubsystem(std::unique_ptr<T> subsystem)
    {
        T& raw = *subsystem;
        m_subsystems.push_back(std::move(subsystem));
        return raw;
    }
    /// Every module, in the order they are stepped.
    std::vector<const Subsystem*> GetSubsystems() const
    {
        std::vector<const Subsystem*> subsystems;
        for (const auto& s : m_subsystems)
        {
            subsystems.push_back(s.get());
        }
        return subsystems;
    }
    /// The module of type T, or nullptr when none was added.
    template <typename T> T* GetSubsystem() const
    {
        for (const auto& s : m_subsystems)
        {
            if (auto* typed = dynamic_cast<T*>(s.get()))
            {
                return typed;
            }
        }
        return nullptr;
    }

    // [SECTION] Scenes

    /// Registers a scene builder under a name.
    void RegisterScene(std::string name, SceneBuilder builder);
    /// Sets the build list: number i loads names[i].
    void SetBuildList(std::vector<std::string> names);
    const std::vector<std::string>& GetBuildList() const { return m_buildList; }
    bool HasScene(std::string_view name) const;
    /// The build number of a name, -1 when it is not in the build list.
    int BuildIndexOf(std::string_view name) const;
    /// Switches to that scene at the end of this frame; false (logged) when unknown, and false (logged
    /// "scene.load-pending") while another load has not yet activated its scene: the first one goes on.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    /// Builds the scene over the coming frames; nullptr (logged) when unknown or while another load is
    /// pending, as for LoadScene.
    AsyncOperation* LoadSceneAsync(std::string_view name);
    AsyncOperation* LoadSceneAsync(int buildIndex);
    /// Builds and activates a scene at once (start-up and tests); false when unknown.
    bool LoadSceneNow(std::string_view name);
    /// The running scene (an empty one before the first load).
    Scene& GetActiveScene() { return *m_activeScene; }
    /// Objects moved here survive scene loads.
    Scene& GetPersistentScene() { return *m_persistentScene; }
    /// Moves a root object (and its tree) into the persistent scene.
    void DontDestroyOnLoad(GameObject& object);

    // [SECTION] Objects

    /// A new object in the active scene.
    GameObject& CreateObject(std::string_view name);
    /// Builds a copy of the prefab at a world pose, under parent (nullptr: a root of the active scene).
    GameObject& Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    /// Removes the object and its children at the end of this frame, or after `delaySeconds` of game time.
    void Destroy(GameObject& object, float delaySeconds = 0.0f);
    /// Removes one component at the end of this frame.
    void Destroy(Component& component);
    /// First active object with the tag in the active scene, then the persistent one.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    /// First active object with the name.
    GameObject* Find(std::string_view name) const;
    /// Number of scripts taking frame steps (for tests and the overlay).
    int GetLiveScriptCount() const;
    /// Whether any live script has the contact callback (one flag of ContactHandlers): where none has, physics
    /// need not look for one on the objects in contact.
    bool AnyLiveScriptHandles(ContactHandlers handler) const;

    // [SECTION] Sequences and delayed calls (Script forwards here)

    SequenceHandle StartSequence(Script& owner, Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences(const Script& owner);
    int GetSequenceCount() const;
    void Invoke(Script& owner, std::string_view operation, float delay, float repeatRate);
    void CancelInvoke(const Script& owner, std::string_view operation);
    bool IsInvoking(const Script& owner, std::string_view operation) const;

    /// Calls an operation by name on one component, its result (if it has one) into `result`; false when it has
    /// none of that name or the argument does not fit (logged at debug level).
    static bool CallOperation(Component& target, std::string_view operation, const Value& arg, Value* result = nullptr);

  private:
    // Declares the bindings' and the player options' keys in the current settings.
    void AttachSettings();
    friend class GameObject;
    friend class Component;
    friend class Scene;
    friend class Transform;

    struct SequenceEntry;
    struct InvokeEntry;
    struct DelayedDestroy;
    struct PendingLoad;

    // Lifecycle plumbing (game_object.cpp / engine_lifecycle.cpp).
    void OnComponentAttached(Component& component);
    void RefreshActivation(GameObject& object);
    void MakeLive(Component& component);
    void MakeDormant(Component& component);
    void CountContactHandlers(const Script& script, int change);
    void RunPendingStarts();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void FlushDestroyQueue();
    void CompactScripts();
    void OnObjectCreated(GameObject& object);
    void FinishConstruction();

    // Frame phases.
    void RunFixedSteps();
    void RunScriptPhase(void (Script::*step)());
    void RunInvokes();
    void RunSequences();
    void EndOfFrame();
    bool ResumeSequence(SequenceEntry& entry);

    // Scenes.
    std::unique_ptr<Scene> BuildScene(std::string_view name, std::vector<std::function<void()>>* outStages);
    void ActivateScene(std::unique_ptr<Scene> scene);
    void AdvancePendingLoad();
    Scene& SceneForNewRoots();
    void FinishSequence(SequenceEntry& entry);

    Clock m_clock;
    Input m_input;
    InputBindings m_bindings{m_input.GetActions()};
    Random m_random;
    // Kept in double so long sessions and step counting stay exact; the Clock shows them as float.
    double m_gameTime = 0.0;
    double m_realTime = 0.0;
    double m_fixedTime = 0.0;
    double m_fixedAccumulator = 0.0;
    bool m_quitRequested = false;

    std::vector<std::unique_ptr<Subsystem>> m_subsystems;

    std::unique_ptr<FileSystem> m_memoryFileSystem;
    std::unique_ptr<PreferenceStore> m_prefs;
    std::unique_ptr<Settings> m_settings;
    bool m_storageOpen = false;

    std::vector<std::pair<std::string, SceneBuilder>> m_sceneBuilders;
    std::vector<std::string> m_buildList;
    std::unique_ptr<Scene> m_persistentScene;
    std::unique_ptr<Scene> m_activeScene;
    std::unique_ptr<PendingLoad> m_pendingLoad;
    Scene* m_buildingScene = nullptr;
    std::vector<std::unique_ptr<AsyncOperation>> m_asyncOperations;

    std::vector<Script*> m_liveScripts;
    size_t m_liveScriptHoles = 0;
    std::array<int, 6> m_liveContactHandlers{}; // live scripts with each contact callback, by flag
    std::vector<Ref<Component>> m_pendingStarts;
    std::vector<Ref<GameObject>> m_destroyQueue;
    std::vector<Ref<Component>> m_componentDestroyQueue;
    std::vector<DelayedDestroy> m_delayedDestroys;
    int m_constructionDepth = 0;
    std::vector<Ref<GameObject>> m_constructed;

    std::vector<SequenceEntry> m_sequences;
    uint64_t m_nextSequenceId = 1;
    std::vector<InvokeEntry> m_invokes;
    uint64_t m_nextInvokeOrder = 1;
};

} // namespace sf::core
