// Health: damage and healing through OnDamage (no cap at the maximum, a hit to exactly 0 does
// not kill), the death that happens once with its report, sound and effect, a summoned dragon
// dying silently, the town's tutorial raid, and a destroyed building leaving the field.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/building/building.h"
#include "base/camera/be_camera_rts.h"
#include "battle/fire/k_unit_base.h"
#include "battle/health/be_health.h"
#include "battle/health/health_seams.h"
#include "battle/health/k_impact.h"
#include "client/player/kplayer_data.h"
#include "client/sound/k_audio_manager.h"
#include "client/sound/k_game_assets.h"
#include "engine/audio/audio_recorder.h"
#include "engine/core/time.h"
#include "tests/game/battle_fire_support.h"
#include "tests/game/model_rig.h"
#include "tests/game/support/recording_server_client.h"
#include "ui/overlay/ui_health_bar.h"
#include "ui/overlay/ui_info.h"

namespace {

using firetest::HookGuard;
using firetest::runFor;
using U = KUnitBase;

// A base grid of the scene kind with a recording server, the sound clips and the seams of the
// battle scene recorded.
class HealthRig : public ::testing::Test {
  protected:
    // The scene kind has to be known when the rig member is built, so a fixture for another scene
    // passes it through this constructor instead of changing it in SetUp.
    explicit HealthRig(SceneType type = SceneType::Battle) : rig(type) {}
    void SetUp() override {
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
        engine::GameObject* go = engine::GameObject::Create("GameAssets");
        // Kept inactive while the clips are added, so that the component wakes up with its
        // complete list when the object is switched on.
        go->SetActive(false);
        auto* assets = go->AddComponent<KGameAssets>();
        // Each sound gets a clip named after it, and these names are what played() looks for in
        // the recorder.
        for (auto s : KAudioManager::AllSounds())
            assets->soundAudioClips.push_back(
                {s, engine::MakeAudioClip(std::string(KAudioManager::Name(s)))});
        go->SetActive(true);
        server = std::make_unique<gametest::RecordingServerClient>();
        rig.frame();
    }
    void TearDown() override {
        KAudioManager::resetForTests();
        KGameAssets::instance.reset();
        // The flag is static and outlives a test. The tutorial raid clears it, so it is put back
        // here for whichever test runs next.
        KPlayerData::b_canTapTutorial = true;
    }
    // Counts the one-shot plays of a clip since the recorder was last cleared. A test that plays
    // the same clip in several rounds has to clear the recorder between them.
    std::size_t played(const char* clip) const {
        return engine::AudioRecorder::current()->count(engine::AudioEventKind::PlayOneShot, clip);
    }
    // Lost units and destroyed buildings use the same request, so a test tells them apart by the
    // fields of the report and not by this count.
    std::size_t reports() const { return server->count("reportAttackStateRequest"); }

    // A unit with a fire control of the type and a health of 100.
    engine::GameObject* unit(U::eUnitType type, const std::string& name = "Unit") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->setTag("Unit");
        go->AddComponent<BEHealth>();
        go->AddComponent<U>()->eu_type = type;
        return go;
    }
    // A landed building with a centre object carrying the health.
    Building* building(int id, const std::string& uid, int tx = 4, int tz = 4) {
        Building* b = rig.add(id, 1, tx, tz, 2, uid);
        // The rig may fail to place the building, for instance when a test picks a bad tile, so
        // tests should check the result before they use the centre.
        if (!b)
            return nullptr;
        engine::GameObject* centre = engine::GameObject::Create("Center", b->transform());
        // Tag and health sit on the child and not on the building's root, so damage goes to
        // goCenter. The link is set by hand below, as the rig's building comes without this
        // centre.
        centre->setTag("Building");
        auto* health = centre->AddComponent<BEHealth>();
        // 500 instead of a unit's 100: a hit of 499 leaves 1 and does not destroy the building.
        health->maxHealth = health->health = 500.0f;
        b->goCenter = centre;
        return b;
    }

