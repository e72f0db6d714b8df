// The view-other-base scene: the viewed player's base one building per fixed step behind the
// clouds, the completion, the way back to the town, the watchdog's reconnect and answers that
// are not for the viewed player.
#include <gtest/gtest.h>

#include <vector>

#include "base/camera/be_camera_rts.h"
#include "base/grid/be_ground.h"
#include "base/view/scene_view_user.h"
#include "base/worker/be_worker_manager.h"
#include "client/player/be_setting.h"
#include "client/scene/current_scene.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log.h"
#include "tests/game/battle_scene_support.h"

namespace {

using battletest::Opponent;
using battletest::WithMap;

// The scene gets no answer by itself here: a test loads the view, hands in map answers with
// deliverMap and lets time pass, so the order of answers, steps and reconnects is in the test's
// hands.
class ViewUserTest : public gametest::GameFixture {
  protected:
    SceneViewUser* view() { return SceneViewUser::instance.get(); }

    // The viewed id has to be set before the scene loads, because the scene sends its map request
    // while loading and takes the id from there.
    void loadView(int viewId = 42) {
        KPlayerData::viewID = viewId;
        loadScene("ViewUser");
        ASSERT_NE(view(), nullptr);
    }
    // The opponent-map answer for player id with n buildings: the dispatcher stores it into
    // the current opponent, then raises the event.
    void deliverMap(int id, int n) {
        // Each answer is a new const object. A base the view already holds is therefore not
        // changed by a later answer; a test below delivers 4 buildings after 2 and still finds 2
        // in the view.
        KPlayerData::currentOpponent.set(
            std::make_shared<const KOpponent>(WithMap(Opponent(id, 0), n)));
        ASSERT_TRUE(gametest::RaiseKCommEvent(KComm::KEventOpponentMap));
    }
    std::size_t buildingsOnGrid() { return BEGround::instance()->GetBuildingList().size(); }
    // Advances the engine by exactly one fixed delta, so that one call can be matched to one added
    // building.
    void fixedStep() { engine().step(engine::Time::fixedDeltaTime()); }
    // The connection closes and is rebuilt; the scene subscribes again.
    void reconnect() {
        // The old subscriptions go first, so that the handlers put in by AddAllEvents are the ones
        // left; the reconnect test expects exactly one subscriber for the map event afterwards.
        KComm::ClearAllEvents();
        view()->AddAllEvents();
    }
};

TEST_F(ViewUserTest, WakesAsTheViewAndAsksForTheViewedPlayersBaseInViewMode) {
    loadView(42);
    EXPECT_EQ(CurrentScene::Type(), SceneType::View);
    ASSERT_EQ(server().count("getOpponentMapRequest"), 1u);
    EXPECT_EQ(server().last().integer("opponentId"), 42);
    EXPECT_EQ(server().last().integer("isView"), 1);
    ASSERT_TRUE(view()->loadingLogic);
    EXPECT_TRUE(view()->loadingLogic->gameObject()->activeSelf()) << "built behind the clouds";
    // Two seconds are longer than the one second the clouds take to open, so an opening without a
    // map would show here, as would a repeated request.
    runFor(2.0);
    EXPECT_TRUE(view()->loadingLogic->gameObject()->activeSelf()) << "no map, no opening";
    EXPECT_EQ(server().count("getOpponentMapRequest"), 1u);
}

// Buildings of the viewed base: each fixed step adds one, the completion comes in the step of
// the last add (for an empty base the first step after the answer), the fill is k/N.
class ViewUserLoadTest : public ViewUserTest, public ::testing::WithParamInterface<int> {};

// With n = 5 seven steps run: the counts are 1, 2, 3, 4, 5, 5, 5 and the completion is seen in
// step 5. With n = 0 two steps run, both counts are 0 and the completion comes in step 1, hence
// max(n, 1).
TEST_P(ViewUserLoadTest, OneBuildingPerFixedStepAndTheCompletionWithTheLast) {
    const int n = GetParam();
    loadView(42);
    deliverMap(42, n);
    std::vector<std::size_t> counts;
    std::vector<float> fills;
    int completedAt = -1;
    // The two steps past n show that the count stays at n once the base is complete.
    for (int step = 1; step <= n + 2; ++step) {
        fixedStep();
        counts.push_back(buildingsOnGrid());
        fills.push_back(view()->loadingLogic->img_loadingFill->fillAmount());
        // Keeps the first step in which the flag is up; later steps find completedAt set and leave
        // it.
        if (completedAt < 0 && view()->b_canUpdate)
            completedAt = step;
    }
    std::vector<std::size_t> expected;
    for (int step = 1; step <= n + 2; ++step)
        expected.push_back(static_cast<std::size_t>(std::min(step, n)));
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(completedAt, std::max(n, 1));
    // Step k stores its fill at index k - 1, so for n = 5 the values are 0.2, 0.4 and so on up to
    // 1. For n = 0 the loop does not run and nothing is divided by zero.
    for (int k = 1; k <= n; ++k)
        EXPECT_FLOAT_EQ(fills[static_cast<std::size_t>(k - 1)],
                        static_cast<float>(k) / static_cast<float>(n));
    EXPECT_TRUE(view()->loadingLogic->animator->GetBool("canMoveOut")) << "the clouds open";
    EXPECT_EQ(view()->textEnemyName->text(), "Opponent 42");
    EXPECT_EQ(view()->textEnemyLevel->text(), "7");
    EXPECT_EQ(view()->textEnemyCup->text(), "310");
    EXPECT_EQ(BECameraRTS::instance->Listner.get(), view());
}

INSTANTIATE_TEST_SUITE_P(BaseSizes, ViewUserLoadTest, ::testing::Values(0, 1, 5));

TEST_F(ViewUserTest, TheBaseCompletesOnceAndTheCameraMovesInAfterTheClouds) {
    loadView(42);
    engine::Transform* eye = BECameraRTS::instance->trCamera.get();
    deliverMap(42, 2);
    // Two buildings need two fixed steps, which fit into this tenth of a second while the clouds
    // are still far from open.
    runFor(0.1);
    ASSERT_TRUE(view()->b_canUpdate);
    BEWorkerManager::instance->CreateWorker(0);
    const int workers = BEWorkerManager::instance->GetAvailableWorkerCount();
    runFor(1.2);  // the clouds open in 1 s
    EXPECT_FALSE(view()->loadingLogic->gameObject()->activeSelf());
    EXPECT_FALSE(view()->b_canMoveCam);
    // This second stretch is for the camera's own move. It starts from where the clouds are gone
    // and has to end at the local position (0, 0, -35), within a thousandth on each axis.
    runFor(1.2);
    const glm::vec3 end = eye->localPosition();
    EXPECT_NEAR(end.x, 0.0F, 1e-3F);
    EXPECT_NEAR(end.y, 0.0F, 1e-3F);
    EXPECT_NEAR(end.z, -35.0F, 1e-3F);
    EXPECT_EQ(buildingsOnGrid(), 2u);
    EXPECT_EQ(BEWorkerManager::instance->GetAvailableWorkerCount(), workers)
        << "no second completion";
}

TEST_F(ViewUserTest, AnswersForAnotherPlayerAndRepeatsAreIgnored) {
    loadView(42);
    // The capture has to exist before the answer is delivered, or the message about the ignored
    // map would be missed.
    engine::LogCapture log;
    deliverMap(7, 3);  // a map the view did not ask for
    runFor(0.2);
    EXPECT_EQ(buildingsOnGrid(), 0u);
    EXPECT_FALSE(view()->b_canUpdate);
    EXPECT_TRUE(log.contains("View: map of player 7 while viewing 42, ignored"));
    deliverMap(42, 2);
    runFor(0.2);
    EXPECT_EQ(buildingsOnGrid(), 2u);
    ASSERT_TRUE(view()->b_canUpdate);
    deliverMap(42, 4);  // the repeated request's answer
    // This leaves player 9 as the current opponent. The name and the two buildings checked below
    // must therefore come from the base the view kept for itself, not from the shared current
    // opponent.
    deliverMap(9, 1);
    runFor(0.2);
    EXPECT_EQ(buildingsOnGrid(), 2u) << "the base on the grid stays";
    EXPECT_EQ(view()->viewed()->buildings->size(), 2u);
    EXPECT_EQ(view()->textEnemyName->text(), "Opponent 42");
}

TEST_F(ViewUserTest, AReconnectWhileTheMapIsMissingAsksForItOnce) {
    loadView(42);
    ASSERT_EQ(server().count("getOpponentMapRequest"), 1u);
    // The map request went out last and unanswered: the watchdog sends it again itself.
    reconnect();
    EXPECT_EQ(server().count("getOpponentMapRequest"), 1u);
    // Another request after it: the map request is the view's to repeat, once per reconnect.
    server().manager()->getRankedUsers();
    reconnect();
    EXPECT_EQ(server().count("getOpponentMapRequest"), 2u);
    EXPECT_EQ(server().last().integer("opponentId"), 42);
    EXPECT_EQ(server().last().integer("isView"), 1);
    // Each handler subscribed once: the answer adds the base once.
    EXPECT_EQ(KComm::KEventOpponentMap.subscriberCount(), 1u);
    deliverMap(42, 1);
    runFor(0.1);
    EXPECT_EQ(buildingsOnGrid(), 1u);
    // Again another request is the last one sent, as in the case that led to a repeat above. The
    // difference is that the base has arrived, and that alone keeps the count at 2.
    server().manager()->getRankedUsers();
    reconnect();
    EXPECT_EQ(server().count("getOpponentMapRequest"), 2u) << "a base that arrived stays";
}

TEST_F(ViewUserTest, WithoutAConnectionNothingIsAskedForAndTheOverlayStays) {
    // The manager is closed and withdrawn before the scene loads, so the view wakes with no
    // manager to ask. The pointer is read from the server first, as withdraw needs to know which
    // manager to take out.
    KComm::ClearAllEvents();
    server().manager()->closeConnection();
    KCommManager::instance.withdraw(server().manager());
    loadView(42);
    runFor(1.0);
    EXPECT_EQ(server().count("getOpponentMapRequest"), 0u);
    // Subscribing again is the path a reconnect takes, where a missing base leads to a new
    // request. Without a manager this has to pass quietly as well.
    view()->AddAllEvents();
    EXPECT_EQ(server().count("getOpponentMapRequest"), 0u);
    EXPECT_TRUE(view()->loadingLogic->gameObject()->activeSelf());
}

TEST_F(ViewUserTest, BackClosesTheCloudsAndLoadsTheTownOnce) {
    loadView(42);
    deliverMap(42, 1);
    // Long enough for the base to complete and the clouds to open, so an active overlay after the
    // button can only come from the way back.
    runFor(1.5);
    view()->OnButtonBackToTown();
    // The second press falls into the closing curtain and must not start another load.
    view()->OnButtonBackToTown();
    EXPECT_TRUE(view()->loadingLogic->gameObject()->activeSelf()) << "the curtain closes";
    // The town must not be there before the clouds have closed: after 0.9 s the view is still the
    // active scene, after 1.4 s in all the town is.
    runFor(0.9);
    EXPECT_EQ(activeScene(), "ViewUser");
    runFor(0.5);
    EXPECT_EQ(activeScene(), "Town");
}

TEST_F(ViewUserTest, TouchesOnlySwitchTheCameraAndLeaveTheBaseAlone) {
    loadView(42);
    deliverMap(42, 3);
    runFor(0.2);
    std::vector<glm::vec3> before;
    for (const auto& entry : BEGround::instance()->GetBuildingList())
        before.push_back(entry.building->transform()->position());
    BECameraRTSListner* listener = BECameraRTS::instance->Listner.get();
    ASSERT_EQ(listener, view());
    const engine::Ray ray{glm::vec3(0.0F, 30.0F, 0.0F), glm::vec3(0.0F, -1.0F, 0.0F)};
    // Touch down and long press switch panning and inertia off. The rest of the gesture, from the
    // drag to touch up, has to leave both switched on again.
    listener->OnTouchDown(ray);
    listener->OnLongPress(ray);
    EXPECT_FALSE(BECameraRTS::instance->camPanningUse.wanted());
    EXPECT_FALSE(BECameraRTS::instance->InertiaUse);
    listener->OnDragStart(ray);
    listener->OnDrag(ray);
    listener->OnDragEnd(ray);
    listener->OnTouch(ray);
    listener->OnTouchUp(ray);
    EXPECT_TRUE(BECameraRTS::instance->camPanningUse.wanted());
    EXPECT_TRUE(BECameraRTS::instance->InertiaUse);
    std::vector<glm::vec3> after;
    for (const auto& entry : BEGround::instance()->GetBuildingList())
        after.push_back(entry.building->transform()->position());
    // Comparing the whole vectors also catches a building that was added or lost, since vectors of
    // different length are unequal.
    EXPECT_EQ(after, before);
}

TEST_F(ViewUserTest, ShadowPlanesFollowTheShadowSetting) {
    loadView(42);
    engine::GameObject* worker = engine::GameObject::Create("Worker");
    worker->setTag("Worker");
    std::vector<engine::GameObject*> planes;
    for (const char* name : {"Shadow_plane", "Plane_normalis_prefab(Clone)", "Plane_normalis_fbx"})
        planes.push_back(engine::GameObject::Create(name, worker->transform()));
    // A child with another name under the same worker: it has to stay active both times, which
    // shows that the planes are picked by name.
    engine::GameObject* body = engine::GameObject::Create("Body", worker->transform());
    BESetting::ShadowsEnabled = 1;
    view()->removeShadows();
    for (engine::GameObject* plane : planes)
        EXPECT_FALSE(plane->activeSelf()) << plane->name();
    EXPECT_TRUE(body->activeSelf());
    BESetting::ShadowsEnabled = 0;
    // The planes are inactive when this call starts, so the search has to reach inactive children
    // too, or they would stay hidden for good.
    view()->removeShadows();
    for (engine::GameObject* plane : planes)
        EXPECT_TRUE(plane->activeSelf()) << plane->name();
    EXPECT_TRUE(body->activeSelf());
}

}  // namespace
