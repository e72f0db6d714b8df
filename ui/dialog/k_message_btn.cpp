/*
 * Switches the action button between its gem, gold and plain faces and writes the text on the
 * chosen one. The gem and gold groups keep their text in a named descendant, which childText looks
 * up on each call, while the plain face is btn_text itself. Each branch sets all three faces, so
 * the result does not depend on the behaviour shown before.
 */
#include "ui/dialog/k_message_btn.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

using engine::handles::show;

// The first descendant with the name that carries a text.
engine::Text* childText(const engine::Ref<engine::GameObject>& group, const char* name) {
    engine::GameObject* g = group.get();
    if (!g)
        return nullptr;
    // An object can have the name without carrying a text, so the search goes on past it to the
    // next match.
    for (engine::Transform* t : g->transform()->FindAllDeep(name))
        if (auto* text = t->gameObject()->GetComponent<engine::Text>())
            return text;
    return nullptr;
}

}  // namespace

void KMessageBtn::updateButtonText(const std::string& text, int behave) {
    using B = UIDialogMessage::eButtonBehaviour;
    engine::Text* plain = btn_text.get();
    switch (behave) {
        case B::eBB_BUYWITHGEM:
        case B::eBB_ATTACK_WITHGEM:
            show(go_WithGem, true);
            show(go_WithGold, false);
            if (plain)
                plain->gameObject()->SetActive(false);
            if (engine::Text* t = childText(go_WithGem, "GemText"))
                t->setText(text);
            return;
        case B::eBB_ATTACK:
        case B::eBB_TRAINMAX:
            show(go_WithGold, true);
            show(go_WithGem, false);
            if (plain)
                plain->gameObject()->SetActive(false);
            if (engine::Text* t = childText(go_WithGold, "GoldText"))
                t->setText(text);
            return;
        // Values outside the four cases above land here too, so an unknown behaviour still gets a
        // button with its text.
        default:
            show(go_WithGem, false);
            show(go_WithGold, false);
            if (plain) {
                plain->gameObject()->SetActive(true);
                plain->setText(text);
            }
            return;
    }
}