    modeltest::ModelRig rig;
    std::unique_ptr<gametest::RecordingServerClient> server;
    // The seam below reads this at every call, so a test can leave the battle by setting it in its
    // body before the damage is dealt.
    bool inBattle = true;
    std::vector<std::string> deadCounts;
    std::vector<Building*> destroyed;
    // The guards come after the flag and the lists their hooks use, so they are destroyed first
    // and no hook outlives its data.
    HookGuard<Hook<bool&>, std::function<void(bool&)>> battleSeam{
        HealthSeams::battleSceneExists, [this](bool& exists) { exists = inBattle; }};
    // The id is built from the object's name, so the archer named Archer has to appear as
    // ship-Archer in both the dead count and the server report.
    HookGuard<Hook<engine::GameObject*, std::string&>,
              std::function<void(engine::GameObject*, std::string&)>>
        idSeam{HealthSeams::unitShipUniqueID,
               [](engine::GameObject* u, std::string& id) { id = "ship-" + u->name(); }};
    HookGuard<Hook<const std::string&>, std::function<void(const std::string&)>> countSeam{
        HealthSeams::updateUnitDeadCount,
        [this](const std::string& id) { deadCounts.push_back(id); }};
    HookGuard<Hook<Building&>, std::function<void(Building&)>> destroyedSeam{
        HealthSeams::buildingDestroyed, [this](Building& b) { destroyed.push_back(&b); }};
};

class UnitHealth : public HealthRig {};

// 100 - 100 = 0 leaves the unit alive and unreported. The next 0.5 would take it to -0.5, which
// kills it, and the health is then set back to 0. Anyone changing the comparison must keep 0 on
// the living side.
TEST_F(UnitHealth, AHitToExactlyZeroDoesNotKillAndTheNextPositiveOneDoes) {
    engine::GameObject* archer = unit(U::eUT_ARCHER, "Archer");
    auto* health = archer->GetComponent<BEHealth>();
    rig.frame();
    health->OnDamage(100.0f);
    EXPECT_FALSE(health->dead);
    EXPECT_FLOAT_EQ(health->health, 0.0f);
    EXPECT_EQ(reports(), 0u);
    health->OnDamage(0.5f);
    EXPECT_TRUE(health->dead);
    EXPECT_FLOAT_EQ(health->health, 0.0f) << "a dead unit's health is 0";
    EXPECT_FALSE(health->enabled());
    EXPECT_EQ(reports(), 1u);
}

TEST_F(UnitHealth, AUnitDiesOnceWithItsReportSoundAndDeadCount) {
    engine::GameObject* archer = unit(U::eUT_ARCHER, "Archer");
    auto* health = archer->GetComponent<BEHealth>();
    // The name of a message sent to the unit's KUnitBase. With it set, the unit plays its own
    // death and its object stays active. Without it the object is removed, as the dragon test
    // shows.
    health->DeadNotifier = "DeadNotifier";
    int notified = 0;
    archer->GetComponent<U>()->RegisterMessage("DeadNotifier", [&] { ++notified; });
    rig.frame();
    // 100 - 150 is below 0, so this hit alone kills. Everything counted below has to stay at one
    // despite the two calls that follow.
    health->OnDamage(150.0f);
    health->OnDamage(10.0f);    // a second hit in the same frame
    health->OnDamage(-500.0f);  // and a heal: a dead health ignores both
    EXPECT_FLOAT_EQ(health->health, 0.0f);
    EXPECT_EQ(notified, 1) << "the unit's own notifier plays its death, not Dead() at once";
    EXPECT_TRUE(archer->activeSelf());
    EXPECT_EQ(played("eS_MONSTER_KILL"), 1u);
    EXPECT_EQ(deadCounts, std::vector<std::string>{"ship-Archer"});
    ASSERT_EQ(reports(), 1u);
    const gametest::RecordedRequest report = server->last();
    // The flag may be written to the JSON as a number or as the word true, and either form is
    // accepted.
    EXPECT_TRUE(report.integer("destroyUnit") != 0 || report.text("destroyUnit") == "true")
        << report.json;
    // The report names the unit by the id that the ship seam gives, the same one the dead count
    // receives.
    EXPECT_EQ(report.text("unit.uniqueId"), "ship-Archer") << report.json;
}

