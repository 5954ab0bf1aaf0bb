#include "scenes/city_signal_lamps.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_builder.h"
#include "scenes/city_layout.h"
#include "scenes/city_painter.h"
#include "scenes/city_signals.h"
#include "scenes/city_traffic.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace sf::scenes
{
namespace
{

using core::Vec3;
using core::Vec4;

constexpr int kAxes = 2;
constexpr int kAspects = 3;
constexpr float kPoleHeight = 3.6f;
// The poles stand on the pavement corners, this far from the crossing's middle along X and Z.
constexpr float kCornerOffset = kRoadWidth * 0.5f + 0.8f;
constexpr Vec3 kHousingSize{0.44f, 1.2f, 0.3f};
constexpr float kLensSize = 0.3f;
constexpr float kLensSpacing = 0.37f;
constexpr Vec4 kPoleColour{0.18f, 0.19f, 0.20f, 1.0f};
constexpr Vec4 kHousingColour{0.10f, 0.10f, 0.11f, 1.0f};
// Green, amber, red: the order of SignalAspect. Red sits at the top of a head, green at the bottom.
constexpr std::array<Vec4, kAspects> kLampColours = {Vec4(0.20f, 1.0f, 0.45f, 1.0f), Vec4(1.0f, 0.62f, 0.08f, 1.0f),
                                                     Vec4(1.0f, 0.10f, 0.06f, 1.0f)};
constexpr std::array<float, kAspects> kLensHeights = {-kLensSpacing, 0.0f, kLensSpacing};

// One signal head: where it hangs, which way it faces (towards the traffic it shows to), and whose it is.
struct SignalHead
{
    Vec3 centre;
    float yawDeg;
    int group;
    int axis;
};

struct SignalPlan
{
    std::vector<Vec3> poles; ///< Feet.
    std::vector<SignalHead> heads;
};

// The foot of a crossing's pole: its north-east corner, or the first other corner that is a pavement (beside the
// river and along the city's edge the north-east one is water or open ground).
Vec3 PoleFoot(const CityLayout& layout, const Vec3& crossing)
{
    for (const core::Vec2 corner :
         {core::Vec2(1.0f, 1.0f), core::Vec2(-1.0f, 1.0f), core::Vec2(1.0f, -1.0f), core::Vec2(-1.0f, -1.0f)})
    {
        const Vec3 foot = crossing + Vec3(corner.x * kCornerOffset, kKerbHeight, corner.y * kCornerOffset);
        if (layout.GroundHeight(foot) == kKerbHeight)
        {
            return foot;
        }
    }
    return crossing + Vec3(kCornerOffset, kKerbHeight, kCornerOffset);
}

// One pole a crossing with a head facing each approach.
SignalPlan PlanSignals(const CityLayout& layout)
{
    const CitySignals signals(layout);
    SignalPlan plan;
    for (int ix = -kStreetsPerSide; ix <= kStreetsPerSide; ++ix)
    {
        for (int iz = -kStreetsPerSide; iz <= kStreetsPerSide; ++iz)
        {
            const int node = CityLayout::NodeIndex(ix, iz);
            if (!signals.HasSignals(node))
            {
                continue;
            }
            const RoadNode& crossing = layout.nodes[static_cast<size_t>(node)];
            const Vec3 foot = PoleFoot(layout, crossing.position);
            plan.poles.push_back(foot);
            for (const int link : crossing.links)
            {
                // The head faces the traffic that arrives from `link`.
                const Vec3 facing =
                    glm::normalize(layout.nodes[static_cast<size_t>(link)].position - crossing.position);
                plan.heads.push_back({foot + Vec3(0.0f, kPoleHeight, 0.0f) + facing * 0.25f,
                                      glm::degrees(std::atan2(facing.x, facing.z)), CitySignals::GroupOf(node),
                                      static_cast<int>(signals.AxisOf(link, node))});
            }
        }
    }
    return plan;
}

core::Quat YawOf(const SignalHead& head)
{
    return core::Euler(0.0f, head.yawDeg, 0.0f);
}

// The lens of `head` for `aspect`: a square on the head's face, `proud` metres in front of it. A single quad keeps
// the city's fourteen hundred heads cheap to build and to draw.
core::Mat4 LensMatrix(const SignalHead& head, int aspect, float proud)
{
    const Vec3 face =
        YawOf(head) * Vec3(0.0f, kLensHeights[static_cast<size_t>(aspect)], kHousingSize.z * 0.5f + proud);
    return render::PartMatrix(head.centre + face, core::Euler(90.0f, head.yawDeg, 0.0f));
}

render::MeshData Lens()
{
    return render::MakePlane(kLensSize, kLensSize, 1);
}

// The poles and heads with their unlit lenses.
render::MeshData PostsMesh(const SignalPlan& plan)
{
    const render::MeshData pole = render::MakeCylinder(0.09f, kPoleHeight, 6);
    const render::MeshData housing = render::MakeBox(kHousingSize);
    const render::MeshData lens = Lens();
    render::MeshData mesh;
    for (const Vec3& foot : plan.poles)
    {
        mesh.Append(pole, render::PartMatrix(foot + Vec3(0.0f, kPoleHeight * 0.5f, 0.0f)), kPoleColour);
    }
    for (const SignalHead& head : plan.heads)
    {
        mesh.Append(housing, render::PartMatrix(head.centre, YawOf(head)), kHousingColour);
        for (int aspect = 0; aspect < kAspects; ++aspect)
        {
            const Vec4 dark = kLampColours[static_cast<size_t>(aspect)] * 0.16f;
            mesh.Append(lens, LensMatrix(head, aspect, 0.005f), Vec4(dark.x, dark.y, dark.z, 1.0f));
        }
    }
    return mesh;
}

// The lit lenses of one group, direction and aspect: a little proud of the unlit ones, so they cover them.
render::MeshData LampsMesh(const SignalPlan& plan, int group, int axis, int aspect)
{
    const render::MeshData lens = Lens();
    render::MeshData mesh;
    for (const SignalHead& head : plan.heads)
    {
        if (head.group == group && head.axis == axis)
        {
            mesh.Append(lens, LensMatrix(head, aspect, 0.015f), kLampColours[static_cast<size_t>(aspect)]);
        }
    }
    return mesh;
}

void ShowAspects(const SignalLamps& script)
{
    const TrafficFlow* flow = script.traffic ? script.traffic->GetFlow() : nullptr;
    if (flow == nullptr)
    {
        return;
    }
    for (int group = 0; group < CitySignals::kGroups; ++group)
    {
        for (int axis = 0; axis < kAxes; ++axis)
        {
            const SignalAspect shown =
                flow->GetSignals().GroupAspect(group, static_cast<SignalAxis>(axis), flow->GetClock());
            for (int aspect = 0; aspect < kAspects; ++aspect)
            {
                const size_t index = SignalLamps::LampIndex(group, axis, aspect);
                const core::GameObject* lamp = index < script.lamps.size() ? script.lamps[index].Get() : nullptr;
                const bool lit = static_cast<int>(shown) == aspect;
                if (lamp != nullptr && lamp->IsActiveSelf() != lit)
                {
                    script.lamps[index]->SetActive(lit);
                }
            }
        }
    }
}

} // namespace

SF_DEFINE_CLASS(SignalLamps)

void SignalLamps::Describe(Builder& c)
{
    c.Field("traffic", &SignalLamps::traffic);
    c.Field("lamps", &SignalLamps::lamps);
}

size_t SignalLamps::LampIndex(int group, int axis, int aspect)
{
    return static_cast<size_t>((group * kAxes + axis) * kAspects + aspect);
}

void SignalLamps::Start()
{
    ShowAspects(*this);
}

void SignalLamps::LateUpdate()
{
    ShowAspects(*this);
}

void BuildCitySignals(CityPainter& painter, const CityLayout& layout, TrafficDriver& traffic)
{
    const SignalPlan plan = PlanSignals(layout);
    core::GameObject& root = painter.Draw(
        "TrafficSignals", painter.Mesh("city/signal-posts", [&] { return PostsMesh(plan); }), Vec4(1.0f), 0.3f);
    auto* script = root.AddComponent<SignalLamps>();
    script->traffic = &traffic;
    for (int group = 0; group < CitySignals::kGroups; ++group)
    {
        for (int axis = 0; axis < kAxes; ++axis)
        {
            for (int aspect = 0; aspect < kAspects; ++aspect)
            {
                // Lamps glow in every light: they are drawn unlit.
                core::GameObject& lamps =
                    painter.Draw("SignalLamps",
                                 painter.Mesh(fmt::format("city/signal-lamps-{}-{}-{}", group, axis, aspect),
                                              [&] { return LampsMesh(plan, group, axis, aspect); }),
                                 Vec4(1.0f), 0.0f, render::ShaderKind::Unlit, &root.GetTransform());
                script->lamps.emplace_back(&lamps);
            }
        }
    }
    for (const Vec3& foot : plan.poles)
    {
        (void)painter.Solid("SignalPole", root.GetTransform(), foot + Vec3(0.0f, kPoleHeight * 0.5f, 0.0f),
                            Vec3(0.25f, kPoleHeight, 0.25f));
    }
}

} // namespace sf::scenes
