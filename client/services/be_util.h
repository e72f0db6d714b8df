#pragma once
// BEUtil: scene lookups and small helpers every scene uses.
//   BEUtil::GetObject("PanelOverlay/LabelExp/Fill")   first part by name (active objects), the
//                                                     rest as direct children (inactive too)
//   BEUtil::SetObjectColor(go, "_Color", c)           tints a renderer's shared materials, or
//                                                     else those of each child in turn
//   BEUtil::pathForDocumentsFile("save.dat")          a file in the persistent data folder
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"

namespace engine {
class GameObject;
}

class BEUtil : public engine::Component {
  public:
    static engine::Ref<BEUtil> instance;

    // The object at the "/"-separated path, nullptr when a part is missing. Empty parts are
    // skipped.
    static engine::GameObject* GetObject(std::string_view path);
    static void SetObjectColor(engine::GameObject* go, std::string_view propertyName,
                               const engine::Color& color);
    // The full path of filename inside the persistent data folder; empty when the name would
    // lead out of it (absolute, "..", links).
    static std::string pathForDocumentsFile(const std::string& filename);

    void Awake() override;
};
