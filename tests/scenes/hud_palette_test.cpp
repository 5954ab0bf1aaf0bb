// The colour-blind safe HUD colours seen through the standard simulations of the three dichromacies (Machado,
// Oliveira and Fernandes 2009, severity 1, applied to linear RGB): every pair a player must tell apart stays at
// least kApart in CIELAB (CIE76), while the usual set's red and green collapse for red-green deficiencies.

#include "scenes/hud_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

namespace sf::scenes
{
namespace
{

using Matrix = std::array<std::array<double, 3>, 3>;
using Lab = std::array<double, 3>;

struct Deficiency
{
    const char* name;
    Matrix simulation;
};

constexpr std::array<Deficiency, 4> kVision = {{
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
}};

// A difference most players read as a different colour at a glance on a HUD.
constexpr double kApart = 30.0;

double Linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Lab Seen(const ui::Color& colour, const Matrix& simulation)
{
    const std::array<double, 3> in = {Linear(colour.x), Linear(colour.y), Linear(colour.z)};
    std::array<double, 3> rgb{};
    for (size_t row = 0; row < 3; ++row)
    {
        const double sum = simulation[row][0] * in[0] + simulation[row][1] * in[1] + simulation[row][2] * in[2];
        rgb[row] = std::clamp(sum, 0.0, 1.0);
    }
    // Linear sRGB to XYZ (D65) to CIELAB.
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double Difference(HudRole a, HudRole b, bool colourSafe, const Matrix& simulation)
{
    const Lab la = Seen(LookOf(a, colourSafe).colour, simulation);
    const Lab lb = Seen(LookOf(b, colourSafe).colour, simulation);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

// The colours the HUD and the panels show side by side or in place of each other.
constexpr std::array<std::pair<HudRole, HudRole>, 7> kPairs = {{
    {HudRole::PlayerState, HudRole::EnemyMarker},
    {HudRole::EnemyMarker, HudRole::TargetLock},
    {HudRole::PlayerState, HudRole::TargetLock},
    {HudRole::HealthFull, HudRole::HealthLow},
    {HudRole::Success, HudRole::Failure},
    {HudRole::Warning, HudRole::Failure},
    {HudRole::Success, HudRole::Warning},
}};

TEST(HudPalette, SafePairsStayApartUnderEverySimulatedDeficiency)
{
    for (const Deficiency& vision : kVision)
    {
        for (const auto& [a, b] : kPairs)
        {
            EXPECT_GE(Difference(a, b, true, vision.simulation), kApart)
                << vision.name << ": roles " << static_cast<int>(a) << " and " << static_cast<int>(b);
        }
    }
}

TEST(HudPalette, UsualSuccessAndFailureCollapseForRedGreenDeficiencies)
{
    // What the safe set is for; also shows the simulation does what it should.
    EXPECT_GE(Difference(HudRole::Success, HudRole::Failure, false, kVision[0].simulation), kApart);
    EXPECT_LT(Difference(HudRole::Success, HudRole::Failure, false, kVision[1].simulation), kApart);
    EXPECT_LT(Difference(HudRole::Success, HudRole::Failure, false, kVision[2].simulation), kApart);
}

TEST(HudPalette, EveryRoleAlsoHasItsOwnShapeOrWord)
{
    std::set<std::string> seen;
    for (const HudRole role : HudRoles())
    {
        for (const bool safe : {false, true})
        {
            const HudLook look = LookOf(role, safe);
            EXPECT_FALSE(look.shape.empty());
            EXPECT_FALSE(look.word.empty());
        }
        const HudLook look = LookOf(role, true);
        EXPECT_TRUE(seen.insert(std::string(look.shape) + "|" + std::string(look.word)).second)
            << "role " << static_cast<int>(role) << " looks like another without its colour";
    }
}

} // namespace
} // namespace sf::scenes
