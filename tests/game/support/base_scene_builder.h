#pragma once
// The objects of a base scene that the game finds by name or path, built for the game's
// tests (the real scenes build their own):
//   "Canvas"                      the UI canvas; under it "PanelOverlay" with the HUD texts and
//                                 fills: "PanelOverlay/LabelExp/{Fill,Level}",
//                                 "PanelOverlay/LabelExp/NamePanel/Nickname",
//                                 "PanelOverlay/ResourcePanel/Label{Gold,Wood,Stone,Iron}/{Text,Fill}",
//                                 "PanelOverlay/ResourceGem/LabelGem/{Text,Fill}"
//   "CameraRoot"                  the camera rig at the origin; its child "Main Camera" (tagged
//                                 "MainCamera") looks down at the origin from above the -z side
//   "DragonTarget"                the dragon lair's target
//   "ShipPlace"                   the battle's landing places: children "ShipPlace1".. with
//                                 box colliders
//   "Dock"                        the dock places "s1".."s8" (the name holds the number)
// The screen is set to the given size, so world-to-screen points are fixed.
#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace gametest {

struct BaseSceneOptions {
    int screenWidth = 1280;
    int screenHeight = 720;
    int landingPlaces = 3;
    int dockPlaces = 8;
    // Where the camera sits relative to CameraRoot (it looks at the root).
    glm::vec3 cameraOffset{0.0F, 30.0F, -30.0F};
};

struct BaseScene {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* panelOverlay = nullptr;
    engine::GameObject* cameraRoot = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* dragonTarget = nullptr;
    engine::GameObject* shipPlace = nullptr;
    std::vector<engine::GameObject*> landingPlaces;
    engine::GameObject* dock = nullptr;
    std::vector<engine::GameObject*> dockPlaces;
};

// Builds the objects in the current engine's scene.
BaseScene BuildBaseScene(const BaseSceneOptions& options = {});

}  // namespace gametest