TEST_F(UnitHealth, DamageAndHealingWithoutACapAndTheBarFollowsFullHealth) {
    engine::GameObject* archer = unit(U::eUT_ARCHER);
    auto* health = archer->GetComponent<BEHealth>();
    engine::GameObject* barObject = engine::GameObject::Create("Bar");
    auto* bar = barObject->AddComponent<UIHealthBar>();
    // The slider is built and linked by hand because the bar only shows its value through it.
    bar->Health = engine::GameObject::Create("Health", barObject->transform())
                      ->AddComponent<engine::Slider>();
    health->UIHealth = bar;
    rig.frame();
    EXPECT_FALSE(barObject->activeSelf()) << "hidden at the start";

    health->OnDamage(40.0f);
    // The bar is checked after a frame, as it follows the health in its update and not within
    // OnDamage. The value is the share of the maximum: 60 / 100 = 0.6.
    rig.frame();
    EXPECT_TRUE(barObject->activeSelf());
    EXPECT_FLOAT_EQ(bar->Health->value(), 0.6f);

    // Healing is negative damage: 60 + 70 = 130, above the maximum of 100.
    health->OnDamage(-70.0f);
    EXPECT_FLOAT_EQ(health->health, 130.0f) << "no cap at the maximum";
    rig.frame();
    EXPECT_FALSE(barObject->activeSelf()) << "above the maximum counts as full";

    health->invincible = true;
    // Enough to kill from 130, so the unchanged health can only come from the invincible flag.
    health->OnDamage(500.0f);
    EXPECT_FLOAT_EQ(health->health, 130.0f);
    EXPECT_FALSE(health->dead);
}

TEST_F(UnitHealth, ASummonedDragonDiesSilently) {
    engine::GameObject* dragon = unit(U::eUT_MINI_DRAGON, "Dragon");
    auto* health = dragon->GetComponent<BEHealth>();
    rig.frame();
    // One point more than the health, as exactly 100 would leave the dragon alive at 0.
    health->OnDamage(101.0f);
    EXPECT_TRUE(health->dead);
    EXPECT_EQ(played("eS_MONSTER_KILL"), 0u);
    EXPECT_EQ(reports(), 0u);
    EXPECT_TRUE(deadCounts.empty());
    // A Ref turns false once its object is destroyed, while the raw pointer would be left dangling
    // after the frame.
    engine::Ref<engine::GameObject> kept(dragon);
    rig.frame();
    EXPECT_FALSE(kept) << "with no notifier it is removed at once";
}

// The sound belongs to the death itself and still plays. Only the server report and the ship's
// dead count depend on the battle scene.
TEST_F(UnitHealth, LostUnitsAreReportedOnlyWhileABattleSceneExists) {
    inBattle = false;
    engine::GameObject* archer = unit(U::eUT_ARCHER);
    rig.frame();
    archer->GetComponent<BEHealth>()->OnDamage(200.0f);
    EXPECT_EQ(played("eS_MONSTER_KILL"), 1u);
    EXPECT_EQ(reports(), 0u);
    EXPECT_TRUE(deadCounts.empty());
}

TEST_F(UnitHealth, TheDeathEffectIsShownAtTheUnitAndGoesAfterFiveSeconds) {
    engine::GameObject* archer = unit(U::eUT_ARCHER);
    archer->transform()->setPosition({3, 0, -2});
    auto* health = archer->GetComponent<BEHealth>();
    // The effect is made inactive when the component is created, so set it on a fresh one.
    engine::Object::Destroy(health);
    rig.frame();
    auto effect = std::make_shared<engine::Template>("Smoke", [](engine::GameObject&) {});
    // While the object is inactive the new component does not wake up, which leaves time to set
    // effectDead. Switching the object on then creates the hidden deadEffect that is checked next.
    archer->SetActive(false);
    health = archer->AddComponent<BEHealth>();
    health->effectDead = effect;
    archer->SetActive(true);
    ASSERT_TRUE(health->deadEffect);
    EXPECT_FALSE(health->deadEffect->activeSelf());
    // Held separately, so that the effect can be followed after the death without going through
    // the health component.
    engine::Ref<engine::GameObject> shown = health->deadEffect;
    rig.frame();
    health->OnDamage(200.0f);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(shown->transform()->position(), glm::vec3(3, 0, -2));
    // The two runs stop at 4.9 s and 5.1 s, on either side of the five seconds, which leaves room
    // for the length of a frame.
    runFor(rig.engine, 4.9);
    EXPECT_TRUE(shown);
    runFor(rig.engine, 0.2);
    EXPECT_FALSE(shown);
}

