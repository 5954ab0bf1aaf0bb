#pragma once
// Registers the class tables of the weapons and simple enemies, so scenes and automation find them by name.

namespace sf::weapons
{

void RegisterWeaponClasses();

} // namespace sf::weapons
