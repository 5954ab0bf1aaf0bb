#pragma once
// FollowCamera: what the level's opening scripts ask of the follow camera on the main camera object: aim it at a
// target with a distance and height, or at its own player-camera anchor. The follow script implements it.

namespace sf::core
{
class Component;
class GameObject;
} // namespace sf::core

namespace sf::level
{

/// The aiming operations of the follow camera.
class FollowCamera
{
  public:
    /// Sets the target, the follow distance and the height.
    virtual void CameraSwitch(core::GameObject* setcam, float setdistance, float setheight) = 0;
    /// Onto its own player-camera anchor, distance and height 0.
    virtual void player_cams() = 0;

  protected:
    ~FollowCamera() = default;
};

/// The follow camera on `camera` and the component that carries it; both null when it has none.
struct FoundFollowCamera
{
    FollowCamera* aim = nullptr;
    core::Component* component = nullptr;
};
FoundFollowCamera FindFollowCamera(const core::GameObject* camera);

} // namespace sf::level
