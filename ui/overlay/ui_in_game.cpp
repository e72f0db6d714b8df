/*
 * Keeps the list of overlays pinned to world objects and turns it, once in each LateUpdate, into
 * screen positions and a drawing order. The steps of a pass depend on their order: entries with a
 * missing end are dropped, the camera and the root are compared with those of the last pass, each
 * entry is placed, and the list is sorted and copied to the sibling order. Placing relies on the
 * dropping before it, and the sort relies on the depths that placing leaves in the entries.
 */
#include "ui/overlay/ui_in_game.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/services/be_object_pool.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"

void UIInGame::Awake() {
    // A second manager leaves the first one registered. It has no camera from here, but
    // SortInGameUI takes one when it is missing.
    if (instance && instance.get() != this)
        return;
    instance = this;
    v_WorldPos = glm::vec3(0.0f);
    v_ScreenPos = glm::vec3(0.0f);
    v_y = glm::vec3(0.0f, 1.0f, 0.0f);
    takeCamera();
}

void UIInGame::OnDestroy() {
    if (instance.get() == this)
        instance = nullptr;
}

void UIInGame::takeCamera() {
    main_camera = engine::Camera::main();
    camera_transform = main_camera ? main_camera->transform() : nullptr;
}

engine::GameObject* UIInGame::AddInGameUI(const std::shared_ptr<engine::Template>& prefab,
                                          engine::Transform* trObject, const glm::vec3& vOffset) {
    if (!prefab || !trObject)
        return nullptr;
    InGameUI entry;
    entry.trObject = trObject;
    entry.vOffset = vOffset;
    engine::GameObject* ui =
        BEObjectPool::Spawn(prefab, InGameUIRoot.get(), glm::vec3(1000.0f, 1000.0f, 1000.0f),
                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!ui)
        return nullptr;
    entry.trUI = ui->transform();
    entry.depth = 0.0f;
    // The entry joins the list only after the spawn has succeeded, so a failed spawn leaves
    // nothing behind to place.
    InGameUIs.push_back(entry);
    ui->transform()->setLocalScale(glm::vec3(1.0f));
    return ui;
}

void UIInGame::RemoveInGameUI(engine::Transform* trUI) {
    if (!trUI)
        return;
    const auto it = std::find_if(InGameUIs.begin(), InGameUIs.end(),
                                 [&](const InGameUI& e) { return e.trUI.get() == trUI; });
    if (it == InGameUIs.end())
        return;
    // The object is fetched and the entry erased before the overlay goes back, so the list no
    // longer refers to an overlay that the pool may hand out again.
    engine::GameObject* ui = trUI->gameObject();
    InGameUIs.erase(it);
    BEObjectPool::Unspawn(ui);
}

