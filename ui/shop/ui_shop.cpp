/*
 * Drives one reusable shop panel. CreateShop builds it once and leaves it inactive; Show finds it
 * through the shared instance, and show rebuilds the tabs and tile rows from the last shop reply
 * before sliding the panel in. l_shopScrollViews, l_toggles and l_contents run in parallel: the
 * same index means the same category, and code that fills one must fill the others. A tab change
 * leads to CategorySelected, which activates the row whose toggle is on.
 * KPlayerData::b_canTapTutorial gates both tab switching and Hide, so the order in which the
 * tutorial code changes it matters.
 */
#include "ui/shop/ui_shop.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "client/player/kplayer_data.h"
#include "client/player/kshop_data.h"
#include "client/scene/current_scene.h"
#include "client/services/be_tween.h"
#include "client/sound/k_audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_template.h"
#include "ui/command/command_seams.h"
#include "ui/dialog/dialog_seams.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/dialog/k_shop_price.h"
#include "ui/dialog/row_widget_templates.h"
#include "ui/dialog/ui_dialog_message.h"
#include "ui/shop/shop_seams.h"

namespace {

// Times are in seconds and positions are the panel's anchored y. kOffDelay must stay longer than
// kSlideSeconds: Hide switches the object off after 0.4 s, when the 0.3 s slide has ended, and a
// shorter delay would cut the slide off.
constexpr float kSlideSeconds = 0.3f;
constexpr float kDim = 0.5f;
constexpr float kShownFrom = -500.0f;
constexpr float kHiddenAt = -800.0f;
constexpr float kOffDelay = 0.4f;
constexpr double kTutorialDelay = 0.3;
constexpr float kTileFade = 0.1f;
constexpr float kTilePulse = 0.2f;

// Gives null when the reference is empty or no longer resolves, so callers test one pointer before
// they animate or search the object.
engine::GameObject* objectOf(const engine::Ref<engine::RectTransform>& rt) {
    engine::RectTransform* r = rt.get();
    return r ? r->gameObject() : nullptr;
}

// Entries that no longer resolve are skipped, yet the list is emptied in full, so no stale
// references remain for the next rebuild.
void destroyAll(std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (const auto& go : objects)
        if (engine::GameObject* g = go.get())
            engine::Object::Destroy(g);
    objects.clear();
}

// The tile's width in its template, for the row layout.
float tileWidth(engine::GameObject* tile) {
    engine::RectTransform* rt = engine::GetRectTransform(tile);
    return rt ? rt->sizeDelta().x : 0.0f;
}

}  // namespace

// The first shop to wake becomes the instance; a later one leaves it in place. The object must end
// up inactive here, because show is what makes it visible.
void UIShop::Awake() {
    if (!instance)
        instance = this;
    if (engine::Button* close = closeButton.get()) {
        // The listener holds a Ref instead of a bare this, so a click that arrives after the shop
        // is destroyed does nothing.
        engine::Ref<UIShop> self(this);
        close->onClick.AddListener([self] {
            if (UIShop* shop = self.get())
                shop->Hide();
        });
    }
    gameObject()->SetActive(false);
}

void UIShop::Start() {
    if (KPlayerData::b_needTutorial)
        if (engine::Button* close = closeButton.get())
            close->setInteractable(false);
}

void UIShop::OnDestroy() {
    // Only the registered shop clears the instance; destroying another one must not unregister it.
    if (instance.get() == this)
        instance = nullptr;
}

void UIShop::Show(ShopType type) {
    if (UIShop* shop = instance.get())
        shop->show(type);
    else
        engine::Log::warning("shop: none in the scene");
}

// The contents are children of the scroll views and go with them, so their list is only cleared.
// l_toggles refers to components, hence the step to the game object: destroying just the toggle
// would leave the tab's image and label behind.
void UIShop::clearTabs() {
    destroyAll(l_shopScrollViews);
    for (const auto& toggle : l_toggles)
        if (engine::Toggle* t = toggle.get())
            engine::Object::Destroy(t->gameObject());
    l_toggles.clear();
    l_contents.clear();
}

