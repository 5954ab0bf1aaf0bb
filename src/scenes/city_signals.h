#pragma once
// CitySignals: the timetable of the traffic signals at the city's crossings. Every crossing where three or four
// streets meet gives green to the traffic along X and then to the traffic along Z, each followed by amber and a
// moment of red both ways; neighbouring crossings run the same cycle from different starts. Pure data on a
// CityLayout that must outlive it; any thread. Seconds.

namespace sf::scenes
{

class CityLayout;

/// What a signal shows to the traffic of one direction.
enum class SignalAspect
{
    Green, ///< Go.
    Amber, ///< Stop at the stop line; a car already in the crossing clears it.
    Red,   ///< Stop at the stop line.
};

/// The two directions whose traffic a crossing's signals let through in turn.
enum class SignalAxis
{
    AlongX,
    AlongZ,
};

/// How long each part of a crossing's cycle lasts.
struct SignalTimetableDesc
{
    float greenSeconds = 9.0f;
    float amberSeconds = 2.5f;
    float clearSeconds = 1.5f; ///< Red both ways after each amber, so that the crossing empties.
};

/// The signals of one city.
class CitySignals
{
  public:
    /// Crossings share one of this many starts of the cycle: a crossing's neighbours never share its own.
    static constexpr int kGroups = 4;

    explicit CitySignals(const CityLayout& layout, const SignalTimetableDesc& desc = {});

    /// True at a crossing of three or four streets; a bend of two has no signals.
    bool HasSignals(int node) const;
    /// Which of the kGroups starts node `node` runs its cycle from.
    static int GroupOf(int node);
    /// What node `node` shows the traffic along `axis` at `seconds` of the traffic's clock (green where there are
    /// no signals).
    SignalAspect AspectAt(int node, SignalAxis axis, float seconds) const;
    /// What every crossing of group `group` shows the traffic along `axis` at `seconds`.
    SignalAspect GroupAspect(int group, SignalAxis axis, float seconds) const;
    /// The direction of the lane from node `from` to its linked node `to`.
    SignalAxis AxisOf(int from, int to) const;
    /// Seconds of one whole cycle.
    float CycleSeconds() const;

  private:
    const CityLayout* m_layout;
    SignalTimetableDesc m_desc;
};

} // namespace sf::scenes
