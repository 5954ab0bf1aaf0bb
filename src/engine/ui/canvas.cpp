/*
 * Ties a canvas to the UI system while it is enabled and works out how its units map to screen
 * pixels. The scale factor feeds the root node, from which layout can start.
 */
#include "engine/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace sf::ui
{

float Canvas::GetScaleFactor() const
{
    const Vec2 screen = GetScreenSize(GetGameObject());
    const UiSystem* ui = FindUiSystem(GetEngine());
    const float base = CanvasScaleFactor(m_scaler, screen);
    // The interface scale belongs to the UI system; without one the scaler's own factor stands.
    return ui != nullptr ? ApplyInterfaceScale(base, ui->GetInterfaceScale(), screen) : base;
}

bool Canvas::IsRootCanvas() const
{
    for (const core::Transform* t = GetTransform().GetParent(); t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObject().GetComponent<Canvas>() != nullptr)
        {
            return false;
        }
    }
    return true;
}

UiNode Canvas::GetRootNode() const
{
    const float scale = GetScaleFactor();
    const Vec2 screen = GetScreenSize(GetGameObject());
    UiNode node;
    node.frame = {Vec2(0.0f), Vec2(scale)};
    // Dividing by the scale that the frame multiplies by makes the rect fill the screen: 1920
    // pixels at a scale of 1.5 are 1280 units.
    node.rect = {0.0f, 0.0f, screen.x / scale, screen.y / scale};
    return node;
}

void Canvas::OnEnable()
{
    if (UiSystem* ui = FindUiSystem(GetEngine()))
    {
        ui->Register(*this);
    }
}

void Canvas::OnDisable()
{
    if (UiSystem* ui = FindUiSystem(GetEngine()))
    {
        ui->Unregister(*this);
    }
}

} // namespace sf::ui