void UIShop::show(ShopType type) {
    BEGround* ground = BEGround::instance();
    if (ground) {
        // A new building the player has not placed yet is taken away, not landed.
        const BEGround::sBuilding selected = BEGround::buildingSelected;
        // OnceLanded separates a building that has never been placed, which is deleted, from one
        // that was only picked up, which the next call lands.
        if (Building* b = selected.building.get(); b && !b->OnceLanded)
            ground->BuildingDelete(selected);
        ground->BuildingLandUnselect();
    }
    if (CurrentScene::Type() == SceneType::Town)
        SceneTownSeam::groundFade.call();

    // Has to come before the new tabs are made, since the loop below appends to the three lists
    // and category 0 must sit at index 0.
    clearTabs();

    // The same inset is used left and right: a side of 40 gives a minimum x of 40 and a maximum x
    // of -40.
    const float side = KPlayerData::isNotch ? 10.0f : 40.0f;
    if (engine::RectTransform* area = rtScrollPanel.get()) {
        area->setOffsetMin({side, 150.0f});
        area->setOffsetMax({-side, 480.0f});
    }

    // Held until the method returns, so the tabs and the tiles come from the same reply even if a
    // newer one is stored meanwhile.
    auto categories = KShopData::fs_categories.get();
    if (type == ShopType::Normal && categories) {
        engine::ToggleGroup* group = nullptr;
        // Without a ToggleGroup on the tab row, group stays null and the tabs are created
        // ungrouped.
        if (engine::GameObject* row = objectOf(rt_ToggleRoot))
            group = row->GetComponent<engine::ToggleGroup>();
        for (std::size_t i = 0; i < categories->size(); ++i) {
            engine::GameObject* view =
                engine::Object::Instantiate(goScrollView, rtScrollPanel.get());
            engine::GameObject* tab = engine::Object::Instantiate(goTab, rt_ToggleRoot.get());
            engine::Toggle* toggle = tab ? tab->GetComponent<engine::Toggle>() : nullptr;
            // Checked before anything is pushed, so a failure leaves the three lists equally long.
            // The half-made pair is destroyed and the loop stops; tabs made for earlier categories
            // stay usable.
            if (!view || !tab || !toggle || view->transform()->childCount() == 0) {
                engine::Log::warning("shop: the scroll view or tab template is incomplete");
                if (view)
                    engine::Object::Destroy(view);
                if (tab)
                    engine::Object::Destroy(tab);
                break;
            }
            engine::RectTransform* viewRt = engine::GetRectTransform(view);
            view->transform()->setLocalScale(glm::vec3(1.0f));
            viewRt->setPivot({0.5f, 0.0f});
            // Anchored along the whole bottom edge of the scroll area, so the width follows the
            // area while the height comes from the template's own size.
            viewRt->setAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
            viewRt->setAnchoredPosition({0.0f, 0.0f});
            l_shopScrollViews.push_back(view);

            // Set silently, and before the listener is added, so that building the tabs neither
            // plays the button sound nor switches rows.
            toggle->SetIsOnWithoutNotify(false);
            toggle->setGroup(group);
            engine::Ref<UIShop> self(this);
            // The bool is ignored because CategorySelected reads the state of every toggle itself.
            toggle->onValueChanged.AddListener([self](bool) {
                if (UIShop* shop = self.get())
                    shop->CategorySelected();
            });
            tab->transform()->setLocalScale(glm::vec3(1.0f));
            l_toggles.push_back(toggle);

            engine::GameObject* content = view->transform()->children()[0]->gameObject();
            if (engine::RectTransform* contentRt = engine::GetRectTransform(content)) {
                contentRt->setAnchoredPosition({0.0f, 0.0f});
                // The width starts at 0 and FillContents adds each tile's share to it; the height
                // is that of the view.
                contentRt->setSizeDelta({0.0f, viewRt->height()});
            }
            content->transform()->setLocalScale(glm::vec3(1.0f));
            // Rows start hidden; CategorySelected activates the one whose tab is on.
            content->SetActive(false);
            l_contents.push_back(content);
        }
        for (const auto& toggle : l_toggles)
            if (engine::Toggle* t = toggle.get())
                t->setInteractable(true);
    }

    transform()->setLocalPosition(glm::vec3(0.0f));
    gameObject()->SetActive(true);
    // Hide sets this back to false, so the two calls have to stay paired.
    UIDialogMessage::isModalShow = true;
    eType = type;

    // Runs over l_contents and not over the categories, because the loop above may have stopped
    // early and left fewer rows than categories.
    if (type == ShopType::Normal && categories)
        for (std::size_t i = 0; i < l_contents.size(); ++i) {
            const auto& category = (*categories)[i];
            // This shared_ptr points at the category's Buildings but shares ownership of the whole
            // reply, so the list stays valid as long as anyone holds it.
            FillContents(
                static_cast<int>(i), category.Name.value_or(""),
                std::shared_ptr<const std::vector<Entry>>(categories, &category.Buildings));
        }

    if (engine::GameObject* panel = objectOf(rtDialog)) {
        // Only y is animated, from -500 to 0; x keeps its current value at both ends.
        const float x = rtDialog->anchoredPosition().x;
        BETween* slide =
            BETween::anchoredPosition(panel, kSlideSeconds, {x, kShownFrom}, {x, 0.0f});
        slide->method = BETweenMethod::easeOut;
    }

    if (type == ShopType::Normal) {
        // The first tab is turned on silently and CategorySelected is then called once by hand,
        // which opens its row. With no tabs the call just finds nothing to switch.
        if (!l_toggles.empty())
            if (engine::Toggle* first = l_toggles.front().get())
                first->SetIsOnWithoutNotify(true);
        CategorySelected();
        BETween* dim = BETween::alpha(gameObject(), kSlideSeconds, 0.0f, kDim);
        dim->method = BETweenMethod::easeOut;
        if (KPlayerData::b_needTutorial)
            StartCoroutine(tutorialStepRoutine());
    }
}

