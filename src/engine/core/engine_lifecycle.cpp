// The engine's side of object and component lifecycles: activation, waking, starting, destruction.

#include "engine/core/engine.h"
#include "engine/core/internal/engine_entries.h"

#include <algorithm>
#include <bit>

namespace sf::core
{

// While m_constructing is set, RefreshActivation treats the object as inactive; m_constructed
// remembers whom FinishConstruction has to release.
void Engine::OnObjectCreated(GameObject& object)
{
    // Inside Instantiate the whole tree waits for its builder before anything wakes.
    if (m_constructionDepth > 0)
    {
        object.m_constructing = true;
        m_constructed.emplace_back(&object);
    }
}

void Engine::FinishConstruction()
{
    // Moved out first, because an Awake below may call Instantiate, which fills m_constructed
    // again and runs its own FinishConstruction.
    std::vector<Ref<GameObject>> built = std::move(m_constructed);
    m_constructed.clear();
    for (const Ref<GameObject>& ref : built)
    {
        if (GameObject* object = ref.Get())
        {
            object->m_constructing = false;
        }
    }
    // A second pass, since RefreshActivation descends from parent to child and would pass over a
    // child still marked as constructing. Children woken through their parent return early when
    // their own turn comes.
    for (const Ref<GameObject>& ref : built)
    {
        if (GameObject* object = ref.Get())
        {
            RefreshActivation(*object);
        }
    }
}

// On an active object the component wakes at once; on an inactive one RefreshActivation wakes it
// later.
void Engine::OnComponentAttached(Component& component)
{
    component.m_isScript = dynamic_cast<Script*>(&component) != nullptr;
    // Building the class table registers the class, so tools can find it by name once an instance exists.
    (void)component.GetClass();
    GameObject& object = component.GetGameObject();
    if (!object.m_activeInHierarchy)
    {
        return; // wakes when the object becomes active
    }
    Ref<Component> self(&component);
    // Set before the call, so a refresh triggered from inside Awake does not call it a second
    // time.
    component.m_awoken = true;
    component.Awake();
    // Awake may have destroyed, disabled or deactivated things. The Ref is tested first because
    // the other tests read memory that is gone if the component is.
    if (self && component.m_enabled && object.m_activeInHierarchy && !component.m_destroyRequested)
    {
        MakeLive(component);
    }
}

// Recomputes whether the object is active from its own switch and its parent's state, and passes a
// change down the tree. A child switched on under an inactive parent stays inactive. When nothing
// changes it stops here, as the children depend on this object's state alone.
void Engine::RefreshActivation(GameObject& object)
{
    const Transform* parent = object.GetTransform().GetParent();
    const bool parentActive = parent != nullptr ? parent->GetGameObject().m_activeInHierarchy : object.m_scene->m_live;
    const bool active = object.m_activeSelf && parentActive && !object.m_constructing;
    if (active == object.m_activeInHierarchy)
    {
        return;
    }
    // Written before any callback, so callbacks see the new state and a nested refresh compares
    // against it.
    object.m_activeInHierarchy = active;
    Ref<GameObject> self(&object);

    // Index loops throughout: callbacks may add components or children, or destroy things.
    for (size_t i = 0; i < object.m_components.size(); ++i)
    {
        Component& component = *object.m_components[i];
        if (active)
        {
            if (!component.m_awoken)
            {
                component.m_awoken = true;
                component.Awake();
            }
            if (!self || !object.m_activeInHierarchy)
            {
                return; // a callback deactivated or destroyed the object and handled the rest
            }
            if (component.m_enabled && !component.m_destroyRequested)
            {
                MakeLive(component);
            }
        }
        else
        {
            if (component.m_isScript)
            {
                // Sequences end when the object is deactivated; MakeDormant by itself leaves them
                // running.
                StopAllSequences(static_cast<Script&>(component));
            }
            MakeDormant(component);
        }
        if (!self || object.m_activeInHierarchy != active)
        {
            return;
        }
    }

    // A snapshot, since callbacks in one child may free or move its siblings. A child no longer
    // under this object is skipped below.
    std::vector<Ref<GameObject>> children;
    children.reserve(object.GetTransform().GetChildren().size());
    for (Transform* child : object.GetTransform().GetChildren())
    {
        children.emplace_back(&child->GetGameObject());
    }
    for (const Ref<GameObject>& child : children)
    {
        if (GameObject* c = child.Get(); c != nullptr && c->GetTransform().GetParent() == &object.GetTransform())
        {
            RefreshActivation(*c);
        }
    }
}

// Does nothing if the component is already live, so callers need not check. OnEnable comes last,
// when the bookkeeping is complete and the callback may disable the component again.
void Engine::MakeLive(Component& component)
{
    if (component.m_live)
    {
        return;
    }
    component.m_live = true;
    if (component.m_isScript)
    {
        auto& script = static_cast<Script&>(component);
        script.m_listIndex = m_liveScripts.size();
        m_liveScripts.push_back(&script);
        CountContactHandlers(script, 1);
    }
    // Start runs once in a component's life. One disabled and enabled again before its Start is
    // queued twice, and RunPendingStarts ignores the second entry.
    if (!component.m_started)
    {
        m_pendingStarts.emplace_back(&component);
    }
    component.OnEnable();
}

void Engine::MakeDormant(Component& component)
{
    if (!component.m_live)
    {
        return;
    }
    component.m_live = false;
    if (component.m_isScript)
    {
        auto& script = static_cast<Script&>(component);
        // The slot is nulled rather than erased, so the indices of other scripts and a running
        // RunScriptPhase stay valid.
        m_liveScripts[script.m_listIndex] = nullptr;
        script.m_listIndex = SIZE_MAX;
        ++m_liveScriptHoles;
        CountContactHandlers(script, -1);
    }
    component.OnDisable();
}

// Called with 1 when a script goes live and -1 when it stops. HandlesContact must give the same
// answer both times, or the counts drift.
void Engine::CountContactHandlers(const Script& script, int change)
{
    for (size_t flag = 0; flag < m_liveContactHandlers.size(); ++flag)
    {
        if (script.HandlesContact(static_cast<ContactHandlers>(1u << flag)))
        {
            m_liveContactHandlers[flag] += change;
        }
    }
}

bool Engine::AnyLiveScriptHandles(ContactHandlers handler) const
{
    // Turns the flag into its bit position: a flag of value 8 reads counter 3. The argument must
    // be exactly one of the six lowest bits.
    return m_liveContactHandlers[static_cast<size_t>(std::countr_zero(static_cast<unsigned>(handler)))] > 0;
}

// Start may make further components live, so batches are taken until none is left. A component
// that is dormant at its turn is dropped; MakeLive queues it again later.
void Engine::RunPendingStarts()
{
    while (!m_pendingStarts.empty())
    {
        std::vector<Ref<Component>> batch = std::move(m_pendingStarts);
        m_pendingStarts.clear();
        for (const Ref<Component>& ref : batch)
        {
            Component* component = ref.Get();
            if (component != nullptr && component->m_live && !component->m_started)
            {
                component->m_started = true;
                component->Start();
            }
        }
    }
}

// Closes the holes in place and keeps the order: A, hole, B becomes A, B, and B's index changes
// from 2 to 1. It must not run during a script phase, which walks the list by index.
void Engine::CompactScripts()
{
    if (m_liveScriptHoles == 0)
    {
        return;
    }
    size_t out = 0;
    for (Script* script : m_liveScripts)
    {
        if (script != nullptr)
        {
            script->m_listIndex = out;
            m_liveScripts[out++] = script;
        }
    }
    m_liveScripts.resize(out);
    m_liveScriptHoles = 0;
}

void Engine::FlushDestroyQueue()
{
    // OnDestroy may ask for more destruction; keep going until the queues are empty.
    while (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty())
    {
        // Each queue is moved out before it is walked, because callbacks append to the members.
        // Components go before objects, and a Ref already freed along with a parent is simply
        // empty.
        std::vector<Ref<Component>> components = std::move(m_componentDestroyQueue);
        m_componentDestroyQueue.clear();
        for (const Ref<Component>& ref : components)
        {
            if (Component* component = ref.Get())
            {
                DestroyComponentNow(*component);
            }
        }
        std::vector<Ref<GameObject>> objects = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        for (const Ref<GameObject>& ref : objects)
        {
            if (GameObject* object = ref.Get())
            {
                DestroyNow(*object);
            }
        }
    }
}

namespace
{
// Lists each parent before its children; DestroyNow walks the list backwards to free children
// first.
void CollectSubtree(GameObject& root, std::vector<Ref<GameObject>>& out)
{
    out.emplace_back(&root);
    for (Transform* child : root.GetTransform().GetChildren())
    {
        CollectSubtree(child->GetGameObject(), out);
    }
}
} // namespace

void Engine::DestroyNow(GameObject& root)
{
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(root, subtree);

    // Everything stops first (OnDisable), then everything hears OnDestroy, as callers expect.
    for (const Ref<GameObject>& ref : subtree)
    {
        if (GameObject* object = ref.Get())
        {
            object->m_destroyRequested = true;
            // Cleared directly, so a component attached by a callback during teardown does not
            // wake.
            object->m_activeInHierarchy = false;
            for (size_t i = 0; i < object->m_components.size(); ++i)
            {
                Component& component = *object->m_components[i];
                if (component.m_isScript)
                {
                    StopAllSequences(static_cast<Script&>(component));
                }
                MakeDormant(component);
            }
        }
    }
    for (const Ref<GameObject>& ref : subtree)
    {
        if (GameObject* object = ref.Get())
        {
            for (size_t i = 0; i < object->m_components.size(); ++i)
            {
                Component& component = *object->m_components[i];
                // Only components that had Awake hear OnDestroy. Clearing the flag first keeps it
                // to one call, even if a callback destroys the same object again.
                if (component.m_awoken)
                {
                    component.m_awoken = false;
                    component.OnDestroy();
                }
            }
        }
    }

    // A callback may already have destroyed the root in a nested call, and then nothing is left to
    // free.
    GameObject* alive = subtree.front().Get();
    if (alive == nullptr)
    {
        return;
    }
    Transform& transform = alive->GetTransform();
    // Unlinked before it is freed, so neither the parent nor the scene keeps a pointer to it.
    if (Transform* parent = transform.GetParent())
    {
        auto& siblings = parent->m_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &transform));
        transform.m_parent = nullptr;
    }
    else
    {
        alive->GetScene().RemoveRoot(*alive);
    }
    // Children were collected after the callbacks had their say; free deepest first.
    subtree.clear();
    CollectSubtree(*alive, subtree);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    {
        if (GameObject* object = it->Get())
        {
            object->GetScene().FreeObject(*object);
        }
    }
}

// Same order as for an object: sequences stop, OnDisable, then OnDestroy if it ever woke.
void Engine::DestroyComponentNow(Component& component)
{
    if (component.m_isScript)
    {
        StopAllSequences(static_cast<Script&>(component));
    }
    MakeDormant(component);
    if (component.m_awoken)
    {
        component.m_awoken = false;
        component.OnDestroy();
    }
    auto& components = component.GetGameObject().m_components;
    // Looked up only after the callbacks, which may have changed the vector. Erasing frees the
    // component, so nothing may touch it afterwards.
    const auto found = std::find_if(components.begin(), components.end(),
                                    [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (found != components.end())
    {
        components.erase(found);
    }
}

} // namespace sf::core
