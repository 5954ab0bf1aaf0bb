// The small object pool handing out and taking back copies, and timed animations ending as they are told.

#include "droid_fixture.h"

#include "droids/scripted_animation.h"
#include "droids/small_object_pool.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace Boltforge::IronMites::test
{
namespace
{

struct PoolWorld : DroidWorld
{
    sf::core::Prefab& Template(const char* name)
    {
        return engine.GetActiveScene().CreatePrefab(name, [](sf::core::GameObject&) {});
    }
};

TEST(SmallObjectPool, HandsOutFreeCopiesAndReusesInTurnWhenAllAreInUse)
{
    PoolWorld world;
    SmallObjectPool pool(world.engine, world.Template("Spark"), 3);
    SmallObjectPool other(world.engine, world.Template("Shell"), 2);
    sf::core::Transform* container = SmallObjectPool::Container();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetGameObject().GetName(), "_SmallObjectPoolContainer_");
    EXPECT_EQ(container->GetChildCount(), 5); // both pools share the container
    EXPECT_NE(container->Find("Spark2"), nullptr);
    EXPECT_NE(container->Find("Shell0"), nullptr);

    std::vector<sf::core::GameObject*> taken;
    for (int i = 0; i < 3; ++i)
    {
        sf::core::GameObject* copy = pool.Get();
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->IsActiveSelf());
        copy->SetActive(true);
        taken.push_back(copy);
    }
    EXPECT_EQ(taken[0]->GetName(), "Spark0");
    EXPECT_EQ(taken[2]->GetName(), "Spark2");
    // Everything in use, the search starting at 0: the copy just before it is taken back, then the next in turn,
    // each switched off and under the container again.
    taken[0]->GetTransform().SetParent(nullptr);
    const char* expected[] = {"Spark2", "Spark0", "Spark1", "Spark2"};
    for (const char* name : expected)
    {
        sf::core::GameObject* copy = pool.Get();
        EXPECT_EQ(copy->GetName(), name);
        EXPECT_FALSE(copy->IsActiveSelf());
        EXPECT_EQ(copy->GetTransform().GetParent(), container);
        copy->SetActive(true);
    }
    // One copy goes back by switching off: it is the one handed out next.
    container->Find("Spark1")->GetGameObject().SetActive(false);
    EXPECT_EQ(pool.Get()->GetName(), "Spark1");
}

TEST(SmallObjectPool, AnEmptyPoolHandsOutNothing)
{
    PoolWorld world;
    SmallObjectPool empty(world.engine, world.Template("Nothing"), 0);
    EXPECT_EQ(empty.Get(), nullptr);
    SmallObjectPool unset;
    EXPECT_EQ(unset.Get(), nullptr);
}

/// Records what the timed animation was handed.
class Recorder final : public ScriptedAnimation
{
  public:
    std::vector<float> seen;

  protected:
    void UpdateAnimation(float t) override { seen.push_back(t); }
};

TEST(ScriptedAnimation, EndsItsRunAsToldAndRestartsWhenSwitchedOnAgain)
{
    const struct
    {
        OnAnimationEnd end;
        bool objectOn, scriptOn;
    } cases[] = {
        {OnAnimationEnd::HideSceneObject, false, true},
        {OnAnimationEnd::DisableScript, true, false},
        {OnAnimationEnd::Loop, true, true},
        {OnAnimationEnd::DoNothing, true, true},
    };
    for (const auto& c : cases)
    {
        DroidWorld world;
        sf::core::GameObject& effect = world.engine.CreateObject("Effect");
        auto& run = *effect.AddComponent<Recorder>();
        run.animationTime = 0.5f;
        run.onAnimationEnd = c.end;
        world.Frames(32); // exactly 0.5 s: not yet past the run
        EXPECT_TRUE(effect.IsActiveSelf());
        world.Frames(1); // the first frame past it
        EXPECT_EQ(effect.IsActiveSelf(), c.objectOn) << static_cast<int>(c.end);
        EXPECT_EQ(run.IsEnabled(), c.scriptOn) << static_cast<int>(c.end);
        EXPECT_GT(run.seen.back(), 1.0f);
    }
    DroidWorld world;
    sf::core::GameObject& effect = world.engine.CreateObject("Effect");
    auto& run = *effect.AddComponent<Recorder>();
    run.animationTime = 0.5f;
    run.onAnimationEnd = OnAnimationEnd::HideSceneObject;
    world.Frames(40);
    effect.SetActive(true);
    run.seen.clear();
    world.Frames(1);
    EXPECT_NEAR(run.seen.front(), kFrame / 0.5f, 1e-5f); // a fresh run
}

} // namespace
} // namespace Boltforge::IronMites::test
