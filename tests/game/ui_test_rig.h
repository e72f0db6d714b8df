#pragma once
// What the dialog and command-bar tests share: the game fixture with the process-wide flags of
// the screens put back before and after each test, buildings made directly (no grid unless a
// test adds one), a recorder for the seams that clears itself, and a way to take the
// connection manager away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/building/building.h"
#include "base/grid/be_ground.h"
#include "client/comm/kcomm_manager.h"
#include "client/definitions/building_type.h"
#include "client/hooks/hook.h"
#include "client/player/kplayer_data.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/game/support/game_fixture.h"
#include "ui/command/ui_command.h"
#include "ui/dialog/ui_dialog_message.h"

namespace uitest {

// How a recorded argument is kept: a scene object passed by reference as its address, any
// other value as a copy.
template <class T>
struct Kept {
    using type = std::decay_t<T>;
    static type keep(T value) { return value; }
};
template <class T>
requires(!std::is_const_v<T>) struct Kept<T&> {
    using type = T*;
    static type keep(T& value) { return &value; }
};

// Installs a recording function into a hook for the life of the recorder; each call's
// arguments are kept as a tuple.
template <class... Args>
class HookRecorder {
  public:
    using Call = std::tuple<typename Kept<Args>::type...>;
    explicit HookRecorder(Hook<Args...>& hook) : hook_(hook) {
        auto calls = calls_;
        token_ = hook_.install(
            [calls](Args... args) { calls->emplace_back(Kept<Args>::keep(args)...); });
    }
    ~HookRecorder() { hook_.clearIf(token_); }
    HookRecorder(const HookRecorder&) = delete;
    HookRecorder& operator=(const HookRecorder&) = delete;

    std::size_t count() const { return calls_->size(); }
    const std::vector<Call>& calls() const { return *calls_; }

  private:
    Hook<Args...>& hook_;
    std::shared_ptr<std::vector<Call>> calls_ = std::make_shared<std::vector<Call>>();
    const void* token_ = nullptr;
};

inline void ResetScreens() {
    UIDialogMessage::isModalShow = false;
    UICommand::Visible = false;
    KPlayerData::b_canTapTutorial = true;
    KPlayerData::b_needTutorial = false;
    BEGround::buildingSelected = BEGround::sBuilding{};
}

class UiFixture : public gametest::GameFixture {
  protected:
    void SetUp() override {
        gametest::GameFixture::SetUp();
        ResetScreens();
    }
    void TearDown() override {
        ResetScreens();
        engine::Time::setTimeScale(1.0f);
        gametest::GameFixture::TearDown();
    }

    // A building object with the given kind and state; its type is named after the id.
    Building* makeBuilding(int id, int level, const std::string& uniqueId,
                           TargetType category = TargetType::Building) {
        auto* go = engine::GameObject::Create("Building" + std::to_string(id));
        auto* b = go->AddComponent<Building>();
        b->ID = id;
        b->Level = level;
        b->s_UniqueID = uniqueId;
        b->bt = std::make_unique<BuildingType>(id, "Kind " + std::to_string(id), 2, 2, category,
                                               nullptr, "", "");
        b->OnceLanded = true;
        b->Landed = true;
        return b;
    }

    // Takes the connection manager away, as a closed connection does.
    void dropManager() {
        if (auto manager = KCommManager::instance.load()) {
            KCommManager* raw = manager.get();
            manager.reset();
            KCommManager::instance.withdraw(raw);
            engine::Object::Destroy(raw->gameObject());
        }
    }
};

}  // namespace uitest
