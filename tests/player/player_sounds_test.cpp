// What the player's machine sounds like in "The City 1": each form's engine follows its speed and is silent while
// the form is not the one played, the robot's footfalls land with its stride, a change of form plays its clip, and
// enemies or droids near the player raise the music's intensity layer. Heard in the mixer and on the rendered
// output of a capturing null backend.

#include "city_game.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/engine_sound.h"
#include "engine/audio/music_intensity.h"
#include "engine/audio/signal.h"
#include "engine/core/input.h"
#include "level/game_dialogs_kr41.h"
#include "level/time_controller.h"
#include "player/engine_sound_driver.h"
#include "scenes/music_clips.h"
#include "scenes/threat_scanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sf::player
{
namespace
{

const std::string kBike = "bike";
constexpr std::array<const char*, 4> kEngineClips{"engine/car", "engine/bike", "engine/rotor", "engine/plane"};

// The engine voices that can be heard now.
std::vector<audio::VoiceState> EngineVoices(const audio::Mixer& mixer)
{
    std::vector<audio::VoiceState> heard;
    for (const audio::VoiceState& voice : mixer.GetVoices())
    {
        for (const char* name : kEngineClips)
        {
            if (voice.clip == mixer.FindClip(name) && voice.params.volume > 0.0f)
            {
                heard.push_back(voice);
            }
        }
    }
    return heard;
}

TEST(PlayerSounds, EachFormsEngineRisesWithItsSpeedAndOnlyThePlayedFormIsHeard)
{
    Game game(5); // the second category: every form is open
    game.SilenceTraffic();
    game.StartMission();
    audio::Mixer& mixer = game.audio->GetMixer();
    struct Row
    {
        const char* form;
        const char* clip;
    };
    for (const Row row : {Row{"car", "engine/car"}, Row{"bike", "engine/bike"}, Row{"helicopter", "engine/rotor"},
                          Row{"plane", "engine/plane"}})
    {
        SCOPED_TRACE(row.form);
        if (game.Current()->GetName() != row.form)
        {
            game.ChangeTo(row.form);
            game.Seconds(3.0f);
        }
        ASSERT_EQ(game.Current()->GetName(), row.form);
        game.Seconds(1.0f); // coming to rest after the change
        const std::vector<audio::VoiceState> resting = EngineVoices(mixer);
        ASSERT_EQ(resting.size(), 1u) << "one engine is heard, the played form's";
        EXPECT_EQ(resting[0].clip, mixer.FindClip(row.clip));
        EXPECT_EQ(resting[0].bus, audio::Bus::Effects);
        const auto* driver = game.Current()->GetComponent<EngineSoundDriver>();
        ASSERT_NE(driver, nullptr);
        EXPECT_LT(driver->GetSpeed(), 2.0f);

        game.engine.GetInput().QueueKey(core::Key::W, true);
        game.Seconds(2.5f);
        const std::vector<audio::VoiceState> moving = EngineVoices(mixer);
        game.engine.GetInput().QueueKey(core::Key::W, false);
        ASSERT_EQ(moving.size(), 1u);
        EXPECT_EQ(moving[0].clip, mixer.FindClip(row.clip));
        EXPECT_GT(driver->GetSpeed(), 10.0f) << "W moves every form";
        EXPECT_GT(driver->GetLoad(), 0.3f);
        EXPECT_GT(moving[0].params.pitch, 1.3f * resting[0].params.pitch) << "the engine revs up with the speed";
        EXPECT_GT(moving[0].params.volume, resting[0].params.volume) << "and works harder";
        game.Seconds(2.0f);
    }
}

TEST(PlayerSounds, AFormLeftAndTakenAgainStartsItsEngineAgain)
{
    Game game(5);
    game.SilenceTraffic();
    game.StartMission();
    audio::Mixer& mixer = game.audio->GetMixer();
    game.ChangeTo("robot");
    game.Seconds(3.0f);
    EXPECT_TRUE(EngineVoices(mixer).empty()) << "the walking robot has no engine";
    game.ChangeTo("car");
    game.Seconds(1.0f);
    const std::vector<audio::VoiceState> heard = EngineVoices(mixer);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].clip, mixer.FindClip("engine/car"));
}

