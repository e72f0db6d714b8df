/*
 * Keeps one deck entry's building kind, level and remaining count, and draws them on its widgets.
 * Init sets the values and UpdateUI redraws from them, so code that changes Level or Count
 * directly has to call UpdateUI afterwards. The level button steps the level, which also changes
 * what IsMatch answers.
 */
#include "base/edit/ui_edit_item.h"

#include "base/edit/scene_edit.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"

engine::Color UIEditItem::countColor() {
    return engine::Color::green();
}

engine::Color UIEditItem::emptyColor() {
    return engine::Color::gray();
}

void UIEditItem::Init(std::shared_ptr<BuildingType> type, int level, int count) {
    bt = std::move(type);
    LevelMax = level;
    Level = level;
    CountStart = count;
    Count = count;
    // An entry without a kind has its icon cleared, so no earlier sprite remains.
    if (Icon)
        Icon->sprite = bt ? bt->Icon : nullptr;
    UpdateUI();
}

void UIEditItem::UpdateUI() {
    if (textLevel)
        textLevel->setText("Level " + std::to_string(Level));
    if (textCount)
        textCount->setText(Count != 0 ? "x " + std::to_string(Count) : std::string());
    if (Background)
        Background->color = Count != 0 ? countColor() : emptyColor();
}

// Compares the level now shown, not LevelMax: an entry clicked from 3 round to 1 matches level 1
// and no longer 3. An entry without a kind matches nothing, even with -1.
bool UIEditItem::IsMatch(int type, int level) const {
    return bt && bt->ID == type && (level == -1 || level == Level);
}

void UIEditItem::OnButtonLevelClicked() {
    SceneEdit* scene = SceneEdit::instance.get();
    if (!bt || Count <= 0 || !scene || !scene->ItemCountByTownHallLevel)
        return;
    // With LevelMax 3 the clicks go 3, 1, 2, 3.
    Level = Level >= LevelMax ? 1 : Level + 1;
    UpdateUI();
}

std::shared_ptr<engine::Template> EditItemTemplate() {
    static const char* const kPath = "Prefabs/Edit/EditItem";
    // A template that exists but fails to load gives null here, and the one built below is used
    // instead.
    if (auto existing =
            engine::Resources::Exists(kPath) ? engine::Resources::LoadTemplate(kPath) : nullptr)
        return existing;
    return engine::RegisterUITemplate(kPath, [](engine::GameObject& root) {
        using engine::CreateUIObject;
        auto* background = root.AddComponent<engine::Image>();
        auto* icon = CreateUIObject("Icon", root.transform())->AddComponent<engine::Image>();
        auto* count = CreateUIObject("Count", root.transform())->AddComponent<engine::Text>();
        auto* level = CreateUIObject("Level", root.transform())->AddComponent<engine::Text>();
        auto* levelButton =
            CreateUIObject("LevelButton", root.transform())->AddComponent<engine::Button>();
        auto* item = root.AddComponent<UIEditItem>();
        item->Background = background;
        item->Icon = icon;
        item->textCount = count;
        item->textLevel = level;
        engine::Ref<UIEditItem> handle(item);
        levelButton->onClick.AddListener([handle] {
            if (UIEditItem* it = handle.get())
                it->OnButtonLevelClicked();
        });
    });
}
