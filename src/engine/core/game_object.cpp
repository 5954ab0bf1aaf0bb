/*
 * Covers the parts of a scene node that reach beyond it: activation and new components are
 * reported to the Engine, while paths, destroy checks and messages walk the Transform tree. A
 * message can run script code that changes the components, parents or children being walked, so
 * the message methods use indices and Refs instead of iterators over live lists.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace sf::core
{

GameObject::GameObject(Scene& scene, std::string name) : m_name(std::move(name)), m_transform(*this), m_scene(&scene) {}

GameObject::~GameObject() = default;

Engine& GameObject::GetEngine() const
{
    return m_scene->GetEngine();
}

void GameObject::SetLayer(int layer)
{
    // Clamped, not rejected: -3 becomes 0 and 40 becomes 31.
    m_layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

void GameObject::SetActive(bool active)
{
    if (m_activeSelf == active)
    {
        return;
    }
    m_activeSelf = active;
    GetEngine().RefreshActivation(*this);
}

bool GameObject::IsBeingDestroyed() const
{
    // Walking up from this object means that a request on a parent covers its descendants without
    // marking them.
    for (const Transform* t = &m_transform; t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObject().m_destroyRequested)
        {
            return true;
        }
    }
    return false;
}

std::string GameObject::GetPath() const
{
    std::string path = m_name;
    for (const Transform* t = m_transform.GetParent(); t != nullptr; t = t->GetParent())
    {
        path = t->GetGameObject().GetName() + "/" + path;
    }
    return path;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component)
{
    Component& raw = *component;
    // Set before OnComponentAttached, so the component can already reach its object there.
    raw.m_gameObject = this;
    m_components.push_back(std::move(component));
    GetEngine().OnComponentAttached(raw);
}

bool GameObject::SendMessage(std::string_view operation, const Value& arg)
{
    if (!m_activeInHierarchy)
    {
        return false;
    }
    bool received = false;
    // Index loop: an operation may add components to this object.
    for (size_t i = 0; i < m_components.size(); ++i)
    {
        Component& component = *m_components[i];
        if (component.GetClass().FindOperation(operation) != nullptr)
        {
            // The call stands left of `||`, so an earlier success does not skip the remaining
            // components.
            received = Engine::CallOperation(component, operation, arg) || received;
        }
    }
    return received;
}

bool GameObject::SendMessageUpwards(std::string_view operation, const Value& arg)
{
    bool received = false;
    Ref<GameObject> next(this);
    while (GameObject* object = next.Get())
    {
        received = object->SendMessage(operation, arg) || received;
        // Read after the call, so a parent changed by the operation is followed. An inactive
        // object receives nothing, but the walk goes on above it.
        Transform* parent = object->GetTransform().GetParent();
        next = parent != nullptr ? &parent->GetGameObject() : nullptr;
    }
    return received;
}

bool GameObject::BroadcastMessage(std::string_view operation, const Value& arg)
{
    if (!m_activeInHierarchy)
    {
        return false;
    }
    bool received = SendMessage(operation, arg);
    // A copy, because operations may add, move or destroy children; a Ref to a destroyed child
    // turns null and is skipped below.
    std::vector<Ref<GameObject>> children;
    for (Transform* child : m_transform.GetChildren())
    {
        children.emplace_back(&child->GetGameObject());
    }
    for (const Ref<GameObject>& child : children)
    {
        if (child)
        {
            received = child->BroadcastMessage(operation, arg) || received;
        }
    }
    return received;
}

} // namespace sf::core
