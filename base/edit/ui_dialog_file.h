#pragma once
// UIDialogFile: the editor's list of map files. Show lists the files of a folder that match a
// mask, one row per file (its name without the extension) 40 units below the one before; a
// click on a row opens that map in the editor and closes the list. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "ui/dialog/ui_dialog_base.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class UIDialogFile : public UIDialogBase {
  public:
    static constexpr float kRowHeight = 40.0f;
    static inline engine::Ref<UIDialogFile> instance;

    // The row template (a button with a child "Text").
    std::shared_ptr<engine::Template> fileItem;
    engine::Ref<engine::RectTransform> trContent;

    static void Show(const std::string& strPath, const std::string& strMask);
    static void Hide();
    // A row was clicked: the map of that name is opened.
    void OnSelected(const std::string& name);

    // The names the rows show, in order.
    std::vector<std::string> rowNames() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    void fill(const std::string& strPath, const std::string& strMask);
    std::vector<engine::Ref<engine::GameObject>> rows_;
};

UIDialogFile* CreateFileDialog(engine::Transform* parent);
