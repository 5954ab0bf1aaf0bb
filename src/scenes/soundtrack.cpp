/*
 * Composes music as plain note data. Small builders turn a chord progression into parts such as
 * held chords, bass, arpeggio or drum bars; the theme functions gather parts into a Sequence, and
 * Compose picks the function for a Track. City music takes one step more: the track is turned into
 * a category, the category into a CityTheme, and base and layer are both derived from that theme,
 * which keeps their tempo and length equal. Nothing is kept between calls, because the chord and
 * theme tables are built inside the functions that return them.
 */
#include "scenes/soundtrack.h"

#include <algorithm>
#include <array>
#include <vector>

namespace sf::scenes
{
namespace
{

using audio::Sequence;
using audio::SequencePart;

// General MIDI programs.
constexpr int kElectricPiano = 4;
constexpr int kVibraphone = 11;
constexpr int kOverdriveGuitar = 29;
constexpr int kDistortionGuitar = 30;
constexpr int kFingerBass = 33;
constexpr int kPickBass = 34;
constexpr int kSynthBass = 38;
constexpr int kSynthBass2 = 39;
constexpr int kHarp = 46;
constexpr int kTimpani = 47;
constexpr int kStrings = 48;
constexpr int kSlowStrings = 49;
constexpr int kSynthStrings = 50;
constexpr int kChoir = 52;
constexpr int kOrchestraHit = 55;
constexpr int kTrombone = 57;
constexpr int kFrenchHorn = 60;
constexpr int kBrass = 61;
constexpr int kSquareLead = 80;
constexpr int kSawLead = 81;
constexpr int kWarmPad = 89;
constexpr int kPolyPad = 90;
constexpr int kTaiko = 116;

// General MIDI drum keys.
constexpr int kKick = 36;
constexpr int kSnare = 38;
constexpr int kClap = 39;
constexpr int kClosedHat = 42;
constexpr int kOpenHat = 46;
constexpr int kLowTom = 45;
constexpr int kHighTom = 50;
constexpr int kCrash = 49;
constexpr int kRide = 51;
constexpr int kTambourine = 54;
constexpr int kHighWoodBlock = 76;

// Beats in a bar. Note starts and lengths are in beats too, so the tempo alone decides the
// seconds: 32 beats at 100 last 19.2 seconds.
constexpr float kBar = 4.0f;

/// A chord by its root key and whether its third is minor.
struct Chord
{
    int root = 60;
    bool minor = true;

