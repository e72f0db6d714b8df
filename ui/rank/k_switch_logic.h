#pragma once
// The two tabs of the ranking dialog. KSwitchButton is one tab: its background and text swap
// colours between the current and the other state. KSwitchLogic highlights the pressed tab
// and dims the other; the list itself stays the same. Main thread.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class KSwitchButton : public engine::Component {
  public:
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> text;
    engine::Color enableColor = engine::Color::white();
    engine::Color disableColor = engine::Color::gray();

    // true: background enableColor, text disableColor; false: the other way about.
    void setCurrent(bool enable);

    // Without a background set, the tab's own image becomes it.
    void Awake() override;
};

class KSwitchLogic : public engine::Component {
  public:
    engine::Ref<KSwitchButton> worldRanking;
    engine::Ref<KSwitchButton> localRanking;

    // The world tab highlights the world button and dims the local one, the local tab the
    // reverse; any other button changes nothing.
    void buttonPressed(KSwitchButton* current);
};
