// The cache folder follows the test override, then the XDG cache folder, then the home folder.

#include "engine/core/cache_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace sf::core
{
namespace
{

TEST(CacheFolder, FollowsTheOverrideThenTheXdgCacheThenHome)
{
    struct Row
    {
        std::map<std::string, std::string> environment;
        std::optional<std::filesystem::path> folder;
    };
    // A value counts only if it is an absolute path: "relative" falls through to /xdg, and "cache"
    // falls through to the home folder. The override is used as it stands, while the other two get
    // a subfolder of their own. A relative HOME leaves no folder at all.
    const std::vector<Row> rows{
        {{{"SF_CACHE_DIR", "/build/cache"}, {"XDG_CACHE_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/build/cache"},
        {{{"SF_CACHE_DIR", "relative"}, {"XDG_CACHE_HOME", "/xdg"}}, "/xdg/shiftframe"},
        {{{"XDG_CACHE_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.cache/shiftframe"},
        {{{"XDG_CACHE_HOME", "cache"}, {"HOME", "/home/p"}}, "/home/p/.cache/shiftframe"},
        {{{"HOME", "home"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Row& row : rows)
    {
        // Takes the place of the process environment, so the rows do not depend on the machine. A
        // missing name gives nullopt.
        const auto lookup = [&](std::string_view name) -> std::optional<std::string>
        {
            const auto found = row.environment.find(std::string(name));
            return found != row.environment.end() ? std::optional(found->second) : std::nullopt;
        };
        EXPECT_EQ(CacheFolder(lookup), row.folder);
    }
}

} // namespace
} // namespace sf::core