// Waits as long as the slide takes, so the tutorial object is requested once the panel has
// arrived. Without a manager nothing is requested.
engine::Routine UIShop::tutorialStepRoutine() {
    co_await engine::wait::seconds(kTutorialDelay);
    if (auto manager = KCommManager::instance.load())
        manager->getTutorialObject(false);
}

// Two passes keep the server's order within each group: A (no), B (yes), C (no), D (yes) becomes
// B, D, A, C. The result points into buildings, so that vector must outlive it and must not be
// resized meanwhile.
std::vector<const UIShop::Entry*> UIShop::OrderList(const std::vector<Entry>& buildings) {
    std::vector<const Entry*> ordered;
    ordered.reserve(buildings.size());
    for (const Entry& entry : buildings)
        if (entry.CanBuild)
            ordered.push_back(&entry);
    for (const Entry& entry : buildings)
        if (!entry.CanBuild)
            ordered.push_back(&entry);
    return ordered;
}

// An id outside the rows is ignored. The check covers l_contents only; indexing l_toggles with the
// same id relies on the lists being equally long. A null list still names the tab but adds no
// tiles.
void UIShop::FillContents(int id, const std::string& TabName,
                          const std::shared_ptr<const std::vector<Entry>>& buildings) {
    if (id < 0 || static_cast<std::size_t>(id) >= l_contents.size())
        return;
    if (engine::Toggle* tab = l_toggles[static_cast<std::size_t>(id)].get())
        if (engine::Transform* label = tab->transform()->Find("Label"))
            if (auto* text = label->gameObject()->GetComponent<engine::Text>())
                text->setText(TabName);
    if (!buildings)
        return;
    const std::vector<const Entry*> ordered = OrderList(*buildings);
    // The position in the ordered list, not in the reply, decides a tile's place and delay. Each
    // tile's pointer shares ownership of the list, so its offer stays valid after a newer reply
    // arrives.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        if (UIShopItem* tile = AddShopItem(goShopItem, id, static_cast<int>(i)))
            tile->KInit(std::shared_ptr<const Entry>(buildings, ordered[i]));

    engine::GameObject* content = l_contents[static_cast<std::size_t>(id)].get();
    engine::RectTransform* contentRt = content ? engine::GetRectTransform(content) : nullptr;
    if (!contentRt)
        return;
    // The sum is added to the present width, so the row should start at 0, as show leaves it.
    // Three tiles 300 wide with a padding of 20 give 3 * 320 = 960. Children already marked
    // destroyed are not counted.
    glm::vec2 size = contentRt->sizeDelta();
    for (engine::Transform* child : content->transform()->children())
        if (!child->isDestroyed())
            size.x += tileWidth(child->gameObject()) + f_shopItemPadding;
    contentRt->setSizeDelta(size);
}

