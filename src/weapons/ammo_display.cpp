/*
 * Polls the launcher in Update and writes one of three texts. Unlimited ammunition is tested
 * first, so it hides a reload in progress. If the launcher or the text is missing, the last text
 * stays.
 */
#include "weapons/ammo_display.h"

#include "engine/ui/text.h"
#include "weapons/weapon_launcher.h"

#include <fmt/format.h>

namespace sf::weapons
{

SF_DEFINE_CLASS(AmmoDisplay)

void AmmoDisplay::Describe(Builder& c)
{
    c.Field("launcher", &AmmoDisplay::launcher);
    c.Field("text", &AmmoDisplay::text);
}

void AmmoDisplay::Update()
{
    const WeaponLauncher* shown = launcher.Get();
    if (shown == nullptr || !text)
    {
        return;
    }
    if (shown->InfinityAmmo)
    {
        text->SetText("\u221e");
    }
    else if (shown->IsReloading())
    {
        text->SetText("RELOAD");
    }
    else
    {
        text->SetText(fmt::format("{}/{}", shown->Ammo, shown->AmmoMax));
    }
}

} // namespace sf::weapons
