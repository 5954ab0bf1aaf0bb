/*
 * Owns the objects and prefabs of a scene and answers look-ups over them. Ownership sits in an
 * unordered list, where each object stores its own slot so removal needs no search, while a
 * separate list of bare root pointers keeps the order that walks follow. Creation fills both lists
 * before the engine is told. The tag and name searches share one depth-first walk, and a path
 * search starts from the roots instead.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"

#include <algorithm>

namespace sf::core
{

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : m_engine(&engine), m_name(std::move(name)), m_buildIndex(buildIndex)
{
}

Scene::~Scene()
{
    // The engine has already run OnDisable/OnDestroy; free children before parents so nothing
    // points at freed memory while the objects go.
    m_roots.clear();
    // Popping from the back fixes the order, last slot first, where clear() leaves the order of
    // destruction to the library.
    while (!m_objects.empty())
    {
        m_objects.pop_back();
    }
    m_prefabs.clear();
}

// The object starts as a root even when a parent is given, so it is in the hierarchy before the
// engine hears of it and before SetParent moves it. The returned reference survives growth of the
// list, which holds pointers.
GameObject& Scene::CreateObject(std::string_view name, Transform* parent)
{
    auto object = std::make_unique<GameObject>(*this, std::string(name));
    GameObject& raw = *object;
    raw.m_sceneIndex = m_objects.size();
    m_objects.push_back(std::move(object));
    AddRoot(raw);
    m_engine->OnObjectCreated(raw);
    if (parent != nullptr)
    {
        raw.GetTransform().SetParent(parent, false);
    }
    else
    {
        m_engine->RefreshActivation(raw);
    }
    return raw;
}

Prefab& Scene::CreatePrefab(std::string name, Prefab::Builder builder)
{
    m_prefabs.push_back(std::make_unique<Prefab>(std::move(name), std::move(builder)));
    return *m_prefabs.back();
}

// Walks the subtree with its own stack and moves each owning pointer across, so addresses stay
// valid. Neither root list is touched here.
void Scene::TransferSubtree(GameObject& root, Scene& destination)
{
    std::vector<GameObject*> stack{&root};
    while (!stack.empty())
    {
        GameObject* object = stack.back();
        stack.pop_back();
        for (Transform* child : object->GetTransform().GetChildren())
        {
            stack.push_back(&child->GetGameObject());
        }
        std::unique_ptr<GameObject> owned = TakeOwnership(*object);
        object->m_scene = &destination;
        object->m_sceneIndex = destination.m_objects.size();
        destination.m_objects.push_back(std::move(owned));
    }
}

std::unique_ptr<GameObject> Scene::TakeOwnership(GameObject& object)
{
    // Swap-remove: the ownership list has no order; the hierarchy keeps the order that matters.
    const size_t index = object.m_sceneIndex;
    std::unique_ptr<GameObject> owned = std::move(m_objects[index]);
    // With five objects and index 1 removed, the object from slot 4 moves to slot 1 and its stored
    // index becomes 1. An object already last must skip this: its slot was just emptied, and
    // writing the index through it would follow a null pointer.
    if (index + 1 != m_objects.size())
    {
        m_objects[index] = std::move(m_objects.back());
        m_objects[index]->m_sceneIndex = index;
    }
    m_objects.pop_back();
    return owned;
}

void Scene::FreeObject(GameObject& object)
{
    TakeOwnership(object).reset();
}

void Scene::AddRoot(GameObject& object)
{
    m_roots.push_back(&object);
}

void Scene::RemoveRoot(GameObject& object)
{
    // Erasing shifts the later roots down, so their order holds; an object that is not a root is
    // ignored.
    const auto found = std::find(m_roots.begin(), m_roots.end(), &object);
    if (found != m_roots.end())
    {
        m_roots.erase(found);
    }
}

void Scene::ForEachObject(const std::function<bool(GameObject&)>& visit, bool includeInactive) const
{
    // Depth first, in order, without recursion so deep hierarchies cannot overflow the stack.
    std::vector<GameObject*> stack(m_roots.rbegin(), m_roots.rend());
    while (!stack.empty())
    {
        GameObject* object = stack.back();
        stack.pop_back();
        // Skipping here also leaves out all descendants, since children are pushed only further
        // down.
        if (!includeInactive && !object->IsActiveInHierarchy())
        {
            continue;
        }
        if (!visit(*object))
        {
            return;
        }
        // Read after the visit, so children the visitor adds to this object are walked too. Pushed
        // in reverse to pop in order: roots A (children B, C) and D give A, B, C, D.
        const auto& children = object->GetTransform().GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
        {
            stack.push_back(&(*it)->GetGameObject());
        }
    }
}

GameObject* Scene::FindWithTag(std::string_view tag) const
{
    GameObject* found = nullptr;
    ForEachObject(
        [&](GameObject& object)
        {
            if (object.CompareTag(tag))
            {
                found = &object;
            }
            // Returning false on the first match ends the walk.
            return found == nullptr;
        },
        false);
    return found;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const
{
    std::vector<GameObject*> found;
    ForEachObject(
        [&](GameObject& object)
        {
            if (object.CompareTag(tag))
            {
                found.push_back(&object);
            }
            return true;
        },
        false);
    return found;
}

GameObject* Scene::Find(std::string_view name) const
{
    GameObject* found = nullptr;
    ForEachObject(
        [&](GameObject& object)
        {
            if (object.GetName() == name)
            {
                found = &object;
            }
            return found == nullptr;
        },
        false);
    return found;
}

GameObject* Scene::FindByPath(std::string_view path) const
{
    // "Canvas/Panel/Button" splits into "Canvas" and "Panel/Button"; without a slash the head is
    // the whole path.
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* root : m_roots)
    {
        if (root->GetName() != head)
        {
            continue;
        }
        if (slash == std::string_view::npos)
        {
            return root;
        }
        // If the rest is not found under this root, the loop goes on to later roots of the same
        // name.
        if (Transform* found = root->GetTransform().Find(path.substr(slash + 1)))
        {
            return &found->GetGameObject();
        }
    }
    return nullptr;
}

} // namespace sf::core
