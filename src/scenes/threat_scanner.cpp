/*
 * Turns the distance from the player to the nearest tagged enemy or droid into a threat level for
 * the music. Update counts frame time down to the next scan, stores what Scan returns and reports
 * it only when above zero. The intensity is looked up once in Awake; without one, scans still feed
 * GetThreat.
 */
#include "scenes/threat_scanner.h"

#include "engine/audio/music_intensity.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

#include <algorithm>
#include <array>
#include <limits>

namespace sf::scenes
{
namespace
{

constexpr std::array<std::string_view, 2> kThreatTags{"Enemy", "Droid"};

} // namespace

SF_DEFINE_CLASS(ThreatScanner)

void ThreatScanner::Describe(Builder& c)
{
    c.Field("range", &ThreatScanner::range);
    c.Field("closeRange", &ThreatScanner::closeRange);
    c.Field("scanSeconds", &ThreatScanner::scanSeconds);
}

void ThreatScanner::Awake()
{
    m_intensity = GetGameObject().GetComponent<audio::MusicIntensity>();
}

void ThreatScanner::Update()
{
    m_untilScan -= Time().deltaTime;
    if (m_untilScan > 0.0f)
    {
        return;
    }
    m_untilScan = scanSeconds;
    m_threat = Scan();
    if (m_threat > 0.0f && m_intensity)
    {
        m_intensity->ReportThreat(m_threat);
    }
}

float ThreatScanner::Scan() const
{
    const core::GameObject* player = GetEngine().FindWithTag("Player");
    if (player == nullptr)
    {
        return 0.0f;
    }
    const core::Vec3 at = player->GetTransform().GetPosition();
    float nearest = std::numeric_limits<float>::max();
    for (const std::string_view tag : kThreatTags)
    {
        for (const core::GameObject* threat : GetEngine().FindAllWithTag(tag))
        {
            nearest = std::min(nearest, glm::length(threat->GetTransform().GetPosition() - at));
        }
    }
    // With no enemy or droid found, nearest is still the float maximum, so that case ends here
    // too.
    if (nearest > range)
    {
        return 0.0f;
    }
    // With the default ranges, 60 m gives 1 - (60 - 30) / (90 - 30) = 0.5.
    return 1.0f - core::InverseLerp(closeRange, range, nearest);
}

} // namespace sf::scenes
