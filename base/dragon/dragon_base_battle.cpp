/*
 * Shows one of two dragon models, flies it to points and keeps its upgrade badge up to date.
 * setGender picks the model and copies its clips into this component, which the inherited SetState
 * then plays; MoveTo places the target marker and Update steps the flight towards it. The badge is
 * updated every frame whether or not the dragon flies.
 */
#include "base/dragon/dragon_base_battle.h"

#include "base/dragon/dragon_flight.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "client/player/kplayer_data.h"
#include "client/services/sec_to_string.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/handles.h"

namespace {

constexpr float kBattleSpeed = 5.0f;
constexpr float kBattleTurn = 10.0f;

using engine::handles::show;

}  // namespace

void DragonBaseBattle::Start() {
    setGender(KPlayerData::currentDragon);
}

engine::Transform* DragonBaseBattle::dragonTransform() const {
    return go_dragon ? go_dragon->transform() : transform();
}

void DragonBaseBattle::setGender(int gender) {
    dragonGender = gender;
    if (gender != 0 && gender != 1)
        return;
    const bool male = gender == 0;
    go_dragon = male ? go_MaleDragon : go_FemaleDragon;
    show(male ? go_FemaleDragon : go_MaleDragon, false);
    show(go_dragon, true);
    if (!go_dragon)
        return;
    const float scale = male ? 0.8f : 1.4f;
    go_dragon->transform()->setLocalScale(glm::vec3(scale));
    // SetState plays through this component's own anim and clips, so they must be taken from the
    // model before the idle call below.
    if (const Dragon* model = go_dragon->GetComponent<Dragon>()) {
        anim = model->anim;
        aniIdle = model->aniIdle;
        aniMove = model->aniMove;
        aniAttack = model->aniAttack;
    }
    SetState(eAS_IDLE);
}

void DragonBaseBattle::setDragon(int gender) {
    if (gender == -1) {
        show(go_MaleDragon, false);
        show(go_FemaleDragon, false);
        return;
    }
    // Only the reference changes here; visibility, scale and clips are set by setGender.
    if (gender == 0)
        go_dragon = go_MaleDragon;
    else if (gender == 1)
        go_dragon = go_FemaleDragon;
}

void DragonBaseBattle::Init(int id, int level, const std::string& unique, int model) {
    i_ID = id;
    i_Level = level;
    s_UniqueID = unique;
    i_currentModel = model;
}

void DragonBaseBattle::MoveTo(const glm::vec3& dest, bool doAttack) {
    if (target)
        target->setPosition(dest);
    // Starting from the model's present position lets a new order in mid-flight continue without a
    // jump.
    posByPath = dragonTransform()->position();
    b_canMove = true;
    SetState(doAttack ? eAS_ATTACK : eAS_MOVE);
}

void DragonBaseBattle::AttackTo(const glm::vec3& pos) {
    dragonTransform()->LookAt(pos);
}

void DragonBaseBattle::setIdle() {
    IdlePeriod = engine::Random::Range(0.0f, 10.0f);
    b_canMove = false;
}

void DragonBaseBattle::Update() {
    const float dt = engine::Time::deltaTime();
    if (b_canMove && target) {
        const glm::vec3 goal = target->position();
        // The state turns idle in the arrival frame, but the step below still runs to cover the
        // last stretch, under 0.1 at dt 0.02.
        if (kBattleSpeed * dt > glm::distance(posByPath, goal)) {
            SetState(eAS_IDLE);
            b_canMove = false;
        }
        StepDragonFlight(posByPath, goal, *dragonTransform(), kBattleSpeed, kBattleTurn, dt);
    }
    updateBadge(dt);
}

void DragonBaseBattle::updateBadge(float dt) {
    UIInfo* badge = uiInfo.get();
    if (!badge)
        return;
    if (!InUpgrade) {
        if (badge->groupProgress)
            badge->groupProgress->gameObject()->SetActive(false);
        return;
    }
    if (UpgradeCompleted)
        return;
    // Held at 0 so a long frame cannot make it negative. The text rounds up, so 0.2 s left counts
    // as 1 second; with 60 in total and 15 left the bar stands at 45 / 60 = 0.75.
    UpgradeTimeLeft = std::max(UpgradeTimeLeft - dt, 0.0f);
    if (badge->TimeLeft)
        badge->TimeLeft->setText(SecToString(static_cast<int>(std::ceil(UpgradeTimeLeft))));
    // A job without a total has no progress to show (no division by zero).
    if (badge->Progress && UpgradeTimeTotal > 0.0f)
        badge->Progress->setValue((UpgradeTimeTotal - UpgradeTimeLeft) / UpgradeTimeTotal);
    if (badge->groupProgress) {
        badge->groupProgress->gameObject()->SetActive(true);
        badge->groupProgress->setAlpha(1.0f);
    }
}
