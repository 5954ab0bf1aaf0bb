/*
 * Checks how DataPaths turns an optional folder and an environment lookup into data, config,
 * screenshots, progress and settings paths, and what Prepare then does on disk. The first test
 * feeds Resolve a table of fake environments. The second works in a real temporary folder: it
 * resolves, calls Prepare, and only then reads the CanWrite answers.
 */
#include "engine/core/data_paths.h"
#include "engine/core/file_system.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace sf::core
{
namespace
{

// The returned lookup owns the map, so it stays usable after the argument is gone. An unset name
// gives nullopt while a name set to "" gives an empty string, a difference the empty XDG row
// depends on.
EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables)
{
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string>
    {
        const auto found = variables.find(std::string(name));
        return found != variables.end() ? std::optional<std::string>(found->second) : std::nullopt;
    };
}

struct PathCase
{
    const char* name;
    std::map<std::string, std::string> environment;
    // nullopt means the option was not given and the environment decides. When it is set, data and
    // config are both expected to be that very folder.
    std::optional<std::filesystem::path> dataDirOption;
    const char* data;
    const char* config;
};

TEST(DataPaths, ResolvesFromTheOptionTheXdgVariablesOrHome)
{
    const PathCase cases[] = {
        {"xdg",
         {{"XDG_DATA_HOME", "/x/data"}, {"XDG_CONFIG_HOME", "/x/conf"}, {"HOME", "/h"}},
         std::nullopt,
         "/x/data/shiftframe",
         "/x/conf/shiftframe"},
        {"home only", {{"HOME", "/h"}}, std::nullopt, "/h/.local/share/shiftframe", "/h/.config/shiftframe"},
        {"empty and relative xdg are ignored",
         {{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "rel"}, {"HOME", "/h"}},
         std::nullopt,
         "/h/.local/share/shiftframe",
         "/h/.config/shiftframe"},
        {"--data-dir wins", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}}, std::filesystem::path("/d"), "/d", "/d"},
        {"--data-dir without home", {}, std::filesystem::path("/d/e"), "/d/e", "/d/e"},
    };
    for (const PathCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Result<DataPaths> paths = DataPaths::Resolve(row.dataDirOption, FakeEnvironment(row.environment));
        ASSERT_TRUE(paths) << paths.GetError().message;
        EXPECT_EQ(paths.Value().GetDataDir(), row.data);
        EXPECT_EQ(paths.Value().GetConfigDir(), row.config);
        EXPECT_EQ(paths.Value().GetScreenshotsDir(), std::filesystem::path(row.data) / "screenshots");
        EXPECT_EQ(paths.Value().GetProgressFile(), std::filesystem::path(row.data) / "progress.toml");
        EXPECT_EQ(paths.Value().GetSettingsFile(), std::filesystem::path(row.config) / "settings.toml");
    }
    // A relative HOME does not count as a home, so with no option and no XDG variable there is
    // nothing left to resolve from.
    Result<DataPaths> nowhere = DataPaths::Resolve(std::nullopt, FakeEnvironment({{"HOME", "relative"}}));
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.GetError().code, ErrorCode::InvalidInput);
}

TEST(DataPaths, PrepareCreatesTheFoldersAndReportsAnUnwritableOneOnce)
{
    test::TempFolder folder;
    PosixFileSystem fs;
    // Two missing levels, so Prepare has to create the parent as well.
    Result<DataPaths> paths = DataPaths::Resolve(folder.Path() / "new" / "dir", FakeEnvironment({}));
    ASSERT_TRUE(paths);
    paths.Value().Prepare(fs);
    EXPECT_TRUE(std::filesystem::is_directory(paths.Value().GetScreenshotsDir()));
    EXPECT_TRUE(paths.Value().CanWriteData());
    EXPECT_TRUE(paths.Value().CanWriteConfig());
    EXPECT_TRUE(paths.Value().CanWriteScreenshots());
    // Whatever Prepare does to learn that the folder is writable must leave no file behind.
    EXPECT_TRUE(std::filesystem::is_empty(paths.Value().GetDataDir() / "screenshots"));

    // A file where the folder should be cannot be fixed by creating folders (and fails even for root).
    std::ofstream(folder.Path() / "taken") << "x";
    // Resolve accepts a path that a file already occupies; the trouble shows only in Prepare.
    Result<DataPaths> blocked = DataPaths::Resolve(folder.Path() / "taken", FakeEnvironment({}));
    ASSERT_TRUE(blocked);
    test::LogCapture log;
    blocked.Value().Prepare(fs);
    // The second call must stay silent, since the log is counted after both.
    blocked.Value().Prepare(fs);
    EXPECT_FALSE(blocked.Value().CanWriteData());
    EXPECT_FALSE(blocked.Value().CanWriteConfig());
    EXPECT_FALSE(blocked.Value().HasDataFolder());
    // Progress, settings and screenshots all live there: one line says so, naming the folder.
    ASSERT_EQ(log.Lines().size(), 1U);
    EXPECT_EQ(log.Count(kLogPathsUnwritable), 1);
    EXPECT_NE(log.Lines()[0].message.find((folder.Path() / "taken").string()), std::string::npos);
}

} // namespace
} // namespace sf::core
