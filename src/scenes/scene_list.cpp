#include "scenes/scene_list.h"

#include "engine/core/engine.h"

#include <string>
#include <vector>

namespace sf::scenes
{

void RegisterScenes(core::Engine& engine)
{
    std::vector<std::string> buildList;
    engine.SetBuildList(std::move(buildList));
}

}  // namespace sf::scenes
