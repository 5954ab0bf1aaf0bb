#pragma once
// GameObject: a named, tagged node of a scene with a Transform and components. The scene owns its
// objects and an object owns its components; both are removed by Engine::Destroy at the end of a
// frame. Look-ups are linear: scripts keep what they found. Main thread only.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/core/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace sf::core
{

class Engine;
class Scene;

/// A node of a scene.
class GameObject : public Object
{
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name) { m_name = name; }
    const std::string& GetTag() const { return m_tag; }
    void SetTag(std::string_view tag) { m_tag = tag; }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    /// Physics and camera layer, 0..31.
    int GetLayer() const { return m_layer; }
    void SetLayer(int layer);

    /// Activates or deactivates this object (and so its children in the hierarchy).
    void SetActive(bool active);
    bool IsActiveSelf() const { return m_activeSelf; }
    /// Active itself, every parent active, its scene running, and fully built.
    bool IsActiveInHierarchy() const { return m_activeInHierarchy; }
    /// True once Destroy has been asked for it or a parent.
    bool IsBeingDestroyed() const;

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    Scene& GetScene() const { return *m_scene; }
    Engine& GetEngine() const;
    /// Names from the root joined with "/" ("Canvas/Panel/Button").
    std::string GetPath() const;

    /// Adds a component; Awake/OnEnable run now when the object is active and built.
    template <typename T, typename... Args> T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        if constexpr (std::is_base_of_v<Script, T>)
        {
            static_cast<Script*>(raw)->m_contactHandlers = ContactHandlersOf<T>();
        }
        AttachComponent(std::move(component));
        return raw;
    }

    /// The first component of type T (or derived), nullptr when none.
    template <typename T> T* GetComponent() const
    {
        for (const auto& c : m_components)
        {
            if (auto* typed = dynamic_cast<T*>(c.get()))
            {
                return typed;
            }
        }
        return nullptr;
    }

    template <typename T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : m_components)
        {
            if (auto* typed = dynamic_cast<T*>(c.get()))
            {
                found.push_back(typed);
            }
        }
        return found;
    }

    /// Depth first from this object; inactive objects only when includeInactive.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !m_activeInHierarchy)
        {
            return nullptr;
        }
        if (T* own = GetComponent<T>())
        {
            return own;
        }
        for (const Transform* child : m_transform.GetChildren())
        {
            if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
            {
                return found;
            }
        }
        return nullptr;
    }

    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    /// This object first, then each parent.
    template <typename T> T* GetComponentInParent() const
    {
        for (const Transform* t = &m_transform; t != nullptr; t = t->GetParent())
        {
            if (T* found = t->GetGameObject().GetComponent<T>())
            {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& GetAllComponents() const { return m_components; }

    /// Calls the operation on every component of this object that has it; false when none has.
    bool SendMessage(std::string_view operation, const Value& arg = {});
    /// The same on this object, then each parent.
    bool SendMessageUpwards(std::string_view operation, const Value& arg = {});
    /// The same on this object and every active descendant.
    bool BroadcastMessage(std::string_view operation, const Value& arg = {});

  private:
    friend class Engine;
    friend class Scene;
    friend class Transform;

    void AttachComponent(std::unique_ptr<Component> component);
    template <typename T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !m_activeInHierarchy)
        {
            return;
        }
        for (const auto& c : m_components)
        {
            if (auto* typed = dynamic_cast<T*>(c.get()))
            {
                found.push_back(typed);
            }
        }
        for (const Transform* child : m_transform.GetChildren())
        {
            child->GetGameObject().CollectInChildren(found, includeInactive);
        }
    }

    std::string m_name;
    std::string m_tag = "Untagged";
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    Scene* m_scene;
    size_t m_sceneIndex = 0;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_constructing = false;
    bool m_destroyRequested = false;
};

} // namespace sf::core
