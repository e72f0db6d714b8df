#pragma once
// SceneBattle: the controller of the battle scene ("Battle"), the attack on another player's
// base. It asks for the opponent's base and puts it on the grid one building per fixed step
// behind the closed clouds, asks for the army the server assigns and lays out the unit and
// skill buttons, runs the lobby countdown and, once the server has started the attack, the
// battle countdown, both on the game clock (BETime::deltaTime), shows what the server answers
// to each report and takes the server's end report. Retreat, the next opponent, focus loss and
// the watchdog's reconnect are handled here too (scene_battle_flow.cpp,
// scene_battle_resume.cpp).
//
// Threads: the server event handlers run on the receive thread and only fill the hand-off
// (battle_handoff.h); everything else runs on the main thread. The scene keeps its own copy of
// the opponent whose base it loaded: a later find-opponent answer replaces
// KPlayerData::currentOpponent, not the battle on the field.
//
// Calls into the unit registry, the defences, the buttons, the tutorial, the damage panel and
// the result dialog go through battle_seams.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/camera/be_camera_rts_listner.h"
#include "battle/scene/battle_army.h"
#include "battle/scene/battle_handoff.h"
#include "client/scene/scene_base.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/render/sprite.h"

namespace engine {
class GameObject;
class Template;
class Text;
class Transform;
class RectTransform;
class Button;
}  // namespace engine

class BattleButton;
class BEGround;
class BEUnit;
class Building;
class DragonBaseBattle;
class KAttackUnit;
class KBattleItem;
class SkillLogic;
struct SkillValues;
class KServerPanel;
class LoadingLogic;
class NextOpponent;
class Ship;

class SceneBattle : public SceneBase, public BECameraRTSListner {
  public:
    enum eSkills : int {
        eS_NONE = -1,
        eS_LIGHTNING = 10,
        eS_FLARE = 11,
        eS_HEAL = 12,
        eS_NUMB = 13,
        eS_FIRE = 14,
        eS_FOG = 15,
        eS_SUMMON = 16,
    };

    static inline engine::Ref<SceneBattle> instance;

    // ---- set in the scene ----
    std::shared_ptr<engine::Template> prefUIRewardItem;
    engine::Ref<BEGround> ground;
    engine::Ref<engine::Text> textEnemyName;
    engine::Ref<engine::Text> textEnemyLevel;
    engine::Ref<engine::Text> textInfo;
    engine::Ref<engine::Text> textTime;
    engine::Ref<engine::Text> textEnergy;
    engine::Ref<engine::Text> textButtonRetreat;
    engine::Ref<engine::Text> txt_nextOppCost;
    engine::Ref<engine::Text> txt_cupText;
    engine::Ref<engine::GameObject> goReward;
    engine::Ref<engine::GameObject> goButtonRetreat;
    engine::Ref<engine::GameObject> goLootAvailable;
    engine::Ref<engine::GameObject> goLootGained;
    engine::Ref<engine::GameObject> go_TutorialPanel;
    engine::Ref<engine::GameObject> goEnemyDamagePanel;
    engine::Ref<engine::RectTransform> trRootEnergy;
    engine::Ref<engine::Transform> trUnitRoot;
    engine::Ref<engine::Transform> trRootRewardList;
    engine::Ref<engine::Transform> trRootButtonUnit;
    engine::Ref<engine::Transform> trRootButtonItem;
    engine::Ref<LoadingLogic> loadingLogic;
    engine::Ref<NextOpponent> nextOppPanel;
    engine::Ref<engine::Button> nextOpponentBtn;
    engine::Ref<KServerPanel> serverPanel;

    // ---- state ----
    // The server has started the attack; the end report has been taken.
    bool InGame = false;
    bool GameEnd = false;
    // Lobby and battle countdowns, seconds; replaced from the server's times before shown.
    float timeStart = 30.0F;
    float timeEnd = 240.0F;
    // The energy that pays for skills, as the server last reported it.
    int Energy = 30;
    // The buttons of the last army answer (battle_army.h).
    std::vector<BattleUnitRow> Units;
    std::vector<KAttackUnits::Skill> Items;
    int UnitSelected = -1;
    int ItemSelected = -1;
    eSkills es_currentSkill = eS_NONE;
    // 1 once Retreat has been pressed once in game.
    int ButtonRetreatState = 0;
    bool isStartAttackCalled = false;
    bool doWorkersRun = false;
    // The per-frame countdowns may run (the army has loaded).
    bool b_canUpdate = false;
    // A scene change has begun.
    bool b_switchingScenes = false;
    // The opening camera move is still due.
    bool b_canMoveCam = true;
    // Index of the next opponent building to add.
    int i_userMapBuildingCount = 0;
    // The next building may be added in the next fixed step.
    bool b_canLoadNextUserBuilding = false;
    // The army record held aside while the application is out of focus.
    std::shared_ptr<const KAttackUnits> l_tempUnits;
    // The start record the attack runs on (null before the start).
    std::shared_ptr<const KAttackStart> startAttack;
    engine::Ref<engine::GameObject> go_shipPlace;

