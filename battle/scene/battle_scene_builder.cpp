// The objects of the "Battle" scene. The controller is added to an inactive object, its
// references set, and then woken, so its start-up finds the whole HUD.
#include <string>

#include "base/camera/be_camera_rts.h"
#include "base/dock/k_dock.h"
#include "base/grid/be_ground.h"
#include "base/tutorial/tutorial_overlay.h"
#include "base/worker/be_worker_manager.h"
#include "battle/deploy/deploy_scene_parts.h"
#include "battle/result/battle_result_builder.h"
#include "battle/result/enemy_damage_panel.h"
#include "battle/scene/next_opponent.h"
#include "battle/scene/scene_battle.h"
#include "battle/skill/skill_scene.h"
#include "battle/unit/be_unit_manager.h"
#include "client/scene/loading_logic.h"
#include "client/scene/loading_templates.h"
#include "client/services/be_time.h"
#include "client/watchdog/kserver_panel.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"
#include "ui/dialog/ui_dialog_message.h"
#include "ui/overlay/overlay_templates.h"

namespace {

using engine::GameObject;

constexpr float kCameraDistance = 30.0F;
// Used twice, to register the template and to load it for the scene, so both calls must use this
// one constant.
constexpr const char* kRewardItemTemplate = "Prefabs/UI/Battle/RewardItem";

using engine::handles::label;
using engine::handles::uiObject;

// A button object with its label child "Text".
engine::Button* button(const std::string& name, engine::Transform* parent,
                       engine::Text** text = nullptr) {
    // The label is made whether or not the caller asks for it; text only hands back a pointer so
    // that the caller can set or keep the caption.
    GameObject* go = uiObject(name, parent);
    go->AddComponent<engine::Image>();
    auto* b = go->AddComponent<engine::Button>();
    engine::Text* t = label("Text", go->transform());
    if (text)
        *text = t;
    return b;
}

// Has to run before the LoadTemplate calls in BuildBattleScene, which look templates up by the
// names registered here.
void registerBattleTemplates() {
    RegisterLoadingTemplates();
    RegisterBattleButtonTemplates();
    // SceneBattle::fillRewards finds these two children by the names "Icon" and "Text". It skips a
    // child it cannot find, so a renamed one would leave reward entries without picture or number
    // and raise no error.
    engine::RegisterUITemplate(kRewardItemTemplate, [](GameObject& root) {
        uiObject("Icon", root.transform())->AddComponent<engine::Image>();
        label("Text", root.transform());
    });
}

}  // namespace

