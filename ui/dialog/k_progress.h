#pragma once
// Stat rows of the info, upgrade and training dialogs: KProgress is one row (icon, name, the
// current value and the increase), KProgressRoot the container that makes them. Main thread.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Template;
class Text;
}  // namespace engine

class KProgress : public engine::Component {
  public:
    // Numbers: the current text is _current when above 0, otherwise `range`; the next text is
    // " + " and _next when _next is above 0, otherwise empty (general format, 7 digits).
    void SetupProgress(const std::string& _progName, float _current, float _next, int _idforicon,
                       const std::string& range);
    // Text: _current split at the plus sign into the current text and "+" and the rest;
    // both stay empty when _canShowZero is false.
    void SetupProgress(const std::string& _progName, const std::string& _current, int _idforicon,
                       bool _canShowZero);

    engine::Ref<engine::Text> txt_current;
    engine::Ref<engine::Text> txt_next;
    engine::Ref<engine::Image> sp_icon;
    engine::Ref<engine::Text> txt_name;

  private:
    void setIconAndName(const std::string& name, int iconId);
};

class KProgressRoot : public engine::Component {
  public:
    KProgress* AddProgress(const std::string& _progName, float _current, float _next,
                           int _idforicon, const std::string& range);
    KProgress* AddProgress(const std::string& _progName, const std::string& _current,
                           int _idforicon, bool _canShowZero);
    void clearProgressList();
    int rowCount() const;

    std::shared_ptr<engine::Template> go_Progress;
};
