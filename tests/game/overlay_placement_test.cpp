// The overlays' placement is kept between frames and worked out again only when something it
// comes from changed: each of those (the object, its parent, the offset, the camera's place,
// turn, lens and screen, the root, the overlay's own position and parent) is changed here
// alone and the placement must follow. A long seeded run checks every frame against placing
// and ordering from scratch: local positions bit for bit, depths, and the draw order as a
// stable sort of the last frame's order by depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/services/be_object_pool.h"
#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/screen.h"
#include "tests/game/support/base_scene_builder.h"
#include "ui/overlay/ui_health_bar.h"
#include "ui/overlay/ui_in_game.h"

namespace {

// Sets up a scene with a camera, a canvas and an overlay manager, and works out independently
// where each overlay must stand and how deep it lies. Tests add targets with object(), attach
// overlays to them with overlay(), step the engine and then call expectPlacedFromScratch. The
// expected values repeat the manager's arithmetic in the same steps, because they are compared
// exactly; a change to the manager's formula has to be made here too.
class PlacementRig {
  public:
    PlacementRig() {
        scene = gametest::BuildBaseScene();
        tmpl = engine::Resources::RegisterTemplate(
            "Prefabs/UI/PlacementBar",
            [](engine::GameObject& root) { root.AddComponent<UIHealthBar>(); });
        // The long run asks for 30 overlays and more from this pool of 4 and expects to be given
        // each one.
        BEObjectPool::instance()->CreatePool(tmpl, 4);
        root = engine::GameObject::Create("InGameUIRoot", scene.canvas->transform())->transform();
        manager = scene.canvas->AddComponent<UIInGame>();
        manager->InGameUIRoot = root;
    }
    // The manager goes away with the rig, so the static pointer to it is cleared for the next
    // test.
    ~PlacementRig() { UIInGame::instance = nullptr; }

    engine::GameObject* object(const glm::vec3& at, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create("Target", parent);
        // Set after the parent is given, so "at" is a world position even for a child.
        go->transform()->setPosition(at);
        return go;
    }
    engine::Transform* overlay(engine::GameObject* target, const glm::vec3& offset) {
        engine::GameObject* ui = manager->AddInGameUI(tmpl, target->transform(), offset);
        // Gives null when the manager hands out no overlay, so callers can assert on it.
        return ui ? ui->transform() : nullptr;
    }

    // Where an overlay must stand, worked out from scratch as the manager does it.
    glm::vec3 expectedLocal(const InGameUI& entry) const {
        glm::vec3 screen = scene.camera->WorldToScreenPoint(worldPoint(entry));
        // The projected depth is dropped before the change into the parent's space; overlays are
        // placed in the screen plane only. With no parent the screen point is itself the local
        // position.
        screen.z = 0.0f;
        const engine::Transform* parent = entry.trUI->parent();
        return parent ? parent->InverseTransformPoint(screen) : screen;
    }
    // The distance to the camera, negated: a target 10 away has depth -10 and one 4 away has -4.
    // Sorting upwards therefore puts the farthest first and the nearest last, drawn on top.
    float expectedDepth(const InGameUI& entry) const {
        return -glm::distance(worldPoint(entry), scene.camera->transform()->position());
    }
    // The offset is added in world axes, so turning or scaling the target does not turn or scale
    // it.
    static glm::vec3 worldPoint(const InGameUI& entry) {
        return entry.trObject->position() + entry.vOffset;
    }

    // Every overlay stands where placing from scratch puts it.
    void expectPlacedFromScratch(const std::string& when) const {
        // Compared without a tolerance: a kept placement must equal a fresh one to the last bit,
        // and even a small drift from reusing old values fails.
        for (std::size_t i = 0; i < manager->InGameUIs.size(); ++i) {
            const InGameUI& entry = manager->InGameUIs[i];
            const glm::vec3 want = expectedLocal(entry);
            const glm::vec3 got = entry.trUI->localPosition();
            EXPECT_EQ(got.x, want.x) << when << ", overlay " << i;
            EXPECT_EQ(got.y, want.y) << when << ", overlay " << i;
            EXPECT_EQ(got.z, want.z) << when << ", overlay " << i;
            EXPECT_EQ(entry.depth, expectedDepth(entry)) << when << ", overlay " << i;
        }
    }
    // Listed in the manager's order, so two results can differ through a new order as well as
    // through a new place.
    std::vector<glm::vec3> locals() const {
        std::vector<glm::vec3> out;
        for (const InGameUI& entry : manager->InGameUIs)
            out.push_back(entry.trUI->localPosition());
        return out;
    }