void BuildBattleScene() {
    registerBattleTemplates();
    // The game clock first: its frame time is set before the countdowns read it.
    GameObject::Create("BETime")->AddComponent<BETime>();

    // The name matters: SceneBattle::Awake searches for "Canvas/KServerPanel" when its serverPanel
    // reference is unset, and this builder does not set it.
    GameObject* canvas = uiObject("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    engine::Transform* ui = canvas->transform();
    CreateInGameCanvas(ui);
    CreateServerPanel(ui);

    // The controller's object stays inactive until its references are set.
    GameObject* controller = GameObject::Create("SceneBattle");
    // All the battle-> assignments belong between this line and the SetActive(true) at the end.
    controller->SetActive(false);
    auto* battle = controller->AddComponent<SceneBattle>();

    GameObject* hud = uiObject("PanelBattle", ui);
    engine::Transform* h = hud->transform();
    battle->textEnemyName = label("EnemyName", h);
    battle->textEnemyLevel = label("EnemyLevel", h);
    battle->textInfo = label("Info", h);
    // The lobby wording. SceneBattle::applyStart replaces it with "Battle ends in:" once the
    // server accepts the start.
    battle->textInfo->setText("Battle starts in:");
    battle->textTime = label("Time", h);
    GameObject* energy = uiObject("Energy", h);
    // The cast is unchecked and relies on uiObject giving its objects a RectTransform. PostStart
    // moves this root when the army brings more than four skills.
    battle->trRootEnergy = static_cast<engine::RectTransform*>(energy->transform());
    battle->textEnergy = label("Text", energy->transform());
    engine::Text* retreatText = nullptr;
    engine::Button* retreat = button("ButtonRetreat", h, &retreatText);
    retreatText->setText("Retreat");
    battle->goButtonRetreat = retreat->gameObject();
    battle->textButtonRetreat = retreatText;
    // The scene is looked up at the click, not captured, because SceneBattle::OnDestroy resets
    // instance; a click after that does nothing instead of using a dead pointer.
    retreat->onClick.AddListener([] {
        if (SceneBattle* b = SceneBattle::instance.get())
            b->OnButtonRetreat();
    });
    GameObject* reward = uiObject("Reward", h);
    battle->goReward = reward;
    // fillRewards destroys every child of this list before it fills it, so nothing permanent may
    // be placed under it.
    battle->trRootRewardList = uiObject("List", reward->transform())->transform();
    battle->prefUIRewardItem = engine::Resources::LoadTemplate(kRewardItemTemplate);
    battle->goLootAvailable = uiObject("LootAvailable", h);
    battle->goLootGained = uiObject("LootGained", h);
    GameObject* tutorial = uiObject("TutorialPanel", h);
    // Stays hidden until PostStart shows it, which happens only when the player still needs the
    // tutorial.
    tutorial->SetActive(false);
    battle->go_TutorialPanel = tutorial;
    // Awake hides this panel and applyStart shows it, so it is visible only from the start of the
    // attack.
    battle->goEnemyDamagePanel = CreateEnemyDamagePanel(h)->gameObject();
    // Both button roots are emptied whenever an army answer is loaded, so only the generated unit
    // and skill buttons may live under them.
    battle->trRootButtonUnit = uiObject("ButtonUnits", h)->transform();
    battle->trRootButtonItem = uiObject("ButtonItems", h)->transform();
    battle->prefUIBattleUnit = engine::Resources::LoadTemplate(deploy_parts::kUnitButtonTemplate);
    battle->prefUIBattleItem = engine::Resources::LoadTemplate(deploy_parts::kItemButtonTemplate);
    battle->go_shipPrefab = engine::Resources::LoadTemplate(deploy_parts::kShipTemplate);
    GameObject* cups = uiObject("CupPanel", h);
    battle->txt_cupText = label("Text", cups->transform());

    GameObject* nextPanel = uiObject("NextOpponentPanel", h);
    battle->nextOppPanel = nextPanel->AddComponent<NextOpponent>();
    engine::Text* costText = nullptr;
    engine::Button* next = button("ButtonNext", nextPanel->transform(), &costText);
    battle->nextOpponentBtn = next;
    battle->txt_nextOppCost = costText;
    // Scene and panel are each checked at the click, since either may be gone by then.
    next->onClick.AddListener([] {
        if (SceneBattle* b = SceneBattle::instance.get())
            if (NextOpponent* panel = b->nextOppPanel.get())
                panel->OnNextOpponent();
    });

    CreateBattleResultDialog(ui);
    CreateMessageBox(ui);
    // The battle tutorial's overlay (steps 25 to 29), over the HUD and the dialogs.
    CreateTutorialOverlay(ui);
    // If no overlay can be made, loadingLogic stays unset; SceneBattle tests the reference before
    // it calls the overlay.
    if (GameObject* overlay = engine::Object::Instantiate(
            engine::Resources::LoadTemplate(kLoadingOverlayTemplatePath), ui))
        battle->loadingLogic = overlay->GetComponent<LoadingLogic>();

    // The world.
    BEGround* ground = GameObject::Create("Ground")->AddComponent<BEGround>();
    ground->trDecoRoot = GameObject::Create("DecoRoot")->transform();
    battle->ground = ground;
    // One root is shared by the scene, the worker manager and the unit manager, so workers and
    // units are handed the same parent.
    GameObject* unitRoot = GameObject::Create("UnitRoot");
    battle->trUnitRoot = unitRoot->transform();
    auto* workers = GameObject::Create("WorkerManager")->AddComponent<BEWorkerManager>();
    workers->trUnitRoot = unitRoot->transform();
    auto* units = GameObject::Create("UnitManager")->AddComponent<BEUnitManager>();
    units->trUnitRoot = unitRoot->transform();
    CreateLandingPlaces();
    CreateBattleGroundPlane();
    // The airships' places.
    CreateDock();
    // The rig looks down on the field at 45 degrees and the eye sits behind it at the zoom
    // distance (the rig keeps the eye at local z = -zoom), so taps meet the ground.
    GameObject* rig = GameObject::Create("CameraRoot");
    rig->transform()->setLocalEulerAngles(glm::vec3(45.0F, 0.0F, 0.0F));
    GameObject* eye = GameObject::Create("Main Camera", rig->transform());
    eye->setTag("MainCamera");
    // With the 45 degree tilt, a local z of -30 puts the eye about 21.2 above and 21.2 behind the
    // rig. This is only the starting place: PostStart later sets the zoom to 70.
    eye->transform()->setLocalPosition(glm::vec3(0.0F, 0.0F, -kCameraDistance));
    eye->AddComponent<engine::Camera>();
    rig->AddComponent<BECameraRTS>();
    // Runs while the controller is still inactive, so whatever it sets on the scene is in place
    // before Awake.
    BuildBattleSkills(*battle);

    // Awake uses loadingLogic to close the clouds and nextOppPanel to show the panel; a reference
    // assigned after this line would come too late for that.
    controller->SetActive(true);
}
