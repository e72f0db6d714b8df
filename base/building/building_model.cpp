// Building: loading the model of a building kind with its level phases, a wall's side pieces
// and the lair's dragon; setting up the markers and the overlay; placing the building.
#include <string>

#include "base/building/building.h"
#include "base/building/building_logic.h"
#include "base/building/building_model_seams.h"
#include "base/dragon/creature.h"
#include "base/dragon/dragon_base.h"
#include "base/grid/be_ground.h"
#include "base/town/scene_town.h"
#include "client/scene/current_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"

namespace {

constexpr const char* kMaleDragon = "Prefabs/Character/Dragon/Dragon_Male";
constexpr const char* kFemaleDragon = "Prefabs/Character/Dragon/Dragon_Female";

// Kind 12 gives "Prefabs/Building/12/12", to which loadModel adds "_Side" for a wall's pieces. A
// lair whose model number is neither 0 nor 1 falls through to this numbered path too.
std::string modelPath(int id, int model) {
    if (id == Building::DRAGON_RIDER && model == 0)
        return kMaleDragon;
    if (id == Building::DRAGON_RIDER && model == 1)
        return kFemaleDragon;
    return "Prefabs/Building/" + std::to_string(id) + "/" + std::to_string(id);
}

using engine::handles::show;

void showGroup(const engine::Ref<engine::CanvasGroup>& group, bool shown) {
    if (group)
        group->gameObject()->SetActive(shown);
}

glm::quat yaw(float degrees) {
    return engine::Quaternion::Euler(0.0f, degrees, 0.0f);
}

// A fresh instance of the template at path, child of parent at local zero with the rotation;
// nullptr (logged by the lookup) when there is no such template.
engine::GameObject* instantiateAt(const std::string& path, engine::Transform* parent,
                                  const glm::quat& rotation) {
    auto tmpl = engine::Resources::LoadTemplate(path);
    if (!tmpl)
        return nullptr;
    engine::GameObject* go =
        engine::Object::Instantiate(tmpl, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The pose is set after parenting so that it counts from the parent; the instance was made
    // with no rotation, and the requested one is applied only here.
    go->transform()->SetParent(parent, false);
    go->transform()->setLocalPosition(glm::vec3(0.0f));
    go->transform()->setLocalRotation(rotation);
    return go;
}

}  // namespace

// Stores the values and builds the model from them. The tile is not a parameter: loadModel works
// with the tilePos, tilePosOld and Landable the building already has, so these must be set
// beforehand.
void Building::Init(int id, int level, const std::string& uniqueId, float range, float nonrange,
                    bool upgradeAvailable, int model, bool /*collectable*/) {
    s_UniqueID = uniqueId;
    ID = id;
    Level = level;
    i_currentModel = model;
    f_range = range;
    f_nonrange = nonrange;
    b_upgradeAvailable = upgradeAvailable;
    // Init may run again on the same building, so the old pieces go first, or two models would
    // stand in one place. The handles are emptied as well, which leaves a building that is not a
    // wall without joints.
    for (engine::Ref<engine::GameObject>* piece : {&goCenter, &goXInc, &goZInc}) {
        if (*piece)
            engine::Object::Destroy(piece->get());
        piece->reset();
    }
    loadModel();
}

void Building::loadModel() {
    const bool wall = ID == ENERGY_SHIELD;
    const bool lair = ID == DRAGON_RIDER;
    const std::string path = modelPath(ID, i_currentModel);

    // 1-3: the model, with only its phase for this model number when the level is above 0.
    engine::GameObject* model = instantiateAt(path, transform(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (wall && bt)
        bt->Category = TargetType::Wall;
    if (model) {
        // Child i goes with model number i + 1, so model 3 keeps the child at index 2 and the
        // other "lvl" children are destroyed. Children without "lvl" in their names stay. At level
        // 0 nothing is removed.
        if (Level > 0 && !wall && !lair) {
            const auto& children = model->transform()->children();
            for (int i = 0; i < static_cast<int>(children.size()); ++i)
                if (i != i_currentModel - 1 &&
                    children[static_cast<std::size_t>(i)]->gameObject()->name().find("lvl") !=
                        std::string::npos)
                    engine::Object::Destroy(children[static_cast<std::size_t>(i)]->gameObject());
        }
        goCenter = model;
        // The two dragon models get their own scales; with another model number the template's
        // scale stays.
        if (lair) {
            model->transform()->setLocalRotation(yaw(180.0f));
            if (i_currentModel == 0)
                model->transform()->setLocalScale(glm::vec3(0.8f));
            else if (i_currentModel == 1)
                model->transform()->setLocalScale(glm::vec3(1.4f));
        }
    }

    // 4: the phase of this model number, or the lair's dragon.
    if (!wall && !lair) {
        // The phase follows the model number, not Level. With -1 no phase is chosen and the model
        // stays as its template shows it.
        if (model && i_currentModel != -1)
            if (BuildingLogic* logic = model->GetComponent<BuildingLogic>())
                logic->setLevel(i_currentModel);
    } else if (lair) {
        // DragonBase sits on the building itself, while the animation comes from the Dragon on the
        // loaded model. If the model failed to load, go_dragon becomes null and anim keeps its
        // earlier value.
        if (DragonBase* dragon = GetComponent<DragonBase>()) {
            transform()->setLocalPosition(glm::vec3(0.0f, 10.0f, 0.0f));
            dragon->go_dragon = model;
            if (model)
                if (const Dragon* look = model->GetComponent<Dragon>())
                    dragon->anim = look->anim;
            Collectable = false;
        }
    }

    // 5: a wall's side pieces.
    if (wall) {
        // Whether these pieces are seen is decided by CheckNeighbor near the end, once the tile is
        // settled.
        goXInc = instantiateAt(path + "_Side", transform(), yaw(180.0f));
        goZInc = instantiateAt(path + "_Side", transform(), yaw(90.0f));
    }

    // 6-8: footprint and markers.
    if (bt)
        tileSize = glm::vec2(static_cast<float>(bt->TileX), static_cast<float>(bt->TileZ));
    // Without bt the size is whatever tileSize held before. The same tileSize serves the vacancy
    // test here and the collider in BuildingLogic::Start.
    const float sx = tileSize.x;
    const float sz = tileSize.y;
    if (!lair) {
        if (goGrid) {
            // A 3 by 3 footprint looks for "Materials/Tile3x3". If there is none, the marker keeps
            // its material and is only scaled.
            const std::string tile = "Materials/Tile" + std::to_string(static_cast<int>(sx)) + "x" +
                                     std::to_string(static_cast<int>(sz));
            if (engine::Resources::Exists(tile))
                if (auto* renderer = goGrid->GetComponent<engine::Renderer>())
                    renderer->setSharedMaterial(engine::Resources::Load<engine::Material>(tile));
            goGrid->transform()->setLocalScale(glm::vec3(sx, 1.0f, sz));
        }
        // The arrows stand 0.4 outside the edge: a width of 3 gives 1.5 + 0.4 = 1.9 from the
        // centre.
        const float reach = sx * 0.5f + 0.4f;
        if (goArrowXMinus)
            goArrowXMinus->transform()->setLocalPosition(glm::vec3(-reach, 0.01f, 0.0f));
        if (goArrowXPlus)
            goArrowXPlus->transform()->setLocalPosition(glm::vec3(reach, 0.01f, 0.0f));
        if (goArrowZMinus)
            goArrowZMinus->transform()->setLocalPosition(glm::vec3(0.0f, 0.01f, -reach));
        if (goArrowZPlus)
            goArrowZPlus->transform()->setLocalPosition(glm::vec3(0.0f, 0.01f, reach));
        if (goArea)
            goArea->transform()->setLocalScale(glm::vec3(sx * 0.95f, 1.0f, sz * 0.95f));
    }
    // Read only after the wall branch above has set its Category, so a wall does not count as
    // decoration here.
    const bool deco = bt && bt->Category == TargetType::Deco;
    if (deco || ID == AIRSHIP) {
        show(goArea, false);
        show(goArrowRoot, false);
    }
    if (ID == AIRSHIP) {
        transform()->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        show(goGrid, false);
    }

    // 9: the overlay.
    if (engine::Transform* holder = transform()->Find("UIBuilding")) {
        // An overlay already under the building is used before a new one is made, and one made by
        // an earlier load is kept, so a repeated Init does not add a second badge.
        if (engine::Transform* info = holder->Find("UIInfo"))
            uiInfo = info->gameObject()->GetComponent<UIInfo>();
    } else if (!uiInfo) {
        const glm::vec3 offset =
            ID == CAPITOLIUM ? glm::vec3(-1.5f, 1.5f, -1.5f) : glm::vec3(0.0f, 1.5f, 0.0f);
        engine::Ref<UIInfo> made;
        BuildingModelSeams::addInGameUI.call(*this, offset, made);
        uiInfo = made;
    }
    // The overlay may be empty when none could be made; the labels are then skipped and loading
    // goes on.
    if (UIInfo* info = uiInfo.get()) {
        showGroup(info->groupInfo, false);
        showGroup(info->groupProgress, false);
        showGroup(info->groupCollect, false);
        if (info->Name)
            info->Name->setText(bt ? bt->Name : std::string());
        if (info->Level) {
            // Decoration gets an empty text, and level 0 hides the label altogether.
            info->Level->setText(deco ? std::string() : "Level " + std::to_string(Level));
            info->Level->gameObject()->SetActive(Level != 0);
        }
        info->building = this;
    }
    show(go_upgradeArrow, b_upgradeAvailable);
    if (ID == CAPITOLIUM && go_upgradeArrow) {
        engine::Transform* arrow = go_upgradeArrow->transform();
        arrow->setLocalPosition(glm::vec3(-2.0f, 2.0f, arrow->localPosition().z));
    }

    // 10: rings, ruins and the selection marker.
    if (!lair) {
        show(goRangeIn, false);
        show(goRangeOut, false);
        // The ruins stay hidden but are fitted now: a side of 3 gives a scale of 2.7, and the
        // random turn varies their look between buildings.
        if (goRuins) {
            show(goRuins, false);
            goRuins->transform()->setLocalScale(glm::vec3(sx * 0.9f, 1.0f, sz * 0.9f));
            goRuins->transform()->setLocalRotation(
                yaw(static_cast<float>(engine::Random::Range(0, 360))));
        }
        show(go_buildingSelection, false);
    }

    // 11-12: the place.
    BEGround* grid = ground();
    // A fixed building never goes through CheckPos here, so the reselection that CheckPos would do
    // is repeated in this branch.
    if (IsFixedPlace(ID)) {
        if (grid) {
            grid->BuildingLandUnselect();
            if (grid->lastSelected == this)
                grid->BuildingSelect(grid->GetsBuilding(this));
        }
        // A tile far off the grid marks that a fixed building has no place to return to.
        tilePosOld = glm::vec2(-1000.0f, -1000.0f);
    } else if (Landable) {
        // Landable still holds the result from before this load. If it was true, the present tile
        // becomes the one to fall back to; otherwise CheckPos moves the building back to the old
        // one.
        tilePosOld = tilePos;
    } else {
        CheckPos();
    }
    // Both calls read tilePos, so they follow the placing: the first renews Landable for the size
    // just set, the second joins a wall to its neighbours.
    CheckLandable();
    CheckNeighbor();

    // 13-14: a producer's flying icons in the town; the town may load its next building.
    if (CurrentScene::Type() == SceneType::Town) {
        // Starts at NONE so that a kind without a product, or a hook that is not installed,
        // creates no icons.
        PayType produced = PayType::NONE;
        BuildingModelSeams::resourceByBuildingID.call(ID, produced);
        if (produced != PayType::NONE)
            BuildingModelSeams::createFlyResources.call(ID, s_UniqueID);
    }
    // Set last, and in every scene, so the next building is not let in before this one is
    // complete. A template that failed to load does not prevent it.
    SceneTown::b_canLoadNextUserBuilding = true;
}
