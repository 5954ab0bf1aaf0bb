#pragma once
// Registers the class tables of the droid scripts, so that delayed calls, messages and the automation interface
// find them by name before any droid exists.

namespace Boltforge::IronMites
{

void RegisterDroidClasses();

} // namespace Boltforge::IronMites
