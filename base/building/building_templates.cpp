/*
 * Registers with the engine's resources the builder functions for building objects, building
 * models and dragons, together with the grid's tile materials. A builder receives a root object,
 * adds components and named children to it, and stores pointers to those children in the
 * components' fields; Building::Select, for instance, switches the arrows and rings that are wired
 * up here. The building object and the model of its kind are separate templates, and the dragon's
 * object extends the common building object on the same root. Paths and child names act as keys,
 * so a changed name has to be changed wherever it is looked up.
 */
#include "base/building/building_templates.h"

#include <memory>
#include <string>

#include "base/building/building.h"
#include "base/building/building_logic.h"
#include "base/building/stand.h"
#include "base/building/target_movement.h"
#include "base/dock/ship.h"
#include "base/dragon/creature.h"
#include "base/dragon/dragon_base.h"
#include "base/grid/be_ground.h"
#include "engine/animation/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "ui/overlay/overlay_templates.h"

namespace {

using engine::GameObject;
namespace bt = building_templates;

// Every building kind the server may send (the army camp is 9999).
constexpr int kKinds[] = {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15,  16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 9999};
constexpr int kLargestTile = 10;

// Creates a child with a renderer and a material of its own, named after the part. Markers that
// should stay hidden until needed are passed active = false.
GameObject* part(GameObject& parent, const std::string& name, bool active = true) {
    GameObject* go = GameObject::Create(name, parent.transform());
    go->AddComponent<engine::MeshRenderer>()->setSharedMaterial(
        std::make_shared<engine::Material>(name));
    go->SetActive(active);
    return go;
}

// Each clip lasts one second and is added under its own name, which lets dragonModel fetch it
// again with the same constant. Automatic play is off, so a clip runs just when code starts it.
engine::Animation* clipPlayer(GameObject& go, std::initializer_list<const char*> clips,
                              engine::WrapMode wrap) {
    auto* anim = go.AddComponent<engine::Animation>();
    anim->playAutomatically = false;
    for (const char* name : clips)
        anim->AddClip(std::make_shared<engine::AnimationClip>(name, 1.0f, wrap), name);
    return anim;
}

// Kinds listed here get a turret pivot and its points in each level phase of their model.
bool turns(int id) {
    return id == Building::FIREBALL_CANNON || id == Building::GIANT_CROSSBOW_TOWER ||
           id == Building::ION_CANNON || id == Building::ROCKET_LAUNCHER_TOWER;
}

void buildingBase(GameObject& root) {
    Building* b = root.AddComponent<Building>();
    // Looked up when the object is built, so the overlay templates have to be registered by then
    // for the badge and harvest label to be found.
    b->prefUIInfo = overlay_templates::Find(overlay_templates::kUIInfo);
    b->prefUICollect = overlay_templates::Find(overlay_templates::kUICollect);
    b->goGrid = part(root, "Grid", false);
    b->goArea = part(root, "Area");
    // The root is inactive while its four arrows are active themselves, so switching this one
    // object shows or hides them all.
    GameObject* arrows = GameObject::Create("Arrows", root.transform());
    arrows->SetActive(false);
    b->goArrowRoot = arrows;
    b->goArrowXMinus = part(*arrows, "ArrowXMinus");
    b->goArrowXPlus = part(*arrows, "ArrowXPlus");
    b->goArrowZMinus = part(*arrows, "ArrowZMinus");
    b->goArrowZPlus = part(*arrows, "ArrowZPlus");
    b->goRangeIn = part(root, "RangeIn", false);
    b->goRangeOut = part(root, "RangeOut", false);
    b->goRuins = part(root, "Ruins", false);
    b->go_buildingSelection = part(root, "Selection", false);
    b->go_upgradeArrow = part(root, "UpgradeArrow", false);

    GameObject* standGo = GameObject::Create("Stand", root.transform());
    Stand* stand = standGo->AddComponent<Stand>();
    GameObject* anim1 = part(*standGo, "Anim1");
    GameObject* anim2 = part(*standGo, "Anim2");
    // Both scaffold clips play once and hold no loop, each on its own child with its own player.
    stand->anim1 = clipPlayer(*anim1, {Stand::kClip1}, engine::WrapMode::Once);
    stand->anim2 = clipPlayer(*anim2, {Stand::kClip2}, engine::WrapMode::Once);
    GameObject* effect = GameObject::Create("BuildEffect", standGo->transform());
    effect->AddComponent<engine::ParticleSystem>();
    stand->go_buildEffect = effect;
    b->go_Stand = standGo;

    // The last branch takes any size that is not 1x1 or 3x3. A further size added to this list
    // needs a branch of its own, or it would replace the 4x4 effect.
    for (const char* size : {"1x1", "3x3", "4x4"}) {
        GameObject* upgrade = GameObject::Create(std::string("Upgrade_") + size, root.transform());
        upgrade->AddComponent<engine::ParticleSystem>();
        upgrade->SetActive(false);
        if (std::string(size) == "1x1")
            b->go_upgrade_1x1 = upgrade;
        else if (std::string(size) == "3x3")
            b->go_upgrade_3x3 = upgrade;
        else
            b->go_upgrade_4x4 = upgrade;
    }
}

// buildingBase has to run as well, since the root needs the Building component with its markers
// besides DragonBase.
void dragonBase(GameObject& root) {
    buildingBase(root);
    DragonBase* dragon = root.AddComponent<DragonBase>();
    // These clips are separate objects from those in dragonModel, but share their names and also
    // loop.
    auto clip = [](const char* name) {
        return std::make_shared<engine::AnimationClip>(name, 1.0f, engine::WrapMode::Loop);
    };
    dragon->aniMaleIdle = clip(bt::kMaleIdle);
    dragon->aniMaleMove = clip(bt::kMaleMove);
    dragon->aniMaleAttack = clip(bt::kMaleAttack);
    dragon->aniFemaleIdle = clip(bt::kFemaleIdle);
    dragon->aniFemaleMove = clip(bt::kFemaleMove);
    dragon->aniFemaleAttack = clip(bt::kFemaleAttack);
}

void model(GameObject& root, int id) {
    root.setTag("Building");  // what a touch in the town or a shot in battle looks for
    root.AddComponent<engine::BoxCollider>();
    root.AddComponent<BuildingLogic>();
    // The energy shield has a single wall piece and no level phases, so code that looks for "lvl1"
    // finds none on it.
    if (id == Building::ENERGY_SHIELD) {
        part(root, "Wall");
        return;
    }
    // Counted from 1 and including kPhases, which gives "lvl1" to "lvl10".
    for (int level = 1; level <= bt::kPhases; ++level) {
        GameObject* phase = part(root, "lvl" + std::to_string(level));
        if (!turns(id))
            continue;
        GameObject* pivot = GameObject::Create("Turret", phase->transform());
        pivot->AddComponent<TargetMovement>();
        for (int i = 0; i < 3; ++i) {
            // The points hang on the phase and not on the pivot, so turning the pivot does not
            // move them.
            GameObject* point =
                GameObject::Create("moveCoord" + std::to_string(i), phase->transform());
            // Puts the three points in a row at height 0.5: i = 0, 1, 2 gives x = -0.3, 0 and 0.3.
            point->transform()->setLocalPosition(
                glm::vec3(0.3f * static_cast<float>(i - 1), 0.5f, 0.0f));
        }
    }
    if (id == Building::AIRSHIP) {
        Ship* ship = root.AddComponent<Ship>();
        GameObject* badge = GameObject::Create("ShipUnits", root.transform());
        ship->img_unitIcon =
            GameObject::Create("Icon", badge->transform())->AddComponent<engine::Image>();
        ship->txt_number =
            GameObject::Create("Number", badge->transform())->AddComponent<engine::Text>();
        // The badge starts hidden with its icon and number already wired, so showing it takes just
        // go_ShipUnits.
        badge->SetActive(false);
        ship->go_ShipUnits = badge;
        ship->go_shadow = part(root, "Shadow");
    }
}

// The clips must be added to the player before the GetClip calls below, because the dragon's three
// clip fields are filled from that player.
void dragonModel(GameObject& root, bool male) {
    Dragon* dragon = root.AddComponent<Dragon>();
    const char* idle = male ? bt::kMaleIdle : bt::kFemaleIdle;
    const char* move = male ? bt::kMaleMove : bt::kFemaleMove;
    const char* attack = male ? bt::kMaleAttack : bt::kFemaleAttack;
    engine::Animation* anim = clipPlayer(root, {idle, move, attack}, engine::WrapMode::Loop);
    dragon->anim = anim;
    dragon->aniIdle = anim->GetClip(idle);
    dragon->aniMove = anim->GetClip(move);
    dragon->aniAttack = anim->GetClip(attack);
    part(root, male ? "DragonMale" : "DragonFemale");
}

}  // namespace

