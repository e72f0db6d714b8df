// Building: selection visuals (move arrows, range rings, the overlay's info) and the
// building's own sound when it is selected in the town.
#include <optional>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "base/town/scene_town.h"
#include "client/scene/current_scene.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace {

using Sound = KAudioManager::eSound;

// The selection sound of a building kind; none for walls, id 30 and army camps.
std::optional<Sound> selectionSound(int id) {
    switch (id) {
        case Building::CAPITOLIUM:
            return Sound::eS_CAPITOLIUM;
        case Building::GOLD_MINE:
            return Sound::eS_GOLD_MINE;
        case Building::GOLD_STORAGE:
            return Sound::eS_GOLD_STORAGE;
        case Building::LUMBER_MILL:
            return Sound::eS_LUMBER_MILL;
        case Building::WOOD_STORAGE:
            return Sound::eS_WOOD_STORAGE;
        case Building::QUARRY:
            return Sound::eS_QUARRY;
        case Building::STONE_STORAGE:
            return Sound::eS_STONE_STORAGE;
        case Building::IRONWORKS:
            return Sound::eS_IRONWORKS;
        case Building::IRON_STORAGE:
            return Sound::eS_IRON_STORAGE;
        case Building::MILLITARY_HQ:
            return Sound::eS_MILLITARY_HQ;
        case Building::WAREHOUSE:
            return Sound::eS_WAREHOUSE;
        case Building::AIRSHIP_COMM_CENTER:
            return Sound::eS_AIRSHIP_COMM_CENTER;
        case Building::SKILL_CENTER:
            return Sound::eS_SKILL_CENTER;
        case Building::SNIPER_TOWER:
            return Sound::eS_SNIPER_TOWER;
        case Building::LIGHTNING_LAUNCHER:
            return Sound::eS_LIGHTNING_LAUNCHER;
        case Building::FIREBALL_CANNON:
            return Sound::eS_FIREBALL_CANNON;
        case Building::GIANT_CROSSBOW_TOWER:
            return Sound::eS_GIANT_CROSSBOW_TOWER;
        case Building::FREEZE_BEAM:
            return Sound::eS_FREEZE_BEAM;
        case Building::ION_CANNON:
            return Sound::eS_ION_CANNON;
        case Building::ROCKET_LAUNCHER_TOWER:
            return Sound::eS_ROCKET_LAUNCHER_TOWER;
        case Building::STUN_BEAM:
            return Sound::eS_STUN_BEAM;
        case Building::EXPLODING_BOMB:
            return Sound::eS_EXPLODING_BOMB;
        case Building::THORNY_TRAP:
            return Sound::eS_THORNY_TRAP;
        case Building::STUN_TREE:
            return Sound::eS_STUN_TREE;
        case Building::AIRSHIP:
            return Sound::eS_AIRSHIP;
        case Building::DRAGON_RIDER:
            return Sound::eS_DRAGON_RIDER;
        // Unlisted ids end here too, unknown ones included, so a caller has to test the result
        // before it reads a sound from it.
        default:
            return std::nullopt;
    }
}

}  // namespace

// Runs for selecting and for deselecting. The flag and the visuals follow the argument in any
// scene; just the sound at the end depends on the scene and on the direction.
void Building::Select(bool select) {
    bSelected = select;
    // A building whose type record is null counts as not being a decoration and keeps its arrows.
    const bool deco = bt && bt->Category == TargetType::Deco;
    // Decorations and fixed-place buildings are skipped in both directions, so their arrow root
    // keeps whatever state it had.
    if (!deco && !IsFixedPlace(ID) && goArrowRoot)
        goArrowRoot->SetActive(select);

    // The rings are handled as a pair: with one of them absent, neither is moved, scaled or shown.
    if (goRangeIn && goRangeOut) {
        // Both rings take x and z from the outer one, which keeps them concentric. Height is set
        // to 0.1 for both.
        const glm::vec3 outer = goRangeOut->transform()->localPosition();
        goRangeIn->transform()->setLocalPosition(glm::vec3(outer.x, 0.1f, outer.z));
        // The scale is a diameter, twice the radius: an f_nonrange of 2 gives 4 in x and z, and an
        // f_range of 7 gives 14 for the outer ring. It is set anew on each call, so a range
        // changed since the last selection shows correctly.
        goRangeIn->transform()->setLocalScale(
            glm::vec3(2.0f * f_nonrange, 1.0f, 2.0f * f_nonrange));
        goRangeOut->transform()->setLocalPosition(glm::vec3(outer.x, 0.1f, outer.z));
        goRangeOut->transform()->setLocalScale(glm::vec3(2.0f * f_range, 1.0f, 2.0f * f_range));
        goRangeIn->SetActive(select);
        goRangeOut->SetActive(select);
    }

    if (UIInfo* info = uiInfo.get())
        if (info->groupInfo) {
            info->groupInfo->gameObject()->SetActive(select);
            // Alpha is reset on selection alone, so a panel that was left transparent becomes
            // readable again.
            if (select)
                info->groupInfo->setAlpha(1.0f);
        }

    // Deselecting is silent, and so is a selection outside the town.
    if (!select || CurrentScene::Type() != SceneType::Town)
        return;
    const SceneTown* town = SceneTown::instance.get();
    if (!town || !town->b_canPlaySounds)
        return;
    if (const auto sound = selectionSound(ID))
        KAudioManager::PlayOneShot(*sound, 0.0f);
}
