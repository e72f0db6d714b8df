/*
 * Builds a small stand-alone scene of canvas, camera, landing places and dock, and returns
 * pointers to its main objects. Small helpers create the UI children, each with a RectTransform,
 * and the overlay is put together from them. Names and nesting are what matter here, since the
 * game finds these objects by name or path. The scene owns the objects; the returned struct merely
 * points at them.
 */
#include "tests/game/support/base_scene_builder.h"

#include <string>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace gametest {

namespace {

using engine::GameObject;

// Creates the object with its RectTransform from the start, so UI children do not begin with a
// plain transform.
GameObject* uiChild(GameObject* parent, const std::string& name) {
    return GameObject::CreateWith<engine::RectTransform>(name, parent->transform());
}

GameObject* text(GameObject* parent, const std::string& name) {
    GameObject* go = uiChild(parent, name);
    go->AddComponent<engine::Text>();
    return go;
}

GameObject* fill(GameObject* parent, const std::string& name) {
    GameObject* go = uiChild(parent, name);
    go->AddComponent<engine::Image>();
    return go;
}

// A label with its "Text" and "Fill".
void counter(GameObject* parent, const std::string& name) {
    GameObject* label = uiChild(parent, name);
    text(label, "Text");
    fill(label, "Fill");
}

GameObject* buildOverlay(GameObject* canvas) {
    GameObject* overlay = uiChild(canvas, "PanelOverlay");
    GameObject* exp = uiChild(overlay, "LabelExp");
    fill(exp, "Fill");
    text(exp, "Level");
    text(uiChild(exp, "NamePanel"), "Nickname");
    GameObject* resources = uiChild(overlay, "ResourcePanel");
    // Each of these names becomes part of a lookup path, such as ResourcePanel/LabelGold/Text.
    for (const char* name : {"LabelGold", "LabelWood", "LabelStone", "LabelIron"})
        counter(resources, name);
    counter(uiChild(overlay, "ResourceGem"), "LabelGem");
    return overlay;
}

}  // namespace

BaseScene BuildBaseScene(const BaseSceneOptions& options) {
    // Set before the canvas and the camera exist, so both are created at the requested size.
    engine::Screen::setSize(options.screenWidth, options.screenHeight);
    BaseScene scene;

    scene.canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
    scene.canvas->AddComponent<engine::Canvas>();
    scene.panelOverlay = buildOverlay(scene.canvas);

    scene.cameraRoot = GameObject::Create("CameraRoot");
    GameObject* eye = GameObject::Create("Main Camera", scene.cameraRoot->transform());
    eye->setTag("MainCamera");
    eye->transform()->setLocalPosition(options.cameraOffset);
    // Has to follow the placing of the camera, because the direction is worked out from its
    // current position. With the default offset of 30 up and 30 back it looks down at 45 degrees.
    eye->transform()->LookAt(scene.cameraRoot->transform()->position());
    scene.camera = eye->AddComponent<engine::Camera>();

    scene.dragonTarget = GameObject::Create("DragonTarget");

    scene.shipPlace = GameObject::Create("ShipPlace");
    for (int i = 1; i <= options.landingPlaces; ++i) {
        GameObject* place =
            GameObject::Create("ShipPlace" + std::to_string(i), scene.shipPlace->transform());
        // The places stand 10 apart along x: for i = 1, 2, 3 they are at -10, 0 and 10.
        place->transform()->setLocalPosition(
            {-20.0F + 10.0F * static_cast<float>(i), 0.0F, -24.0F});
        place->AddComponent<engine::BoxCollider>()->setSize({8.0F, 0.5F, 4.0F});
        scene.landingPlaces.push_back(place);
    }

    scene.dock = GameObject::Create("Dock");
    for (int i = 1; i <= options.dockPlaces; ++i) {
        GameObject* place = GameObject::Create("s" + std::to_string(i), scene.dock->transform());
        // The places run along z in steps of 4, so the default eight go from 4 to 32.
        place->transform()->setLocalPosition({-30.0F, 0.0F, 4.0F * static_cast<float>(i)});
        scene.dockPlaces.push_back(place);
    }
    return scene;
}

}  // namespace gametest
