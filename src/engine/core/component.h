#pragma once
// Component: a piece of behaviour or data on a GameObject. The object owns its components; the
// engine calls the lifecycle hooks (Awake once, OnEnable/OnDisable as the component becomes active
// and enabled in the hierarchy or stops being so, Start before its first frame, OnDestroy once).
// Main thread only.

#include "engine/core/class_info.h"
#include "engine/core/object.h"

namespace sf::core
{

class Engine;
class GameObject;
class Transform;

/// Base of every component.
class Component : public Object
{
  public:
    Component() = default;
    ~Component() override = default;

    /// The table of operations and fields of the component's class.
    virtual const ClassInfo& GetClass() const { return StaticClass(); }
    static const ClassInfo& StaticClass();

    GameObject& GetGameObject() const { return *m_gameObject; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;

    bool IsEnabled() const { return m_enabled; }
    /// Switches this component alone; OnEnable/OnDisable follow when the object is active.
    void SetEnabled(bool enabled);
    /// True when enabled and the object is active in the hierarchy (and has woken).
    bool IsActiveAndEnabled() const { return m_live; }
    /// True once Destroy has been asked for (the component goes at the end of the frame).
    bool IsBeingDestroyed() const { return m_destroyRequested; }

  protected:
    /// Once, when the object is first active (after the scene or prefab has been built).
    virtual void Awake() {}
    /// Each time it becomes active and enabled.
    virtual void OnEnable() {}
    /// Each time it stops being active and enabled (also before OnDestroy).
    virtual void OnDisable() {}
    /// Once, before the first frame step it takes part in.
    virtual void Start() {}
    /// Once, when it is destroyed, if Awake ran.
    virtual void OnDestroy() {}

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;
    bool m_destroyRequested = false;
    bool m_isScript = false;
};

} // namespace sf::core
