#include "frontend/sprite_change.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/ui/image.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(SpriteChange)

void SpriteChange::Describe(Builder& /*c*/)
{
    // Pictures are not values the class tables carry; the scene fills Sprites in code.
}

void SpriteChange::Update()
{
    StartSequence(ChangeImageFunc());
}

core::Sequence SpriteChange::ChangeImageFunc()
{
    co_await core::wait(kSpriteChangeSeconds);
    // An empty set has no picture to pick: the image keeps the one it has.
    if (!Sprites.empty())
    {
        number = GetRandom().Range(0, static_cast<int>(Sprites.size()));
        if (auto* image = GetGameObject().GetComponent<ui::Image>())
        {
            image->SetSprite(Sprites[static_cast<size_t>(number)]);
        }
    }
    StopAllSequences();
}

} // namespace sf::frontend
