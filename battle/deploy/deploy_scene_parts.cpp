/*
 * Builds in code the objects that deployment needs: two button templates, four landing strips and
 * the ground collider. The template functions registered here run later on a root object handed to
 * them, while the two Create functions build their objects at once and return the top one to the
 * caller.
 */
#include "battle/deploy/deploy_scene_parts.h"

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"

namespace {

// Distances are in world units except this one, which is the side of a square button in UI units.
constexpr float kButtonSize = 150.0F;
// The grid is 40 x 40 around the origin; the strips lie just beyond its edges.
constexpr float kPlaceOffset = 22.0F;
// With offset 22 and width 4 a strip covers 20 to 24 from the centre, so it starts at the edge of
// the grid. Its length of 44 reaches 22 to either side, past the grid's corners.
constexpr float kPlaceLength = 44.0F;
constexpr float kPlaceWidth = 4.0F;
constexpr float kPlaceHeight = 0.2F;

// BattleButton finds its parts by the names "Background", "Icon" and "Text", so these and their
// nesting must match its constructor.
void buttonTemplate(engine::GameObject& root, glm::vec2 anchor) {
    auto* rect = engine::GetRectTransform(&root);
    // Both anchors are the same point, which makes the size delta the real size.
    rect->setAnchors(anchor, anchor);
    rect->setSizeDelta(glm::vec2(kButtonSize));
    root.AddComponent<engine::Image>();
    engine::GameObject* background = engine::CreateUIObject("Background", root.transform());
    auto* backRect = engine::GetRectTransform(background);
    // Anchors at opposite corners with a zero size delta make the background fill the button.
    backRect->setAnchors(glm::vec2(0.0F), glm::vec2(1.0F));
    backRect->setSizeDelta(glm::vec2(0.0F));
    background->AddComponent<engine::Image>();
    background->AddComponent<engine::Button>();
    engine::CreateUIObject("Icon", background->transform())->AddComponent<engine::Image>();
    engine::CreateUIObject("Text", background->transform())->AddComponent<engine::Text>();
}

}  // namespace

void RegisterBattleButtonTemplates() {
    // Unit buttons from the lower left corner, skill buttons from the lower right one.
    engine::RegisterUITemplate(deploy_parts::kUnitButtonTemplate, [](engine::GameObject& root) {
        buttonTemplate(root, glm::vec2(0.0F, 0.0F));
    });
    engine::RegisterUITemplate(deploy_parts::kItemButtonTemplate, [](engine::GameObject& root) {
        buttonTemplate(root, glm::vec2(1.0F, 0.0F));
    });
}

engine::GameObject* CreateLandingPlaces() {
    engine::GameObject* places = engine::GameObject::Create("ShipPlace");
    const glm::vec3 at[deploy_parts::kLandingPlaceCount] = {
        {0.0F, 0.0F, -kPlaceOffset},
        {kPlaceOffset, 0.0F, 0.0F},
        {0.0F, 0.0F, kPlaceOffset},
        {-kPlaceOffset, 0.0F, 0.0F},
    };
    for (int i = 0; i < deploy_parts::kLandingPlaceCount; ++i) {
        engine::GameObject* place =
            engine::GameObject::Create("ShipPlace" + std::to_string(i + 1), places->transform());
        place->transform()->setLocalPosition(at[i]);
        // The order of the positions matters here: even indices lie at z -22 and 22 and run along
        // x, odd ones lie at x 22 and -22 and run along z.
        const bool alongX = i % 2 == 0;
        auto* collider = place->AddComponent<engine::BoundsCollider>();
        collider->setSize(alongX ? glm::vec3(kPlaceLength, kPlaceHeight, kPlaceWidth)
                                 : glm::vec3(kPlaceWidth, kPlaceHeight, kPlaceLength));
    }
    return places;
}

engine::GameObject* CreateBattleGroundPlane() {
    engine::GameObject* plane = engine::GameObject::Create("GroundPlane");
    plane->setTag("Ground");
    const int layer = engine::LayerMask::AddLayer("Ground");
    // A negative layer means none was given, and the plane then keeps the layer it was created
    // with.
    if (layer >= 0)
        plane->setLayer(layer);
    // The box is 1 high, so a centre at -0.5 puts its top at height 0.
    plane->transform()->setPosition(glm::vec3(0.0F, -0.5F, 0.0F));
    plane->AddComponent<engine::BoundsCollider>()->setSize(glm::vec3(200.0F, 1.0F, 200.0F));
    return plane;
}
