/*
 * Fills one ranking row from a user record and opens that player's base on request. setData resets
 * the place widgets before choosing between badge and number, and keeps the user id that
 * ViewPressed later checks and passes on through KPlayerData::viewID.
 */
#include "ui/rank/k_rank_card.h"

#include <limits>
#include <string>

#include "client/player/kplayer_data.h"
#include "client/startup/startup_settings.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/dialog/dialog_shell.h"
#include "ui/quest/screens_seams.h"
#include "ui/rank/ui_dialog_rank.h"

using dialogshell::SetActive;
using dialogshell::Write;

void KRankCard::Awake() {
    dialogshell::OnClick(btn_view.get(), this, &KRankCard::ViewPressed);
}

void KRankCard::setData(int idx, const UserData& data) {
    userID = data.UserID;
    // Both widgets are put back to the plain state first, so a row that is filled again does not
    // keep an earlier badge.
    SetActive(img_place_badge, false);
    SetActive(txt_place, true);
    const engine::SpritePtr badges[] = {spFirst, spSecond, spThird};
    // Indexes 0 to 2 pick a badge; index 3 falls through and is written as "4".
    if (idx >= 0 && idx < 3) {
        SetActive(img_place_badge, true);
        SetActive(txt_place, false);
        if (engine::Image* badge = img_place_badge.get())
            badge->sprite = badges[idx];
    } else {
        Write(txt_place, std::to_string(idx + 1));
    }
    const engine::Color colour = idx % 2 == 0 ? color2 : color1;
    for (const auto* part : {&img_place, &img_level, &img_data})
        if (engine::Image* image = part->get())
            image->color = colour;
    // The code becomes part of a resource path, so it must pass IsCountryCode first. When no
    // sprite is found the flag stays unchanged.
    if (data.CountryID && *data.CountryID != "0" && IsCountryCode(*data.CountryID)) {
        if (engine::Image* flag = img_flag.get())
            if (auto sprite = engine::Resources::Load<engine::Sprite>(kFlagPath + *data.CountryID))
                flag->sprite = std::move(sprite);
    }
    Write(txt_lvl, std::to_string(data.Level) + " Level");
    Write(txt_name, data.NickName.value_or(""));
    Write(txt_cup, std::to_string(data.CupCount) + " Cups");
}

void KRankCard::ViewPressed() {
    using Limits = std::numeric_limits<int>;
    // The id arrives as 64 bits but viewID is an int: 3000000000 would not survive the cast below
    // where int has 32 bits.
    if (userID < Limits::min() || userID > Limits::max()) {
        engine::Log::warning("ranking: user id " + std::to_string(userID) + " cannot be viewed");
        return;
    }
    // Must be set before changeToView, which loads the view scene for this id.
    KPlayerData::viewID = static_cast<int>(userID);
    UIDialogRank::Hide();
    ScreensTownSeams::changeToView.call();
}
