// The objects of the "ViewUser" scene. The controller is added to an inactive object, its
// references set, and then woken, so its start-up finds the whole HUD.
#include <string>

#include "base/camera/be_camera_rts.h"
#include "base/grid/be_ground.h"
#include "base/view/scene_view_user.h"
#include "base/worker/be_worker_manager.h"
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
#include "ui/dialog/ui_dialog_message.h"
#include "ui/overlay/overlay_templates.h"

namespace {

using engine::GameObject;

using engine::handles::label;
using engine::handles::uiObject;

}  // namespace

// The order of the steps matters. The loading templates are registered before the overlay is
// instantiated, and the HUD, the overlay and the world are in place before the controller is
// activated, because its Awake already uses some of them and sends the map request.
void BuildViewUserScene() {
    RegisterLoadingTemplates();
    GameObject::Create("BETime")->AddComponent<BETime>();

    // The controller relies on this name: Awake searches for "Canvas/KServerPanel", as serverPanel
    // is not set here, and the way back hands "Canvas" to the loading manager.
    GameObject* canvas = uiObject("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    engine::Transform* ui = canvas->transform();
    CreateInGameCanvas(ui);
    CreateServerPanel(ui);

    // The controller's object stays inactive until its references are set.
    GameObject* controller = GameObject::Create("SceneViewUser");
    controller->SetActive(false);
    auto* view = controller->AddComponent<SceneViewUser>();

    GameObject* hud = uiObject("PanelView", ui);
    engine::Transform* h = hud->transform();
    view->textEnemyName = label("EnemyName", h);
    view->textEnemyLevel = label("EnemyLevel", h);
    view->textEnemyCup = label("EnemyCup", h);
    GameObject* back = uiObject("ButtonBack", h);
    back->AddComponent<engine::Image>();
    auto* backButton = back->AddComponent<engine::Button>();
    label("Text", back->transform())->setText("Back");
    // Finds the view through its static instance, which OnDestroy resets, so a late click does
    // nothing.
    backButton->onClick.AddListener([] {
        if (SceneViewUser* v = SceneViewUser::instance.get())
            v->OnButtonBackToTown();
    });

    CreateMessageBox(ui);
    // If no overlay comes out of the template, loadingLogic stays null. The controller tests for
    // that before it drives the clouds, and LateUpdate then has nothing to wait for.
    if (GameObject* overlay = engine::Object::Instantiate(
            engine::Resources::LoadTemplate(kLoadingOverlayTemplatePath), ui))
        view->loadingLogic = overlay->GetComponent<LoadingLogic>();

    // The world.
    BEGround* ground = GameObject::Create("Ground")->AddComponent<BEGround>();
    ground->trDecoRoot = GameObject::Create("DecoRoot")->transform();
    view->ground = ground;
    GameObject* unitRoot = GameObject::Create("UnitRoot");
    auto* workers = GameObject::Create("WorkerManager")->AddComponent<BEWorkerManager>();
    workers->trUnitRoot = unitRoot->transform();
    GameObject* rig = GameObject::Create("CameraRoot");
    // As a child of the rig the camera moves along with it, while its own local position stays an
    // offset of 30 up and 30 back.
    GameObject* eye = GameObject::Create("Main Camera", rig->transform());
    eye->setTag("MainCamera");
    eye->transform()->setLocalPosition(glm::vec3(0.0F, 30.0F, -30.0F));
    eye->AddComponent<engine::Camera>();
    rig->AddComponent<BECameraRTS>();

    controller->SetActive(true);
}
