#pragma once
// Ducking: the music bus is turned down under loud moments (an explosion: a dip for a while) and while something
// must be heard over it (a dialog: held until released), and comes back smoothly. Plain value type; used by the
// Mixer under its lock. Time is output time: it runs while sounds render or the null backend advances.

namespace sf::audio
{

/// The gain the ducked bus plays at, moving towards the deepest current request.
class Ducker
{
  public:
    /// Dips to `level` (0..1) at once and holds it for `seconds`; a deeper or longer dip wins over a running one.
    void Dip(float level, float seconds);
    /// Holds the bus at `level` until called again with 1.
    void Hold(float level);
    /// Moves the gain on by `seconds`; returns the new gain.
    float Advance(float seconds);
    /// The gain now, 0..1.
    float GetGain() const { return m_gain; }
    /// Where the gain is heading, 0..1.
    float GetTarget() const;

  private:
    float m_dipLevel = 1.0f;
    float m_dipLeft = 0.0f;
    float m_holdLevel = 1.0f;
    float m_gain = 1.0f;
};

} // namespace sf::audio
