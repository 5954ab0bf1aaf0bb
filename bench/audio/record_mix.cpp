// Records what a player hears: the main menu for a while, then a level played with the keys (driving the car, a
// change into the robot and a walk, the last ten seconds of the countdown), rendered through the capturing null
// backend exactly as the device would play it. Prints each recording's sample peak, true peak, integrated loudness
// (EBU R128) and loudness range, and writes them as WAV files when given a folder.
//
//     record_mix [FOLDER]

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_file.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/modules/engine_modules.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_query.h"
#include "level/time_controller.h"
#include "platform/recording_advert_service.h"
#include "scenes/frontend_kit.h"
#include "scenes/music_clips.h"
#include "scenes/scene_list.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"
#include "state/shared_statics.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <ebur128.h>
#include <memory>
#include <string>

namespace
{

using namespace sf;

// The engine is given this same step at each call and not the time that really passed, so a
// recording does not depend on how fast the machine runs.
constexpr float kFrame = 1.0f / 60.0f;

struct Recorder
{
    // The order matters: the modules go in first because the audio system is looked up among them,
    // and the capturing backend takes its place before a scene can load, so no sound is missed.
    Recorder()
    {
        modules::InstallEngineModules(engine);
        audio = engine.GetSubsystem<audio::AudioSystem>();
        audio->SetBackend(std::make_unique<audio::NullAudioBackend>(true));
        engine.AddSubsystem(std::make_unique<platform::RecordingAdvertService>());
        scenes::RegisterScenes(engine);
    }

    // Runs whole frames only. The cast cuts off the fraction, so a stretch is never longer than
    // asked for.
    void Seconds(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i)
        {
            engine.RunFrame(kFrame);
        }
    }
    // False means that no button has this binding or that the click was refused; main turns either
    // into a failed exit code.
    bool Press(const std::string& operation, const std::string* argument = nullptr)
    {
        ui::Button* button = ui::FindButtonByBinding(engine, operation, argument);
        return button != nullptr && ui::ClickButton(engine, *button);
    }
    // The cast is unchecked and holds only because the constructor installed this backend, so it
    // must change if the backend does.
    audio::SampleBuffer Take() { return static_cast<audio::NullAudioBackend&>(audio->GetBackend()).TakeCapture(); }

    core::Engine engine;
    // Not owned: it points into the engine above and is valid only as long as that lives.
    audio::AudioSystem* audio = nullptr;
};

// Peak, true peak and loudness of a stereo recording, one line.
bool Report(const char* name, const audio::SampleBuffer& heard, const std::string& folder)
{
    // Each mode flag enables one of the queries made below, so a new figure may need its flag
    // added here.
    ebur128_state* meter =
        ebur128_init(static_cast<unsigned>(heard.channels), static_cast<unsigned long>(heard.sampleRate),
                     EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK);
    if (meter == nullptr)
    {
        std::fprintf(stderr, "record_mix: the loudness meter could not start\n");
        return false;
    }
    (void)ebur128_add_frames_float(meter, heard.samples.data(), heard.FrameCount());
    // The status codes of the queries are dropped, so these zeros are what gets printed if one
    // fails.
    double loudness = 0.0;
    double range = 0.0;
    double peak = 0.0;
    double truePeak = 0.0;
    (void)ebur128_loudness_global(meter, &loudness);
    (void)ebur128_loudness_range(meter, &range);
    // The library gives peaks per channel but loudness for the whole programme, so the louder
    // channel stands for the recording.
    for (unsigned channel = 0; channel < static_cast<unsigned>(heard.channels); ++channel)
    {
        double channelPeak = 0.0;
        double channelTrue = 0.0;
        (void)ebur128_sample_peak(meter, channel, &channelPeak);
        (void)ebur128_true_peak(meter, channel, &channelTrue);
        peak = std::max(peak, channelPeak);
        truePeak = std::max(truePeak, channelTrue);
    }
    ebur128_destroy(&meter);
    // Peaks are linear, so 0.5 prints as -6.0 dBFS. The floor of 1e-9 makes silence print as
    // -180.0 instead of minus infinity.
    fmt::print("{}: {:.1f} s, sample peak {:.3f} ({:.1f} dBFS), true peak {:.1f} dBTP, {:.1f} LUFS integrated, "
               "range {:.1f} LU\n",
               name, heard.Duration(), peak, 20.0 * std::log10(std::max(peak, 1e-9)),
               20.0 * std::log10(std::max(truePeak, 1e-9)), loudness, range);
    // Without a folder the printed line is the whole result, and that counts as success.
    if (folder.empty())
    {
        return true;
    }
    const std::string path = fmt::format("{}/{}.wav", folder, name);
    if (const Status saved = audio::SaveWav(path, heard); !saved)
    {
        std::fprintf(stderr, "record_mix: %s\n", saved.GetError().message.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "";
    scenes::WaitForMusic(scenes::kSoundtrack);
    Recorder game;

    (void)game.engine.LoadSceneNow(scenes::front::kMainMenuScene);
    game.Seconds(30.0f);
    bool ok = Report("menu", game.Take(), folder);

    // Both are set before the load, so that they already hold when the scene is built.
    state::StartMissionStatics::again = true;
    state::GlobalScripts::CurrLevelIndex = 5;
    (void)game.engine.LoadSceneNow(scenes::kTheCity1);
    // This first second is recorded and thrown away, so the level's recording starts with the
    // button presses.
    game.Seconds(1.0f);
    (void)game.Take();
    // The old result comes last, so a failed menu report does not stop the presses. The second
    // press is skipped if the first fails.
    ok = game.Press("GameDialogs_KR41.PlayGame") && game.Press("startmission_KR41.StartMission") && ok;
    core::Input& input = game.engine.GetInput();
    // The key stays down through all the frames until the matching release is queued.
    input.QueueKey(core::Key::W, true);
    game.Seconds(8.0f);
    input.QueueKey(core::Key::W, false);
    game.Seconds(2.0f);
    const std::string robot = "robot";
    ok = game.Press("RoboTransformControler_KR41.start_transformationto_Obj", &robot) && ok;
    game.Seconds(7.0f);
    for (int stretch = 0; stretch < 2; ++stretch) // the first stretch after a change walks in silence
    {
        input.QueueKey(core::Key::W, true);
        game.Seconds(3.0f);
        input.QueueKey(core::Key::W, false);
        game.Seconds(0.5f);
    }
    // Without a tagged camera the countdown is left as it is and the recording goes on.
    if (auto* camera = game.engine.FindWithTag("MainCamera"))
    {
        camera->GetComponent<level::TimeController>()->timeToCompleteLevel = 11.0f;
    }
    game.Seconds(14.0f);
    // The report comes before the old result here too, so a failed press still leaves a recording
    // to listen to. The stretches since the discarded second add up to about 38 s: 8 + 2 + 7 + 7 +
    // 14.
    ok = Report("level", game.Take(), folder) && ok;
    return ok ? 0 : 1;
}
