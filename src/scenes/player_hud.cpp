/*
 * Builds the player's on-screen controls and readouts as elements under one parent object, and
 * hands back structs of pointers to the parts that must change later. BuildPlayerHud makes the
 * hits card, the form and fly buttons, the sticks and the notice; it binds its buttons to methods
 * named by string and registers them as shortcuts. BuildWeaponHud makes the health bar and the
 * weapon buttons and returns those buttons unbound. Pictures are drawn pixel by pixel and
 * registered as textures under fixed names, so a later build finds and reuses them. Both builders
 * accept a null renderer and then create the same elements without drawing any texture.
 */
#include "scenes/player_hud.h"

#include "engine/core/default_actions.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "platform/virtual_joystick.h"
#include "scenes/binding_hint.h"
#include "scenes/panel_input.h"
#include "scenes/ui_kit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace sf::scenes
{
namespace
{

using kit::Accent;

// The component and method the form buttons call, with the form's name as argument. It is matched
// as text, so the compiler won't notice if the spelling here and at the receiver drift apart.
constexpr std::string_view kRequest = "RoboTransformControler_KR41.start_transformationto_Obj";
constexpr ui::Color kPlayerOrange{0.95f, 0.52f, 0.12f, 1.0f};
constexpr ui::Color kHealthGreen{0.25f, 0.85f, 0.35f, 1.0f};

// One row of data per form button, so that its request, caption and input action stay together.
struct FormButton
{
    // Sent as the argument of kRequest, so it is an identifier and not display text.
    std::string_view form;
    // Shown on the button and also used to name its object: "CAR" gives "CARButton".
    std::string_view label;
    // Used twice, for the key hint under the button and for its shortcut, which keeps the shown
    // key and the working key the same.
    std::string_view action;
};

// The order here is the order on screen, left to right. The positions in BuildPlayerHud are worked
// out for five entries, so another entry needs a new spacing there as well.
constexpr std::array<FormButton, 5> kFormButtons = {{
    {"robot", "ROBOT", core::kActionTransformRobot},
    {"car", "CAR", core::kActionTransformCar},
    {"bike", "BIKE", core::kActionTransformBike},
    {"helicopter", "HELI", core::kActionTransformHelicopter},
    {"plane", "PLANE", core::kActionTransformPlane},
}};

// Enemy colours by category: red-magenta, amber, violet, acid green.
constexpr std::array<core::Vec4, 4> kEnemyHues = {
    core::Vec4(0.85f, 0.12f, 0.40f, 1.0f), core::Vec4(0.95f, 0.62f, 0.10f, 1.0f), core::Vec4(0.55f, 0.25f, 0.90f, 1.0f),
    core::Vec4(0.55f, 0.95f, 0.15f, 1.0f)};

constexpr ui::Color kHintPlate{0.02f, 0.03f, 0.05f, 0.55f};

// Small text shared by the card lines, the captions and the binding hints. It returns the created
// text by reference so that callers can keep a pointer to it or restyle it.
ui::Text& Hint(core::GameObject& parent, std::string_view name, const ui::RectLayout& layout, std::string_view text)
{
    ui::Text& hint = kit::CreateBodyText(parent, name, layout, text, 18.0f);
    hint.SetColor({0.85f, 0.88f, 0.92f, 0.95f});
    hint.SetShadow(true); // readable over a bright street or sky
    return hint;
}

// A hint that shows the current bindings of `parts`.
ui::Text& BindingText(core::GameObject& parent, const ui::RectLayout& layout, std::vector<BindingHint::Part> parts)
{
    ui::Text& hint = Hint(parent, "Binding", layout, "");
    // Small keys over white road markings need more than the shadow.
    hint.SetPlate(kHintPlate);
    // The text was created empty above; the parts given to this component describe what it has to
    // show. They are moved, so the caller's list must not be used afterwards.
    hint.GetGameObject().AddComponent<BindingHint>()->parts = std::move(parts);
    return hint;
}

// A car seen from the side in the category's colour with glowing lamps, on a dark card.
std::vector<ui::Sprite> MakeEnemyPictures(render::RenderSystem& render)
{
    // Same size as the picture element on the hits card, 96 by 64, so the car keeps its
    // proportions there.
    constexpr int kWidth = 96;
    constexpr int kHeight = 64;
    std::vector<ui::Sprite> sprites;
    for (size_t category = 0; category < kEnemyHues.size(); ++category)
    {
        // Names count from 1 while the colours count from 0: category index 0 becomes
        // "hud/enemy1".
        const std::string name = fmt::format("hud/enemy{}", category + 1);
        // Without this check, building the HUD again would create a second texture under the same
        // name.
        if (render.GetAssets().FindTexture(name).IsNull())
        {
            render::Image picture = render::Image::Solid(kWidth, kHeight, core::Vec4(0.06f, 0.07f, 0.10f, 1.0f));
            for (int y = 0; y < kHeight; ++y)
            {
                for (int x = 0; x < kWidth; ++x)
                {
                    // Row 0 is the top of the car: the cab fills rows 10 to 22 and the body rows
                    // 23 to 43, so they join without a gap. The strict comparisons leave out the
                    // bounds themselves, which gives the body columns 9 to 87.
                    const bool body = y > 22 && y < 44 && x > 8 && x < 88;
                    const bool cab = y >= 10 && y <= 22 && x > 28 && x < 68;
                    const bool wheel = std::hypot(static_cast<float>(x - 26), static_cast<float>(y - 46)) < 9.0f ||
                                       std::hypot(static_cast<float>(x - 70), static_cast<float>(y - 46)) < 9.0f;
                    // A patch at the right end of the body, columns 81 to 87 and rows 27 to 31, so
                    // the car faces right.
                    const bool lamp = y > 26 && y < 32 && (x > 80 && x < 88);
                    // The order decides what is on top. Wheels reach up into the body and the lamp
                    // lies wholly inside it, so testing the body first would paint over both.
                    // Pixels that match nothing keep the dark card colour.
                    if (wheel)
                    {
                        picture.SetPixel(x, y, core::Vec4(0.1f, 0.1f, 0.1f, 1.0f));
                    }
                    else if (lamp)
                    {
                        picture.SetPixel(x, y, core::Vec4(1.0f, 0.95f, 0.6f, 1.0f));
                    }
                    else if (body || cab)
                    {
                        picture.SetPixel(x, y, kEnemyHues[category]);
                    }
                }
            }
            (void)render.GetAssets().CreateTexture(std::move(picture), {}, name);
        }
        // Added whether the texture is new or reused, so index i in the result is the picture of
        // category i.
        sprites.push_back({.name = name, .sizePx = {kWidth, kHeight}});
    }
    return sprites;
}

// The four weapons' icons in white on clear, tinted by the button: a cannon, a missile, a rocket pod, twin guns.
std::array<ui::Sprite, 4> MakeWeaponIcons(render::RenderSystem* render)
{
    constexpr int kSize = 64;
    using Shape = bool (*)(int x, int y);
    // One test per icon that says whether a pixel is inked. The outer lambdas capture nothing,
    // which is what lets them convert to plain function pointers. In the missile, the nose narrows
    // by one row on each side per column: at x = 54 it covers rows 27 to 37, at x = 59 just row
    // 32.
    constexpr std::array<Shape, 4> kShapes = {
        [](int x, int y) { return (y > 26 && y < 38 && x > 6 && x < 58) || (y > 20 && y < 44 && x > 6 && x < 24); },
        [](int x, int y)
        {
            return (y > 28 && y < 36 && x > 8 && x < 54) || (x >= 54 && x < 60 && std::abs(y - 32) < 60 - x) ||
                   (x > 8 && x < 18 && y > 20 && y < 44);
        },
        [](int x, int y)
        {
            const auto near = [&](int cx, int cy) { return std::hypot(float(x - cx), float(y - cy)) < 9.0f; };
            return near(20, 20) || near(44, 20) || near(20, 44) || near(44, 44);
        },
        [](int x, int y) { return ((y > 16 && y < 24) || (y > 40 && y < 48)) && x > 6 && x < 58; },
    };
    std::array<ui::Sprite, 4> icons;
    for (size_t i = 0; i < icons.size(); ++i)
    {
        const std::string name = fmt::format("hud/weapon{}", i);
        // Filled in before the renderer is looked at, so the names and sizes are set in a headless
        // build too.
        icons[i] = {.name = name, .sizePx = {kSize, kSize}};
        // The null test has to come first, since the second half dereferences the renderer.
        if (render == nullptr || !render->GetAssets().FindTexture(name).IsNull())
        {
            continue;
        }
        // The clear background is white with zero alpha, not black, so mixing neighbouring texels
        // at an edge changes the alpha and not the colour.
        render::Image icon = render::Image::Solid(kSize, kSize, core::Vec4(1.0f, 1.0f, 1.0f, 0.0f));
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                if (kShapes[i](x, y))
                {
                    icon.SetPixel(x, y, core::Vec4(1.0f));
                }
            }
        }
        (void)render->GetAssets().CreateTexture(std::move(icon), {}, name);
    }
    return icons;
}