// The caller must have checked id, as FillContents does. Null comes back when the row is gone, the
// template yields nothing, or the tile has no UIShopItem; FillContents then skips the offer.
UIShopItem* UIShop::AddShopItem(const std::shared_ptr<engine::Template>& tmpl, int id, int i) {
    engine::GameObject* content = l_contents[static_cast<std::size_t>(id)].get();
    if (!content)
        return nullptr;
    engine::GameObject* tile = engine::Object::Instantiate(tmpl, content->transform());
    if (!tile) {
        engine::Log::warning("shop: no tile template");
        return nullptr;
    }
    tile->transform()->setLocalPosition(glm::vec3(0.0f));
    tile->transform()->setLocalScale(glm::vec3(1.0f));
    // Tiles are placed by hand at equal steps: with a width of 300 and a padding of 20, tile 2
    // starts at x = 640. FillContents uses the same step for the row's width, so the two must
    // change together.
    if (engine::RectTransform* rt = engine::GetRectTransform(tile))
        rt->setAnchoredPosition(
            {(tileWidth(tile) + f_shopItemPadding) * static_cast<float>(i), 0.0f});
    // Hidden at once, because the fade only begins after its delay and the tile would otherwise
    // show until then.
    if (auto* group = tile->GetComponent<engine::CanvasGroup>())
        group->setAlpha(0.0f);
    // Tiles appear one after another: tile 0 after 0.2 s, tile 3 after 0.5 s. The pulse shares the
    // delay, so it starts together with the fade.
    const float delay = 0.2f + 0.1f * static_cast<float>(i);
    BETween* fade = BETween::alpha(tile, kTileFade, 0.0f, 1.0f);
    fade->delay = delay;
    BETween* pulse = BETween::scale(tile, kTilePulse, glm::vec3(1.0f), glm::vec3(1.1f));
    pulse->loopStyle = BETweenLoop::pingpong;
    pulse->delay = delay;
    return tile->GetComponent<UIShopItem>();
}

// Safe to repeat, since each row's state is set afresh from its own toggle; a missing or
// switched-off tab hides its row. While tutorial taps are locked it changes nothing.
void UIShop::CategorySelected() {
    if (!KPlayerData::b_canTapTutorial)
        return;
    KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 1.0f);
    for (std::size_t i = 0; i < l_contents.size() && i < l_toggles.size(); ++i) {
        engine::Toggle* tab = l_toggles[i].get();
        if (engine::GameObject* content = l_contents[i].get())
            content->SetActive(tab && tab->isOn());
    }
}

// The step is taken by value because the routine outlives the call that starts it, and it is
// changed after the waits. A negative category wraps to a huge index, so each use tests category
// >= 0 first.
engine::Routine UIShop::ShowCategory(TutorialObject step, int category) {
    co_await engine::wait::seconds(0.1);
    const auto index = static_cast<std::size_t>(category);
    if (category >= 0 && index < l_toggles.size())
        if (engine::Toggle* tab = l_toggles[index].get())
            tab->SetIsOnWithoutNotify(true);
    CategorySelected();
    for (const auto& toggle : l_toggles)
        if (engine::Toggle* t = toggle.get())
            t->setInteractable(false);
    // Must follow CategorySelected, which returns at once when this flag is false and would leave
    // the requested row hidden.
    KPlayerData::b_canTapTutorial = false;
    co_await engine::wait::seconds(0.1);
    // The range is tested again because the lists may have been rebuilt during the wait.
    if (category >= 0 && index < l_contents.size())
        if (engine::GameObject* content = l_contents[index].get())
            for (engine::Transform* tile : content->transform()->children())
                if (!tile->isDestroyed()) {
                    // OrderList puts buildable offers first, so the first live tile is a buildable
                    // one if the category has any. If the row is empty, the step goes on with the
                    // target it came with.
                    step.t_needToPress = engine::GetRectTransform(tile->gameObject());
                    break;
                }
    TutorialLogicSeam::setupStep.call(step);
}

// Ignored while the tutorial locks taps, whether the call comes from the close button or from a
// tile after a purchase.
void UIShop::Hide() {
    if (!KPlayerData::b_canTapTutorial)
        return;
    if (KPlayerData::b_needTutorial)
        ShopTownSeam::setInteractableAllButton.call(false);
    UIDialogMessage::isModalShow = false;
    if (engine::GameObject* panel = objectOf(rtDialog)) {
        BETween* slide = BETween::anchoredPosition(panel, kSlideSeconds,
                                                   {rtDialog->anchoredPosition().x, kHiddenAt});
        slide->method = BETweenMethod::easeOut;
    }
    BETween* clear = BETween::alpha(gameObject(), kSlideSeconds, kDim, 0.0f);
    clear->method = BETweenMethod::easeOut;
    // The object stays active during the slide, since the tweens run on it and its panel, and is
    // switched off only after the delay.
    BETween* off = BETween::enable(gameObject(), 0.01f, false);
    off->delay = kOffDelay;
    for (std::size_t i = 0; i < l_contents.size() && i < l_toggles.size(); ++i) {
        engine::Toggle* tab = l_toggles[i].get();
        engine::GameObject* content = l_contents[i].get();
        if (!tab || !tab->isOn() || !content)
            continue;
        // The tiles stay on screen while the panel slides out, so the open row is locked against
        // late clicks. The next show makes new tiles, which start clickable.
        for (engine::Transform* child : content->transform()->children())
            if (auto* tile = child->gameObject()->GetComponent<UIShopItem>())
                tile->b_canClick = false;
    }
}

