#pragma once
// UiEvent: what a button does when clicked (or pressed, or released): bindings by operation name, resolved on the
// target object through the class tables at the moment they fire, and listeners added from code. Bindings fire
// first, in the order added, then listeners. Main thread only.

#include "engine/audio/audio_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/value.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sf::ui
{

/// The sound a button plays as it is clicked: a clip of the audio module's cache, played once.
using ClickSound = audio::ClipHandle;

/// A call by name: the operation "Class.operation" on the target's first component of that class (or one derived
/// from it), with an optional argument. "GameObject.SetActive" with a bool switches the target object itself.
struct Binding
{
    core::Ref<core::GameObject> target;
    std::string operation;
    core::Value argument;

    /// "Class.operation" or "Class.operation ARG" (ARG a number, true/false, a string, or an object's path).
    std::string ToString() const;
    /// The class part of the operation ("" when there is no dot).
    std::string_view ClassName() const;
    /// The operation part.
    std::string_view OperationName() const;
};

/// An argument as automation writes it: 3, 0.5, true, a string as is, an object's path, "" for none.
std::string ValueToText(const core::Value& value);

/// Calls the binding; false (logged once at debug level as "ui.binding-unresolved") when the target is gone, has
/// no component of that class, or the operation is unknown or refuses the argument.
bool InvokeBinding(const Binding& binding);

/// A list of bindings and listeners fired together.
class UiEvent
{
  public:
    /// Adds a call by name.
    void AddBinding(Binding binding) { m_bindings.push_back(std::move(binding)); }
    /// Adds a call from code.
    void AddListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    /// Drops the listeners added from code (bindings stay, as the designer set them).
    void RemoveAllListeners() { m_listeners.clear(); }
    /// The calls by name, in firing order.
    const std::vector<Binding>& GetBindings() const { return m_bindings; }
    /// Fires every binding, then every listener.
    void Invoke() const;

  private:
    std::vector<Binding> m_bindings;
    std::vector<std::function<void()>> m_listeners;
};

} // namespace sf::ui