// Stands in for the town's list of raiders: the hook takes one off live for each death and hands
// back how many are left, and a count of 0 is what continues the tutorial.
class TownRaidHealth : public HealthRig {
  protected:
    TownRaidHealth() : HealthRig(SceneType::Town) {}
    int live = 2;
    int continued = 0;
    std::vector<engine::GameObject*> removed;
    HookGuard<Hook<engine::GameObject*, int&>, std::function<void(engine::GameObject*, int&)>>
        removeSeam{HealthSeams::removeTownUnit, [this](engine::GameObject* u, int& count) {
                       removed.push_back(u);
                       count = --live;
                   }};
    HookGuard<Hook<>, std::function<void()>> tutorialSeam{HealthSeams::continueTutorial,
                                                          [this] { ++continued; }};
};

TEST_F(TownRaidHealth, TheLastUnitOfTheTutorialRaidContinuesTheTutorial) {
    inBattle = false;
    // Tapping being locked is how the health code recognises the tutorial raid. Together with the
    // absence of a battle scene it sends deaths to the town's count instead of to the server.
    KPlayerData::b_canTapTutorial = false;
    engine::GameObject* a = unit(U::eUT_ARCHER, "A");
    engine::GameObject* b = unit(U::eUT_ARCHER, "B");
    rig.frame();
    a->GetComponent<BEHealth>()->OnDamage(200.0f);
    // The first death leaves 2 - 1 = 1 raider, so nothing happens yet. The second leaves 0 and
    // continues the tutorial exactly once.
    EXPECT_EQ(continued, 0);
    b->GetComponent<BEHealth>()->OnDamage(200.0f);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(removed, (std::vector<engine::GameObject*>{a, b}));
    EXPECT_EQ(reports(), 0u);
}

// The test does not set the tutorial flag itself and relies on it being true, the value that the
// fixture's TearDown puts back.
TEST_F(TownRaidHealth, OutsideTheTutorialTheTownCountsNothing) {
    inBattle = false;
    engine::GameObject* a = unit(U::eUT_ARCHER, "A");
    rig.frame();
    a->GetComponent<BEHealth>()->OnDamage(200.0f);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(continued, 0);
}

class BuildingHealth : public HealthRig {
  protected:
    void SetUp() override {
        HealthRig::SetUp();
        engine::GameObject* cam = engine::GameObject::Create("CameraRig");
        camera = cam->AddComponent<BECameraRTS>();
        // A destroyed building shakes the camera through this static instance. It is set by hand
        // here and cleared in TearDown, so that no later test reaches this test's camera.
        BECameraRTS::instance = camera;
    }
    void TearDown() override {
        BECameraRTS::instance.reset();
        HealthRig::TearDown();
    }
    BECameraRTS* camera = nullptr;
};

TEST_F(BuildingHealth, ADestroyedBuildingIsReportedOnceAndLeavesTheField) {
    Building* b = building(3, "gold-1");
    ASSERT_TRUE(b);
    engine::GameObject* centre = b->goCenter.get();
    auto* health = centre->GetComponent<BEHealth>();
    rig.frame();
    // 500 - 499 = 1 keeps the building standing, the next 2 destroy it, and the last 2 must change
    // nothing. No frame should be put between these calls: the centre is given up on destruction,
    // and health is a raw pointer into it.
    health->OnDamage(499.0f);
    EXPECT_EQ(reports(), 0u);
    health->OnDamage(2.0f);
    health->OnDamage(2.0f);
    ASSERT_EQ(reports(), 1u);
    EXPECT_EQ(server->last().text("building.uniqueId"), "gold-1") << server->last().json;
    EXPECT_EQ(played("eS_BUILDING_BOMB"), 1u);
    EXPECT_FALSE(b->goCenter) << "the centre object went back";
    EXPECT_TRUE(b->goRuins && b->goRuins->activeSelf());
    // Passes when the building has no area object at all as well as when the area is hidden.
    EXPECT_FALSE(b->goArea && b->goArea->activeSelf());
    EXPECT_FLOAT_EQ(camera->fShakeMagnitude, 0.4f);
    EXPECT_FLOAT_EQ(camera->fShakeDuration, 0.5f);
    EXPECT_EQ(destroyed, std::vector<Building*>{b});
    EXPECT_EQ(played("eS_MONSTER_KILL"), 0u);
}