// The robot walks two stretches (the first one after a change is silent); the footfalls of the second are heard
// on the effects bus, each as a foot comes down: at the start and the middle of the walk cycle.
TEST(PlayerSounds, TheRobotsFootfallsLandWithItsStride)
{
    Game game(5);
    game.SilenceTraffic();
    game.StartMission();
    game.ChangeTo("robot");
    game.Seconds(3.0f);
    audio::Mixer& mixer = game.audio->GetMixer();
    mixer.SetBusVolume(audio::Bus::Music, 0.0f);
    core::GameObject& robot = *game.Current();
    const auto* steps = robot.GetComponent<audio::AudioSource>();
    ASSERT_NE(steps, nullptr);
    const anim::Animator& animator = *robot.GetComponent<anim::Animator>();
    core::Input& input = game.engine.GetInput();
    input.QueueKey(core::Key::W, true);
    game.Seconds(1.3f);
    input.QueueKey(core::Key::W, false);
    game.Seconds(0.15f);
    EXPECT_FALSE(steps->IsPlaying()) << "the first stretch is silent";

    game.audio->SetBackend(std::make_unique<audio::NullAudioBackend>(true));
    auto& capture = static_cast<audio::NullAudioBackend&>(game.audio->GetBackend());
    input.QueueKey(core::Key::W, true);
    float previous = 1.0f; // an onset is a rise over the frame before
    std::vector<float> footfallPhases;
    for (int frame = 0; frame < 64 * 4; ++frame)
    {
        game.Frames(1);
        const audio::SampleBuffer heard = capture.TakeCapture();
        const float level = audio::test::Rms({.buffer = heard});
        const anim::AnimatorStateInfo walk = animator.GetCurrentAnimatorStateInfo();
        if (level > 0.001f && level > 4.0f * previous && walk.IsName("Walk"))
        {
            footfallPhases.push_back(walk.normalizedTime - std::floor(walk.normalizedTime));
        }
        previous = level;
    }
    input.QueueKey(core::Key::W, false);
    ASSERT_TRUE(steps->IsPlaying());
    EXPECT_EQ(steps->clip, mixer.FindClip("level/footsteps"));
    EXPECT_EQ(mixer.GetVoice(steps->GetVoice())->bus, audio::Bus::Effects);
    ASSERT_GE(footfallPhases.size(), 6u) << "two footfalls a cycle over four seconds of walking";
    for (const float phase : footfallPhases)
    {
        // Within a frame and a half of a foot coming down.
        const float half = 2.0f * phase;
        EXPECT_LT(std::min(half - std::floor(half), std::ceil(half) - half), 0.05f) << "footfall at phase " << phase;
    }
}

TEST(PlayerSounds, EnemiesAndDroidsNearThePlayerRaiseTheIntensityLayerUntilTheyAreGone)
{
    scenes::WaitForMusic(std::array{scenes::Track::CityBase2, scenes::Track::CityLayer2});
    Game game(5);
    game.StartMission();
    game.Frames(2);
    const auto* intensity = game.Camera().GetComponent<audio::MusicIntensity>();
    const auto* scanner = game.Camera().GetComponent<scenes::ThreatScanner>();
    ASSERT_NE(intensity, nullptr);
    ASSERT_NE(scanner, nullptr);
    const core::Vec3 player = game.Current()->GetTransform().GetPosition();
    core::GameObject& enemy = game.engine.CreateObject("Enemy under test");
    enemy.SetTag("Enemy");
    core::GameObject& droid = game.engine.CreateObject("Droid under test");
    droid.SetTag("Droid");
    // The scene's own enemies and droids (spawned ones too) are taken out of the count; `near` stands `metres` from
    // the player and the other test object far off.
    const auto run = [&](float seconds, core::GameObject* near, float metres)
    {
        for (int frame = 0; frame < static_cast<int>(seconds * 64.0f); ++frame)
        {
            for (const char* tag : {"Enemy", "Droid"})
            {
                for (core::GameObject* threat : game.engine.FindAllWithTag(tag))
                {
                    if (threat != &enemy && threat != &droid)
                    {
                        threat->SetTag("Untagged");
                    }
                }
            }
            for (core::GameObject* threat : {&enemy, &droid})
            {
                const float away = threat == near ? metres : 3000.0f;
                threat->GetTransform().SetPosition(player + core::Vec3(away, 0.0f, 0.0f));
            }
            game.Frames(1);
        }
    };
    run(8.0f, nullptr, 0.0f);
    EXPECT_FLOAT_EQ(intensity->GetIntensity(), 0.0f) << "calm with nobody near";

    for (core::GameObject* threat : {&enemy, &droid})
    {
        SCOPED_TRACE(threat->GetTag());
        run(1.0f, threat, 10.0f);
        EXPECT_FLOAT_EQ(scanner->GetThreat(), 1.0f);
        EXPECT_FLOAT_EQ(intensity->GetIntensity(), 1.0f) << "the layer is up";
        const std::optional<audio::VoiceState> layer = game.audio->GetMixer().GetVoice(intensity->GetLayerVoice());
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->clip, game.audio->GetMixer().FindClip("music/city-2-layer"));
        EXPECT_EQ(layer->bus, audio::Bus::Music);
        EXPECT_GT(layer->params.volume, 0.5f);

        // Halfway out of range the threat is partial; gone, the layer falls back after its hold.
        run(0.5f, threat, 60.0f);
        EXPECT_GT(scanner->GetThreat(), 0.2f);
        EXPECT_LT(scanner->GetThreat(), 0.8f);
        run(9.0f, nullptr, 0.0f);
        EXPECT_FLOAT_EQ(scanner->GetThreat(), 0.0f);
        EXPECT_FLOAT_EQ(intensity->GetIntensity(), 0.0f) << "and falls back once they are gone";
    }
}

