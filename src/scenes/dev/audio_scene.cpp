// "dev/audio": a row of buttons plays each ready-made sound through a flat source (the hum loops until pressed
// again), and a glowing emitter carrying a positioned hum circles the listener in the middle of the ground, so
// the sound pans from ear to ear and fades with distance.

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recipes.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/value.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "scenes/dev/dev_scenes.h"
#include "scenes/dev/dev_scripts.h"
#include "scenes/dev/scenarios/dev_stage.h"

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

namespace sf::scenes::dev
{
namespace
{

using core::Vec3;
using core::Vec4;

// Shared by the emitter's path and the line drawn for it, so the two cannot drift apart.
constexpr float kOrbitRadius = 5.0f;

/// The sounds in the mixer's cache (added once: the cache keeps a name's first clip).
void AddSounds(audio::Mixer& mixer)
{
    (void)mixer.AddClip(kDevSoundNames[0], audio::MakeClick());
    (void)mixer.AddClip(kDevSoundNames[1], audio::MakeSuccessJingle());
    (void)mixer.AddClip(kDevSoundNames[2], audio::MakeFailureJingle());
    (void)mixer.AddClip(kDevSoundNames[3], audio::MakeExplosion());
    (void)mixer.AddClip(kDevSoundNames[4], audio::MakeEngineHum());
    (void)mixer.AddClip("orbit hum", audio::MakeEngineHum(82.0f));
}

// The listener component goes on the root and the meshes on children, so scaling the head or the
// ears leaves the listener's own transform alone.
void BuildListener(core::Scene& scene, const DevLooks& looks)
{
    core::GameObject& listener = scene.CreateObject("Listener");
    listener.AddComponent<audio::AudioListener>();
    core::GameObject& head = scene.CreateObject("Head", &listener.GetTransform());
    head.GetTransform().SetLocalPosition(Vec3(0.0f, 0.9f, 0.0f));
    head.GetTransform().SetLocalScale(Vec3(1.8f));
    looks.Attach(head, looks.UnitCapsule(), looks.Surface("Listener", Vec4(0.85f, 0.85f, 0.9f, 1.0f), 0.5f));
    // Ears left and right show which way the listener faces (+Z).
    for (float side : {-1.0f, 1.0f})
    {
        // A side of -1 gives the blue ear at x = -0.48 and +1 the red one at 0.48, the colours
        // that the overlay text refers to.
        core::GameObject& ear = scene.CreateObject(side < 0.0f ? "Left Ear" : "Right Ear", &listener.GetTransform());
        ear.GetTransform().SetLocalPosition(Vec3(side * 0.48f, 1.3f, 0.0f));
        ear.GetTransform().SetLocalScale(Vec3(0.14f, 0.22f, 0.14f));
        looks.Attach(ear, looks.UnitSphere(),
                     looks.Surface("Ear", side < 0.0f ? Vec4(0.3f, 0.6f, 1.0f, 1.0f) : Vec4(1.0f, 0.4f, 0.3f, 1.0f)));
    }
}

// Builds the moving source and a still ring that marks its path. `clip` must already be in the
// mixer, and the returned source is the one the status line reports on.
audio::AudioSource& BuildOrbiter(core::Scene& scene, const DevLooks& looks, audio::ClipHandle clip)
{
    core::GameObject& emitter = scene.CreateObject("Orbiting Emitter");
    auto& orbit = *emitter.AddComponent<Orbiter>();
    // The height of 1.0 is repeated in the ring's points below, so change both.
    orbit.center = Vec3(0.0f, 1.0f, 0.0f);
    orbit.radius = kOrbitRadius;
    // One lap takes 8 s.
    orbit.degreesPerSecond = 45.0f;
    emitter.GetTransform().SetLocalScale(Vec3(0.6f));
    looks.Attach(emitter, looks.UnitSphere(), looks.Glow("Emitter", Vec4(1.0f, 0.75f, 0.2f, 1.0f)));

    auto& source = *emitter.AddComponent<audio::AudioSource>();
    source.clip = clip;
    source.loop = true;
    source.volume = 0.7f;
    // Fully positioned, so the place of the emitter decides the mix. It circles about 5.1 from the
    // listener (5 across and 1 up), which lies between the two distances below.
    source.spatialBlend = 1.0f;
    source.minDistance = 1.5f;
    source.maxDistance = 40.0f;

    core::GameObject& ring = scene.CreateObject("Orbit");
    auto& line = *ring.AddComponent<render::LineRenderer>();
    std::vector<Vec3> points;
    constexpr int kSegments = 72;
    // Stops before the full turn, unlike a looping clip's keys: the last point is at 355 degrees
    // and SetLoop draws the closing piece back to the first.
    for (int i = 0; i < kSegments; ++i)
    {
        const float a = 2.0f * core::kPi * static_cast<float>(i) / static_cast<float>(kSegments);
        points.emplace_back(std::cos(a) * kOrbitRadius, 1.0f, std::sin(a) * kOrbitRadius);
    }
    line.SetPositions(std::move(points));
    line.SetLoop(true);
    line.SetWidth(0.08f);
    line.SetStartColor(Vec4(1.0f, 0.75f, 0.2f, 0.8f));
    line.SetEndColor(Vec4(1.0f, 0.75f, 0.2f, 0.8f));
    return source;
}

// All the buttons call the same operation on the board and differ only in the sound name they
// pass, so a new sound needs just another row in the table and its clip in the mixer.
void BuildButtons(core::GameObject& canvas, SoundBoard& board)
{
    // Object names are paths for automation ("click Overlay/Engine Hum"), so they carry no slash.
    const struct
    {
        const char* name;
        const char* label;
        const char* sound;
    } buttons[] = {{"Click", "Click", kDevSoundNames[0]},
                   {"Success", "Success", kDevSoundNames[1]},
                   {"Failure", "Failure", kDevSoundNames[2]},
                   {"Explosion", "Explosion", kDevSoundNames[3]},
                   {"Engine Hum", "Engine hum on/off", kDevSoundNames[4]}};
    constexpr float kWidth = 200.0f;
    constexpr float kGap = 16.0f;
    const float count = static_cast<float>(std::size(buttons));
    // Centre of the first button when the row is centred on the screen. Five buttons take 5 * 200
    // + 4 * 16 = 1064, so x starts at -532 + 100 = -432 and steps by 216 up to 432.
    float x = -0.5f * (count * kWidth + (count - 1.0f) * kGap) + 0.5f * kWidth;
    for (const auto& b : buttons)
    {
        ui::Button& button =
            CreateDevButton(canvas, b.name, ui::Anchored({0.5f, 0.0f}, {x, 40.0f}, {kWidth, 56.0f}), b.label);
        // The name passed here must be one that AddSounds has put in the mixer.
        button.GetOnClick().AddBinding({.target = &board.GetGameObject(),
                                        .operation = "SoundBoard.Play",
                                        .argument = core::Value::String(b.sound)});
        x += kWidth + kGap;
    }
}

} // namespace

// Fills the mixer first, then builds the listener, the orbiting emitter and the sound board, and
// adds the overlay last because its buttons and status line refer to those objects.
void BuildAudioScene(core::Scene& scene)
{
    (void)BuildStage(
        scene,
        {.cameraPosition = Vec3(0.0f, 10.0f, -10.0f), .cameraTarget = Vec3(0.0f, 0.0f, 0.8f), .groundSize = 24.0f});
    const DevLooks looks(scene);
    auto* system = scene.GetEngine().GetSubsystem<audio::AudioSystem>();
    // Leaves the bare stage when the module is absent, since everything below needs the mixer.
    if (system == nullptr)
    {
        Log(LogLevel::Error, "audio.no-system", "scene '{}' needs the audio module: add an AudioSystem first",
            scene.GetName());
        return;
    }
    audio::Mixer& mixer = system->GetMixer();
    // Has to come before the FindClip calls below, which look up the orbit hum and the engine hum
    // by name.
    AddSounds(mixer);
    BuildListener(scene, looks);
    audio::AudioSource& orbiting = BuildOrbiter(scene, looks, mixer.FindClip("orbit hum"));

    core::GameObject& speaker = scene.CreateObject("Sound Board");
    // Two sources share this object so that the looping hum can be switched on and off without
    // touching the one used for the short sounds, which gets no clip here.
    auto& effects = *speaker.AddComponent<audio::AudioSource>();
    // Switched off here and for the hum, so the board stays quiet until a button is pressed.
    effects.playOnAwake = false;
    auto& hum = *speaker.AddComponent<audio::AudioSource>();
    // The same name entry as the "Engine Hum" button passes, so keep the two in step.
    hum.clip = mixer.FindClip(kDevSoundNames[4]);
    hum.loop = true;
    hum.playOnAwake = false;
    hum.volume = 0.6f;
    auto& board = *speaker.AddComponent<SoundBoard>();
    // The board is handed each source explicitly, because a lookup by type could not tell the two
    // apart.
    board.effects = &effects;
    board.hum = &hum;

    const Overlay overlay = CreateOverlay(scene, "Audio: sounds and a positioned source",
                                          "The buttons play each ready-made sound. The glowing emitter hums as it "
                                          "circles the listener: blue ear left, red ear right.");
    // Without a canvas there are no buttons, but the emitter still circles and hums.
    if (overlay.canvas != nullptr)
    {
        BuildButtons(*overlay.canvas, board);
    }
    // The system belongs to the engine and is held as a plain pointer; the source belongs to the
    // scene, so it is held as a Ref and tested on each call.
    FollowStatus(overlay,
                 [system, src = core::Ref<audio::AudioSource>(&orbiting)]
                 {
                     if (!src)
                     {
                         return std::string();
                     }
                     // Worked out anew on each call, so the figures follow the emitter round. The
                     // voice count covers the whole mixer, including sounds started by the
                     // buttons.
                     const audio::SpatialMix mix = system->MixFor(*src);
                     return fmt::format("Emitter: pan {:+.2f}, gain {:.2f}   Voices playing: {}", mix.pan, mix.gain,
                                        system->GetMixer().GetVoiceCount());
                 });
}

} // namespace sf::scenes::dev