// A round stick: a base to press and drag in, and a knob that follows.
// A soft-edged white disc, tinted by the images that show it.
ui::Sprite MakeDisc(render::RenderSystem* render)
{
    constexpr int kSize = 128;
    const std::string name = "hud/disc";
    // With no renderer the sticks get an empty sprite, unlike the weapon icons, which keep their
    // names.
    if (render == nullptr)
    {
        return {};
    }
    if (render->GetAssets().FindTexture(name).IsNull())
    {
        render::Image disc = render::Image::Solid(kSize, kSize, core::Vec4(1.0f, 1.0f, 1.0f, 0.0f));
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                // 63.5 is the middle of texels 0 to 127, so the disc is symmetric. Alpha is 63 - r
                // clamped to 0..1: r = 62 is fully opaque, r = 62.5 is half, and r = 63 or more is
                // clear, which makes an edge one texel wide.
                const float r = std::hypot(static_cast<float>(x) - 63.5f, static_cast<float>(y) - 63.5f);
                disc.SetPixel(x, y, core::Vec4(1.0f, 1.0f, 1.0f, std::clamp(63.0f - r, 0.0f, 1.0f)));
            }
        }
        (void)render->GetAssets().CreateTexture(std::move(disc), {}, name);
    }
    return {.name = name, .sizePx = {kSize, kSize}};
}

