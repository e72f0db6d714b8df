/*
 * Lists the files of a folder as clickable rows and hands the clicked name to the editor scene.
 * Show rebuilds the rows before it opens the dialog, so the list reflects the folder at that
 * moment, and a click runs through OnSelected to SceneEdit and then closes the list. The static
 * calls find the dialog through the instance that Awake sets, so CreateFileDialog has to run
 * before Show can do more than log a warning.
 */
#include "base/edit/ui_dialog_file.h"

#include "base/edit/scene_edit.h"
#include "engine/core/game_object.h"
#include "engine/files/directory_listing.h"
#include "engine/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_template.h"

namespace {

// Cuts at the last dot, so "a.b.xml" becomes "a.b". A name whose only dot comes first, such as
// ".xml", is kept whole instead of becoming empty.
std::string withoutExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

void UIDialogFile::Show(const std::string& strPath, const std::string& strMask) {
    UIDialogFile* dialog = instance.get();
    if (!dialog) {
        engine::Log::warning("UIDialogFile: no file dialog in the scene");
        return;
    }
    dialog->fill(strPath, strMask);
    dialog->ShowProcess();
}

void UIDialogFile::Hide() {
    if (UIDialogFile* dialog = instance.get())
        dialog->_Hide();
}

void UIDialogFile::fill(const std::string& strPath, const std::string& strMask) {
    for (auto& row : rows_)
        if (row)
            engine::Object::Destroy(row.get());
    rows_.clear();
    const auto listing = engine::files::ListFiles(strPath, strMask);
    // A failed listing is only logged; the dialog still opens with whatever names the listing
    // holds.
    if (!listing.ok)
        engine::Log::warning("UIDialogFile: " + listing.error);
    // Counts the rows made, not the files, so a row that could not be instantiated leaves no gap.
    // The third row has k = 2 and sits at y = -80.
    int k = 0;
    for (const std::string& file : listing.names) {
        engine::GameObject* row = engine::Object::Instantiate(
            fileItem, trContent ? static_cast<engine::Transform*>(trContent.get()) : transform());
        if (!row)
            continue;
        row->transform()->setLocalPosition({0.0f, -kRowHeight * static_cast<float>(k), 0.0f});
        const std::string name = withoutExtension(file);
        if (engine::Transform* text = row->transform()->Find("Text"))
            if (auto* label = text->gameObject()->GetComponent<engine::Text>())
                label->setText(name);
        if (auto* button = row->GetComponent<engine::Button>()) {
            engine::Ref<UIDialogFile> self(this);
            // The name is captured by value because it ends with this loop pass, and the dialog
            // through a Ref that is checked again at the click.
            button->onClick.AddListener([self, name] {
                if (UIDialogFile* dialog = self.get())
                    dialog->OnSelected(name);
            });
        }
        rows_.emplace_back(row);
        ++k;
    }
    // The strip is made as tall as its rows, 200 for five and 0 for none; its width stays.
    if (trContent) {
        glm::vec2 size = trContent->sizeDelta();
        size.y = kRowHeight * static_cast<float>(k);
        trContent->setSizeDelta(size);
    }
}

void UIDialogFile::OnSelected(const std::string& name) {
    if (SceneEdit* scene = SceneEdit::instance.get())
        scene->OnButtonLoad(name);
    Hide();
}

// A row without a label gives an empty string, so later names keep their place; a row that is gone
// is skipped.
std::vector<std::string> UIDialogFile::rowNames() const {
    std::vector<std::string> names;
    for (const auto& row : rows_) {
        if (!row)
            continue;
        engine::Transform* text = row->transform()->Find("Text");
        auto* label = text ? text->gameObject()->GetComponent<engine::Text>() : nullptr;
        names.push_back(label ? label->text() : std::string());
    }
    return names;
}

void UIDialogFile::Awake() {
    instance = this;
    gameObject()->SetActive(false);
}

void UIDialogFile::OnDestroy() {
    // Another dialog may have registered since; its registration must survive this one's end.
    if (instance == this)
        instance.reset();
}

UIDialogFile* CreateFileDialog(engine::Transform* parent) {
    using engine::CreateUIObject;
    engine::GameObject* root = CreateUIObject("UIDialogFile", parent);
    // Kept inactive while it is put together, so that Awake runs only once the members below are
    // set.
    root->SetActive(false);
    root->AddComponent<engine::Image>();
    engine::GameObject* panel = CreateUIObject("Dialog", root->transform());
    auto* panelImage = panel->AddComponent<engine::Image>();
    panel->AddComponent<engine::CanvasGroup>();
    engine::GameObject* content = CreateUIObject("Content", panel->transform());
    auto* dialog = root->AddComponent<UIDialogFile>();
    dialog->Dialog = panelImage;
    dialog->trContent = engine::GetRectTransform(content);
    static const char* const kRow = "Prefabs/Edit/FileItem";
    dialog->fileItem =
        engine::Resources::Exists(kRow)
            ? engine::Resources::LoadTemplate(kRow)
            : engine::RegisterUITemplate(kRow, [](engine::GameObject& row) {
                  row.AddComponent<engine::Image>();
                  row.AddComponent<engine::Button>();
                  CreateUIObject("Text", row.transform())->AddComponent<engine::Text>();
              });
    root->SetActive(true);  // wakes the dialog, which deactivates itself
    return dialog;
}