namespace {

// Bit-for-bit equality: equal bits give equal results of the same arithmetic (NaN included).
template <class T>
bool sameBits(const T& a, const T& b) {
    // Stricter than == for zeros: 0.0 and -0.0 count as different, which costs only a fresh
    // calculation. A NaN with the same bits counts as equal, where == would report a change in
    // every frame.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Compared field by field, because padding bytes inside the struct could differ between equal
// projections.
bool sameProjection(const engine::CameraProjection& a, const engine::CameraProjection& b) {
    return sameBits(a.position, b.position) && sameBits(a.rotation, b.rotation) &&
           a.orthographic == b.orthographic && sameBits(a.orthographicSize, b.orthographicSize) &&
           sameBits(a.fieldOfView, b.fieldOfView) && sameBits(a.nearClipPlane, b.nearClipPlane) &&
           sameBits(a.farClipPlane, b.farClipPlane) && sameBits(a.pixelWidth, b.pixelWidth) &&
           sameBits(a.pixelHeight, b.pixelHeight);
}

}  // namespace

void UIInGame::dropGone() {
    // Overlays of objects that are gone go back to the pool; an overlay destroyed by someone
    // else is only forgotten.
    std::size_t kept = 0;
    // Closes the gaps in place: kept is the next free slot and never passes i. With A, B and C
    // where B is gone, A stays at 0, C moves from 2 to 1, and the erase below cuts the list to
    // two.
    for (std::size_t i = 0; i < InGameUIs.size(); ++i) {
        InGameUI& entry = InGameUIs[i];
        engine::Transform* ui = entry.trUI.get();
        if (!ui)
            continue;
        if (!entry.trObject) {
            BEObjectPool::Unspawn(ui->gameObject());
            continue;
        }
        if (kept != i)
            InGameUIs[kept] = std::move(entry);
        ++kept;
    }
    InGameUIs.erase(InGameUIs.begin() + static_cast<std::ptrdiff_t>(kept), InGameUIs.end());
}

bool UIInGame::sameCamera(const engine::CameraProjection& projection,
                          const glm::vec3& cameraPosition) {
    // On the first pass cameraKept_ is false, so nothing counts as unchanged. The new values are
    // stored whatever the result, so each pass is compared with the one just before it.
    const bool same = cameraKept_ && sameProjection(projection, keptProjection_) &&
                      sameBits(cameraPosition, keptCameraPosition_);
    cameraKept_ = true;
    keptProjection_ = projection;
    keptCameraPosition_ = cameraPosition;
    return same;
}

bool UIInGame::sameRoot() {
    engine::Transform* root = InGameUIRoot.get();
    if (!root) {
        // Forgetting the root makes the next one count as changed, even if it is the same root
        // with the same matrix.
        keptRoot_ = nullptr;
        return false;
    }
    const glm::mat4 inverse = root->worldToLocalMatrix();
    const bool same = keptRoot_.get() == root && sameBits(inverse, keptRootInverse_);
    if (keptRoot_.get() != root)
        keptRoot_ = root;
    keptRootInverse_ = inverse;
    return same;
}

void UIInGame::place(InGameUI& entry, const engine::CameraProjection& projection,
                     const glm::vec3& cameraPosition, bool keptCamera, bool keptRoot) {
    // Both references are used unchecked here, which holds because dropGone has just removed the
    // entries that lack either one.
    engine::Transform* ui = entry.trUI.operator->();
    v_WorldPos = entry.trObject->position() + entry.vOffset;
    // The parent is tested first, since a missing parent and a missing root would otherwise
    // compare as equal.
    const bool underRoot = ui->parent() && ui->parent() == InGameUIRoot.get();
    // With a still camera, an object that moves has only its own overlay projected again. A new
    // entry has placed at false and so takes the full calculation.
    if (entry.placed && keptCamera && sameBits(entry.placedFrom, v_WorldPos)) {
        v_ScreenPos = entry.placedAt;  // and its depth stands
        // Under the same root matrix, the same screen point gives the same local position.
        if (underRoot && keptRoot && entry.placedUnderRoot &&
            sameBits(ui->localPosition(), entry.placedLocal))
            return;
    } else {
        v_ScreenPos = projection.WorldToScreenPoint(v_WorldPos);
        v_ScreenPos.z = 0.0f;
        // Negated so that rising order runs from far to near: distances 20 and 5 give -20 and -5,
        // and the farther overlay gets the lower sibling index and is drawn first, beneath the
        // nearer.
        entry.depth = -glm::distance(v_WorldPos, cameraPosition);
        entry.placedFrom = v_WorldPos;
        entry.placedAt = v_ScreenPos;
    }
    ui->setPosition(v_ScreenPos);
    entry.placed = true;
    entry.placedUnderRoot = underRoot;
    // Read back after the move, because the local position follows from the parent's matrix; a
    // later difference shows that the overlay was moved from elsewhere.
    entry.placedLocal = ui->localPosition();
}

void UIInGame::sortByDepth() {
    // True when a lies farther from the camera than b, as with depths -20 and -5.
    auto nearer = [](const InGameUI& a, const InGameUI& b) { return a.depth < b.depth; };
    // Depths that do not order (NaN) leave the order to the library's stable sort alone.
    const bool unordered = std::any_of(InGameUIs.begin(), InGameUIs.end(),
                                       [](const InGameUI& e) { return std::isnan(e.depth); });
    if (unordered) {
        std::stable_sort(InGameUIs.begin(), InGameUIs.end(), nearer);
        return;
    }
    // Mostly in order from the last frame: insertion moves only what passed a neighbour, and
    // never moves one past an equal one, so the result is the stable sort's. When too much has
    // changed (the camera turned), the stable sort finishes from where it stands, with the
    // same result.
    const std::size_t n = InGameUIs.size();
    // The budget limits the total number of shifts over the whole loop. For 10 entries it is 144,
    // more than the 45 that a full reversal needs; for 100 it is 864 against 4950, so a large
    // upheaval goes to the stable sort.
    std::size_t budget = 8 * n + 64;
    for (std::size_t i = 1; i < n; ++i) {
        if (!nearer(InGameUIs[i], InGameUIs[i - 1]))
            continue;
        InGameUI moving = std::move(InGameUIs[i]);
        std::size_t j = i;
        do {
            InGameUIs[j] = std::move(InGameUIs[j - 1]);
            --j;
        } while (j > 0 && nearer(moving, InGameUIs[j - 1]));
        InGameUIs[j] = std::move(moving);
        const std::size_t moved = i - j;
        // The moving entry is already back in the list, so the sort sees every entry. Leaving here
        // at equality also keeps the subtraction below from wrapping under zero.
        if (moved >= budget) {
            std::stable_sort(InGameUIs.begin(), InGameUIs.end(), nearer);
            return;
        }
        budget -= moved;
    }
}

void UIInGame::SortInGameUI() {
    if (!main_camera || !camera_transform)
        takeCamera();
    engine::Camera* camera = main_camera.get();
    engine::Transform* cameraTr = camera_transform.get();

    dropGone();
    // Comes after dropGone, so overlays of vanished objects return to the pool even while there is
    // no camera.
    if (!camera || !cameraTr)
        return;

    const engine::CameraProjection projection = camera->projection();
    const glm::vec3 cameraPosition = cameraTr->position();
    // Both comparisons run once, before the loop, because they overwrite what they compare with;
    // asked again for each entry, they would report no change from the second one on.
    const bool keptCamera = sameCamera(projection, cameraPosition);
    const bool keptRoot = sameRoot();
    for (InGameUI& entry : InGameUIs)
        place(entry, projection, cameraPosition, keptCamera, keptRoot);

    sortByDepth();
    // Going up from 0 keeps the finished part intact: under one parent, moving an overlay to i
    // shifts only siblings from i onwards.
    for (std::size_t i = 0; i < InGameUIs.size(); ++i) {
        engine::Transform* ui = InGameUIs[i].trUI.operator->();
        const engine::Transform* parent = ui->parent();
        if (parent && parent->GetChild(static_cast<int>(i)) == ui)
            continue;  // already in its place
        ui->SetSiblingIndex(static_cast<int>(i));
    }
}

void UIInGame::LateUpdate() {
    SortInGameUI();
}
