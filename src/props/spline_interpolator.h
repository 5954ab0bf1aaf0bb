#pragma once
// SplineInterpolator: the path follower that flies its object (the main camera) through a list of nodes. Between
// two nodes the position follows a Catmull-Rom curve and the orientation a slerp, eased by the nodes' EaseIO; at
// each node the object waits its break time. A one-way path ends in the "Stopped" state at its last node, a looping
// one starts over. Game time, so the flight stands still while the game is paused. Main thread only.

#include "engine/core/script.h"
#include "props/spline_node.h"

#include <string>
#include <vector>

namespace sf::core
{
class Transform;
}

namespace sf::props
{

/// Collects the path nodes under `root` (its children with SplineNodeProperties, in order) and spreads their arrival
/// times over `flightSeconds` of flight, breaks added on top.
std::vector<SplineNode> CollectSplineNodes(const core::Transform& root, float flightSeconds);

/// The camera path follower.
class SplineInterpolator final : public core::Script
{
    SF_CLASS(SplineInterpolator, core::Script)

  public:
    /// Starts the flight through `nodes` (at least two; fewer leaves it in "Reset").
    void StartInterpolation(std::vector<SplineNode> nodes, bool loop);
    /// "Reset" before it starts, "Once" or "Loop" while it runs, "Stopped" once a one-way path is over.
    std::string GetState() const;
    /// The pose on the path at a time since its start (the last node's pose beyond its end).
    core::Vec3 PositionAt(float seconds) const;
    core::Quat RotationAt(float seconds) const;

  protected:
    void Update() override;

  private:
    enum class Mode
    {
        Reset,
        Once,
        Loop,
        Stopped,
    };

    // The segment leaving node `index` and how far along it (eased, 0..1) the time is.
    struct Place
    {
        size_t index = 0;
        float along = 0.0f;
    };
    Place PlaceAt(float seconds) const;

    std::vector<SplineNode> m_nodes;
    Mode m_mode = Mode::Reset;
    float m_elapsed = 0.0f;
};

} // namespace sf::props
