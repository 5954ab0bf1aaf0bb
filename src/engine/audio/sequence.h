#pragma once
// Sequence: music written as notes for General MIDI instruments, the form the game's tracks and stings are composed
// in. Parts are instrument lines on their own MIDI channel; notes sit on a beat grid. Plain value types, any thread.

#include <initializer_list>
#include <string_view>
#include <vector>

namespace sf::audio
{

/// One note: starts `beat` beats into the sequence and sounds for `beats`.
struct SequenceNote
{
    float beat = 0.0f;  ///< Start, in beats from the start of the sequence (>= 0).
    float beats = 1.0f; ///< Length in beats (> 0).
    int key = 60;       ///< MIDI key: 60 is middle C; on the percussion channel, the drum sound.
    int velocity = 96;  ///< 1..127.
};

/// One instrument line.
struct SequencePart
{
    int program = 0;         ///< General MIDI program 0..127 (0 piano, 48 strings, 61 brass section ...).
    bool percussion = false; ///< Plays on the drum channel; `program` then picks the drum kit.
    int volume = 100;        ///< Channel volume 0..127.
    int pan = 64;            ///< 0 left, 64 centre, 127 right.
    int reverb = 40;         ///< Reverb send 0..127.
    std::vector<SequenceNote> notes;

    /// Adds a note; returns the part so lines can be chained.
    SequencePart& Add(float beat, int key, float beats, int velocity = 96);
    /// Adds the notes of a chord, all starting together.
    SequencePart& Chord(float beat, std::initializer_list<int> keys, float beats, int velocity = 80);
};

/// A piece of music: parts played together at one tempo. A looping sequence is `lengthBeats` long and its notes'
/// release tails ring on over its start; a one-shot sequence lets its last notes ring out.
struct Sequence
{
    std::string_view name;  ///< For logs and the clip cache.
    float tempo = 120.0f;   ///< Beats per minute (> 0).
    float lengthBeats = 16; ///< Length of the loop, or of the one-shot before its tail.
    bool loop = true;
    std::vector<SequencePart> parts;

    /// Seconds per beat.
    float BeatSeconds() const { return 60.0f / tempo; }
};

} // namespace sf::audio
