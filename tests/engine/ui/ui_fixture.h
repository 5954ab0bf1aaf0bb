#pragma once
// A headless engine with a UI system and one 1280x720 canvas, helpers to place elements, and a script whose
// operations buttons can be bound to.

#include "engine/core/engine.h"
#include "engine/core/script.h"
#include "engine/modules/engine_modules.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sf::ui
{

/// Counts the calls buttons make to it.
class Counter : public core::Script
{
    SF_CLASS(Counter, core::Script)
  public:
    void Hit() { ++hits; }
    void Add(int amount) { total += amount; }
    int hits = 0;
    int total = 0;
};

/// A placed rect in canvas units (y up from the bottom left of a 1280x720 canvas).
inline RectLayout At(float x, float y, float width, float height)
{
    return {.anchorMin = {0.0f, 0.0f},
            .anchorMax = {0.0f, 0.0f},
            .pivot = {0.0f, 0.0f},
            .anchoredPosition = {x, y},
            .sizeDelta = {width, height}};
}

class UiTest : public testing::Test
{
  protected:
    UiTest()
    {
        canvas = &CreateCanvas(engine.GetActiveScene(), "Canvas");
        ui.SetClickSoundPlayer([this](const core::GameObject& button, ClickSound)
                               { sounds.push_back(button.GetName()); });
    }

    core::GameObject& AddObject(core::GameObject& parent, std::string_view name, const RectLayout& layout)
    {
        return CreateElement(parent, name, layout);
    }

    /// A button with an image, a click sound and a listener that records its name in `clicks`.
    Button& AddButton(core::GameObject& parent, std::string_view name, const RectLayout& layout)
    {
        Button& button = CreateButton(parent, name, layout);
        button.SetClickSound(ClickSound{1, 1});
        button.GetOnClick().AddListener([this, n = std::string(name)] { clicks.push_back(n); });
        return button;
    }

    void Frame(const UiFrameInput& input) { ui.GetEventSystem().Process(input); }
    void Down(Vec2 screen, int id = 0) { Frame({.pointers = {{.id = id, .position = screen, .began = true}}}); }
    void Move(Vec2 screen, int id = 0) { Frame({.pointers = {{.id = id, .position = screen}}}); }
    void Up(Vec2 screen, int id = 0) { Frame({.pointers = {{.id = id, .position = screen, .ended = true}}}); }
    void Tap(Vec2 screen)
    {
        Down(screen);
        Up(screen);
    }
    void Key(const UiFrameInput& input) { Frame(input); }

    core::Engine engine;
    UiSystem& ui = modules::InstallOnly<UiSystem>(engine, modules::Module::Ui);
    core::GameObject* canvas = nullptr;
    std::vector<std::string> clicks;
    std::vector<std::string> sounds;
};

} // namespace sf::ui