// Builds the holder, base, knob and hint, then the joystick component that ties them together. The
// position is fixed at the parent's bottom left corner, so sticks under parents of equal extent
// lie on top of one another and should not be shown together.
platform::VirtualJoystick& CreateStick(core::GameObject& parent, std::string_view name, std::string_view joystickName,
                                       std::vector<BindingHint::Part> hint, const ui::Sprite& disc)
{
    core::GameObject& holder =
        ui::CreateElement(parent, name, ui::Anchored({0.0f, 0.0f}, {60.0f, 60.0f}, {200.0f, 200.0f}));
    ui::Image& base = ui::CreateImage(holder, "Base", ui::Stretch(), disc, {0.10f, 0.12f, 0.16f, 0.6f});
    // A child of the base, anchored to its centre, so its rest position is offset zero.
    ui::Image& knob = ui::CreateImage(base.GetGameObject(), "Knob",
                                      ui::Anchored({0.5f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f}), disc, kPlayerOrange);
    BindingText(holder, ui::Anchored({0.0f, 1.0f}, {0.0f, 34.0f}, {780.0f, 26.0f}), std::move(hint))
        .SetAlignment(ui::TextAnchor::MiddleLeft);
    // Added last because it needs the finished base and knob objects. The component sits on the
    // holder, so deactivating the holder or a parent takes the whole stick out of use.
    auto* stick = holder.AddComponent<platform::VirtualJoystick>();
    stick->joystickName = std::string(joystickName);
    stick->stickBase = &base.GetGameObject();
    stick->stickKnob = &knob.GetGameObject();
    return *stick;
}

} // namespace