// --- objects ---

namespace {

using engine::handles::child;

// The Disabled and Build groups are alternatives, and KInit shows exactly one of them. The width
// of 300 also sets the spacing of the tiles in a row.
std::shared_ptr<engine::Template> tileTemplate() {
    return dialogshell::RegisteredTemplate("Prefabs/UI/ShopItem", [](engine::GameObject& root) {
        engine::GetRectTransform(&root)->setSizeDelta({300.0f, 400.0f});
        root.AddComponent<engine::Image>();
        root.AddComponent<engine::CanvasGroup>();
        auto* button = root.AddComponent<engine::Button>();
        auto* tile = root.AddComponent<UIShopItem>();
        tile->button = button;
        tile->Name = child<engine::Text>(root, "Name");
        tile->Info = child<engine::Text>(root, "Info");
        tile->Icon = child<engine::Image>(root, "Icon");
        engine::GameObject* disabled = engine::CreateUIObject("Disabled", root.transform());
        tile->goDisabled = disabled;
        tile->DisabledInfo = child<engine::Text>(*disabled, "DisabledInfo");
        engine::GameObject* build = engine::CreateUIObject("Build", root.transform());
        tile->goBuild = build;
        tile->BuildTimeInfo = child<engine::Text>(*build, "BuildTimeInfo");
        tile->BuildTime = child<engine::Text>(*build, "BuildTime");
        tile->BuildCountInfo = child<engine::Text>(*build, "BuildCountInfo");
        tile->BuildCount = child<engine::Text>(*build, "BuildCount");
        auto* prices = child<KShopPriceRoot>(*build, "PriceRoot");
        prices->go_Price = dialogrows::PriceRowTemplate();
        tile->PriceRoot = prices;
    });
}

// FillContents finds the text by the name "Label"; renaming the child would leave the tabs without
// a title.
std::shared_ptr<engine::Template> tabTemplate() {
    return dialogshell::RegisteredTemplate("Prefabs/UI/ShopTab", [](engine::GameObject& root) {
        root.AddComponent<engine::Image>();
        root.AddComponent<engine::Toggle>();
        child<engine::Text>(root, "Label");
    });
}

std::shared_ptr<engine::Template> scrollViewTemplate() {
    return dialogshell::RegisteredTemplate(
        "Prefabs/UI/ShopScrollView", [](engine::GameObject& root) {
            // The width is 0 because show stretches the view across the scroll area; the height of
            // 420 is what the content takes over.
            engine::GetRectTransform(&root)->setSizeDelta({0.0f, 420.0f});
            // Has to remain the first child, as show takes child 0 for the content.
            engine::CreateUIObject("Content", root.transform());
        });
}

}  // namespace

UIShop* CreateShop(engine::Transform* parent) {
    using engine::CreateUIObject;
    engine::GameObject* root = CreateUIObject("UIShop", parent);
    // Kept inactive while the parts are wired, so that Awake runs only at the end and finds
    // closeButton already set.
    root->SetActive(false);
    root->AddComponent<engine::Image>();
    engine::GameObject* panel = CreateUIObject("Dialog", root->transform());
    engine::GameObject* tabs = CreateUIObject("Tabs", panel->transform());
    tabs->AddComponent<engine::ToggleGroup>();
    engine::GameObject* area = CreateUIObject("ScrollPanel", panel->transform());
    engine::GameObject* close = CreateUIObject("Close", panel->transform());
    close->AddComponent<engine::Image>();
    auto* closeButton = close->AddComponent<engine::Button>();

    auto* shop = root->AddComponent<UIShop>();
    shop->goShopItem = tileTemplate();
    shop->goTab = tabTemplate();
    shop->goScrollView = scrollViewTemplate();
    shop->rtDialog = engine::GetRectTransform(panel);
    shop->rtScrollPanel = engine::GetRectTransform(area);
    shop->rt_ToggleRoot = engine::GetRectTransform(tabs);
    shop->closeButton = closeButton;
    root->SetActive(true);  // wakes the shop, which deactivates itself
    return shop;
}
