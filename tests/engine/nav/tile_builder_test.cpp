// The order in which a background build makes its tiles: nearest where the agents start, else from the middle.

#include "engine/nav/internal/tile_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace sf::nav::detail
{
namespace
{

// 100 m square of ground, with 25.6 m tiles: 4 x 4 tiles from (-50, -50).
Result<TileBuilder> Square()
{
    NavGeometry geometry;
    geometry.AddBox(core::Mat4(1.0f), {0.0f, -0.05f, 0.0f}, {50.0f, 0.05f, 50.0f});
    return TileBuilder::Create(std::move(geometry), {});
}

using Tile = std::pair<int, int>;

TEST(TileBuilder, TilesNearestTheStartsComeFirst)
{
    Result<TileBuilder> builder = Square();
    ASSERT_TRUE(builder.IsOk()) << builder.GetError().message;
    ASSERT_EQ(builder.Value().GetLayout().tilesX, 4);
    ASSERT_EQ(builder.Value().GetLayout().tilesZ, 4);

    struct Row
    {
        const char* name;
        std::vector<core::Vec3> starts;
        std::set<Tile> first; // the tiles that lead the order, in any order among themselves
    };
    const Row rows[] = {
        {"no start: the middle", {}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {"one start in a corner", {{-45.0f, 0.0f, 40.0f}}, {{0, 3}}},
        {"two starts", {{45.0f, 0.0f, -45.0f}, {-20.0f, 0.0f, 5.0f}}, {{3, 0}, {1, 2}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::vector<Tile> order = builder.Value().TileOrder(row.starts);
        ASSERT_EQ(order.size(), 16U);
        EXPECT_EQ(std::set<Tile>(order.begin(), order.end()).size(), 16U) << "every tile once";
        const std::set<Tile> leading(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(row.first.size()));
        EXPECT_EQ(leading, row.first);
    }
    // The same starts give the same order, so runs repeat.
    const std::vector<core::Vec3> starts = {{10.0f, 0.0f, 10.0f}};
    EXPECT_EQ(builder.Value().TileOrder(starts), builder.Value().TileOrder(starts));
}

} // namespace
} // namespace sf::nav::detail
