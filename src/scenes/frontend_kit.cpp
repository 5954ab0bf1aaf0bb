/*
 * Supplies the pieces that front-end screens are assembled from: backdrop, title, logo, lock mark,
 * loading panel, buttons, keyboard focus, generated pictures and the menu music. A screen starts
 * from the canvas CreateScreen returns and hangs the other parts under it; AddKeyboardFocus looks
 * buttons up by path, so it has to come after them. MakeMenuSounds fetches the clip handles that
 * CreateClickButton and KeepMenuMusic then use. The click sound and the promotion pictures are
 * stored under names, so later screens find them instead of making them again.
 */
#include "scenes/frontend_kit.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/audio/recipes.h"
#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "frontend/focus_ring.h"
#include "frontend/keyboard_focus.h"
#include "scenes/music_arrival.h"
#include "scenes/music_clips.h"

#include <array>
#include <cmath>

namespace sf::scenes::front
{
namespace
{

constexpr ui::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ui::Color kLogoOrange{0.95f, 0.55f, 0.10f, 1.0f};
constexpr ui::Color kSteel{0.16f, 0.19f, 0.24f, 1.0f};

// The name alone is the key: `make` runs only when no clip has it, and a second recipe under a
// name in use would get the first one's clip.
audio::ClipHandle Cached(audio::Mixer& mixer, std::string_view name, audio::SampleBuffer (*make)())
{
    if (audio::ClipHandle found = mixer.FindClip(name))
    {
        return found;
    }
    return mixer.AddClip(name, make());
}

// For decoration: with the raycast target off, the pointer passes through to whatever lies
// beneath, so a shape laid over a button does not swallow its clicks.
ui::Image& Shape(core::GameObject& parent, std::string_view name, ui::Vec2 anchor, ui::Vec2 position, ui::Vec2 size,
                 const ui::Color& color)
{
    ui::Image& image = ui::CreateImage(parent, name, ui::Anchored(anchor, position, size), {}, color);
    image.SetRaycastTarget(false);
    return image;
}

// The showroom's variation and the menu theme share their phrase length in beats: the new one takes up at the
// same place in the phrase, so a screen change never starts the music again from its top.
void TakeUpVariation(core::Engine& engine, audio::AudioSource& source, audio::ClipHandle variation)
{
    // Counts on an audio system being there. KeepMenuMusic gets here only with a music handle set,
    // and MakeMenuSounds hands out none without that system.
    const audio::Mixer& mixer = engine.GetSubsystem<audio::AudioSystem>()->GetMixer();
    const auto before = mixer.GetClipInfo(source.clip);
    const auto after = mixer.GetClipInfo(variation);
    // Read before the clip is swapped, since the time belongs to the old clip. At 12 s of a 48 s
    // clip the phrase is 0.25, which puts a 40 s variation at 10 s; an unknown or empty old clip
    // gives 0, the top.
    const float phrase = before && after && before->length > 0.0f ? source.GetTime() / before->length : 0.0f;
    source.clip = variation;
    source.Play();
    if (after)
    {
        source.SetTime(phrase * after->length);
    }
}

} // namespace

std::string LevelScreenName(int category)
{
    return "Levels" + std::to_string(category);
}

// Without an audio system the handles stay empty. The track is returned beside its clip because
// the clip may still be rendering, and KeepMenuMusic needs the track to have it assigned on
// arrival.
MenuSounds MakeMenuSounds(core::Engine& engine, Track music)
{
    auto* audioSystem = engine.GetSubsystem<audio::AudioSystem>();
    if (audioSystem == nullptr)
    {
        return {};
    }
    audio::Mixer& mixer = audioSystem->GetMixer();
    return {
        .click = Cached(mixer, "menu/click", audio::MakeClick), .music = MusicClip(mixer, music), .musicTrack = music};
}

core::GameObject& CreateScreen(core::Scene& scene, std::string_view name, kit::Accent accent)
{
    core::GameObject& canvas = ui::CreateCanvas(scene, name);
    // Bands from a deep night sky down to a dark ground, each a share of the screen's height so that every window
    // shape is covered, with a glow of the screen's accent at the horizon.
    constexpr int kBands = 8;
    for (int i = 0; i < kBands; ++i)
    {
        // `t` runs from 0 at the top band to 1 at the bottom one, taking the colour from (0.03,
        // 0.05, 0.10) to (0.08, 0.11, 0.18). Dividing by kBands - 1 lets the last band reach the
        // end colour, while the edges below divide by kBands: band 0 covers 1 to 0.875 of the
        // height.
        const float t = static_cast<float>(i) / static_cast<float>(kBands - 1);
        const ui::Color color{0.03f + 0.05f * t, 0.05f + 0.06f * t, 0.10f + 0.08f * t, 1.0f};
        const float top = 1.0f - static_cast<float>(i) / kBands;
        const float bottom = 1.0f - static_cast<float>(i + 1) / kBands;
        // The anchors stretch the band over its share; the extra height of 1 makes neighbours
        // overlap slightly, so rounding does not open a seam between them.
        ui::Image& band = ui::CreateImage(canvas, "Band" + std::to_string(i),
                                          {.anchorMin = {0.0f, bottom},
                                           .anchorMax = {1.0f, top},
                                           .pivot = {0.5f, 0.5f},
                                           .anchoredPosition = {0.0f, 0.0f},
                                           .sizeDelta = {0.0f, 1.0f}},
                                          {}, color);
        band.SetRaycastTarget(false);
    }
    ui::Color glow = kit::AccentColor(accent);
    glow.w = 0.35f;
    // Held to the middle as the screens' buttons are, so it passes between the same two rows on every shape.
    ui::Image& horizon = ui::CreateImage(canvas, "Horizon",
                                         {.anchorMin = {0.0f, 0.5f},
                                          .anchorMax = {1.0f, 0.5f},
                                          .pivot = {0.5f, 0.5f},
                                          .anchoredPosition = {0.0f, -207.0f},
                                          .sizeDelta = {0.0f, 6.0f}},
                                         {}, glow);
    horizon.SetRaycastTarget(false);
    return canvas;
}

ui::Text& CreateScreenTitle(core::GameObject& canvas, std::string_view title, kit::Accent accent)
{
    ui::Text& text = ui::CreateText(canvas, "Title", ui::Anchored({0.5f, 1.0f}, {0.0f, -64.0f}, {900.0f, 70.0f}),
                                    {.text = std::string(title),
                                     .fontSize = 48.0f,
                                     .alignment = ui::TextAnchor::MiddleCenter,
                                     .color = kWhite,
                                     .bold = true,
                                     .wrap = false});
    text.SetRaycastTarget(false);
    Shape(canvas, "TitleRule", {0.5f, 1.0f}, {0.0f, -138.0f}, {360.0f, 4.0f}, kit::AccentColor(accent));
    return text;
}

core::GameObject& CreateLogo(core::GameObject& parent, ui::Vec2 centre, float scale)
{
    core::GameObject& logo = ui::CreateElement(parent, "Logo", ui::Anchored({0.5f, 0.5f}, centre, {520.0f, 150.0f}));
    logo.GetTransform().SetLocalScale({scale, scale, 1.0f});
    // Emblem: a robot head in a frame: orange plate, steel face, two glowing eyes, an antenna.
    core::GameObject& emblem =
        Shape(logo, "Emblem", {0.0f, 0.5f}, {0.0f, 0.0f}, {130.0f, 130.0f}, kLogoOrange).GetGameObject();
    Shape(emblem, "Face", {0.5f, 0.5f}, {0.0f, -6.0f}, {96.0f, 80.0f}, kSteel);
    Shape(emblem, "EyeLeft", {0.5f, 0.5f}, {-22.0f, 2.0f}, {24.0f, 14.0f}, {0.35f, 0.85f, 1.0f, 1.0f});
    Shape(emblem, "EyeRight", {0.5f, 0.5f}, {22.0f, 2.0f}, {24.0f, 14.0f}, {0.35f, 0.85f, 1.0f, 1.0f});
    Shape(emblem, "Mouth", {0.5f, 0.5f}, {0.0f, -28.0f}, {50.0f, 6.0f}, kLogoOrange);
    Shape(emblem, "Antenna", {0.5f, 1.0f}, {0.0f, 14.0f}, {8.0f, 22.0f}, kLogoOrange);
    // Word mark with a speed stripe under it.
    // The word mark fits its box in the game's bold font, with room to spare.
    ui::Text& word = ui::CreateText(logo, "Word", ui::Anchored({1.0f, 0.5f}, {30.0f, 14.0f}, {400.0f, 90.0f}),
                                    {.text = "SHIFTFRAME",
                                     .fontSize = 56.0f,
                                     .alignment = ui::TextAnchor::MiddleLeft,
                                     .color = kWhite,
                                     .bold = true,
                                     .wrap = false});
    word.SetRaycastTarget(false);
    Shape(logo, "Stripe", {1.0f, 0.5f}, {0.0f, -36.0f}, {370.0f, 8.0f}, kLogoOrange);
    ui::Text& tag = ui::CreateText(logo, "Tagline", ui::Anchored({1.0f, 0.0f}, {0.0f, -6.0f}, {370.0f, 30.0f}),
                                   {.text = "ROBOT  CAR  BIKE  HELI  PLANE",
                                    .fontSize = 18.0f,
                                    .alignment = ui::TextAnchor::MiddleLeft,
                                    .color = {0.75f, 0.80f, 0.88f, 1.0f},
                                    .wrap = false});
    tag.SetRaycastTarget(false);
    return logo;
}

// The shade and the padlock share one object, so the caller hides or shows the whole mark by
// toggling what is returned. The pointer passes through it to the entry below.
core::GameObject& CreateLockOverlay(core::GameObject& entry, ui::Vec2 markOffset)
{
    ui::Image& shade = ui::CreateImage(entry, "Lock", ui::Stretch(), {}, {0.0f, 0.0f, 0.0f, 0.45f});
    shade.SetRaycastTarget(false);
    core::GameObject& lock = shade.GetGameObject();
    // Moves the padlock alone; the shade keeps covering the entry. An offset of (0, 10) takes the
    // keyhole from y -6 to y 4.
    const auto at = [&](float x, float y) { return ui::Vec2(x, y) + markOffset; };
    // A padlock: a shackle of three bars over a body with a keyhole.
    constexpr ui::Color kMetal{0.80f, 0.82f, 0.86f, 1.0f};
    // The side bars' outer edges are at x -16 and 16, the ends of the 32 wide top bar. They start
    // at y 4 while the body's top is at 11, so they sink 7 into it and join without a gap.
    Shape(lock, "ShackleLeft", {0.5f, 0.5f}, at(-13.0f, 16.0f), {6.0f, 24.0f}, kMetal);
    Shape(lock, "ShackleRight", {0.5f, 0.5f}, at(13.0f, 16.0f), {6.0f, 24.0f}, kMetal);
    Shape(lock, "ShackleTop", {0.5f, 0.5f}, at(0.0f, 28.0f), {32.0f, 6.0f}, kMetal);
    Shape(lock, "Body", {0.5f, 0.5f}, at(0.0f, -6.0f), {44.0f, 34.0f}, kMetal);
    Shape(lock, "Keyhole", {0.5f, 0.5f}, at(0.0f, -6.0f), {6.0f, 14.0f}, {0.10f, 0.10f, 0.12f, 1.0f});
    return lock;
}

LoadingPanel CreateLoadingPanel(core::GameObject& canvas, std::string_view title, bool startActive, LoadingCover cover)
{
    kit::Dialog dialog = kit::CreateDialog(canvas, "Loading", title, kit::Accent::Neutral, {640.0f, 260.0f}, true);
    // In Card mode the dialog's backdrop turns transparent, but an invisible image can still catch
    // the pointer, so its raycast target goes off as well. The card's graphics follow, so that
    // they do not block the screen behind.
    if (cover == LoadingCover::Card)
    {
        dialog.root->GetComponent<ui::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
        dialog.root->GetComponent<ui::Image>()->SetRaycastTarget(false);
        for (ui::Graphic* graphic : dialog.card->GetComponentsInChildren<ui::Graphic>(true))
        {
            graphic->SetRaycastTarget(false);
        }
    }
    ui::Slider& bar = ui::CreateSlider(*dialog.card, "Bar", ui::Anchored({0.5f, 0.5f}, {0.0f, -10.0f}, {540.0f, 28.0f}),
                                       0.0f, 1.0f, 0.0f, kit::AccentColor(kit::Accent::Warning));
    // The bar shows progress; the player does not drag it.
    bar.SetInteractable(false);
    ui::Text& percent = kit::CreateBodyText(*dialog.card, "Percent",
                                            ui::Anchored({0.5f, 0.0f}, {0.0f, 30.0f}, {300.0f, 50.0f}), "0%", 28.0f);
    dialog.root->SetActive(startActive);
    return {dialog.root, &bar, &percent};
}

core::GameObject& CreateScriptHost(core::Scene& scene, std::string_view name)
{
    core::GameObject& host = scene.CreateObject(name);
    auto* source = host.AddComponent<audio::AudioSource>();
    source->bus = audio::Bus::Effects;
    source->playOnAwake = false;
    return host;
}

// The player lives in the persistent scene, so the music carries on while screens are swapped;
// looking it up by path first keeps it to one player however often screens call this.
audio::AudioSource* KeepMenuMusic(core::Engine& engine, const MenuSounds& sounds)
{
    core::Scene& persistent = engine.GetPersistentScene();
    core::GameObject* player = persistent.FindByPath(kMenuMusicObject);
    if (player == nullptr)
    {
        player = &persistent.CreateObject(kMenuMusicObject);
        auto* source = player->AddComponent<audio::AudioSource>();
        source->bus = audio::Bus::Music;
        source->loop = true;
        source->playOnAwake = true;
        // Still rendering: the player starts when the track arrives.
        AssignMusic(*source, sounds.musicTrack);
    }
    player->SetActive(true);
    auto* source = player->GetComponent<audio::AudioSource>();
    // A change needs both clips: with the new one still rendering the old plays on, with no old
    // clip there is no place to take over, and with the same clip the music is left undisturbed.
    if (sounds.music && source->clip && source->clip != sounds.music)
    {
        TakeUpVariation(engine, *source, sounds.music);
    }
    // A screen that muted it on the way out (the menu's play) has been left: the next one hears it again.
    source->volume = 1.0f;
    return source;
}

// Does nothing when there is no player. The next KeepMenuMusic after it builds a new one, so the
// place in the track is lost.
void StopMenuMusic(core::Engine& engine)
{
    if (core::GameObject* player = engine.GetPersistentScene().FindByPath(kMenuMusicObject))
    {
        engine.Destroy(*player);
    }
}

render::Image MakeWindowIcon()
{
    constexpr int kSize = 64;
    render::Image icon = render::Image::Solid(kSize, kSize, kLogoOrange);
    // Upper bounds are exclusive: the face from 10 to 54 is 44 pixels wide and leaves 10 on either
    // side.
    const auto fill = [&](int x0, int y0, int x1, int y1, const core::Vec4& color)
    {
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                icon.SetPixel(x, y, color);
            }
        }
    };
    // As the emblem: a steel face with two glowing eyes and a mouth, on the orange plate (rows from the top).
    fill(10, 14, 54, 54, kSteel);
    fill(17, 26, 28, 33, {0.35f, 0.85f, 1.0f, 1.0f});
    fill(36, 26, 47, 33, {0.35f, 0.85f, 1.0f, 1.0f});
    fill(22, 43, 42, 46, kLogoOrange);
    return icon;
}

