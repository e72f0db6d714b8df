#pragma once
// SceneEdit: the controller of the map editor, a development scene for base maps kept as XML
// files in the maps folder (map_file.h). It lists the maps, reads one into its header values
// (town-hall level, resources, save time) and a deck of building kinds with how many of each
// the map may still place, and starts new maps from an empty grid with a full deck. Opening a
// map places no building on the grid; the editor saves nothing (Save, Load and GainExp are
// empty).
//
// A map is read whole and checked before anything changes: a missing, refused or malformed
// file, or one whose town-hall level the definitions do not know, shows the message box and
// leaves the current map as it was. The deck's rules are in edit_deck.h, the definitions it is
// built from in edit_definitions.h. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "base/camera/be_camera_rts_listner.h"
#include "base/edit/edit_deck.h"
#include "base/edit/map_file.h"
#include "base/edit/ui_edit_item.h"
#include "client/scene/scene_base.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"

class BEGround;
class Building;
class EditDefinitions;

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class SceneEdit : public SceneBase, public BECameraRTSListner {
  public:
    static constexpr float kItemWidth = 132.0f;
    static constexpr float kDeckHeight = 146.0f;
    static constexpr const char* kMapsFolder = "/Assets/Velmora Township Set/Resources/Maps";
    static constexpr const char* kMapMask = "*.xml";

    static inline engine::Ref<SceneEdit> instance;

    engine::Ref<BEGround> ground;
    bool bEraseMode = false;
    engine::Ref<engine::Text> textMapInfo;
    engine::Ref<engine::Text> textEraseMode;
    engine::Ref<engine::Text> textName;
    engine::Ref<engine::Text> textInfo;
    // The deck's horizontal strip and its entry template.
    engine::Ref<engine::RectTransform> content;
    std::shared_ptr<engine::Template> prefabItem;
    std::vector<engine::Ref<UIEditItem>> Items;
    engine::Ref<Building> MouseClickedBuilding;
    engine::Ref<EditDefinitions> definitions;

    std::string Filename;
    // As the map wrote it; a new map's is the UTC time it was made.
    std::string SavedTime;
    int ExpTotal = 0;
    double Gem = 0.0;
    double Gold = 0.0;
    double Elixir = 0.0;
    double Shield = 0.0;
    int TownHallLevel = 1;
    bool ItemCountByTownHallLevel = true;
    // The maps folder: the application's data folder up to its last "/", followed by
    // kMapsFolder; a scene (or test) may point it elsewhere.
    std::string strMapsPath;

    void Save() override {}
    void Load() override {}
    void GainExp(int) override {}
    void AddAllEvents() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- buttons ----
    void OnButtonNew();
    void OnButtonEdit();
    void OnButtonOpen();
    void OnButtonLoad(const std::string& filename);
    void OnButtonRemoveAll();
    void OnButtonEraseMode(bool value);
    void OnButtonCancel() {}
    void OnButtonDelete() {}

    // A new map at a town-hall level: header cleared, grid and units emptied, a full deck. A
    // level the definitions do not know changes nothing (logged); false then.
    bool Reset(int Level);
    // The header text.
    void UpdateUI();

    // ---- deck ----
    void DeckReset();
    UIEditItem* DeckItemAdd(int id, int level, int count);
    UIEditItem* DeckItemFind(int type, int level);
    void DeckItemAddCount(int type, int level, int delta);
    void DeckItemCountRestore();

    // ---- camera listener ----
    void OnTouchDown(const engine::Ray& ray) override;
    void OnTouchUp(const engine::Ray&) override {}
    void OnTouch(const engine::Ray&) override {}
    void OnDragStart(const engine::Ray&) override {}
    void OnDragEnd(const engine::Ray&) override {}
    void OnDrag(const engine::Ray&) override {}
    void OnLongPress(const engine::Ray&) override {}
    void OnMouseWheel(float) override {}

  private:
    void clearBase();
    void resizeDeck();
    void showDeck(const edit::Deck& deck);
    void applyHeader(const edit::MapFile& map);
    void showError(const std::string& message);
};

// The maps folder next to an application data folder (see SceneEdit::strMapsPath).
std::string MapsFolderFor(const std::string& dataPath);

// Builds the objects of the editor scene: "Canvas" with the header texts, the deck strip, the
// message box and the two dialogs; the grid, the unit root, the definitions registry and the
// controller.
void BuildEditScene();
