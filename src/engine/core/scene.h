#pragma once
// Scene: the objects of one screen or level, built by a registered builder function. The scene owns
// its objects and prefabs; they die with it. Look-ups walk the hierarchy in order (roots in creation
// order, children depth first) and see active objects only unless stated.

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sf::core
{

class Engine;

/// The objects of one scene.
class Scene
{
  public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return m_name; }
    /// Number in the build list, -1 when the scene is not in it.
    int GetBuildIndex() const { return m_buildIndex; }
    Engine& GetEngine() const { return *m_engine; }
    /// True while the scene runs (its objects get callbacks).
    bool IsLive() const { return m_live; }

    /// A new object at the root (or under parent), active, at the origin.
    GameObject& CreateObject(std::string_view name, Transform* parent = nullptr);
    /// A prefab owned by this scene.
    Prefab& CreatePrefab(std::string name, Prefab::Builder builder);

    const std::vector<GameObject*>& GetRootObjects() const { return m_roots; }
    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }

    /// The first active object with that tag, or nullptr.
    GameObject* FindWithTag(std::string_view tag) const;
    /// Every active object with that tag, in hierarchy order.
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    /// The first active object with that name, or nullptr.
    GameObject* Find(std::string_view name) const;
    /// The object at a path of names from a root ("Canvas/Panel/Button"); the first match in
    /// hierarchy order; inactive objects included; nullptr when none.
    GameObject* FindByPath(std::string_view path) const;
    /// Visits every object in hierarchy order; stop by returning false.
    void ForEachObject(const std::function<bool(GameObject&)>& visit, bool includeInactive = true) const;

    /// The first active component of type T among the scene's objects.
    template <typename T> T* FindObjectOfType() const
    {
        T* found = nullptr;
        ForEachObject(
            [&](GameObject& object)
            {
                found = object.GetComponent<T>();
                return found == nullptr;
            },
            false);
        return found;
    }

  private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;

    /// Moves an object and its descendants into another scene's ownership (roots are the caller's).
    void TransferSubtree(GameObject& root, Scene& destination);
    /// Frees an object already taken out of the hierarchy (its children are freed separately).
    void FreeObject(GameObject& object);
    std::unique_ptr<GameObject> TakeOwnership(GameObject& object);
    void AddRoot(GameObject& object);
    void RemoveRoot(GameObject& object);

    Engine* m_engine;
    std::string m_name;
    int m_buildIndex;
    bool m_live = false;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_roots;
    std::vector<std::unique_ptr<Prefab>> m_prefabs;
};

/// Handed to a scene builder: the new scene, and a way to spread heavy work over frames so a
/// background load's progress moves.
class SceneBuild
{
  public:
    SceneBuild(Scene& scene, Engine& engine) : m_scene(scene), m_engine(engine) {}
    Scene& GetScene() const { return m_scene; }
    Engine& GetEngine() const { return m_engine; }
    /// Work run after the builder returns: at once in a plain load, one stage per frame in a background load.
    void AddStage(std::function<void()> stage) { m_stages.push_back(std::move(stage)); }

  private:
    friend class Engine;
    Scene& m_scene;
    Engine& m_engine;
    std::vector<std::function<void()>> m_stages;
};

using SceneBuilder = std::function<void(SceneBuild&)>;

/// A background scene load: progress 0 → 0.9 while building, held at 0.9 until activation is allowed,
/// 1 and done once the scene is active. Owned by the engine and valid for the engine's lifetime.
class AsyncOperation
{
  public:
    float GetProgress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    bool GetAllowSceneActivation() const { return m_allowActivation; }
    void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }

  private:
    friend class Engine;
    float m_progress = 0.0f;
    bool m_done = false;
    bool m_allowActivation = true;
};

} // namespace sf::core
