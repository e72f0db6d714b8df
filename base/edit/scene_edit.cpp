/*
 * Drives the map editor's scene: its buttons, the header values of the current map, the row of
 * deck items and the building under a touch. Loading and Reset follow one pattern: check the input
 * first, then replace the header values, the base and the deck, the last computed by the edit
 * functions. Items holds the shown entries, and their places and the row's width follow from its
 * size, so DeckReset comes before a new deck and resizeDeck after it. BuildEditScene creates the
 * objects and wires the references the scene works with.
 */
#include "base/edit/scene_edit.h"

#include <ctime>

#include "base/building/building.h"
#include "base/camera/be_camera_rts.h"
#include "base/edit/edit_definitions.h"
#include "base/edit/edit_seams.h"
#include "base/edit/ui_dialog_file.h"
#include "base/edit/ui_dialog_new.h"
#include "base/grid/be_ground.h"
#include "client/definitions/tb_database.h"
#include "engine/core/game_object.h"
#include "engine/core/number_format.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_template.h"
#include "ui/dialog/ui_dialog_message.h"

namespace {

// The time is UTC, as the literal Z says: second 0 gives "1970-01-01T00:00:00Z", 20 characters and
// the terminator.
std::string nowText() {
    const std::time_t t = engine::Time::unixSeconds();
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

const char* eraseModeText(bool on) {
    return on ? "EraseMode \nOn" : "EraseMode \nOff";
}

}  // namespace

// Swaps the last part of the path for the maps folder: "/game/Data" gives "/game" followed by
// kMapsFolder. No separator is put between them, so the constant has to bring its own. A path
// without a slash is kept whole.
std::string MapsFolderFor(const std::string& dataPath) {
    const auto slash = dataPath.rfind('/');
    const std::string base = slash == std::string::npos ? dataPath : dataPath.substr(0, slash);
    return base + SceneEdit::kMapsFolder;
}

void SceneEdit::Awake() {
    instance = this;
    Init(SceneType::Edit);
    strMapsPath = MapsFolderFor(engine::platform::Platform::current().application().dataPath());
}

void SceneEdit::Start() {
    if (BECameraRTS* camera = BECameraRTS::instance.get())
        camera->Listner = this;
    if (textEraseMode)
        textEraseMode->setText(eraseModeText(bEraseMode));
    UpdateUI();
    DeckReset();
    resizeDeck();
}

void SceneEdit::AddAllEvents() {
    if (EditDefinitions* defs = definitions.get())
        defs->AddAllEvents();
}

void SceneEdit::OnDestroy() {
    // Another listener may have taken the camera since Start, so it is released only if it still
    // points here; instance gets the same test below.
    if (BECameraRTS* camera = BECameraRTS::instance.get())
        if (camera->Listner.get() == this)
            camera->Listner = nullptr;
    if (instance == this)
        instance.reset();
    SceneBase::OnDestroy();
}

// ---- buttons ----

void SceneEdit::OnButtonNew() {
    UIDialogNew::Show(true);
}

void SceneEdit::OnButtonEdit() {
    UIDialogNew::Show(false);
}

void SceneEdit::OnButtonOpen() {
    UIDialogFile::Show(strMapsPath, kMapMask);
}

void SceneEdit::OnButtonLoad(const std::string& filename) {
    // Everything is read and checked before the current map is touched.
    const edit::MapRead read = edit::ReadMapFile(strMapsPath, filename);
    if (!read) {
        // The reader's text for a missing file already names it, so the general form below would
        // show the name twice.
        if (read.failure == edit::MapRead::Failure::NotFound)
            showError(filename + edit::kMapExtension + " Not found");
        else
            showError(filename + edit::kMapExtension + ": " + read.error);
        return;
    }
    // The current TownHallLevel goes in as the level to keep when the map has no town hall.
    const edit::OpenedMap opened =
        edit::OpenMapDeck(read.map, CurrentDeckKinds(), ItemCountByTownHallLevel, TownHallLevel);
    if (!opened.ok) {
        showError(filename + edit::kMapExtension + ": " + opened.error);
        return;
    }
    clearBase();
    DeckReset();
    Filename = filename;
    InLoading = true;
    applyHeader(read.map);
    TownHallLevel = opened.townHallLevel;
    showDeck(opened.deck);
    InLoading = false;
    if (BEGround* grid = ground.get())
        grid->CapacityCheck();
    UpdateUI();
    resizeDeck();
    engine::Log::info("Edit: map " + filename + " read, " + std::to_string(Items.size()) +
                      " deck entries");
}

void SceneEdit::OnButtonRemoveAll() {
    clearBase();
    DeckItemCountRestore();
}

void SceneEdit::OnButtonEraseMode(bool value) {
    bEraseMode = value;
    if (textEraseMode)
        textEraseMode->setText(eraseModeText(value));
}

// ---- header ----

bool SceneEdit::Reset(int Level) {
    const edit::DeckKinds kinds = CurrentDeckKinds();
    // Nothing has been changed at this point, so a refused level leaves the open map alone. The
    // same kinds serve this check and the deck, so NewMapDeck can't refuse the level afterwards.
    if (!edit::IsTownHallLevel(kinds, Level)) {
        engine::Log::warning("SceneEdit::Reset: town hall level " + std::to_string(Level) +
                             " is out of range");
        return false;
    }
    ConfigVersion = 1;
    Filename.clear();
    SavedTime = nowText();
    ExpTotal = 0;
    TownHallLevel = Level;
    Gem = Gold = Elixir = Shield = 0.0;
    clearBase();
    DeckReset();
    showDeck(edit::NewMapDeck(kinds, Level));
    resizeDeck();
    return true;
}

void SceneEdit::UpdateUI() {
    if (!textMapInfo)
        return;
    textMapInfo->setText("name:<color=yellow>" + Filename + "</color> - town level:<color=yellow>" +
                         std::to_string(TownHallLevel) + "</color> - gold:<color=yellow>" +
                         engine::FormatGrouped(Gold) + "</color> - elixir:<color=yellow>" +
                         engine::FormatGrouped(Elixir) + "</color>");
}

// An element missing from the file leaves the current value as it is. TownHallLevel isn't handled
// here; it comes from the town-hall building by way of OpenMapDeck.
void SceneEdit::applyHeader(const edit::MapFile& map) {
    if (map.ConfigVersion)
        ConfigVersion = *map.ConfigVersion;
    if (map.Time)
        SavedTime = *map.Time;
    if (map.ExpTotal)
        ExpTotal = *map.ExpTotal;
    if (map.Gem)
        Gem = *map.Gem;
    if (map.Gold)
        Gold = *map.Gold;
    if (map.Elixir)
        Elixir = *map.Elixir;
    if (map.Shield)
        Shield = *map.Shield;
}

void SceneEdit::showError(const std::string& message) {
    engine::Log::warning("Edit: " + message);
    UIDialogMessage::Show(message, "Ok", std::string("Error"), UIDialogMessage::eBB_CLOSE);
}

void SceneEdit::clearBase() {
    if (BEGround* grid = ground.get())
        grid->BuildingDeleteAll();
    EditSeams::removeAllUnits.call();
}

// ---- deck ----

void SceneEdit::DeckReset() {
    // The whole game object goes, not just the component. Clearing Items also puts the next
    // DeckItemAdd back at the first slot.
    for (auto& item : Items)
        if (item)
            engine::Object::Destroy(item->gameObject());
    Items.clear();
}

// Returns null, with Items unchanged, when the template gives no object or the object has no
// UIEditItem; in the second case the new object is destroyed so that it doesn't stay in the row.
// The row's width isn't updated here; callers run resizeDeck once the whole deck is in.
UIEditItem* SceneEdit::DeckItemAdd(int id, int level, int count) {
    engine::Transform* parent =
        content ? static_cast<engine::Transform*>(content.get()) : transform();
    engine::GameObject* go =
        engine::InstantiateUI(prefabItem ? prefabItem : EditItemTemplate(), parent);
    if (!go)
        return nullptr;
    auto* item = go->GetComponent<UIEditItem>();
    if (!item) {
        engine::Object::Destroy(go);
        return nullptr;
    }
    // Items.size() is the slot of the item being added, so it must be read before the append: with
    // two items present, the third goes to 2 × kItemWidth plus half a width.
    if (auto* rt = engine::GetRectTransform(go))
        rt->setAnchoredPosition(
            {static_cast<float>(Items.size()) * kItemWidth + kItemWidth / 2, 0.0f});
    go->transform()->setLocalScale(glm::vec3(1.0f));
    item->Init(TBDatabase::GetBuildingType(id), level, count);
    Items.emplace_back(item);
    return item;
}

UIEditItem* SceneEdit::DeckItemFind(int type, int level) {
    for (auto& item : Items)
        if (item && item->IsMatch(type, level))
            return item.get();
    return nullptr;
}

// Moves Count alone and leaves CountStart, from which DeckItemCountRestore later brings it back. A
// type and level that isn't in the deck is ignored.
void SceneEdit::DeckItemAddCount(int type, int level, int delta) {
    engine::Log::info("DeckItemAddCount: type:" + std::to_string(type) +
                      " level:" + std::to_string(level));
    UIEditItem* item = DeckItemFind(type, level);
    if (!item)
        return;
    item->Count += delta;
    engine::Log::info("item.Count:" + std::to_string(item->Count));
    item->UpdateUI();
}

void SceneEdit::DeckItemCountRestore() {
    for (auto& item : Items) {
        if (!item)
            continue;
        item->Count = item->CountStart;
        item->UpdateUI();
    }
}

// An item is made with levelMax and countStart, then gets the entry's own level and count and is
// redrawn to show them. A file with two walls of one level, counted without the town hall, gives
// countStart 2 and count 0.
void SceneEdit::showDeck(const edit::Deck& deck) {
    for (const edit::DeckEntry& entry : deck) {
        UIEditItem* item = DeckItemAdd(entry.type, entry.levelMax, entry.countStart);
        if (!item)
            continue;
        item->Level = entry.level;
        item->Count = entry.count;
        item->UpdateUI();
    }
}

// One kItemWidth per item, matching the slots of DeckItemAdd, so it has to run after Items has
// changed.
void SceneEdit::resizeDeck() {
    if (content)
        content->setSizeDelta({static_cast<float>(Items.size()) * kItemWidth, kDeckHeight});
}

// ---- camera listener ----

void SceneEdit::OnTouchDown(const engine::Ray& ray) {
    // Cleared first, so a touch that hits no building doesn't leave the previous one in place.
    MouseClickedBuilding.reset();
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray)) {
        engine::GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
        // The first hit with the tag is taken, in the order RaycastAll returns them; hits on other
        // objects, or without a collider, are passed over.
        if (go && go->CompareTag("Building")) {
            MouseClickedBuilding = BEGround::BuildingFromObject(go);
            return;
        }
    }
}

