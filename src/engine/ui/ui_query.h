#pragma once
// What the automation interface and tests ask of the UI: the active buttons with their labels and bindings, the
// active texts, and finding a button by the operation it is bound to. Clicks go through the EventSystem, so they
// play the click sound and fire the same events as a pointer. Main thread only.

#include "engine/core/ref.h"
#include "engine/core/value.h"

#include <string>
#include <string_view>
#include <vector>

namespace sf::core
{
class Engine;
}

namespace sf::ui
{

class Button;
class Text;

/// One active button.
struct ButtonInfo
{
    core::Ref<Button> button;
    /// Object path from the root ("Canvas/Panel/Button").
    std::string path;
    /// The plain text of its first active child text ("" when none).
    std::string label;
    bool interactable = false;
    /// It has the keyboard and gamepad focus.
    bool focused = false;
    /// Its bindings as "Class.operation" or "Class.operation ARG": click bindings first, then press and release
    /// bindings tagged " (down)" and " (up)".
    std::vector<std::string> bindings;
};

/// Every button active in the hierarchy, in hierarchy order (the active scene, then the persistent one).
std::vector<ButtonInfo> ListButtons(core::Engine& engine);

/// The first active, interactable button with a binding to `operation` ("Class.operation") on its click, press or
/// release; when `argument` is given, the binding's argument must read the same (as ValueToText writes it).
/// nullptr when none. Clicking it fires all three, so a button bound on press and release works too.
Button* FindButtonByBinding(core::Engine& engine, std::string_view operation, const std::string* argument);

/// One active text.
struct TextInfo
{
    core::Ref<Text> text;
    std::string path;
    /// The text as written, markup included.
    std::string value;
};

/// Every text active in the hierarchy, in hierarchy order.
std::vector<TextInfo> ListTexts(core::Engine& engine);

/// Clicks the button through the engine's event system; false when there is no UI system or the button cannot be
/// clicked now (inactive or not interactable).
bool ClickButton(core::Engine& engine, Button& button);

} // namespace sf::ui
