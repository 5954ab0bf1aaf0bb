// The minimap of "The City 1" as the renderer plans it: the minimap camera draws the map picture and the markers and
// nothing of the city itself, markers lie over their objects and the map turns with its target, the droids and the
// shooters carry markers, the raiders the spawn points drop have theirs at their place on the map, and a hidden marker
// is gone from the map.

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/modules/engine_modules.h"
#include "engine/render/asset_cache.h"
#include "engine/render/camera.h"
#include "engine/render/frame_plan.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "platform/minimap.h"
#include "scenes/city_map.h"
#include "scenes/city_minimap.h"
#include "scenes/scene_list.h"
#include "scenes/the_city_1.h"
#include "state/global_scripts.h"
#include "weapons/spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sf::scenes
{
namespace
{

using core::Vec3;

// A fixed step, so that the results do not depend on how fast the machine is.
constexpr float kFrame = 1.0f / 60.0f;

// Runs the real level and asks the renderer for its plan of a frame, so the tests judge the lists
// of draws and need no pixels.
class CityMinimap : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        modules::InstallEngineModules(engine);
        // This is shared by the whole program, so it is set here in case an earlier test left
        // another level in it.
        state::GlobalScripts::CurrLevelIndex = 0;
        RegisterScenes(engine);
        RegisterTheCity1StartingAt(engine, 0);
        // A fatal failure in SetUp keeps the test's body from running, so the tests can use the
        // pointers below without checking them.
        ASSERT_TRUE(engine.LoadSceneNow(kTheCity1));
        engine.RunFrame(kFrame);
        render = engine.GetSubsystem<render::RenderSystem>();
        ASSERT_NE(render, nullptr);
        // The same size is passed to PlanFrame and used in the pixel sums of the tests. All of
        // them have to change together.
        render->SetScreenSize(core::Vec2(1280.0f, 720.0f));
        camera = engine.Find("MinimapCamera");
        ASSERT_NE(camera, nullptr);
        minimap = camera->GetComponent<platform::Minimap>();
        ASSERT_NE(minimap, nullptr);
    }

    // The draws the minimap camera makes this frame, indices into `frame.draws`.
    std::vector<uint32_t> MinimapDraws()
    {
        // Kept in the fixture because the returned indices point into it. A further call replaces
        // the frame, and indices from an earlier call must not be used after that.
        frame = render->CollectFrame();
        const render::FramePlan plan = render::PlanFrame(frame, render->GetAssets(), 1280, 720);
        std::vector<uint32_t> draws;
        for (const render::CameraPass& pass : plan.passes)
        {
            // The minimap's camera is recognised by being orthographic. A second orthographic
            // camera in the level would have its draws mixed in here.
            if (frame.cameras[pass.cameraIndex].orthographic)
            {
                // Both lists are read, so neither a solid nor a see-through part of the city could
                // slip onto the map unnoticed.
                for (const auto* list : {&pass.opaque, &pass.transparent})
                {
                    for (const render::PlannedDraw& planned : *list)
                    {
                        draws.push_back(planned.drawIndex);
                    }
                }
            }
        }
        return draws;
    }

    // The fourth column of the matrix is the object's place in the world. Mesh and place are both
    // compared, since markers may share a mesh. The indices must come from the latest
    // MinimapDraws.
    bool DrawsMeshAt(const std::vector<uint32_t>& draws, render::MeshHandle mesh, const Vec3& at) const
    {
        return std::any_of(draws.begin(), draws.end(),
                           [&](uint32_t i)
                           {
                               const render::MeshDraw& d = frame.draws[i];
                               return d.mesh == mesh && glm::distance(Vec3(d.localToWorld[3]), at) < 0.01f;
                           });
    }

    // Owns the scene and everything in it. The pointers below only refer to its objects.
    core::Engine engine;
    render::RenderSystem* render = nullptr;
    core::GameObject* camera = nullptr;
    platform::Minimap* minimap = nullptr;
    render::RenderFrame frame;
};