void RegisterBuildingTemplates() {
    engine::Resources::RegisterTemplate("Prefabs/Building/BuildingBase", buildingBase);
    engine::Resources::RegisterTemplate("Prefabs/Character/DragonBase", dragonBase);
    for (int id : kKinds) {
        const std::string path =
            "Prefabs/Building/" + std::to_string(id) + "/" + std::to_string(id);
        // The id is captured by value: the loop variable is gone once the loop ends, while the
        // builder may be called later.
        engine::Resources::RegisterTemplate(path, [id](GameObject& root) { model(root, id); });
    }
    engine::Resources::RegisterTemplate("Prefabs/Building/2/2_Side",
                                        [](GameObject& root) { part(root, "Joint"); });
    engine::Resources::RegisterTemplate("Prefabs/Character/Dragon/Dragon_Male",
                                        [](GameObject& root) { dragonModel(root, true); });
    engine::Resources::RegisterTemplate("Prefabs/Character/Dragon/Dragon_Female",
                                        [](GameObject& root) { dragonModel(root, false); });
    // Unlike the builders above, these are finished objects created right here, one per square
    // footprint: n = 3 registers "Materials/Tile3x3". A footprint above kLargestTile has no
    // material under this scheme.
    for (int n = 1; n <= kLargestTile; ++n) {
        const std::string path = "Materials/Tile" + std::to_string(n) + "x" + std::to_string(n);
        engine::Resources::RegisterAsset<engine::Material>(
            path, std::make_shared<engine::Material>("Tile" + std::to_string(n) + "x" +
                                                     std::to_string(n)));
    }
}
