#include "app/engine_modules.h"

#include "engine/core/cache_folder.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/modules/engine_modules.h"
#include "platform/house_advert_service.h"
#include "platform/web_pages.h"

#include <memory>

namespace sf::app
{

void AssembleEngine(core::Engine& engine, core::FileSystem& fileSystem, const std::filesystem::path& dataDir)
{
    // Built navigation tiles are kept in the cache folder, so that a level's mesh is built once, not at every load.
    modules::ModulesDesc modulesDesc;
    modulesDesc.navigation.cacheFolder =
        core::CacheFolder(core::DataPaths::ReadProcessEnvironment).value_or(std::filesystem::path());
    modules::InstallEngineModules(engine, modulesDesc);
    engine.AddSubsystem(std::make_unique<platform::HouseAdvertService>(
        engine, platform::HouseAdvertDesc{.fileSystem = &fileSystem,
                                          .consentFile =
                                              dataDir.empty() ? std::filesystem::path() : dataDir / "adverts.toml"}));
    engine.AddSubsystem(
        std::make_unique<platform::WebPageService>(engine, std::make_unique<platform::DesktopUrlOpener>()));
}

} // namespace sf::app
