#include "scenes/city_pickups.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_builder.h"
#include "props/animals_handler.h"
#include "props/demo_trigger.h"
#include "props/patients_handler.h"
#include "props/rotation.h"
#include "scenes/city_layout.h"
#include "scenes/city_minimap.h"
#include "scenes/city_pickup_models.h"
#include "scenes/city_world.h"
#include "scenes/model_painter.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace sf::scenes
{
namespace
{

using core::Vec3;

// The animals wait on the second level of the day and night categories, the patients on the second level of dusk
// and fog.
constexpr std::array<int, 2> kAnimalLevels = {1, 11};
constexpr std::array<int, 2> kPatientLevels = {6, 16};
// The pickers choose by the level number in the preference store: the animals' rule gives 0–19 outside the
// pre-mode, the patients' 0–9 in either mode.
constexpr int kAnimalEntries = 20;
constexpr int kPatientEntries = 10;
// The marker ring and the volume that notices the player reach it.
constexpr float kRingRadius = 2.6f;
constexpr float kSignHeight = 3.2f;
constexpr Vec3 kTriggerSize{6.0f, 4.0f, 6.0f};

bool Offers(std::span<const int> levels, int levelIndex)
{
    return std::find(levels.begin(), levels.end(), levelIndex) != levels.end();
}

// On the lawn of the park nearest the level's start, off its centre line so that its ramp (if any) stays clear, and
// inside its ring of trees.
Vec3 RescueSpot(const CityLayout& layout, const Vec3& start)
{
    const auto away = [&start](const CityPark& park)
    { return glm::length(Vec3(park.centre.x - start.x, 0.0f, park.centre.z - start.z)); };
    const auto park = std::min_element(layout.parks.begin(), layout.parks.end(),
                                       [&away](const CityPark& a, const CityPark& b) { return away(a) < away(b); });
    return park == layout.parks.end() ? start : park->centre + Vec3(5.0f, 0.0f, 5.0f);
}

struct RescueDesc
{
    std::string name;      ///< Of the rescue's root object.
    std::string propName;  ///< Of each prop, numbered.
    std::string operation; ///< The picker's "Class.PickAnimals".
    int entries = 0;
    render::MeshData (*model)(int) = nullptr;
};

template <typename Picker>
void BuildRescue(core::Scene& scene, ModelPainter& painter, const RescueDesc& desc, const Vec3& start)
{
    core::GameObject& root = scene.CreateObject(desc.name);
    root.GetTransform().SetPosition(RescueSpot(GetCityLayout(), start));
    auto* picker = root.AddComponent<Picker>();

    core::GameObject& stretcher = scene.CreateObject("Stretcher", &root.GetTransform());
    painter.Draw(stretcher, "props/stretcher", StretcherModel, core::Vec4(1.0f), 0.4f);
    stretcher.SetActive(false);
    picker->stretcher = &stretcher;
    for (int i = 0; i < desc.entries; ++i)
    {
        const std::string name = fmt::format("{}{}", desc.propName, i);
        core::GameObject& prop = scene.CreateObject(name, &root.GetTransform());
        painter.Draw(
            prop, "props/" + name, [&desc, i] { return desc.model(i); }, core::Vec4(1.0f), 0.3f);
        prop.SetActive(false);
        picker->animalPickByRobot.emplace_back(&prop);
    }

    core::GameObject& ring = scene.CreateObject("RescueMarker", &root.GetTransform());
    painter.Draw(
        ring, "props/rescue-ring", [] { return render::MakeTorus(kRingRadius, 0.12f, 32, 6); },
        core::Vec4(1.0f, 0.48f, 0.10f, 1.0f), 0.6f);
    ring.GetTransform().SetLocalPosition(Vec3(0.0f, 0.1f, 0.0f));
    AddMinimapMarker(ring, painter, MinimapMarkerKind::Rescue);
    // A sign turning over the ring shows the way from down the street.
    core::GameObject& post = scene.CreateObject("Post", &ring.GetTransform());
    painter.Draw(
        post, "props/rescue-post", [] { return render::MakeCylinder(0.06f, kSignHeight, 8); },
        core::Vec4(0.3f, 0.3f, 0.32f, 1.0f), 0.4f);
    post.GetTransform().SetLocalPosition(Vec3(-kRingRadius, kSignHeight * 0.5f, 0.0f));
    core::GameObject& sign = scene.CreateObject("Sign", &ring.GetTransform());
    painter.Draw(sign, "props/rescue-sign", RescueSignModel, core::Vec4(1.0f), 0.5f);
    sign.GetTransform().SetLocalPosition(Vec3(-kRingRadius, kSignHeight + 0.8f, 0.0f));
    // Its own X axis stands upright, so that the spin about it turns the sign about the vertical.
    sign.GetTransform().SetLocalRotation(core::Euler(0.0f, 0.0f, 90.0f));
    sign.AddComponent<props::rotation>()->speed = 90;

    // The player reaching the ring is the level's event: the picker shows its prop and the ring goes.
    core::GameObject& area = scene.CreateObject("RescueTrigger", &root.GetTransform());
    area.GetTransform().SetLocalPosition(Vec3(0.0f, kTriggerSize.y * 0.5f, 0.0f));
    auto* volume = area.AddComponent<physics::BoxCollider>();
    volume->SetSize(kTriggerSize);
    volume->SetTrigger(true);
    auto* trigger = area.AddComponent<props::DemoTrigger>();
    trigger->onEnter.AddBinding({&root, desc.operation, {}});
    trigger->onEnter.AddBinding({&ring, "GameObject.SetActive", core::Value::Bool(false)});
}

} // namespace

void BuildCityPickups(core::Scene& scene, render::RenderSystem* render, int levelIndex, const core::Vec3& start)
{
    const bool animals = Offers(kAnimalLevels, levelIndex);
    if (!animals && !Offers(kPatientLevels, levelIndex))
    {
        return;
    }
    ModelPainter painter(scene, render, "RescueMaterials");
    if (animals)
    {
        BuildRescue<props::Animals_Handler>(
            scene, painter, {"AnimalRescue", "Animal", "Animals_Handler.PickAnimals", kAnimalEntries, AnimalModel},
            start);
    }
    else
    {
        BuildRescue<props::Patients_Handler>(
            scene, painter, {"PatientRescue", "Patient", "Patients_Handler.PickAnimals", kPatientEntries, PatientModel},
            start);
    }
}

} // namespace sf::scenes