    // ---- operations ----
    // Requests the start of the attack (the lobby countdown, a continue, each unit drop and
    // each skill use).
    void GameStart();
    // Takes the server's end report: once, and only in game.
    void GameEndProcess(const KEndAttackReport& rep);
    void AddAllEvents() override;
    void ContinueBattle();
    void BuildingDestroyed(const Building& script);
    // Continues or finishes putting the opponent's base on the grid.
    void Load(int idx, int buildingcount);
    using SceneBase::Load;
    void StopAllAttack();
    bool EnergyDelta(int value);
    void removeShadows();
    void removeShadowsOnUnits();
    void OnButtonRetreat();
    // The timed routines back to the town and to the next opponent (the argument is not read).
    engine::Routine ReturnTown();
    engine::Routine goNextOpponent(std::string scene);
    // Starts goNextOpponent once (the next-opponent panel's answer 0).
    void startNextOpponent();

    // The opponent whose base this battle loads (its own copy); null before the scene wakes.
    std::shared_ptr<const KOpponent> opponent() const { return opponent_; }
    // How many army answers the battle has laid out.
    int armyLoadCount() const { return armyLoadCount_; }
    const std::shared_ptr<BattleHandoff>& handoff() const { return handoff_; }

    // ---- engine callbacks ----
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

    // ---- camera listener (the deployment input, scene_battle_deploy.cpp) ----
    void OnTouchDown(const engine::Ray& ray) override;
    void OnTouchUp(const engine::Ray& ray) override;
    void OnTouch(const engine::Ray& ray) override;
    void OnDragStart(const engine::Ray&) override {}
    void OnDragEnd(const engine::Ray&) override {}
    void OnDrag(const engine::Ray&) override {}
    void OnLongPress(const engine::Ray& ray) override;
    void OnMouseWheel(float) override {}

    // ---- deployment ----
    // The unit and skill buttons, the selection, the landing places, the ships and their drops,
    // and the battle tutorial (scene_battle_deploy.cpp, scene_battle_tutorial.cpp).
    std::shared_ptr<engine::Template> prefUIBattleUnit;
    std::shared_ptr<engine::Template> prefUIBattleItem;
    std::shared_ptr<engine::Template> go_shipPrefab;
    // Both kinds in creation order; the unit buttons by their index (that of Units) and the
    // skill buttons by theirs (that of Items).
    std::vector<std::shared_ptr<BattleButton>> Buttons;
    std::vector<std::shared_ptr<KAttackUnit>> UnitButtons;
    std::vector<std::shared_ptr<KBattleItem>> ItemButtons;
    std::shared_ptr<BattleButton> BBSelected;
    // Where the last touch met the ground plane; the pointer of the last press.
    glm::vec3 vPosClicked{0.0F};
    glm::vec2 v3_touchpos{0.0F};
    bool b_isFirstTap = true;
    // A long press holds the camera: a tap sends no ship meanwhile.
    bool CommitEnabled = false;
    float CommitPeriod = 0.25F;
    float CommitAge = 0.0F;
    // The last started drop routine.
    engine::RoutineHandle addEnemyRoutine;

    void AddButtonUnit(int ID, int Count, int shipModel, const std::string& shipUniqueID);
    void AddButtonItem(const KAttackUnits::Skill& skill, bool UseCooltime);
    void OnButtonUnit(int id, bool canskipTutorialTest);
    void OnButtonItem(int id);
    void SelectNextUnit();
    bool isAvailableShip();
    void AddShip(const glm::vec3& pos, int selected, int model);
    void ShipArrived(Ship& s);
    void updateUnitDeadCount(const std::string& shipUniqueID);
    // The pointer of the last press is over a control (an interface object with a Button).
    bool isOverInterface() const;
    // The skill-button step of an attack-state reply (the next price, affordability).
    void applyButtonEnergy(int energy,
                           const std::shared_ptr<const KReportStateResponse::Skill>& skill);
    // BattleButton::Update of every button.
    void updateButtons(float deltaTime);
    // The battle tutorial's dispatch of one server step.
    void showTutorialStep(const TutorialObject& step);

  private:
    void subscribe(bool withShip, bool withTutorial);
    void takeOpponentMap();
    void loadNextBuilding();
    // KLoadArmy: false while there is no connection manager (tried again next step).
    bool KLoadArmy();
    void KLoadSkill(const BattleArmyLayout& layout);
    void PostStart(const KAttackUnits& army);
    void fillRewards();
    void applyAttackState(const KReportStateResponse& state);
    void applyStart(const std::shared_ptr<const KAttackStart>& start);
    void stepCountdowns(float dt);
    void runWorkers();
    void showEnergy();
    engine::Routine endDisplay(std::shared_ptr<const KEndAttackReport> rep);
    engine::Routine leaveFor(std::string scene);
    // Sends the request again after a reconnect unless the watchdog will (it repeats the last
    // request when it is unanswered and only reads).
    bool requestAgain(const std::string& rootKey) const;