// `gameControls` becomes the parent of what is built, while `controls` is the object whose
// components receive the button calls. The returned pointers refer to objects in that tree and
// must not be used after it is destroyed.
PlayerHud BuildPlayerHud(core::GameObject& gameControls, core::GameObject& controls, render::RenderSystem* render)
{
    PlayerHud hud;
    // One shortcut component serves all seven buttons bound in this function.
    auto* shortcuts = gameControls.AddComponent<ButtonShortcuts>();

    // Hits against the target, the target sentence, the statement and the enemy to look for: top left, under
    // the level badge.
    ui::Image& card = ui::CreateImage(
        gameControls, "HitsCard", ui::Anchored({0.0f, 1.0f}, {20.0f, -84.0f}, {330.0f, 118.0f}), {}, kit::kCardColor);
    core::GameObject& cardObject = card.GetGameObject();
    ui::Image& picture =
        ui::CreateImage(cardObject, "EnemyPicture", ui::Anchored({0.0f, 1.0f}, {12.0f, -12.0f}, {96.0f, 64.0f}));
    // Created without a sprite; the pictures for it are returned separately in `enemyPictures`,
    // which stays empty when there is no renderer.
    hud.enemyPicture = &picture.GetGameObject();
    hud.hits = &kit::CreateBodyText(cardObject, "Hits", ui::Anchored({0.0f, 1.0f}, {120.0f, -8.0f}, {200.0f, 50.0f}),
                                    "0/0", 40.0f);
    hud.hits->SetBold(true);
    hud.hits->SetColor(kPlayerOrange);
    hud.target = &Hint(cardObject, "Target", ui::Anchored({0.0f, 1.0f}, {120.0f, -56.0f}, {200.0f, 26.0f}), "");
    hud.statement = &Hint(cardObject, "Statement", ui::Anchored({0.0f, 0.0f}, {0.0f, 8.0f}, {330.0f, 26.0f}), "");
    if (render != nullptr)
    {
        hud.enemyPictures = MakeEnemyPictures(*render);
    }

    // Form buttons in a row at the bottom right, each with its key and pad button under it.
    core::GameObject& forms =
        ui::CreateElement(gameControls, "FormButtons", ui::Anchored({1.0f, 0.0f}, {-330.0f, 60.0f}, {620.0f, 110.0f}));
    for (size_t i = 0; i < kFormButtons.size(); ++i)
    {
        const FormButton& entry = kFormButtons[i];
        // Centres the row on its parent: the five buttons land at -248, -124, 0, 124 and 248. A
        // step of 124 leaves 12 between buttons 112 wide, and just 2 between the hints, which are
        // 122 wide.
        const float x = -248.0f + 124.0f * static_cast<float>(i);
        ui::Button& button =
            kit::CreateActionButton(forms, fmt::format("{}Button", entry.label), entry.label,
                                    ui::Anchored({0.5f, 0.5f}, {x, 18.0f}, {112.0f, 60.0f}), Accent::Warning);
        kit::Bind(button, controls, kRequest, core::Value::String(std::string(entry.form)));
        (void)BindingText(button.GetGameObject(), ui::Anchored({0.5f, 0.0f}, {0.0f, -28.0f}, {122.0f, 24.0f}),
                          {{"", std::string(entry.action)}});
        shortcuts->Add({.button = &button, .action = entry.action});
    }

    // Fly buttons above the form buttons: the stick's forward push lifts and lowers instead; stop all thrust.
    core::GameObject& fly =
        ui::CreateElement(gameControls, "FlyButtons", ui::Anchored({1.0f, 0.0f}, {-60.0f, 200.0f}, {300.0f, 90.0f}));
    ui::Button& altitude =
        kit::CreateActionButton(fly, "AltitudeButton", "ALTITUDE",
                                ui::Anchored({0.5f, 0.5f}, {-80.0f, 14.0f}, {160.0f, 52.0f}), Accent::Neutral);
    // Bound without an argument, unlike the form buttons, which share one method and need the
    // form's name to tell them apart.
    kit::Bind(altitude, controls, "RoboTransformControler_KR41.off_playeruptranslate");
    (void)BindingText(altitude.GetGameObject(), ui::Anchored({0.5f, 0.0f}, {0.0f, -28.0f}, {150.0f, 24.0f}),
                      {{"", std::string(core::kActionFlyAltitude)}});
    shortcuts->Add({.button = &altitude, .action = core::kActionFlyAltitude});
    ui::Button& stop = kit::CreateActionButton(
        fly, "StopThrustButton", "STOP", ui::Anchored({0.5f, 0.5f}, {70.0f, 14.0f}, {112.0f, 52.0f}), Accent::Dark);
    kit::Bind(stop, controls, "RoboTransformControler_KR41.off_alltranslate");
    (void)BindingText(stop.GetGameObject(), ui::Anchored({0.5f, 0.0f}, {0.0f, -28.0f}, {120.0f, 24.0f}),
                      {{"", std::string(core::kActionFlyStop)}});
    shortcuts->Add({.button = &stop, .action = core::kActionFlyStop});
    hud.flyButtons = {&altitude.GetGameObject(), &stop.GetGameObject()};

    // The walking and flying stick, and a driving stick on each vehicle overlay.
    const ui::Sprite disc = MakeDisc(render);
    platform::VirtualJoystick& stick = CreateStick(gameControls, "PlayerJoystick", "playerjoystick",
                                                   {{"move", std::string(core::kActionVertical)},
                                                    {"turn", std::string(core::kActionHorizontal)},
                                                    {"up", std::string(core::kActionFlyUp)},
                                                    {"down", std::string(core::kActionFlyDown)}},
                                                   disc);
    hud.joystick = &stick.GetGameObject();
    // Starts hidden, as do the two vehicle overlays below, so no stick shows until other code
    // activates one.
    hud.joystick->SetActive(false);
    for (size_t i = 0; i < hud.overlays.size(); ++i)
    {
        // Index 0 is the car and index 1 the bike; code that reads `overlays` depends on this
        // order. The overlay stretches over the parent, so its stick takes the same corner as the
        // walking stick.
        core::GameObject& overlay =
            ui::CreateElement(gameControls, i == 0 ? "CarControls" : "BikeControls", ui::Stretch());
        // Both vehicles use the joystick name "drivejoystick", so a lookup by name cannot tell
        // them apart.
        platform::VirtualJoystick& drive = CreateStick(overlay, "DriveStick", "drivejoystick",
                                                       {{"drive", std::string(core::kActionThrottle)},
                                                        {"steer", std::string(core::kActionSteer)},
                                                        {"brake", std::string(core::kActionBrake)},
                                                        {"handbrake", std::string(core::kActionHandbrake)}},
                                                       disc);
        // Set for the driving sticks; the walking stick keeps the component's default.
        drive.feedInputAxes = true;
        overlay.SetActive(false);
        hud.overlays[i] = &overlay;
    }

    // Below the countdown: flying forms open with the second mission category.
    ui::Image& notice =
        ui::CreateImage(gameControls, "HeliPlaneNotice", ui::Anchored({0.5f, 1.0f}, {0.0f, -150.0f}, {560.0f, 60.0f}),
                        {}, kit::kCardColor);
    (void)kit::CreateBodyText(notice.GetGameObject(), "Message", ui::Stretch(6.0f),
                              "Helicopter and plane open in mission category 2", 22.0f);
    hud.notice = &notice.GetGameObject();
    hud.notice->SetActive(false);
    return hud;
}

