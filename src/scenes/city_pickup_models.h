#pragma once
// The models of the city's rescue props: a stretcher, the animals and the patients that lie on it. Each is built in
// its own frame, along +Z, standing on y = 0 (a prop lies on the stretcher's top at kStretcherTop). Pure functions;
// any thread. Metres.

#include "engine/render/mesh.h"

namespace sf::scenes
{

/// Height of the stretcher's canvas above the ground.
inline constexpr float kStretcherTop = 0.72f;

/// A wheeled stretcher.
[[nodiscard]] render::MeshData StretcherModel();
/// Animal `index`: a few kinds (dog, sheep, deer, calf) in turn, each in its own shade.
[[nodiscard]] render::MeshData AnimalModel(int index);
/// The sign over a rescue's marker: a cross in its own X-Z plane, so that it turns about its X axis as a sign
/// spun by the ambient motion script does.
[[nodiscard]] render::MeshData RescueSignModel();
/// Patient `index`: a figure lying on its back under a blanket, its clothes in a colour of its own.
[[nodiscard]] render::MeshData PatientModel(int index);

} // namespace sf::scenes