// Returns three sprites, or none without a render system. Each refers to its texture by name, in
// the order of the looks here.
std::vector<ui::Sprite> MakePromotionPictures(core::Engine& engine)
{
    auto* renderer = engine.GetSubsystem<render::RenderSystem>();
    if (renderer == nullptr)
    {
        return {};
    }
    constexpr int kWidth = 150;
    constexpr int kHeight = 110;
    // Three looks: orange with diagonal stripes, blue with a wheel, green with chevrons.
    const std::array<core::Vec4, 3> base = {core::Vec4(0.90f, 0.50f, 0.10f, 1.0f),
                                            core::Vec4(0.15f, 0.40f, 0.85f, 1.0f),
                                            core::Vec4(0.20f, 0.60f, 0.28f, 1.0f)};
    std::vector<ui::Sprite> sprites;
    for (size_t look = 0; look < base.size(); ++look)
    {
        const std::string name = "menu/promo" + std::to_string(look + 1);
        // A later call finds the name taken and reuses the texture, so the pixels are worked out
        // once.
        if (renderer->GetAssets().FindTexture(name).IsNull())
        {
            render::Image picture = render::Image::Solid(kWidth, kHeight, base[look]);
            for (int y = 0; y < kHeight; ++y)
            {
                for (int x = 0; x < kWidth; ++x)
                {
                    const float fx = static_cast<float>(x);
                    const float fy = static_cast<float>(y);
                    bool mark = false;
                    if (look == 0)
                    {
                        // `x + y` is constant along a diagonal, which makes stripes 9 wide in
                        // every 28: (20, 10) gives 30, remainder 2, and is marked.
                        mark = (x + y) % 28 < 9;
                    }
                    else if (look == 1)
                    {
                        const float r = std::hypot(fx - kWidth * 0.5f, fy - kHeight * 0.5f);
                        mark = (r > 26.0f && r < 40.0f) || r < 9.0f;
                    }
                    else
                    {
                        // The distance from the middle column mirrors the diagonals into a V:
                        // column 75 is marked at row 30, and column 85, ten away, at row 20.
                        mark = std::fmod(std::abs(fx - kWidth * 0.5f) + fy, 30.0f) < 9.0f;
                    }
                    if (mark)
                    {
                        // Lightens the base towards white: orange (0.90, 0.50, 0.10) becomes
                        // (0.94, 0.70, 0.46). Alpha comes out at 0.6 + 0.4 = 1, so the picture
                        // stays opaque.
                        picture.SetPixel(x, y, base[look] * 0.6f + core::Vec4(0.4f));
                    }
                }
            }
            (void)renderer->GetAssets().CreateTexture(std::move(picture), {}, name);
        }
        sprites.push_back({.name = name, .sizePx = {kWidth, kHeight}, .borderPx = {}});
    }
    return sprites;
}