    // ---- deployment ----
    // Forgets every button and the selection (a new army answer lays them out again).
    void clearDeployButtons();
    // Remembers the pointer of a press in this frame (for isOverInterface).
    void rememberTouch();
    void deselectUnit();
    void deselectSkill();
    void sendShip(const engine::Ray& ray);
    void useSkillAt(const engine::Ray& ray);
    // The tutorial's last tap: the arrow freed, Retreat and the next opponent usable again.
    void tutorialTapDone(bool hideOverlay);
    engine::Routine dropUnits(int button, glm::vec3 target);

    std::shared_ptr<BattleHandoff> handoff_ = std::make_shared<BattleHandoff>();
    // The frame-start system that takes the arrived answers (-1: none).
    int takeArrived_ = -1;
    engine::Connections events_;
    engine::Connection shipArrival_;
    std::shared_ptr<const KOpponent> opponent_;
    bool mapTaken_ = false;
    bool armyRequested_ = false;
    bool postStarted_ = false;
    bool quitSent_ = false;
    int armyLoadCount_ = 0;
    const void* resumeToken_ = nullptr;

    // ---- skills ----
  public:
    // The seven skill effect templates by template index (convertSkillIDToindex); set in the
    // scene.
    std::vector<std::shared_ptr<engine::Template>> l_skills;
    // The live flare (at most one after each use) and the numbs placed; created on first use.
    std::shared_ptr<std::vector<engine::Ref<SkillLogic>>> l_flares;
    std::shared_ptr<std::vector<engine::Ref<SkillLogic>>> l_numbs;
    // The dragon's 15 fireballs, made on the first fire use and reused for the whole battle.
    std::shared_ptr<std::vector<engine::Ref<engine::GameObject>>> l_fireSkill;
    // Set on the first fire use and never cleared: from then on the dragon no longer turns.
    bool b_isFireLogicActive = false;
    // The dragon's pending turn towards the last skill point.
    bool b_canRotateDragon = false;
    glm::vec3 v3_targetToRotateDragon{0.0F};
    // The running routine that will hide a flared building's selection ring.
    engine::RoutineHandle c_buildingSelection;
    // The player's dragon; its go_ProjectileRoot is where the fireballs start.
    engine::Ref<DragonBaseBattle> db_Dragon;

    // The effect template index of a skill id; -1 for any other value.
    static int convertSkillIDToindex(int skill);
    // Uses the selected skill at _pos: reports it, requests the start when the attack has not
    // started, and places the effect. _center is the centre object of the flared building or
    // the ground object hit, _area the building's flare area or none. After the battle's end
    // nothing happens.
    void doSkill(const glm::vec3& _pos, engine::GameObject* _center, engine::GameObject* _area);
    // The timed routines doSkill starts: the fireballs thrown one every 0.35 s, the mini dragons
    // dropped one every 0.1 s, and the deactivation of an object after a delay.
    engine::Routine FireBalls(glm::vec3 _pos);
    engine::Routine AddDragons(glm::vec3 _pos, int count);
    engine::Routine deactivateAfter(float time, engine::Ref<engine::GameObject> go);
    // One turning step of the dragon towards the point, by at most frame time x speed radians.
    void DragonLookAt(engine::Transform& tDragon, const glm::vec3& tTarget, float speed);
    // Selects a skill without a button.
    void UseSkill(eSkills skill);
    // A skill tap: the dragon turns towards the point (not once the fire skill has been used).
    void setDragonTurnTarget(const glm::vec3& pos);
    // Stops every damage source of the skills: the fireball and mini dragon routines, the balls
    // in flight, and the mini dragons (idle, no target, no shot). Called when the battle has
    // ended; calling it again does nothing more.
    void stopSkills();
    // The mini dragons summoned so far (entries of dead ones read empty).
    const std::vector<engine::Ref<BEUnit>>& miniDragons() const { return miniDragons_; }
    bool skillsStopped() const { return skillsStopped_; }

  private:
    // The skills' part of each frame: the dragon's turn, and the stop once the battle has ended.
    void updateSkills();
    void placeLightning(const glm::vec3& pos, const SkillValues& values);
    void placeFlare(const glm::vec3& pos, engine::GameObject* center, engine::GameObject* area,
                    const SkillValues& values);
    void placeHeal(const glm::vec3& pos, const SkillValues& values);
    void placeNumb(const glm::vec3& pos, const SkillValues& values);
    void placeFire(const glm::vec3& pos, const SkillValues& values);
    void placeFog(const glm::vec3& pos, const SkillValues& values);
    void placeSummon(const glm::vec3& pos, const SkillValues& values);
    engine::GameObject* createEffect(eSkills skill, const glm::vec3& pos);
    bool selectedSkillValues(SkillValues& out) const;

    std::vector<engine::Ref<BEUnit>> miniDragons_;
    engine::RoutineHandle fireRoutine_;
    engine::RoutineHandle dragonsRoutine_;
    bool skillsStopped_ = false;
};

// Builds the objects of the "Battle" scene: the canvas with the battle HUD, the watchdog, the
// message box, the cloud curtain and the next-opponent panel; the grid, the workers, the game
// clock and the controller.
void BuildBattleScene();
