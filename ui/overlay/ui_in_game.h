#pragma once
// UIInGame: the one manager of the flat overlays that follow objects of the 3D world in a
// scene (health bars, building badges, harvest labels), reached through `instance`. Others ask
// it for an overlay for a world object (AddInGameUI); it takes the overlay from the object
// pool, and late in every frame (SortInGameUI) puts every overlay at the screen point of its
// object and orders them so that nearer overlays are drawn over farther ones. An overlay whose
// object is gone goes back to the pool in that frame. Main thread.
//
// Decision (the placement offset): every overlay is placed by the offset it was added with
// (InGameUI::vOffset), not by the one fixed offset `v_y` (0, 1, 0). So callers decide where
// their overlay sits: (0, 1.5, 0) for health bars, harvest labels and badges, and
// (-1.5, 1.5, -1.5) for the town hall's badge, which therefore does sit off its corner.
// `v_y` is kept as the scene's default for callers that have no offset of their own.
//
// Placement is kept: an overlay is worked out again only when its world point (object position
// plus offset), the camera (position, rotation, lens, screen size), the root's world matrix or
// the overlay's own local position differ from its last placement, bit for bit; otherwise the
// last screen point and depth stand, which are what working them out again would give. The
// order is re-sorted (stable, by depth) only where a depth has passed its neighbour's, and an
// overlay is moved among its siblings only when it is not at its place already.
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/camera/projection.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// One live overlay: the world object it follows and the overlay itself.
struct InGameUI {
    engine::Ref<engine::Transform> trObject;
    glm::vec3 vOffset{0.0f};
    engine::Ref<engine::Transform> trUI;
    // Minus the distance from the camera to the overlay's world point; 0 when added.
    float depth = 0.0f;
    // The last placement: from which world point, to which screen point and local position,
    // and whether it was under the manager's root (none yet when added); `depth` is its depth.
    bool placed = false;
    bool placedUnderRoot = false;
    glm::vec3 placedFrom{0.0f};
    glm::vec3 placedAt{0.0f};
    glm::vec3 placedLocal{0.0f};
};

class UIInGame : public engine::Component {
  public:
    // The first manager of a scene while it lives.
    static inline engine::Ref<UIInGame> instance;

    // Under it all overlays live (set in the scene).
    engine::Ref<engine::Transform> InGameUIRoot;
    std::vector<InGameUI> InGameUIs;
    engine::Ref<engine::Camera> main_camera;
    engine::Ref<engine::Transform> camera_transform;
    glm::vec3 v_WorldPos{0.0f};
    glm::vec3 v_ScreenPos{0.0f};
    glm::vec3 v_y{0.0f, 1.0f, 0.0f};

    // An overlay from the template, following trObject at vOffset; it starts off screen at
    // (1000, 1000, 1000) until the first placement. Null without a template or an object.
    engine::GameObject* AddInGameUI(const std::shared_ptr<engine::Template>& prefab,
                                    engine::Transform* trObject, const glm::vec3& vOffset);
    // Returns the overlay to the pool and forgets it; one that is not in the list is ignored.
    void RemoveInGameUI(engine::Transform* trUI);
    // Places and orders all overlays (late in every frame).
    void SortInGameUI();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void takeCamera();
    // Drops the overlays whose object or overlay is gone, keeping the order of the rest.
    void dropGone();
    // Whether the camera and the root are as at the last placement (and keeps them for the next).
    bool sameCamera(const engine::CameraProjection& projection, const glm::vec3& cameraPosition);
    bool sameRoot();
    void place(InGameUI& entry, const engine::CameraProjection& projection,
               const glm::vec3& cameraPosition, bool keptCamera, bool keptRoot);
    void sortByDepth();

    // What the last placement was made with.
    bool cameraKept_ = false;
    engine::CameraProjection keptProjection_;
    glm::vec3 keptCameraPosition_{0.0f};
    engine::Ref<engine::Transform> keptRoot_;
    glm::mat4 keptRootInverse_{1.0f};
};
