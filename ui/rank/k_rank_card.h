#pragma once
// KRankCard: one row of the ranking: place (a badge for the first three), flag, level, name and
// cups, in alternating colours; its view button opens the player's base in the view scene.
// Main thread.
//
// Decisions:
// - The country is optional in the answer: a missing one, "0", or anything other than a
//   two-letter code keeps the row's default flag (the code names the flag's resource path).
// - The nickname is shown as written: the name text is plain, markup in it is not
//   interpreted.
// - A user id that does not fit the view scene's id is not viewed (logged), rather than
//   opening another player's base.
#include <cstdint>

#include "client/records/ranking_quest_records.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/sprite.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class KRankCard : public engine::Component {
  public:
    using UserData = KRankedUsers::UserData;
    static constexpr const char* kFlagPath = "Flags/";

    std::int64_t userID = 0;
    engine::Ref<engine::Image> img_place;
    engine::Ref<engine::Image> img_level;
    engine::Ref<engine::Image> img_data;
    engine::Ref<engine::Image> img_place_badge;
    engine::Ref<engine::Image> img_flag;
    engine::SpritePtr spFirst;
    engine::SpritePtr spSecond;
    engine::SpritePtr spThird;
    engine::Color color1 = engine::Color::white();
    engine::Color color2 = engine::Color::gray();
    engine::Ref<engine::Text> txt_place;
    engine::Ref<engine::Text> txt_lvl;
    engine::Ref<engine::Text> txt_name;
    engine::Ref<engine::Text> txt_cup;
    engine::Ref<engine::Button> btn_view;

    // idx: the row's index (place idx + 1).
    void setData(int idx, const UserData& data);
    // The view button: this player's base in the view scene, the ranking closed.
    void ViewPressed();

    void Awake() override;
};
