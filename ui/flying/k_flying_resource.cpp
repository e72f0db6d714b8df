/*
 * Flies one icon along a curve given by its current place, a random point beside the middle of the
 * way, and the counter. A Set call chooses sprite and label once; each StartAnim then fixes the
 * curve and switches the icon on. Update moves it until it is close to the target and switches it
 * off, which frees it for its pool.
 */
#include "ui/flying/k_flying_resource.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/services/be_util.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "ui/counters/k_resources.h"

namespace {

constexpr float kLandedDistance = 5.0f;

// The clamp matters on the last step, where count can pass 1, for example 0.99 plus 0.03.
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

// A harvest label "Gold" gives "PanelOverlay/ResourcePanel/LabelGold/Icon". Without such an object
// the target is the origin.
glm::vec3 KFlyingResource::TargetOf(const std::string& labelType, bool isQuest) {
    const std::string path = std::string(isQuest ? "PanelOverlay/ResourceGem/Label"
                                                 : "PanelOverlay/ResourcePanel/Label") +
                             labelType + "/Icon";
    if (engine::GameObject* icon = BEUtil::GetObject(path))
        return icon->transform()->position();
    return glm::vec3(0.0f);
}

void KFlyingResource::Awake() {
    tr = transform();
    if (!tr_img)
        if (engine::Image* image = img.get())
            tr_img = image->transform();
}

void KFlyingResource::OnEnable() {
    b_canFly = true;
}

void KFlyingResource::takeResource(int type, bool isQuest) {
    // A type outside the list leaves the sprite as it was, but label and target are still taken.
    if (type >= 1 && static_cast<std::size_t>(type) <= l_imgs.size())
        if (engine::Image* image = img.get())
            image->sprite = l_imgs[static_cast<std::size_t>(type - 1)];
    s_LabelType = KResources::getResrourceNameByType(type);
    v3_targetPos = TargetOf(s_LabelType, isQuest);
}

void KFlyingResource::SetFlyingResource(int ID) {
    takeResource(static_cast<int>(KResources::getResourceByBuildingID(ID)), false);
}

void KFlyingResource::SetFlyingResourceWithType(int type) {
    takeResource(type, true);
}

void KFlyingResource::StartAnim(const glm::vec3& position, bool isQuest) {
    transform()->setPosition(position);
    // Looked up again for each flight, so a counter that has moved since the pool was made is
    // still hit.
    v3_targetPos = TargetOf(s_LabelType, isQuest);
    const glm::vec3 side = engine::Random::Range(0, 2) == 0 ? glm::vec3(-1.0f, 0.0f, 0.0f)
                                                            : glm::vec3(1.0f, 0.0f, 0.0f);
    const float a = engine::Random::Range(0.5f, 2.0f);
    const int b = engine::Random::Range(50, 100);
    // The sideways shift is between 25 and 200 units. From (0, 0) to (400, 200) with a = 1, b = 60
    // and the left side, the point is (140, 100).
    v3_controlPoint =
        position + (v3_targetPos - position) / 2.0f + side * a * static_cast<float>(b);
    // A reused icon still holds the count of its last flight.
    count = 0.0f;
    gameObject()->SetActive(true);
    b_canFly = true;
}

void KFlyingResource::Update() {
    if (!b_canFly)
        return;
    engine::Transform* self = transform();
    if (count < 1.0f) {
        count += engine::Time::deltaTime();
        // Starts from the current position, not the launch point, so the steps build on each other
        // and the path depends on frame times. Once count reaches 1, the result is the target
        // itself, so the icon lands after about a second at the latest.
        const glm::vec3 p = lerp(self->position(), v3_controlPoint, count);
        const glm::vec3 q = lerp(v3_controlPoint, v3_targetPos, count);
        self->setPosition(lerp(p, q, count));
    }
    if (glm::distance(self->position(), v3_targetPos) < kLandedDistance) {
        b_canFly = false;
        gameObject()->SetActive(false);
        return;
    }
    if (engine::Transform* image = tr_img.get()) {
        const float degrees = static_cast<float>(engine::Random::Range(1, 20));
        image->setLocalRotation(image->localRotation() *
                                glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
    }
}
