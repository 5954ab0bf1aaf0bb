// The menus paint what stands still once and copy it frame after frame; a screen that changes while it is up
// (a level opens, the focus moves to another card) looks exactly as the same screen drawn afresh in a new start.

#include "e2e/game_process.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sf::test
{
namespace
{

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ScreenChange
{
    const char* scene;
    std::vector<std::string> change; ///< What the player or the progress does while the screen is up.
};

/// Brings the screen up (past its advert) and runs `change`; the frames in between are the same in every run.
void Prepare(GameProcess& game, const ScreenChange& c, bool shootBefore, const std::filesystem::path& folder)
{
    game.Expect("frames 2");
    game.CloseAdvert();
    game.Expect("frames 2");
    if (shootBefore)
    {
        // A headless run draws only for a screenshot: the first is drawn item by item, the second paints the
        // kept picture, the third copies it.
        for (int shot = 0; shot < 3; ++shot)
        {
            game.Expect("screenshot " + (folder / ("before" + std::to_string(shot) + ".png")).string());
        }
    }
    for (const std::string& command : c.change)
    {
        game.Expect(command);
    }
    game.Expect("frames 2");
}

TEST(StillScreens, AScreenThatChangesWhileUpLooksAsOneDrawnAfresh)
{
    const std::vector<ScreenChange> cases = {
        {"Levels1", {"pref-set Tank1 3"}},
        {"LevelSelection", {"pref-set LevelOpen 3"}},
        {"LevelSelection", {"pref-set LevelOpen 2", "frames 1", "key right down", "frames 1", "key right up"}},
        {"MainMenu3", {"key down down", "frames 1", "key down up"}},
    };
    for (const ScreenChange& c : cases)
    {
        SCOPED_TRACE(std::string(c.scene) + ", " + c.change.front());
        TempFolder data;
        const std::filesystem::path& folder = data.Path();
        {
            GameProcess game(folder / "kept", {"--scene", c.scene});
            Prepare(game, c, true, folder);
            for (int shot = 0; shot < 3; ++shot)
            {
                game.Expect("screenshot " + (folder / ("after" + std::to_string(shot) + ".png")).string());
            }
            (void)game.CloseAndWait();
        }
        {
            GameProcess game(folder / "fresh", {"--scene", c.scene});
            Prepare(game, c, false, folder);
            game.Expect("screenshot " + (folder / "fresh.png").string());
            (void)game.CloseAndWait();
        }
        const std::string before = ReadFile(folder / "before0.png");
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(ReadFile(folder / "before1.png"), before) << "painting the kept picture";
        EXPECT_EQ(ReadFile(folder / "before2.png"), before) << "copying the kept picture";
        const std::string fresh = ReadFile(folder / "fresh.png");
        ASSERT_FALSE(fresh.empty());
        EXPECT_NE(fresh, before) << "the change shows";
        for (int shot = 0; shot < 3; ++shot)
        {
            EXPECT_EQ(ReadFile(folder / ("after" + std::to_string(shot) + ".png")), fresh) << "shot " << shot;
        }
    }
}

} // namespace
} // namespace sf::test