TEST_F(CityMinimap, DrawsItsPictureAndTheMarkersButNothingOfTheCity)
{
    const core::GameObject* picture = engine.Find(kMinimapPictureName);
    ASSERT_NE(picture, nullptr);
    const render::MeshHandle quad = picture->GetComponent<render::MeshRenderer>()->GetMesh();
    const std::vector<uint32_t> draws = MinimapDraws();
    // An empty list would let the checks of layer and triangle count pass without looking at
    // anything.
    ASSERT_FALSE(draws.empty());
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [&](uint32_t i) { return frame.draws[i].mesh == quad; }))
        << "the map picture";
    size_t triangles = 0;
    for (const uint32_t i : draws)
    {
        const render::MeshDraw& d = frame.draws[i];
        EXPECT_EQ(d.layer, static_cast<uint32_t>(platform::kMinimapLayer))
            << render->GetAssets().GetMesh(d.mesh)->name << " is not the minimap's";
        // A draw may cover only a part of its mesh, so the triangles are counted from the range it
        // draws: three indices each.
        triangles += render->GetAssets().GetMesh(d.mesh)->data.GetRange(d.subMesh, d.chunk).indexCount / 3;
    }
    EXPECT_LT(triangles, 1000U) << "a picture and a few markers, not the city";
    EXPECT_FALSE(camera->GetComponent<render::Camera>()->IsFogged()) << "the street's fog would wash the map out";

    // The main view never shows the picture lying on the road.
    const render::FramePlan plan = render::PlanFrame(frame, render->GetAssets(), 1280, 720);
    // The frame is still the one MinimapDraws collected, so the quad's handle and the draw indices
    // belong together. Every camera that is not orthographic counts as a main view.
    for (const render::CameraPass& pass : plan.passes)
    {
        if (!frame.cameras[pass.cameraIndex].orthographic)
        {
            for (const render::PlannedDraw& planned : pass.opaque)
            {
                EXPECT_NE(frame.draws[planned.drawIndex].mesh, quad);
            }
        }
    }
}

