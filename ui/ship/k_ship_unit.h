#pragma once
// The unit row of the airship's current army: KShipUnit is one row (portrait and "x" +
// quantity), KShipUnitRoot the container that replaces its row. Main thread.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Template;
class Text;
}  // namespace engine

class KShipUnit : public engine::Component {
  public:
    engine::Ref<engine::Image> img_unitIcon;
    engine::Ref<engine::Text> txt_timeValue;
};

class KShipUnitRoot : public engine::Component {
  public:
    // Destroys the rows and adds one for the army kind and quantity.
    KShipUnit* AddUnit(int id, int quantity);
    int rowCount() const;

    std::shared_ptr<engine::Template> go_Unit;
};
