#pragma once
// Rows of what an upgrade of the town hall unlocks: KUnlock is one row (icon and text),
// KUnlockRoot the container that makes them. Main thread.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Template;
class Text;
}  // namespace engine

class KUnlock : public engine::Component {
  public:
    enum eUnlockType : int { eUT_NOTSET = 1, eUT_BUILDING = 2, eUT_ARMY = 3, eUT_SKILL = 4 };

    // The icon's resource path by type; empty for a type without icons.
    static std::string IconPath(int type, int id);
    // Loads the icon (a type without icons clears it) and writes the text.
    void SetupUnlock(int type, int id, const std::string& text);

    engine::Ref<engine::Text> txt_value;
    engine::Ref<engine::Image> img_icon;
};

class KUnlockRoot : public engine::Component {
  public:
    KUnlock* AddUnlocks(int type, int id, const std::string& name);
    void clearPriceList();
    int rowCount() const;

    std::shared_ptr<engine::Template> go_unlock;
};