TEST_F(CityMinimap, MarkersLieOverTheirObjectsAndTheMapTurnsWithItsTarget)
{
    const render::Camera& view = *camera->GetComponent<render::Camera>();
    const render::Rect& port = view.GetViewportRect();
    // The viewport is given in fractions of the screen, so its middle is scaled to 1280 by 720
    // pixels.
    const core::Vec2 middle((port.x + port.width * 0.5f) * 1280.0f, (port.y + port.height * 0.5f) * 720.0f);
    // The orthographic size is half the visible height in metres. For instance, a viewport 180
    // pixels high with a size of 45 shows 90 m, which is 2 pixels for each metre.
    const float pixelsPerMetre = port.height * 720.0f / (2.0f * view.GetOrthographicSize());
    core::GameObject& probe = engine.GetActiveScene().CreateObject("Probe");
    // Away from the world's origin on purpose: there, a map that turned about the origin instead
    // of its target would give the same picture.
    const Vec3 at(-100.0f, 0.3f, 60.0f);
    struct Case
    {
        const char* what;
        float headingDeg;
        bool turn;
        Vec3 local;          ///< Metres right of and ahead of the target (its own frame).
        core::Vec2 expected; ///< Metres right of and above the map's middle.
    };
    // With turning on, what lies ahead is up whatever the heading. With it off, north stays up: a
    // target heading east has its point 20 m ahead at 20 m to the right on the map.
    const Case cases[] = {
        {"heading north, ahead", 0.0f, true, Vec3(0.0f, 0.0f, 20.0f), core::Vec2(0.0f, 20.0f)},
        {"heading east, ahead is up", 90.0f, true, Vec3(0.0f, 0.0f, 20.0f), core::Vec2(0.0f, 20.0f)},
        {"heading east, right is right", 90.0f, true, Vec3(15.0f, 0.0f, 0.0f), core::Vec2(15.0f, 0.0f)},
        {"heading south-west, ahead is up", 225.0f, true, Vec3(0.0f, 0.0f, 30.0f), core::Vec2(0.0f, 30.0f)},
        {"not turning: heading east, ahead is right", 90.0f, false, Vec3(0.0f, 0.0f, 20.0f), core::Vec2(20.0f, 0.0f)},
        {"not turning: heading south, ahead is down", 180.0f, false, Vec3(0.0f, 0.0f, 20.0f), core::Vec2(0.0f, -20.0f)},
        {"the target itself, in the middle", 35.0f, true, Vec3(0.0f), core::Vec2(0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The heading is a turn about the vertical axis, with 0 facing +Z (north) and 90 facing +X
        // (east).
        probe.GetTransform().SetPositionAndRotation(at, core::Euler(0.0f, c.headingDeg, 0.0f));
        minimap->SetTarget(&probe);
        minimap->turnWithTarget = c.turn;
        // The camera follows the new target and heading only when a frame runs, so this has to
        // come before the screen point is read.
        engine.RunFrame(kFrame);
        // A marker floats above its object; looking straight down, its height does not move it on the map.
        const Vec3 marker = probe.GetTransform().TransformPoint(c.local) + Vec3(0.0f, 30.0f, 0.0f);
        const Vec3 screen = view.WorldToScreenPoint(marker);
        EXPECT_NEAR(screen.x, middle.x + c.expected.x * pixelsPerMetre, 0.5f);
        // Screen heights grow upwards here, so a point ahead of the target is added to the middle,
        // not taken from it.
        EXPECT_NEAR(screen.y, middle.y + c.expected.y * pixelsPerMetre, 0.5f);
    }

    // The picture lies on the ground with each point of the plan under its own place: its corners carry the
    // picture's corners.
    const core::GameObject* picture = engine.Find(kMinimapPictureName);
    const render::Mesh* quad = render->GetAssets().GetMesh(picture->GetComponent<render::MeshRenderer>()->GetMesh());
    ASSERT_NE(quad, nullptr);
    const CityMapArea area{};
    // Each corner's texture coordinates, scaled to pixels, must equal the pixel that the map's own
    // area gives for the corner's place in the world. PixelAt counts from the north-west corner,
    // so a picture laid down mirrored or turned fails here.
    for (const render::Vertex& v : quad->data.GetVertices())
    {
        const core::Vec2 pixel = area.PixelAt(picture->GetTransform().TransformPoint(v.position));
        EXPECT_NEAR(v.uv.x * static_cast<float>(area.sizePx), pixel.x, 1e-2f);
        EXPECT_NEAR(v.uv.y * static_cast<float>(area.sizePx), pixel.y, 1e-2f);
    }
}

TEST_F(CityMinimap, TheDroidsAndTheShootersShowOnTheMapByTheirMarkers)
{
    std::vector<core::GameObject*> droids; // inactive ones too
    engine.GetActiveScene().ForEachObject(
        [&](core::GameObject& object)
        {
            if (object.CompareTag("Droid") || (object.CompareTag("Enemy") && object.GetName().starts_with("Shooter")))
            {
                droids.push_back(&object);
            }
            // Tells the walk to go on to the next object.
            return true;
        });
    ASSERT_GE(droids.size(), 3U);
    // Checked apart from the count, because three droids alone would satisfy that and leave the
    // shooters untested.
    ASSERT_TRUE(std::any_of(droids.begin(), droids.end(), [](auto* o) { return o->CompareTag("Enemy"); }))
        << "the shooters";
    for (const core::GameObject* droid : droids)
    {
        SCOPED_TRACE(droid->GetName());
        const core::Transform* marker = droid->GetTransform().Find(platform::kMinimapMarkerName);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetGameObject().GetLayer(), platform::kMinimapLayer);
        EXPECT_NE(marker->GetGameObject().GetComponent<render::MeshRenderer>(), nullptr);
        // Measured between world positions, so it holds whatever scale or turn the droid gives to
        // its child.
        EXPECT_GT(marker->GetPosition().y, droid->GetTransform().GetPosition().y + 20.0f) << "above the roofs";
    }
}

TEST_F(CityMinimap, ARaiderDroppedByASpawnPointHasItsMarkerAtItsPlaceOnTheMap)
{
    core::GameObject* point = engine.Find("SpawnPoint");
    ASSERT_NE(point, nullptr);
    auto* spawner = point->GetComponent<weapons::Spawner>();
    // With these two values, three frames are enough for the point to drop at least two raiders.
    spawner->ObjectCount = 1000.0f;
    spawner->TimeSpawn = 0.0f;
    // Used only in the message of a failure, to show how many enemies the level had at the start.
    const size_t before = engine.FindAllWithTag("Enemy").size();
    for (int step = 0; step < 3; ++step)
    {
        engine.RunFrame(kFrame);
    }
    std::vector<core::GameObject*> raiders;
    for (core::GameObject* enemy : engine.FindAllWithTag("Enemy"))
    {
        // Raiders are told from the level's other enemies by their scale of 5 or more.
        if (enemy->GetTransform().GetLocalScale().x >= 5.0f)
        {
            raiders.push_back(enemy);
        }
    }
    ASSERT_GE(raiders.size(), 2U) << "before: " << before;
    // Taken once, after the last frame. No frame runs inside the loop, so the markers are still
    // where these draws have them.
    const std::vector<uint32_t> draws = MinimapDraws();
    for (core::GameObject* raider : raiders)
    {
        SCOPED_TRACE(raider->GetName());
        const core::Transform* marker = raider->GetTransform().Find(platform::kMinimapMarkerName);
        ASSERT_NE(marker, nullptr);
        const Vec3 place = raider->GetTransform().GetPosition();
        // The marker is a child of a raider at least five times life size. A plain local offset of
        // 30 m would be scaled with it and put the marker 150 m up or more.
        EXPECT_LT(glm::distance(marker->GetPosition(), place + Vec3(0.0f, 30.0f, 0.0f)), 0.01f)
            << "over the raider, not its scale times higher";
        // The scale in the world, with the parent's included: the marker has to cancel the
        // raider's scale, or it would cover the map.
        EXPECT_NEAR(marker->GetLossyScale().x, 1.0f, 1e-3f) << "its own size";
        EXPECT_NEAR(marker->GetLossyScale().y, 1.0f, 1e-3f);
        EXPECT_TRUE(DrawsMeshAt(draws, marker->GetGameObject().GetComponent<render::MeshRenderer>()->GetMesh(),
                                marker->GetPosition()));
    }

    // Tipped over and moved, it keeps its marker upright over it.
    core::Transform& tipped = raiders[0]->GetTransform();
    tipped.SetPositionAndRotation(tipped.GetPosition() + Vec3(40.0f, 0.0f, -25.0f), core::Euler(70.0f, 30.0f, 20.0f));
    // The marker is set upright again as the frame runs, not at the moment its raider is moved.
    engine.RunFrame(kFrame);
    const core::Transform* marker = tipped.Find(platform::kMinimapMarkerName);
    EXPECT_LT(glm::distance(marker->GetPosition(), tipped.GetPosition() + Vec3(0.0f, 30.0f, 0.0f)), 0.5f);
    // The marker's own up axis must be vertical in the world. The absolute value accepts a marker
    // that is upside down, since it is level all the same.
    EXPECT_NEAR(std::abs((marker->GetRotation() * Vec3(0.0f, 1.0f, 0.0f)).y), 1.0f, 1e-3f) << "lying flat";
}

TEST_F(CityMinimap, AHiddenMarkerIsGoneFromTheMap)
{
    core::GameObject* enemy = nullptr;
    for (core::GameObject* candidate : engine.FindAllWithTag("Enemy"))
    {
        // Takes the first enemy that has a marker, so enemies without one do not matter.
        if (candidate->GetTransform().Find(platform::kMinimapMarkerName) != nullptr)
        {
            enemy = candidate;
            break;
        }
    }
    ASSERT_NE(enemy, nullptr) << "the level's enemies carry markers";
    core::GameObject& marker = enemy->GetTransform().Find(platform::kMinimapMarkerName)->GetGameObject();
    const render::MeshHandle shape = marker.GetComponent<render::MeshRenderer>()->GetMesh();
    // With the enemy as its target, the map has the marker at its centre, so a missing draw cannot
    // be blamed on the marker lying beyond the map's edge.
    minimap->SetTarget(enemy);
    engine.RunFrame(kFrame);
    const Vec3 place = marker.GetTransform().GetPosition();
    // Seen first with the same mesh and target, so that its absence below is the work of
    // HideMarker alone.
    EXPECT_TRUE(DrawsMeshAt(MinimapDraws(), shape, place)) << "the enemy's marker, in the middle of the map";

    platform::Minimap::HideMarker(*enemy);
    engine.RunFrame(kFrame);
    // The place is read again after the frame. If the enemy had moved, the old place would find no
    // marker there even if it were still drawn.
    EXPECT_FALSE(DrawsMeshAt(MinimapDraws(), shape, marker.GetTransform().GetPosition()));
    EXPECT_TRUE(enemy->IsActiveInHierarchy()) << "only the marker goes";
}

} // namespace
} // namespace sf::scenes