    // A minor third is 3 semitones and a major third 4: root 50 gives 53 when minor, root 46 gives
    // 50 when major.
    int Third() const { return root + (minor ? 3 : 4); }
    int Fifth() const { return root + 7; }
};

/// One hit of a repeating bar.
struct Hit
{
    // Counted from the start of the bar, from 0 to just under 4; Groove adds the start of the bar
    // itself.
    float beat = 0.0f;
    int key = kKick;
    int velocity = 100;
};

using Progression = std::vector<Chord>;

SequencePart Part(int program, int volume, int pan = 64, int reverb = 40)
{
    return {.program = program, .percussion = false, .volume = volume, .pan = pan, .reverb = reverb, .notes = {}};
}

// In a percussion part the key picks the instrument, so the program stays 0 and the notes use the
// drum keys above.
SequencePart Drums(int volume, int reverb = 30)
{
    return {.program = 0, .percussion = true, .volume = volume, .pan = 64, .reverb = reverb, .notes = {}};
}

// Held chords, one per `beatsPerChord`, voiced `octave` octaves from the roots.
SequencePart Pad(int program, const Progression& chords, float beatsPerChord, int octave, int volume, int velocity)
{
    SequencePart part = Part(program, volume, 64, 70);
    for (std::size_t i = 0; i < chords.size(); ++i)
    {
        const Chord& chord = chords[i];
        const int shift = 12 * octave;
        // Each chord lasts exactly until the next one starts, so the pad has no gaps. With octave
        // 1, D minor on root 50 becomes 62, 65 and 69.
        part.Chord(static_cast<float>(i) * beatsPerChord,
                   {chord.root + shift, chord.Third() + shift, chord.Fifth() + shift}, beatsPerChord, velocity);
    }
    return part;
}

// A bass line: `pattern` gives, per step, the interval above the chord's root (negative is a rest).
SequencePart Bass(int program, const Progression& chords, float beatsPerChord, float step,
                  const std::vector<int>& pattern, int volume)
{
    SequencePart part = Part(program, volume, 64, 10);
    for (std::size_t i = 0; i < chords.size(); ++i)
    {
        const float start = static_cast<float>(i) * beatsPerChord;
        // The beat restarts at 0 with each chord, and the pattern with it. The steps in use (0.5,
        // 1 and 2) are exact in binary, so the sum does not drift and the division below gives
        // whole numbers.
        for (float beat = 0.0f; beat < beatsPerChord; beat += step)
        {
            // The pattern must not be empty, as its size is the divisor. Beat 1.5 at a step of 0.5
            // gives index 3.
            const auto index = static_cast<std::size_t>(beat / step) % pattern.size();
            if (pattern[index] >= 0)
            {
                // Even places in the pattern are accented. Stopping at nine tenths of the step
                // separates repeated notes on one key.
                const int accent = index % 2 == 0 ? 110 : 88;
                part.Add(start + beat, chords[i].root + pattern[index], step * 0.9f, accent);
            }
        }
    }
    return part;
}

// Chord tones cycling up and down, one every `step`.
SequencePart Arpeggio(int program, const Progression& chords, float beatsPerChord, float step, int octave, int volume,
                      int pan = 64)
{
    SequencePart part = Part(program, volume, pan, 60);
    for (std::size_t i = 0; i < chords.size(); ++i)
    {
        const Chord& chord = chords[i];
        const int shift = 12 * octave;
        // Up to the octave and back without doubling the root: root 50 raised one octave gives 62,
        // 65, 69, 74, 69, 65, then 62 again.
        const std::array tones{chord.root + shift,      chord.Third() + shift, chord.Fifth() + shift,
                               chord.root + shift + 12, chord.Fifth() + shift, chord.Third() + shift};
        // Restarts with the chord, so that each chord opens on its root. Eight steps play the six
        // tones and then the first two again.
        int n = 0;
        for (float beat = 0.0f; beat < beatsPerChord; beat += step, ++n)
        {
            // A note lasts one and a half steps and so rings into the next.
            part.Add(static_cast<float>(i) * beatsPerChord + beat, tones[static_cast<std::size_t>(n) % tones.size()],
                     step * 1.5f, n % 2 == 0 ? 92 : 74);
        }
    }
    return part;
}

// One bar of hits repeated `bars` times.
SequencePart Groove(int volume, int bars, const std::vector<Hit>& bar)
{
    SequencePart part = Drums(volume);
    for (int b = 0; b < bars; ++b)
    {
        for (const Hit& hit : bar)
        {
            // Hits may be listed in any order, since each has its own beat: the menu lists a kick
            // on 2.5 before a snare on 1. Notes are then added out of time order too.
            part.Add(static_cast<float>(b) * kBar + hit.beat, hit.key, 0.25f, hit.velocity);
        }
    }
    return part;
}

// Notes given as (key, beats) one after another from `start`; key < 0 is a rest.
SequencePart& Line(SequencePart& part, float start, std::initializer_list<std::pair<int, float>> notes, int velocity)
{
    float beat = start;
    for (const auto& [key, beats] : notes)
    {
        if (key >= 0)
        {
            part.Add(beat, key, beats * 0.95f, velocity);
        }
        // Outside the test above, and by the full length, so rests and shortened notes do not pull
        // later notes forward.
        beat += beats;
    }
    return part;
}

// Eight hits on the half beats of one bar, the off-beats 20 softer: 60 gives 60, 40, 60, 40. The
// velocity passed in must stay above 20.
std::vector<Hit> EighthHats(int key, int velocity)
{
    std::vector<Hit> hits;
    for (int i = 0; i < 8; ++i)
    {
        hits.push_back({0.5f * static_cast<float>(i), key, i % 2 == 0 ? velocity : velocity - 20});
    }
    return hits;
}

std::vector<Hit> Concat(std::vector<Hit> a, const std::vector<Hit>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The menu's two phrases in D minor: Dm Bb F C, then Dm Bb Gm A.
// Built for each track rather than kept in a static: the music worker may still be composing while the
// process's statics are destroyed at exit.
Progression MenuChords()
{
    // Eight chords of one bar make 32 beats. The melody, the drum bars and the lengths of both
    // themes using them are written to that number and must change with it.
    return {{50, true}, {46, false}, {41, false}, {48, false}, {50, true}, {46, false}, {43, true}, {45, false}};
}

// The theme itself: a rising call, an answer, and a turn towards the dominant.
SequencePart& MenuMelody(SequencePart& part, int shift, int velocity)
{
    // The tune is written relative to key 74. The menu passes a shift of -12 and gets 62, an
    // octave below the showroom's version.
    const int d = 74 + shift;
    // The durations add up to 32 beats, so the tune ends with the eighth chord. The rest is a
    // plain -1 rather than an offset from d, so that no shift can turn it into a note.
    return Line(part, 0.0f, {{d - 5, 1.0f}, {d - 3, 0.5f}, {d, 2.5f},     {d + 1, 1.0f}, {d, 0.5f},     {d - 2, 0.5f},
                             {d - 3, 2.0f}, {d - 5, 1.0f}, {d - 3, 1.0f}, {d, 1.0f},     {d + 3, 1.0f}, {d + 2, 3.0f},
                             {-1, 1.0f},    {d - 5, 1.0f}, {d - 3, 0.5f}, {d, 2.5f},     {d + 5, 1.5f}, {d + 3, 0.5f},
                             {d + 1, 2.0f}, {d, 1.0f},     {d - 2, 1.0f}, {d - 4, 1.0f}, {d - 1, 1.0f}, {d + 1, 4.0f}},
                velocity);
}

Sequence MenuTheme()
{
    const Progression chords = MenuChords();
    SequencePart horn = Part(kFrenchHorn, 96, 58, 70);
    MenuMelody(horn, -12, 92);
    SequencePart strings = Pad(kStrings, chords, kBar, 0, 78, 70);
    SequencePart harp = Arpeggio(kHarp, chords, kBar, 0.5f, 1, 80, 80);
    // One step a beat: root, rest, fifth and root again in each bar.
    SequencePart bass = Bass(kFingerBass, chords, kBar, 1.0f, {0, -1, 7, 0}, 92);
    SequencePart drums = Groove(70, 8,
                                Concat({{0.0f, kKick, 96}, {2.5f, kKick, 80}, {1.0f, kSnare, 64}, {3.0f, kSnare, 70}},
                                       EighthHats(kClosedHat, 60)));
    // Added after the bars are repeated, so the crash marks the start of the loop and does not
    // sound in every bar.
    drums.Add(0.0f, kCrash, 0.25f, 70);
    return {.name = "music/menu",
            .tempo = 100.0f,
            .lengthBeats = 32.0f,
            .loop = true,
            .parts = {horn, strings, harp, bass, drums}};
}

Sequence ShowroomTheme()
{
    // The menu theme seen from the showroom floor: lighter, on vibraphone and a warm pad over a ride cymbal.
    const Progression chords = MenuChords();
    SequencePart vibes = Part(kVibraphone, 92, 70, 80);
    MenuMelody(vibes, 0, 88);
    SequencePart pad = Pad(kWarmPad, chords, kBar, 0, 76, 72);
    SequencePart piano = Arpeggio(kElectricPiano, chords, kBar, 1.0f, 1, 68, 44);
    SequencePart bass = Bass(kFingerBass, chords, kBar, 2.0f, {0, 7}, 88);
    SequencePart drums = Groove(62, 8,
                                {{0.0f, kKick, 84},
                                 {2.0f, kKick, 70},
                                 {1.0f, kRide, 70},
                                 {1.5f, kRide, 50},
                                 {2.0f, kRide, 66},
                                 {3.0f, kRide, 70},
                                 {3.5f, kRide, 50},
                                 {3.0f, kClap, 50}});
    return {.name = "music/showroom",
            .tempo = 92.0f,
            .lengthBeats = 32.0f,
            .loop = true,
            .parts = {vibes, pad, piano, bass, drums}};
}

// A city track: a base always heard and an intensity layer of the same length and tempo for when the fight is on.
struct CityTheme
{
    // Views of the string literals in CityThemeOf, so they stay valid when the theme is copied or
    // destroyed.
    std::string_view baseName;
    std::string_view layerName;
    float tempo = 128.0f;
    // One chord a bar, so the count sets the length of base and layer alike.
    Progression chords;
    int bassProgram = kSynthBass;
    int padProgram = kSynthStrings;
    int leadProgram = kSawLead;
    int stabProgram = kBrass;
    std::vector<int> bassPattern;
};

Sequence CityBaseOf(const CityTheme& theme)
{
    // Eight chords give 32 beats. CityLayerOf works out the same sum, and the two must stay equal
    // or the layer would slip against the base once they loop.
    const float bars = static_cast<float>(theme.chords.size()) * kBar;
    SequencePart bass = Bass(theme.bassProgram, theme.chords, kBar, 0.5f, theme.bassPattern, 100);
    SequencePart pad = Pad(theme.padProgram, theme.chords, kBar, 0, 72, 70);
    SequencePart drums = Groove(88, static_cast<int>(theme.chords.size()),
                                Concat({{0.0f, kKick, 110},
                                        {1.0f, kKick, 100},
                                        {2.0f, kKick, 108},
                                        {3.0f, kKick, 100},
                                        {1.0f, kSnare, 96},
                                        {3.0f, kSnare, 100}},
                                       EighthHats(kClosedHat, 72)));
    drums.Add(0.0f, kCrash, 0.25f, 84);
    return {
        .name = theme.baseName, .tempo = theme.tempo, .lengthBeats = bars, .loop = true, .parts = {bass, pad, drums}};
}

Sequence CityLayerOf(const CityTheme& theme)
{
    const float bars = static_cast<float>(theme.chords.size()) * kBar;
    // Sixteen notes a bar: the six tones twice, then the first four. The lead sits left of centre
    // and the stabs right, which leaves the middle to the base's bass and pad.
    SequencePart lead = Arpeggio(theme.leadProgram, theme.chords, kBar, 0.25f, 1, 76, 40);
    SequencePart stabs = Part(theme.stabProgram, 90, 88, 50);
    for (std::size_t i = 0; i < theme.chords.size(); ++i)
    {
        const Chord& chord = theme.chords[i];
        const float start = static_cast<float>(i) * kBar;
        for (float beat : {0.0f, 1.5f, 3.0f})
        {
            stabs.Chord(start + beat, {chord.root + 12, chord.Third() + 12, chord.Fifth() + 12}, 0.4f, 100);
        }
    }
    // These fall between the beats, because the base, playing at the same time, already has kick
    // and snare on them. Two toms close the bar.
    std::vector<Hit> fills{
        {0.5f, kOpenHat, 70}, {2.5f, kOpenHat, 70}, {1.75f, kSnare, 60}, {3.5f, kHighTom, 84}, {3.75f, kLowTom, 90}};
    for (int i = 0; i < 16; ++i)
    {
        fills.push_back({0.25f * static_cast<float>(i), kTambourine, i % 4 == 0 ? 70 : 46});
    }
    SequencePart drums = Groove(84, static_cast<int>(theme.chords.size()), fills);
    return {.name = theme.layerName,
            .tempo = theme.tempo,
            .lengthBeats = bars,
            .loop = true,
            .parts = {lead, stabs, drums}};
}

// By value, like the menu's chords, so that a track composed while the process exits reads no destroyed static.
CityTheme CityThemeOf(int category)
{
    // Entries are given by position, and the four programs are neighbouring ints, so two in the
    // wrong order still compile. A theme's place is its category and must match kCityBases and
    // kCityLayers.
    const std::array<CityTheme, 4> themes{{
        // Streets at night: A minor on synth bass and strings.
        {"music/city-1",
         "music/city-1-layer",
         128.0f,
         {{45, true}, {41, false}, {48, false}, {43, false}, {45, true}, {41, false}, {43, false}, {40, false}},
         kSynthBass,
         kSynthStrings,
         kSawLead,
         kBrass,
         {0, 0, 12, 0, 0, 12, 0, 7}},
        // Harder: E minor, guitars.
        {"music/city-2",
         "music/city-2-layer",
         136.0f,
         {{40, true}, {36, false}, {38, false}, {35, false}, {40, true}, {36, false}, {43, false}, {35, false}},
         kPickBass,
         kOverdriveGuitar,
         kDistortionGuitar,
         kBrass,
         {0, 0, 0, 12, 0, 0, 7, 10}},
        // Orchestral: C minor, strings and brass.
        {"music/city-3",
         "music/city-3-layer",
         116.0f,
         {{48, true}, {44, false}, {39, false}, {46, false}, {48, true}, {44, false}, {46, false}, {43, false}},
         kSynthBass2,
         kStrings,
         kStrings,
         kFrenchHorn,
         {0, 12, 0, 7, 0, 12, 0, 10}},
        // The last stand: F sharp minor, fast and synthetic.
        {"music/city-4",
         "music/city-4-layer",
         140.0f,
         {{42, true}, {38, false}, {45, false}, {40, false}, {42, true}, {38, false}, {40, false}, {37, false}},
         kSynthBass2,
         kPolyPad,
         kSquareLead,
         kOrchestraHit,
         {0, 12, 0, 12, 0, 7, 0, 10}},
    }};
    // Returned as a copy, since the table is local. The clamp also turns the -1 that CategoryOf
    // can return into the first theme.
    return themes[static_cast<std::size_t>(std::clamp(category, 0, 3))];
}

Sequence SuccessSting()
{
    // A bright fanfare in C major that lands on a held chord.
    SequencePart brass = Part(kBrass, 110, 64, 60);
    // Three half beats and one of 1.5 end at beat 3, where the chord comes in.
    Line(brass, 0.0f, {{67, 0.5f}, {72, 0.5f}, {76, 0.5f}, {79, 1.5f}}, 110);
    brass.Chord(3.0f, {72, 76, 79, 84}, 3.0f, 112);
    // Two chords of 3 beats fill the 6; root 48 raised an octave sounds as 60, 64 and 67.
    SequencePart strings = Pad(kStrings, {{48, false}, {48, false}}, 3.0f, 1, 90, 90);
    SequencePart timpani = Part(kTimpani, 110, 64, 40);
    timpani.Add(0.0f, 48, 0.5f, 100).Add(3.0f, 48, 1.0f, 120);
    SequencePart drums = Drums(100);
    drums.Add(3.0f, kCrash, 1.0f, 110);
    return {.name = "music/success",
            .tempo = 120.0f,
            .lengthBeats = 6.0f,
            .loop = false,
            .parts = {brass, strings, timpani, drums}};
}

Sequence FailureSting()
{
    // A falling line in C minor over a low timpani roll, ending unresolved.
    SequencePart trombone = Part(kTrombone, 104, 60, 60);
    Line(trombone, 0.0f, {{55, 1.0f}, {54, 1.0f}, {53, 1.0f}, {52, 3.0f}}, 100);
    SequencePart strings = Part(kSlowStrings, 90, 70, 80);
    // C minor first, then from beat 3 a diminished seventh chord, whose tension is what leaves the
    // ending open.
    strings.Chord(0.0f, {60, 63, 67}, 3.0f, 80).Chord(3.0f, {59, 62, 65, 68}, 3.0f, 84);
    SequencePart timpani = Part(kTimpani, 110, 64, 40);
    for (int i = 0; i < 12; ++i)
    {
        // Twelve strokes an eighth of a beat apart run from beat 3 to 4.5 and grow from velocity
        // 60 to 104.
        timpani.Add(3.0f + 0.125f * static_cast<float>(i), 41, 0.125f, 60 + 4 * i);
    }
    return {.name = "music/failure",
            .tempo = 84.0f,
            .lengthBeats = 6.0f,
            .loop = false,
            .parts = {trombone, strings, timpani}};
}

Sequence TimeWarning()
{
    // Ten seconds left: a rising string tremolo over ticking wood blocks and a choir swell.
    SequencePart strings = Part(kStrings, 100, 64, 50);
    for (int i = 0; i < 32; ++i)
    {
        // The integer division comes first, so the key rises a whole tone every eight notes: 62,
        // 64, 66, 68.
        const int key = 62 + i / 8 * 2;
        // Slightly shorter than the spacing of 0.125, so that a repeated key is struck anew. The
        // 32 notes fill the 4 beats.
        strings.Add(0.125f * static_cast<float>(i), key, 0.12f, 70 + i);
        strings.Add(0.125f * static_cast<float>(i), key + 12, 0.12f, 60 + i);
    }
    SequencePart choir = Part(kChoir, 84, 64, 90);
    choir.Chord(0.0f, {62, 65, 69}, 4.0f, 70);
    SequencePart taiko = Part(kTaiko, 100, 64, 30);
    taiko.Add(0.0f, 48, 0.5f, 110).Add(2.0f, 48, 0.5f, 116);
    SequencePart ticks = Drums(100);
    for (int i = 0; i < 8; ++i)
    {
        ticks.Add(0.5f * static_cast<float>(i), kHighWoodBlock, 0.25f, 90);
    }
    return {.name = "music/time-warning",
            .tempo = 120.0f,
            .lengthBeats = 4.0f,
            .loop = false,
            .parts = {strings, choir, taiko, ticks}};
}

// The position in these arrays is the category: CityBase and CityLayer index by it, and CategoryOf
// finds it again. The size of four also stands in the clamps to 3 and in the parameter type of
// CategoryOf.
constexpr std::array kCityBases{Track::CityBase1, Track::CityBase2, Track::CityBase3, Track::CityBase4};
constexpr std::array kCityLayers{Track::CityLayer1, Track::CityLayer2, Track::CityLayer3, Track::CityLayer4};

// The category of a city track, or -1.
int CategoryOf(Track track, const std::array<Track, 4>& tracks)
{
    const auto found = std::find(tracks.begin(), tracks.end(), track);
    return found != tracks.end() ? static_cast<int>(found - tracks.begin()) : -1;
}

} // namespace

Track CityBase(int category)
{
    return kCityBases[static_cast<std::size_t>(std::clamp(category, 0, 3))];
}

Track CityLayer(int category)
{
    return kCityLayers[static_cast<std::size_t>(std::clamp(category, 0, 3))];
}

audio::Sequence Compose(Track track)
{
    // Without a default, compilers that check enum switches can warn when a new track has no case.
    switch (track)
    {
    case Track::MenuTheme:
        return MenuTheme();
    case Track::ShowroomTheme:
        return ShowroomTheme();
    case Track::CityBase1:
    case Track::CityBase2:
    case Track::CityBase3:
    case Track::CityBase4:
        return CityBaseOf(CityThemeOf(CategoryOf(track, kCityBases)));
    case Track::CityLayer1:
    case Track::CityLayer2:
    case Track::CityLayer3:
    case Track::CityLayer4:
        return CityLayerOf(CityThemeOf(CategoryOf(track, kCityLayers)));
    case Track::SuccessSting:
        return SuccessSting();
    case Track::FailureSting:
        return FailureSting();
    case Track::TimeWarning:
        return TimeWarning();
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return MenuTheme();
}

} // namespace sf::scenes