TEST_F(BuildingHealth, TrapsAndTheStunTreeHaveTheirOwnSoundAndEffect) {
    struct Case {
        int id;
        const char* sound;
        const char* effect;
    };
    // The bomb has its own sound but shares the ordinary effect, while the thorny trap and the
    // stun tree differ in both. The last row is an ordinary building that shows the default.
    const std::vector<Case> cases = {
        {BEHealth::EXPLODING_BOMB, "es_24_1", "Destroy(Clone)"},
        {BEHealth::THORNY_TRAP, "es_25_1", "Spike(Clone)"},
        {BEHealth::STUN_TREE, "es_26_1", "Leaf(Clone)"},
        {3, "eS_BUILDING_BOMB", "Destroy(Clone)"},
    };
    auto destroy = std::make_shared<engine::Template>("Destroy", [](engine::GameObject&) {});
    auto spike = std::make_shared<engine::Template>("Spike", [](engine::GameObject&) {});
    auto leaf = std::make_shared<engine::Template>("Leaf", [](engine::GameObject&) {});
    int tx = 0;
    for (const Case& c : cases) {
        Building* b = building(c.id, "b" + std::to_string(c.id), tx, 10);
        // Moves each building three tiles on, to 0, 3, 6 and 9, so that they do not need the same
        // ground.
        tx += 3;
        ASSERT_TRUE(b) << c.id;
        auto* health = b->goCenter->GetComponent<BEHealth>();
        // Every building gets all three effects, so the one that appears was chosen by the
        // building's id and not because it was the only one there.
        health->go_destroy = destroy;
        health->go_spike = spike;
        health->go_leaf = leaf;
        rig.frame();
        // The bomb's and the ordinary building's sounds are counted from here, so each case has to
        // find exactly one play of its own.
        engine::AudioRecorder::current()->clear();
        health->OnDamage(1000.0f);
        EXPECT_EQ(played(c.sound), 1u) << c.id;
        // The effect is looked up as a child of the building and not of the centre, which is given
        // up on destruction.
        engine::Transform* effect = b->transform()->Find(c.effect);
        ASSERT_TRUE(effect) << c.id << " shows " << c.effect;
        EXPECT_EQ(effect->localPosition(), glm::vec3(0.0f));
    }
}

TEST_F(BuildingHealth, AnEffectWithAnImpactLivesForTheDefenceStunDuration) {
    auto stunEffect = std::make_shared<engine::Template>(
        "Stun", [](engine::GameObject& root) { root.AddComponent<KImpact>(); });
    auto plain = std::make_shared<engine::Template>("Plain", [](engine::GameObject&) {});
    // Answers 2 s for any object that asks, so the different lifetimes below come from the KImpact
    // on the effect and not from the seam.
    HookGuard stunSeam{HealthSeams::defenseStunDuration,
                       std::function<void(engine::GameObject*, std::optional<float>&)>(
                           [](engine::GameObject*, std::optional<float>& s) { s = 2.0f; })};
    Building* stunner = building(BEHealth::STUN_TREE, "tree", 0, 10);
    Building* other = building(3, "mine", 5, 10);
    stunner->goCenter->GetComponent<BEHealth>()->go_leaf = stunEffect;
    other->goCenter->GetComponent<BEHealth>()->go_destroy = plain;
    rig.frame();
    stunner->goCenter->GetComponent<BEHealth>()->OnDamage(1000.0f);
    other->goCenter->GetComponent<BEHealth>()->OnDamage(1000.0f);
    engine::Ref<engine::Transform> leaf = stunner->transform()->Find("Stun(Clone)");
    engine::Ref<engine::Transform> smoke = other->transform()->Find("Plain(Clone)");
    ASSERT_TRUE(leaf);
    ASSERT_TRUE(smoke);
    // At 2.1 s the effect with the impact has passed its 2 s and is gone, while the plain one is
    // still there. At 5.1 s the plain one is gone too, so it does not follow the stun duration.
    runFor(rig.engine, 2.1);
    EXPECT_FALSE(leaf);
    EXPECT_TRUE(smoke);
    runFor(rig.engine, 3.0);
    EXPECT_FALSE(smoke);
}

}  // namespace
