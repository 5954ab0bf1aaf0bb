// The app's engine: every engine module in its declared order, then the platform services. The test fixtures check
// that they run on the same list (less what they say they leave out).

#include "app/engine_modules.h"
#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/modules/engine_modules.h"
#include "platform/advert_service.h"
#include "platform/web_pages.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace sf::app
{
namespace
{

TEST(AppEngine, HasEveryModuleInItsDeclaredOrderThenThePlatformServices)
{
    test::TempFolder folder;
    core::PosixFileSystem fileSystem;
    core::Engine engine;
    AssembleEngine(engine, fileSystem, folder.Path());
    const std::span<const modules::Module> order = modules::ModuleOrder();
    EXPECT_EQ(modules::InstalledModules(engine), std::vector<modules::Module>(order.begin(), order.end()));
    EXPECT_EQ(engine.GetSubsystems().size(), order.size() + 2);
    EXPECT_NE(platform::FindAdvertService(engine), nullptr);
    EXPECT_NE(platform::FindWebPageService(engine), nullptr);
}

} // namespace
} // namespace sf::app
