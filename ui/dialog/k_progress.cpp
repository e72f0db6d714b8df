/*
 * Fills stat rows from numbers or from ready-made text. KProgressRoot makes a row from go_Progress
 * through dialogrows and passes the values to the matching SetupProgress overload; a row that
 * could not be made comes back as null. New rows are added to those already there, so a list that
 * is refilled has to be cleared first.
 */
#include "ui/dialog/k_progress.h"

#include "engine/core/number_format.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/handles.h"
#include "ui/dialog/row_templates.h"

namespace {
using engine::handles::write;

}  // namespace

void KProgress::setIconAndName(const std::string& name, int iconId) {
    if (engine::Image* icon = sp_icon.get())
        icon->sprite =
            engine::Resources::Load<engine::Sprite>("KGUI/UPGRADE/" + std::to_string(iconId));
    write(txt_name, name);
}

void KProgress::SetupProgress(const std::string& _progName, float _current, float _next,
                              int _idforicon, const std::string& range) {
    setIconAndName(_progName, _idforicon);
    // The range stands in for a current value of 0 or below: 120 shows as 120, while 0 with the
    // range 3-5 shows 3-5.
    write(txt_current, _current > 0.0f ? engine::FormatGeneral(_current) : range);
    write(txt_next, _next > 0.0f ? " + " + engine::FormatGeneral(_next) : std::string());
}

void KProgress::SetupProgress(const std::string& _progName, const std::string& _current,
                              int _idforicon, bool _canShowZero) {
    setIconAndName(_progName, _idforicon);
    // The icon and name are set by now; the two value texts keep what the template gave them.
    if (!_canShowZero)
        return;
    // The first plus sign splits the text: 100+20 puts 100 here and +20 into txt_next. Without
    // one, find gives npos, substr takes the whole text and txt_next is left alone.
    const auto plus = _current.find('+');
    write(txt_current, _current.substr(0, plus));
    if (plus != std::string::npos)
        write(txt_next, "+" + _current.substr(plus + 1));
}

KProgress* KProgressRoot::AddProgress(const std::string& _progName, float _current, float _next,
                                      int _idforicon, const std::string& range) {
    auto* row = dialogrows::AddRow<KProgress>(go_Progress, *this, "stat");
    if (row)
        row->SetupProgress(_progName, _current, _next, _idforicon, range);
    return row;
}

KProgress* KProgressRoot::AddProgress(const std::string& _progName, const std::string& _current,
                                      int _idforicon, bool _canShowZero) {
    auto* row = dialogrows::AddRow<KProgress>(go_Progress, *this, "stat");
    if (row)
        row->SetupProgress(_progName, _current, _idforicon, _canShowZero);
    return row;
}

void KProgressRoot::clearProgressList() {
    dialogrows::DestroyRows(*this);
}

int KProgressRoot::rowCount() const {
    return dialogrows::RowCount(*this);
}