void AddFocusRing(core::GameObject& canvas)
{
    // Built last, so it draws over the screen's panels.
    constexpr ui::Color kRingColor{1.0f, 0.85f, 0.25f, 1.0f};
    core::GameObject& ring = ui::CreateFrame(canvas, "FocusRing", {}, 4.0f, kRingColor);
    ring.SetActive(false);
    canvas.AddComponent<frontend::FocusRing>()->ring = &ring;
}

// Paths are relative to the canvas, whose name is put in front: "Back" on "Levels2" is looked up
// as "Levels2/Back". Call it after the buttons and panels are built, since it finds the buttons at
// once and adds the ring over the panels.
void AddKeyboardFocus(core::GameObject& canvas, std::initializer_list<std::string_view> paths)
{
    auto* focus = canvas.AddComponent<frontend::KeyboardFocus>();
    for (std::string_view path : paths)
    {
        core::GameObject* object = canvas.GetScene().FindByPath(canvas.GetName() + "/" + std::string(path));
        // A wrong path and an object without a button both end as null, so the one assert catches
        // either.
        auto* button = object != nullptr ? object->GetComponent<ui::Button>() : nullptr;
        SF_ASSERT(button != nullptr, "a focus path names a button of the screen");
        focus->candidates.emplace_back(button);
    }
    AddFocusRing(canvas);
}

ui::Button& CreateClickButton(core::GameObject& parent, std::string_view name, std::string_view label,
                              const ui::RectLayout& layout, kit::Accent accent, const MenuSounds& sounds)
{
    ui::Button& button = kit::CreateActionButton(parent, name, label, layout, accent);
    button.SetClickSound(sounds.click);
    return button;
}

} // namespace sf::scenes::front