// ---- scene ----

void BuildEditScene() {
    using engine::CreateUIObject;
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    const auto text = [&](const char* name) {
        return CreateUIObject(name, canvas->transform())->AddComponent<engine::Text>();
    };
    auto* mapInfo = text("MapInfo");
    auto* eraseMode = text("EraseMode");
    auto* name = text("Name");
    auto* info = text("Info");
    engine::GameObject* deck = CreateUIObject("Deck", canvas->transform());
    // DeckItemAdd puts its items under Content, and resizeDeck sets its size.
    engine::GameObject* content = CreateUIObject("Content", deck->transform());
    CreateMessageBox(canvas->transform());
    CreateFileDialog(canvas->transform());
    CreateNewMapDialog(canvas->transform());

    BEGround* ground = engine::GameObject::Create("Ground")->AddComponent<BEGround>();
    ground->trDecoRoot = engine::GameObject::Create("DecoRoot")->transform();
    engine::GameObject* db = engine::GameObject::Create("TBDatabase");
    TBDatabase::instance = db->AddComponent<TBDatabase>();
    auto* definitions = db->AddComponent<EditDefinitions>();
    // EditDefinitions stores arriving kinds in this registry; with none set, its Update would drop
    // them.
    definitions->database = TBDatabase::instance;

    engine::GameObject* go = engine::GameObject::Create("SceneEdit");
    go->SetActive(false);  // the references are set before it wakes
    auto* scene = go->AddComponent<SceneEdit>();
    scene->ground = ground;
    scene->textMapInfo = mapInfo;
    scene->textEraseMode = eraseMode;
    scene->textName = name;
    scene->textInfo = info;
    scene->content = engine::GetRectTransform(content);
    scene->prefabItem = EditItemTemplate();
    scene->definitions = definitions;
    go->SetActive(true);
}