    // Declared first and so destroyed last, after the scene and template handles below it.
    engine::Engine engine;
    gametest::BaseScene scene;
    std::shared_ptr<engine::Template> tmpl;
    engine::Transform* root = nullptr;
    UIInGame* manager = nullptr;
};

// ---- each thing the placement comes from, changed alone ----

struct ChangeCase {
    // Also becomes the test's name, so it must be unique and made of letters and digits only.
    const char* name;
    // Run once between two frames, on a rig whose three overlays are already placed.
    std::function<void(PlacementRig&)> change;
    // Whether the change moves an overlay (otherwise the placement must stand as it was).
    bool movesAnOverlay;
};

// Found by GoogleTest through the type's namespace; without it a failure would print the bytes of
// the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class PlacementFollows : public ::testing::TestWithParam<ChangeCase> {};

// The second step before the change lets the manager settle into keeping its placement. The change
// is then the only reason for it to work anything out again, so a source it fails to watch shows
// up as a stale position.
TEST_P(PlacementFollows, WhatItIsWorkedOutFrom) {
    const ChangeCase& c = GetParam();
    PlacementRig rig;
    engine::GameObject* holder = rig.object({1.0f, 0.0f, 1.0f});
    rig.overlay(rig.object({2.0f, 0.0f, 3.0f}), {0.0f, 1.5f, 0.0f});
    rig.overlay(rig.object({-4.0f, 0.0f, 6.0f}), {-1.5f, 1.5f, -1.5f});
    rig.overlay(rig.object({0.5f, 0.0f, 0.5f}, holder->transform()), {0.0f, 1.5f, 0.0f});
    // The manager keeps this list in draw order, so the indices used in the table are places by
    // depth, not the order of adding. TheObjectsParentMoves needs the target under the holder at
    // index 2, since it follows that target's parent.
    ASSERT_EQ(rig.manager->InGameUIs.size(), 3u);
    rig.engine.step();
    rig.engine.step();  // a frame with nothing changed keeps the placement
    rig.expectPlacedFromScratch("before the change");
    const std::vector<glm::vec3> before = rig.locals();

    c.change(rig);
    rig.engine.step();
    rig.expectPlacedFromScratch("after the change");
    // A difference in a single overlay is enough here; that the others are right as well is
    // covered by the check from scratch above.
    if (c.movesAnOverlay)
        EXPECT_NE(rig.locals(), before) << "the change must show on the screen";
    else
        EXPECT_EQ(rig.locals(), before);
    // The new placement is now the kept one, and a frame without changes must not bring back the
    // old.
    rig.engine.step();
    rig.expectPlacedFromScratch("a frame later");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementFollows,
    ::testing::Values(
        ChangeCase{"TheObjectMoves",
                   [](PlacementRig& r) {
                       r.manager->InGameUIs[0].trObject->setPosition({3.0f, 0.0f, 3.0f});
                   },
                   true},
        ChangeCase{"TheObjectsParentMoves",
                   [](PlacementRig& r) {
                       // The child's own local position is untouched. The holder goes from (1, 0,
                       // 1) to (5, 0, 2), which carries the child from (0.5, 0, 0.5) to (4.5, 0,
                       // 1.5), so the manager has to look at world positions.
                       r.manager->InGameUIs[2].trObject->parent()->setPosition({5.0f, 0, 2.0f});
                   },
                   true},
        ChangeCase{"TheOffsetChanges",
                   [](PlacementRig& r) {
                       // Written straight into the entry with no call to the manager, which must
                       // notice the new value by itself.
                       r.manager->InGameUIs[1].vOffset = {0.0f, 3.0f, 0.0f};
                   },
                   true},
        ChangeCase{"TheCameraMoves",
                   [](PlacementRig& r) {
                       engine::Transform* eye = r.scene.camera->transform();
                       eye->setLocalPosition(eye->localPosition() + glm::vec3(0.5f, 0.0f, 0.0f));
                   },
                   true},
        ChangeCase{"TheCameraRigTurns",
                   [](PlacementRig& r) {
                       // Only the rig above the camera turns and the camera's local values stay,
                       // so watching those alone would miss this.
                       r.scene.cameraRoot->transform()->Rotate({0.0f, 10.0f, 0.0f});
                   },
                   true},
        ChangeCase{"TheFieldOfViewChanges",
                   [](PlacementRig& r) { r.scene.camera->fieldOfView = 40.0f; }, true},
        ChangeCase{"TheCameraTurnsOrthographic",
                   [](PlacementRig& r) { r.scene.camera->orthographic = true; }, true},
        ChangeCase{"TheScreenChangesSize", [](PlacementRig&) { engine::Screen::setSize(800, 600); },
                   true},
        ChangeCase{"TheRootMoves",
                   [](PlacementRig& r) {
                       // The overlays keep their place on the screen; what changes is the local
                       // position that leads there from the moved root.
                       r.root->setLocalPosition({30.0f, -20.0f, 0.0f});
                   },
                   true},
        ChangeCase{"TheRootIsScaled",
                   [](PlacementRig& r) {
                       // At twice the scale, half the local distance reaches the same screen
                       // point.
                       r.root->setLocalScale({2.0f, 2.0f, 1.0f});
                   },
                   true},
        ChangeCase{"AnotherRootIsGiven",
                   [](PlacementRig& r) {
                       engine::Transform* other =
                           engine::GameObject::Create("OtherRoot", r.scene.canvas->transform())
                               ->transform();
                       other->setLocalPosition({-40.0f, 10.0f, 0.0f});
                       // SetParent with false keeps the local values, which were worked out for
                       // the old root and are wrong under the new one until the next frame.
                       for (const InGameUI& entry : r.manager->InGameUIs)
                           entry.trUI->SetParent(other, false);
                       r.manager->InGameUIRoot = other;
                   },
                   true},
        ChangeCase{"TheOverlayIsMovedBySomeoneElse",
                   [](PlacementRig& r) {
                       // Expected not to differ from before: the manager has to put the overlay
                       // back exactly where it was, although nothing about the target or camera
                       // changed.
                       r.manager->InGameUIs[1].trUI->setLocalPosition({0.0f, 0.0f, 0.0f});
                   },
                   false},
        ChangeCase{"TheOverlayIsTakenFromTheRoot",
                   [](PlacementRig& r) {
                       engine::Transform* elsewhere =
                           engine::GameObject::Create("Elsewhere", r.scene.canvas->transform())
                               ->transform();
                       elsewhere->setLocalPosition({12.0f, 7.0f, 0.0f});
                       // The placement goes by the overlay's actual parent, not by InGameUIRoot,
                       // so this overlay needs a local position that allows for the shift of (12,
                       // 7).
                       r.manager->InGameUIs[0].trUI->SetParent(elsewhere, false);
                   },
                   true},
        ChangeCase{"NothingChanges", [](PlacementRig&) {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the branch where no parent's space is involved, through a first placement, a move from
// outside and a change of lens.
TEST(OverlayPlacement, AnOverlayUnderNoParentIsPlacedByItsWorldPosition) {
    PlacementRig rig;
    rig.manager->InGameUIRoot = nullptr;
    engine::Transform* ui = rig.overlay(rig.object({2.0f, 0.0f, 3.0f}), {0.0f, 1.5f, 0.0f});
    ASSERT_TRUE(ui);
    ASSERT_EQ(ui->parent(), nullptr);
    rig.engine.step();
    rig.expectPlacedFromScratch("first frame");
    ui->setLocalPosition({1.0f, 1.0f, 1.0f});
    rig.engine.step();
    rig.expectPlacedFromScratch("moved by someone else");
    rig.scene.camera->fieldOfView = 50.0f;
    rig.engine.step();
    rig.expectPlacedFromScratch("lens changed");
}

// ---- a long run against placing and ordering from scratch ----

TEST(OverlayPlacement, ASeededBattleOfMovesMatchesPlacingAndOrderingFromScratchEveryFrame) {
    PlacementRig rig;
    // A fixed seed, so a failing frame number can be found again on the next run.
    std::mt19937 random(2111);
    // Gives 0 to n - 1; n must be above zero.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Half steps from -10 to 10: a pick of 0 gives -10, 20 gives 0 and 40 gives 10.
    auto coord = [&] { return static_cast<float>(pick(41) - 20) * 0.5f; };

    // Something else under the root that is no overlay: the overlays go before it.
    engine::Transform* foreign = engine::GameObject::Create("Foreign", rig.root)->transform();
    // Put first while the root holds no overlays, so the manager has to move each one ahead of it
    // for the check on the last child to hold.
    foreign->SetSiblingIndex(0);

    std::vector<engine::GameObject*> objects;
    // The shared spot depends on the number of living units: for the first 30 it falls on those
    // added at sizes 2, 5, 8 and so on up to 29, ten in all.
    auto add = [&] {
        // Every third on a shared spot, so that equal depths keep their order.
        const glm::vec3 at = objects.size() % 3 == 2 ? glm::vec3(1.0f, 0.0f, 1.0f)
                                                     : glm::vec3(coord(), 0.0f, coord());
        engine::GameObject* go = rig.object(at);
        // A failed assert leaves only this lambda, and the unit is then not entered in the list.
        ASSERT_TRUE(rig.overlay(go, {0.0f, 1.5f, 0.0f}));
        objects.push_back(go);
    };
    for (int i = 0; i < 30; ++i)
        add();

    std::vector<engine::Transform*> order;  // the draw order the last frame left
    int reordered = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const std::string when = "frame " + std::to_string(frame);
        // A few units walk; now and then the camera pans, zooms or swings round to the far
        // side (which turns the whole order about), a unit dies or a new one arrives.
        for (int k = pick(4); k > 0; --k) {
            engine::GameObject* go =
                objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))];
            if (go && !go->isDestroyed())
                go->transform()->setPosition({coord(), 0.0f, coord()});
        }
        // Of the 40 values only 0 to 5 do anything, so most frames have walking units alone and
        // test the kept placement. A death needs more than five units left; otherwise value 3 does
        // nothing.
        const int event = pick(40);
        engine::Transform* eye = rig.scene.camera->transform();
        if (event == 0)
            eye->setLocalPosition(eye->localPosition() + glm::vec3(coord() * 0.1f, 0.0f, 0.0f));
        else if (event == 1)
            rig.scene.camera->fieldOfView = 45.0f + static_cast<float>(pick(30));
        else if (event == 2)
            rig.scene.cameraRoot->transform()->Rotate({0.0f, 180.0f, 0.0f});
        else if (event == 3 && objects.size() > 5) {
            const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(objects.size())));
            // Destroyed and taken off the list together, so later picks cannot land on it.
            engine::Object::Destroy(objects[at]);
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (event == 4)
            add();
        else if (event == 5)
            rig.root->setLocalPosition({coord(), coord(), 0.0f});

        rig.engine.step();
        rig.expectPlacedFromScratch(when);

        // The expected order: the last one, without the dead, new ones last, stably sorted
        // by the depth worked out from scratch.
        std::vector<const InGameUI*> expected;
        // Starting from the last frame's order is what makes ties testable: two units on (1, 0, 1)
        // have equal depths, and the stable sort leaves them as they were drawn before. The
        // pointers lead into the manager's list and hold only until the next step.
        for (engine::Transform* ui : order)
            for (const InGameUI& entry : rig.manager->InGameUIs)
                if (entry.trUI.get() == ui)
                    expected.push_back(&entry);
        // On the first frame every overlay is new, so they enter in the manager's own order and
        // ties are first tested on the second frame.
        for (const InGameUI& entry : rig.manager->InGameUIs)
            if (std::find(order.begin(), order.end(), entry.trUI.get()) == order.end())
                expected.push_back(&entry);
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const InGameUI* a, const InGameUI* b) {
                             // Uses the depth worked out here and not entry.depth, so a stale
                             // stored depth cannot confirm its own order.
                             return rig.expectedDepth(*a) < rig.expectedDepth(*b);
                         });
        ASSERT_EQ(expected.size(), rig.manager->InGameUIs.size()) << when;
        // The one extra child is the foreign object. An overlay of a dead unit left under the root
        // would make the count too high.
        ASSERT_EQ(rig.root->childCount(), static_cast<int>(expected.size()) + 1) << when;
        std::vector<engine::Transform*> now;
        // The manager's list and the root's children must both follow the expected order, as the
        // children decide what is drawn over what.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            engine::Transform* want = expected[i]->trUI.get();
            EXPECT_EQ(rig.manager->InGameUIs[i].trUI.get(), want) << when << ", place " << i;
            EXPECT_EQ(rig.root->GetChild(static_cast<int>(i)), want) << when << ", place " << i;
            now.push_back(want);
        }
        EXPECT_EQ(rig.root->GetChild(static_cast<int>(expected.size())), foreign) << when;
        if (now != order)
            ++reordered;
        // The checked order becomes the starting point for the next frame's ties.
        order = now;
    }
    // The first frame counts as one, as it is compared with an empty order.
    EXPECT_GT(reordered, 50) << "the run must reorder often to show anything";
}

}  // namespace
