/*
 * Builds up a part's note list in call order, with no range check or sorting; a chord is simply
 * one note per key.
 */
#include "engine/audio/sequence.h"

namespace sf::audio
{

SequencePart& SequencePart::Add(float beat, int key, float beats, int velocity)
{
    notes.push_back({.beat = beat, .beats = beats, .key = key, .velocity = velocity});
    return *this;
}

SequencePart& SequencePart::Chord(float beat, std::initializer_list<int> keys, float beats, int velocity)
{
    for (int key : keys)
    {
        Add(beat, key, beats, velocity);
    }
    return *this;
}

} // namespace sf::audio
