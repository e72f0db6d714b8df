#pragma once
// An integer stat row of a unit kind (KArmyProgress: icon, name, the current value when above
// 0, " + " and the next value when above 0) and its container (KArmyProgressRoot). No dialog
// of this client adds such rows. Main thread.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Template;
class Text;
}  // namespace engine

class KArmyProgress : public engine::Component {
  public:
    void SetupProgress(const std::string& name, int current, int next, int iconId);

    engine::Ref<engine::Image> sp_icon;
    engine::Ref<engine::Text> txt_name;
    engine::Ref<engine::Text> txt_current;
    engine::Ref<engine::Text> txt_next;
};

class KArmyProgressRoot : public engine::Component {
  public:
    KArmyProgress* AddProgress(const std::string& name, int current, int next, int iconId);
    void clearProgressList();
    int rowCount() const;

    std::shared_ptr<engine::Template> go_Progress;
};