// Creates the elements and returns pointers to them, but attaches no click handlers or shortcuts;
// the hints merely show the actions' bindings. It needs no `controls` object for that reason.
WeaponHud BuildWeaponHud(core::GameObject& gameControls, render::RenderSystem* render)
{
    WeaponHud hud;
    // Has to run before the switch button is built, because its icon starts as `weaponIcons[0]`.
    hud.weaponIcons = MakeWeaponIcons(render);

    // Health under the hits card, top left.
    ui::Image& frame = ui::CreateImage(
        gameControls, "HealthBar", ui::Anchored({0.0f, 1.0f}, {20.0f, -210.0f}, {330.0f, 30.0f}), {}, kit::kCardColor);
    ui::Image& fill = ui::CreateImage(frame.GetGameObject(), "Fill", ui::Stretch(4.0f), {}, kHealthGreen);
    // The filled type is what lets the bar show a fraction of its width; the fill method then sets
    // the direction. The inset of 4 leaves the frame visible as a border.
    fill.SetType(ui::ImageType::Filled);
    fill.SetFillMethod(ui::FillMethod::Horizontal);
    (void)Hint(frame.GetGameObject(), "Caption", ui::Stretch(2.0f), "HEALTH");
    hud.healthBar = &fill;

    // The fire buttons with their ammunition over the weapon switch (showing the weapon's icon) and the rocket
    // button, in the bottom right corner, clear of the street ahead.
    core::GameObject& panel =
        ui::CreateElement(gameControls, "WeaponButtons", ui::Anchored({1.0f, 0.0f}, {-60.0f, 50.0f}, {470.0f, 130.0f}));
    hud.panel = &panel;
    constexpr std::array<std::string_view, 2> kFireLabels = {"FIRE 1", "FIRE 2"};
    // Runs parallel to kFireLabels and to the HUD's fire buttons and ammunition texts: the same
    // index means the same weapon button in all four.
    constexpr std::array<std::string_view, 2> kFireActions = {core::kActionFire1, core::kActionFire2};
    for (size_t i = 0; i < hud.fireButtons.size(); ++i)
    {
        // Gives x = 65 and x = 205, the columns the switch and rocket buttons use in the lower
        // row. The rows are 100 apart with buttons 64 high, which leaves 36 for the binding hint
        // under a fire button.
        const float x = 65.0f + 140.0f * static_cast<float>(i);
        ui::Button& fire =
            kit::CreateActionButton(panel, fmt::format("Fire{}Button", i + 1), kFireLabels[i],
                                    ui::Anchored({0.5f, 0.5f}, {x, 50.0f}, {110.0f, 64.0f}), Accent::Bad);
        // Empty until the ammunition is written into it; it sits at the button's upper edge, away
        // from the binding hint below.
        hud.ammunition[i] =
            &Hint(fire.GetGameObject(), "Ammunition", ui::Anchored({0.5f, 1.0f}, {0.0f, 16.0f}, {110.0f, 24.0f}), "");
        (void)BindingText(fire.GetGameObject(), ui::Anchored({0.5f, 0.0f}, {0.0f, -28.0f}, {150.0f, 24.0f}),
                          {{"", std::string(kFireActions[i])}});
        hud.fireButtons[i] = &fire;
    }
    ui::Button& rocket =
        kit::CreateActionButton(panel, "RocketButton", "ROCKET",
                                ui::Anchored({0.5f, 0.5f}, {205.0f, -50.0f}, {110.0f, 64.0f}), Accent::Warning);
    hud.rocketButton = &rocket;
    // The label is empty because the icon takes its place.
    ui::Button& change = kit::CreateActionButton(
        panel, "WeaponSwitchButton", "", ui::Anchored({0.5f, 0.5f}, {65.0f, -50.0f}, {110.0f, 64.0f}), Accent::Neutral);
    // Kept as an object and not as an image, so code that changes the icon has to get the image
    // component from it.
    hud.weaponIcon = &ui::CreateImage(change.GetGameObject(), "Icon",
                                      ui::Anchored({0.5f, 0.5f}, {0.0f, 0.0f}, {56.0f, 56.0f}), hud.weaponIcons[0])
                          .GetGameObject();
    (void)BindingText(change.GetGameObject(), ui::Anchored({0.5f, 0.0f}, {0.0f, -28.0f}, {120.0f, 24.0f}),
                      {{"", std::string(core::kActionWeaponSwitch)}});
    hud.switchButton = &change;
    return hud;
}

} // namespace sf::scenes
