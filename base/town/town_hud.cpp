/*
 * Builds the object tree of the town's HUD under the canvas it is given. Small helpers each add
 * one named child with its components, and CreateTownHud nests them into panels. The names form
 * the paths by which other code finds these objects, such as updateName with the nickname path, so
 * renaming or moving one means changing its path constant too. It binds no handlers and fills in
 * no values.
 */
#include "base/town/town_hud.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace {

using engine::GameObject;

GameObject* uiChild(GameObject* parent, const std::string& name) {
    return GameObject::CreateWith<engine::RectTransform>(name, parent->transform());
}

void text(GameObject* parent, const std::string& name) {
    uiChild(parent, name)->AddComponent<engine::Text>();
}

void image(GameObject* parent, const std::string& name) {
    uiChild(parent, name)->AddComponent<engine::Image>();
}

// The label itself carries no graphic; the number and the bar are its two children, "Text" and
// "Fill".
void counter(GameObject* parent, const std::string& name) {
    GameObject* label = uiChild(parent, name);
    text(label, "Text");
    image(label, "Fill");
}

void hudButton(GameObject* parent, const std::string& name) {
    GameObject* go = uiChild(parent, name);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>();
}

}  // namespace

void CreateTownHud(engine::Transform* canvas) {
    GameObject* overlay = uiChild(canvas->gameObject(), "PanelOverlay");
    GameObject* exp = uiChild(overlay, "LabelExp");
    image(exp, "Fill");
    text(exp, "Level");
    // The player's own name: shown as it stands, markup and all.
    uiChild(uiChild(exp, "NamePanel"), "Nickname")->AddComponent<engine::Text>()->supportRichText =
        false;
    GameObject* resources = uiChild(overlay, "ResourcePanel");
    for (const char* name : {"LabelGold", "LabelWood", "LabelStone", "LabelIron"})
        counter(resources, name);
    counter(uiChild(overlay, "ResourceGem"), "LabelGem");
    text(uiChild(overlay, "CupPanel"), "Text");
    for (const char* name : {"ButtonAttack", "ButtonStar", "ButtonShop", "ButtonShopBottom",
                             "ButtonCup", "ButtonOption"})
        hudButton(overlay, name);
    // Starts hidden; completeLoad shows it when the player needs the tutorial and hides it
    // otherwise.
    uiChild(canvas->gameObject(), "TutorialPanel")->SetActive(false);
}