// Every event of a level that has a sound, as a player meets it: the clip it plays and the bus that clip is heard on.
TEST(PlayerSounds, EveryEventOfALevelPlaysItsClipOnItsBus)
{
    scenes::WaitForMusic(scenes::kSoundtrack);
    Game game(5);
    audio::Mixer& mixer = game.audio->GetMixer();
    auto& timer = *game.Camera().GetComponent<level::TimeController>();
    core::Input& input = game.engine.GetInput();
    struct Row
    {
        const char* event;
        std::function<void()> act;
        const char* clip;
        audio::Bus bus;
        bool running = false; // a loop that may already be playing: heard once it is there
    };
    const Row rows[] = {
        {"PLAY on the directions", [&] { game.Press("GameDialogs_KR41.PlayGame"); }, "level/click",
         audio::Bus::Interface},
        {"START on the mission", [&] { game.Press("startmission_KR41.StartMission"); }, "level/click",
         audio::Bus::Interface},
        {"driving off", [&] { input.QueueKey(core::Key::W, true); }, "engine/car", audio::Bus::Effects, true},
        {"a change of form", [&] { game.Press("RoboTransformControler_KR41.start_transformationto_Obj", &kBike); },
         "level/transformation", audio::Bus::Effects},
        {"riding", [] {}, "engine/bike", audio::Bus::Effects, true},
        {"the pause button", [&] { game.Press("TimeController.Pasue"); }, "level/click", audio::Bus::Interface},
        {"RESUME", [&] { game.Press("GameDialogs_KR41.Btn_Resume"); }, "level/click", audio::Bus::Interface},
        {"ten seconds left", [&] { timer.timeToCompleteLevel = 10.5f; }, "music/time-warning", audio::Bus::Music},
        {"each second of the last ten", [] {}, "level/countdown-tick", audio::Bus::Interface},
        {"time's up", [&] { timer.timeToCompleteLevel = 0.2f; }, "music/failure", audio::Bus::Music},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.event);
        // An engine's clip is made as its machine first starts.
        const auto plays = [&]
        { return mixer.FindClip(row.clip) ? mixer.GetClipInfo(mixer.FindClip(row.clip))->playCount : 0; };
        const uint64_t before = plays();
        row.act();
        bool heard = false;
        for (int frame = 0; frame < 64 * 6 && !heard; ++frame)
        {
            game.Frames(1);
            const audio::ClipHandle clip = mixer.FindClip(row.clip);
            const std::vector<audio::VoiceState> voices = mixer.GetVoices();
            heard = clip && (row.running || plays() > before) &&
                    std::ranges::any_of(voices, [&](const audio::VoiceState& voice)
                                        { return voice.clip == clip && voice.params.volume > 0.0f; });
            if (heard)
            {
                EXPECT_TRUE(std::ranges::any_of(voices, [&](const audio::VoiceState& voice)
                                                { return voice.clip == clip && voice.bus == row.bus; }));
            }
        }
        EXPECT_TRUE(heard);
    }
    input.QueueKey(core::Key::W, false);

    // The other two ends, each in a level of its own.
    for (const auto& [end, clipName] : {std::pair{&level::GameDialogs_KR41::Dia_Success, "music/success"},
                                        std::pair{&level::GameDialogs_KR41::Dia_Failed, "music/failure"}})
    {
        SCOPED_TRACE(clipName);
        Game level(5);
        level.StartMission();
        audio::Mixer& levelMixer = level.audio->GetMixer();
        auto& levelDialogs = *level.Camera().GetComponent<level::GameDialogs_KR41>();
        (levelDialogs.*end)();
        level.Frames(1);
        const audio::ClipHandle clip = levelMixer.FindClip(clipName);
        const std::vector<audio::VoiceState> voices = levelMixer.GetVoices();
        EXPECT_TRUE(std::ranges::any_of(voices, [&](const audio::VoiceState& voice)
                                        { return voice.clip == clip && voice.bus == audio::Bus::Music; }));
    }
}

} // namespace
} // namespace sf::player
