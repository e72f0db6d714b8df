/*
 * Checks Transform: parenting, rotation, child order and lookups, delayed destruction, placement
 * of instantiated templates and the kept world matrix. Each test builds a small hierarchy in an
 * Engine, changes it and compares the positions, directions or child lists read back with values
 * worked out by hand, or by FreshWorld where the matrix is checked after a change. Destroyed
 * objects are reclaimed by Engine::step, so tests that destroy objects need a step before these
 * leave the counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/log.h"
#include "engine/math/quaternion.h"

using namespace engine;

namespace {

// Compares each component within 1e-4, because turns through 90 degrees leave small rounding
// errors; what names the failed check.
void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

class TransformTest : public ::testing::Test {
  protected:
    // Declared first: the initialisers of parent and child create objects and run in order of
    // declaration, so the engine is there before them and is destroyed last.
    Engine engine;
    Transform* parent = GameObject::Create("Parent")->transform();
    Transform* child = GameObject::Create("Child")->transform();
    void SetUp() override {
        parent->setPosition({10, 0, 0});
        parent->setRotation(Quaternion::Euler(0, 90, 0));  // +Z turns to +X
        parent->setLocalScale({2, 2, 2});
        child->setPosition({10, 0, 4});
    }
};

TEST_F(TransformTest, SetParentKeepingWorldOrLocalValues) {
    child->SetParent(parent, true);
    expectNear(child->position(), {10, 0, 4}, "world position kept");
    // The world offset is (0, 0, 4). World +Z is the turned parent's -X, and the scale of 2 halves
    // the distance, which gives (-2, 0, 0).
    expectNear(child->localPosition(), {-2, 0, 0}, "local is parent-relative, scaled");
    expectNear(child->lossyScale(), {1, 1, 1}, "world scale kept");
    expectNear(child->forward(), {0, 0, 1}, "world rotation kept");

    Transform* other = GameObject::Create("Other")->transform();
    other->setLocalPosition({1, 0, 0});
    other->SetParent(parent, false);
    expectNear(other->localPosition(), {1, 0, 0}, "local kept");
    // Local (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 0, -2) and moved by the parent's (10,
    // 0, 0).
    expectNear(other->position(), {10, 0, -2}, "world follows the parent: scaled, turned, moved");
    expectNear(other->forward(), {1, 0, 0}, "forward turned with the parent");

    other->SetParent(nullptr, true);
    expectNear(other->position(), {10, 0, -2}, "back at the root, same place");
    EXPECT_EQ(other->parent(), nullptr);
}

TEST_F(TransformTest, RotateLookAtAndDirections) {
    Transform* t = GameObject::Create("T")->transform();
    t->Rotate({0, 90, 0});
    expectNear(t->forward(), {1, 0, 0}, "turned about Y");
    expectNear(t->right(), {0, 0, -1}, "right follows");
    // In Self space the axis is the transform's own X, which now points to world -Z; a quarter
    // turn about it takes forward from +X to -Y.
    t->Rotate({1, 0, 0}, 90, Space::Self);
    expectNear(t->forward(), {0, -1, 0}, "pitched about its own right axis");
    t->setRotation(Quaternion::identity);
    t->setPosition({1, 1, 1});
    t->LookAt(glm::vec3{1, 1, 5});
    expectNear(t->forward(), {0, 0, 1}, "looks at +Z");
    t->LookAt(glm::vec3{-3, 1, 1});
    expectNear(t->forward(), {-1, 0, 0}, "looks at -X");
    const glm::quat before = t->rotation();
    t->LookAt(glm::vec3{1, 1, 1});  // own position: nothing to look at
    EXPECT_NEAR(Quaternion::Angle(before, t->rotation()), 0.0f, 1e-3);
    expectNear(t->TransformPoint({0, 0, 2}), {-1, 1, 1}, "local point to world");
    expectNear(t->InverseTransformPoint({-1, 1, 1}), {0, 0, 2}, "and back");
}

TEST_F(TransformTest, HierarchyQueriesAndSiblingOrder) {
    Transform* root = GameObject::Create("Root")->transform();
    std::vector<Transform*> kids;
    for (const char* n : {"lvl1", "Body", "lvl2", "lvl3"})
        kids.push_back(GameObject::Create(n, root)->transform());
    GameObject::Create("Deep", kids[1]);
    GameObject* deep2 = GameObject::Create("Deep", kids[3]);
    deep2->SetActive(false);

    EXPECT_EQ(root->childCount(), 4);
    EXPECT_EQ(root->GetChild(1), kids[1]);
    EXPECT_EQ(root->GetChild(4), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
    EXPECT_EQ(root->FindChildrenContaining("lvl").size(), 3u);
    // Two descendants bear this name; the one under Body is met first, as Body stands before lvl3.
    EXPECT_EQ(root->FindDeep("Deep")->parent(), kids[1]);
    EXPECT_EQ(root->FindAllDeep("Deep").size(), 2u) << "inactive descendants included";
    EXPECT_EQ(root->Find("lvl3/Deep"), deep2->transform());
    EXPECT_EQ(root->Find("lvl3/Nope"), nullptr);

    kids[3]->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), kids[3]);
    EXPECT_EQ(kids[0]->GetSiblingIndex(), 1);
    // Restores the order 0, 1, 2, 3, which the table below starts from.
    kids[3]->SetAsLastSibling();
    EXPECT_EQ(kids[3]->GetSiblingIndex(), 3);
    // Taken out and put back in at the index, clamped to the list.
    struct Move {
        int child, index;
        std::vector<int> order;  // the kids' indices in child order afterwards
    };
    // The moves run on the same children, so each order is the start of the next case. Moving kid
    // 0 to index 2 takes it out, leaving 1, 2, 3, and inserts it before 3: 1, 2, 0, 3. An index of
    // 99 means the end and -5 the front.
    const std::vector<Move> moves = {
        {0, 0, {0, 1, 2, 3}}, {0, 2, {1, 2, 0, 3}},  {0, 0, {0, 1, 2, 3}},  {3, 1, {0, 3, 1, 2}},
        {3, 3, {0, 1, 2, 3}}, {1, 99, {0, 2, 3, 1}}, {1, -5, {1, 0, 2, 3}}, {2, 2, {1, 0, 2, 3}},
    };
    for (const Move& move : moves) {
        kids[static_cast<std::size_t>(move.child)]->SetSiblingIndex(move.index);
        std::vector<int> order;
        for (int i = 0; i < root->childCount(); ++i)
            order.push_back(static_cast<int>(
                std::find(kids.begin(), kids.end(), root->GetChild(i)) - kids.begin()));
        EXPECT_EQ(order, move.order) << "kid " << move.child << " to " << move.index;
    }

    root->DestroyChildren();
    EXPECT_EQ(root->childCount(), 4) << "destroyed children stay listed until the frame ends";
    EXPECT_EQ(root->FindDeep("Deep"), nullptr);
    engine.step();
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(engine.objectCount(), 3u);  // Parent, Child, Root
}

// A building destroys its level phases by index: each one must be met, and the lookups must
// not hand out the ones already destroyed.
TEST_F(TransformTest, DestroyedChildrenStayListedUntilTheFrameEndsButLookupsSkipThem) {
    Transform* model = GameObject::Create("Model")->transform();
    for (const char* n : {"lvl0", "Body", "lvl1", "lvl2"})
        GameObject::Create(n, model);
    GameObject::Create("Flag", model->Find("lvl2"));
    // The walk by index works because Destroy leaves the list as it is. If a destroyed child left
    // at once, lvl1 would move up to index 1 and, once removed, the loop would end before it met
    // lvl2.
    for (int i = 0; i < model->childCount(); ++i)
        if (model->GetChild(i)->name().find("lvl") != std::string::npos)
            Object::Destroy(model->GetChild(i)->gameObject());
    ASSERT_EQ(model->childCount(), 4);
    EXPECT_TRUE(model->GetChild(0)->isDestroyed());
    EXPECT_FALSE(model->GetChild(1)->isDestroyed());
    EXPECT_TRUE(model->GetChild(2)->isDestroyed());
    EXPECT_TRUE(model->GetChild(3)->isDestroyed());
    EXPECT_EQ(model->GetChild(3)->GetSiblingIndex(), 3);

    // The lookups run while the table is built, before the step, and each found is expected to be
    // false. Flag was never destroyed itself, but it hangs under lvl2 and so must not be found
    // either.
    struct Lookup {
        const char* what;
        bool found;
    };
    const Lookup lookups[] = {
        {"direct child", model->Find("lvl1") != nullptr},
        {"path through a destroyed child", model->Find("lvl2/Flag") != nullptr},
        {"descendant", model->FindDeep("Flag") != nullptr},
        {"all descendants", !model->FindAllDeep("lvl0").empty()},
        {"names containing", !model->FindChildrenContaining("lvl").empty()},
        {"scene by name", GameObject::Find("lvl0") != nullptr},
        {"scene by path", GameObject::Find("Model/lvl2/Flag") != nullptr},
    };
    for (const auto& l : lookups)
        EXPECT_FALSE(l.found) << l.what;
    EXPECT_EQ(model->Find("Body"), model->GetChild(1));
    // A destroyed child still reads its place through its parent in its destroy callback.
    EXPECT_EQ(model->GetChild(3)->parent(), model);

    engine.step();
    ASSERT_EQ(model->childCount(), 1);
    EXPECT_EQ(model->GetChild(0)->name(), "Body");
    EXPECT_EQ(model->GetChild(0)->GetSiblingIndex(), 0);
}

// A child destroyed before its parent in the same frame goes with its parent's tree once.
TEST_F(TransformTest, ChildThenParentDestroyedInOneFrameAreReclaimedOnce) {
    // Writes its world position through a pointer to the test's variable, since the component is
    // gone when the test reads the result.
    struct Where : Component {
        glm::vec3* seen;
        explicit Where(glm::vec3* s) : seen(s) {}
        void OnDestroy() override { *seen = transform()->position(); }
    };
    GameObject* base = GameObject::Create("Base");
    base->transform()->setPosition({5, 0, 0});
    GameObject* phase = GameObject::Create("Phase", base->transform());
    phase->transform()->setLocalPosition({1, 2, 3});
    glm::vec3 seen(0.0f);
    phase->AddComponent<Where>(&seen);
    const std::size_t before = engine.objectCount();
    // Phase is due for removal both by itself and as part of Base's tree, yet the object count
    // must fall by exactly two. OnDestroy still reads it under Base, at (5, 0, 0) + (1, 2, 3) =
    // (6, 2, 3).
    Object::Destroy(phase);
    Object::Destroy(base);
    engine.step();
    EXPECT_EQ(engine.objectCount(), before - 2);
    EXPECT_EQ(seen, glm::vec3(6, 2, 3)) << "the world place as it stood under the parent";
}

TEST_F(TransformTest, RefusesCyclesAndActivationFollowsTheNewParent) {
    child->SetParent(parent);
    LogCapture capture;
    // The child already hangs under parent, so this would close a loop; the call leaves parent a
    // root and logs the reason.
    parent->SetParent(child);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_TRUE(capture.contains("own descendant"));

    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    // The child's own active flag is not touched here: it turns inactive through its new ancestor
    // and active again once it leaves.
    child->SetParent(off->transform());
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    child->SetParent(nullptr);
    EXPECT_TRUE(child->gameObject()->activeInHierarchy());
}

}  // namespace

namespace {

TEST(InstantiatePlacement, PositionRotationAndParentAreAppliedBeforeAwake) {
    Engine engine;
    struct Probe : Component {
        glm::vec3 seen{0};
        void Awake() override { seen = transform()->position(); }
    };
    // The builder gives the root a local position of its own, which the placed copy must override
    // and the plain copy must keep.
    auto tmpl = Resources::RegisterTemplate("Prefabs/Bullet/UnitHeal/heal_1", [](GameObject& root) {
        root.AddComponent<Probe>();
        root.transform()->setLocalPosition({0, 1, 0});
    });
    Transform* holder = GameObject::Create("Holder")->transform();
    holder->setPosition({5, 0, 0});

    // The position is a world one: under holder at (5, 0, 0) the copy ends at (1, 2, 3), not at
    // (6, 2, 3).
    GameObject* placed =
        Object::Instantiate(tmpl, glm::vec3{1, 2, 3}, Quaternion::Euler(0, 90, 0), holder);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->parent(), holder);
    expectNear(placed->transform()->position(), {1, 2, 3}, "world placement");
    expectNear(placed->GetComponent<Probe>()->seen, {1, 2, 3}, "Awake sees the placement");
    expectNear(placed->transform()->forward(), {1, 0, 0}, "rotation");

    // Without a position the template's (0, 1, 0) is taken relative to holder, giving (5, 1, 0).
    GameObject* local = Object::Instantiate(tmpl, holder);
    expectNear(local->transform()->position(), {5, 1, 0},
               "template's local values under the parent");
}

}  // namespace

namespace {

// The world matrix worked out from scratch: the local values composed up the parents.
glm::mat4 FreshWorld(const Transform& t) {
    // Scale applies first, then rotation, then translation. The results are compared for exact
    // equality, so the order and grouping of the factors matter: a mathematically equal regrouping
    // could differ in the last bits.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                      glm::mat4_cast(t.localRotation()) *
                      glm::scale(glm::mat4(1.0f), t.localScale());
    // The parent's matrix goes on the left; a root ends the recursion.
    return t.parent() ? FreshWorld(*t.parent()) * local : local;
}

// A chain top -> middle -> leaf (and a spare root): every world value is read first, so each
// is kept, then one change is made to one of them; every kept value must follow it exactly.
TEST(KeptWorldMatrix, FollowsEveryChangeOfTheTransformAndItsAncestors) {
    // apply gets spare as well because two of the reparenting entries need another parent to move
    // to; the other entries ignore it.
    struct Change {
        const char* what;
        std::function<void(Transform&, Transform& spare)> apply;
    };
    const std::vector<Change> changes = {
        {"setLocalPosition",
         [](Transform& t, Transform&) {
             t.setLocalPosition({1, 2, 3});
         }},
        {"setLocalRotation",
         [](Transform& t, Transform&) { t.setLocalRotation(Quaternion::Euler(10, 20, 30)); }},
        {"setLocalScale",
         [](Transform& t, Transform&) {
             t.setLocalScale({2, 3, 4});
         }},
        {"setLocalEulerAngles",
         [](Transform& t, Transform&) {
             t.setLocalEulerAngles({0, 45, 0});
         }},
        {"setPosition",
         [](Transform& t, Transform&) {
             t.setPosition({-4, 0, 9});
         }},
        {"setRotation",
         [](Transform& t, Transform&) { t.setRotation(Quaternion::Euler(0, -60, 5)); }},
        {"Rotate self",
         [](Transform& t, Transform&) {
             t.Rotate({0, 30, 0}, Space::Self);
         }},
        {"Rotate world",
         [](Transform& t, Transform&) {
             t.Rotate({15, 0, 0}, Space::World);
         }},
        {"Rotate axis",
         [](Transform& t, Transform&) {
             t.Rotate({0, 0, 1}, 25.0f);
         }},
        {"Translate",
         [](Transform& t, Transform&) {
             t.Translate({0, 0, 2});
         }},
        {"LookAt",
         [](Transform& t, Transform&) {
             t.LookAt(glm::vec3{7, 1, -3});
         }},
        {"setForward",
         [](Transform& t, Transform&) {
             t.setForward({1, 0, 1});
         }},
        {"SetParent keeping world",
         [](Transform& t, Transform& spare) { t.SetParent(&spare, true); }},
        {"SetParent keeping local",
         [](Transform& t, Transform& spare) { t.SetParent(&spare, false); }},
        {"SetParent to the root", [](Transform& t, Transform&) { t.SetParent(nullptr, false); }},
    };
    for (const Change& change : changes)
        for (int which = 0; which < 3; ++which) {
            // A new engine per case, so no change builds on an earlier one; which picks top,
            // middle or leaf as the target.
            Engine engine;
            Transform* top = GameObject::Create("Top")->transform();
            Transform* middle = GameObject::Create("Middle", top)->transform();
            Transform* leaf = GameObject::Create("Leaf", middle)->transform();
            Transform* spare = GameObject::Create("Spare")->transform();
            top->setLocalPosition({10, 0, 0});
            top->setLocalRotation(Quaternion::Euler(0, 90, 0));
            middle->setLocalPosition({0, 1, 2});
            middle->setLocalScale({2, 2, 2});
            leaf->setLocalPosition({1, 0, 0});
            spare->setLocalPosition({0, 5, 0});
            spare->setLocalRotation(Quaternion::Euler(0, 0, 90));
            // This read makes the transforms work out their matrices before the change. Without it
            // the later reads could start fresh, and an outdated matrix would not show up.
            for (Transform* t : {top, middle, leaf, spare})
                (void)t->localToWorldMatrix();

            Transform* target = which == 0 ? top : which == 1 ? middle : leaf;
            // top has no parent, so this move would change nothing.
            if (target == top && std::string(change.what) == "SetParent to the root")
                continue;
            change.apply(*target, *spare);
            // Reads the transforms beside and above the target too: setting a local value of
            // middle, for one, must reach leaf and leave top and spare alone.
            for (Transform* t : {top, middle, leaf, spare}) {
                SCOPED_TRACE(std::string(change.what) + " on " + target->name() + ", read " +
                             t->name());
                EXPECT_EQ(t->localToWorldMatrix(), FreshWorld(*t));
                // A position equals the local position taken through the parent's matrix, with w =
                // 1 so that translation counts; for a root it is the local position itself.
                EXPECT_EQ(t->position(), t->parent()
                                             ? glm::vec3(FreshWorld(*t->parent()) *
                                                         glm::vec4(t->localPosition(), 1.0f))
                                             : t->localPosition());
                // Points go both ways through the kept matrices as through fresh ones.
                const glm::vec3 point(0.5f, -2.0f, 3.0f);
                EXPECT_EQ(t->TransformPoint(point),
                          glm::vec3(FreshWorld(*t) * glm::vec4(point, 1.0f)));
                EXPECT_EQ(t->InverseTransformPoint(point),
                          glm::vec3(glm::inverse(FreshWorld(*t)) * glm::vec4(point, 1.0f)));
            }
        }
}

// A child created under a kept parent, and a child that leaves its parent, read the world
// through the hierarchy they have now.
TEST(KeptWorldMatrix, NewChildrenAndChildrenThatLeave) {
    Engine engine;
    Transform* holder = GameObject::Create("Holder")->transform();
    holder->setLocalPosition({3, 0, 0});
    (void)holder->position();
    // holder's position has been read already; the new child must build on it and land at (3, 0,
    // 0) + (0, 0, 1).
    Transform* fresh = GameObject::Create("Fresh", holder)->transform();
    fresh->setLocalPosition({0, 0, 1});
    expectNear(fresh->position(), {3, 0, 1}, "a new child reads its parent");

    Transform* first = GameObject::Create("First")->transform();
    first->setLocalPosition({0, 7, 0});
    Transform* orphan = GameObject::Create("Orphan")->transform();
    orphan->SetParent(first, false);
    orphan->setLocalPosition({1, 0, 0});
    expectNear(orphan->position(), {1, 7, 0}, "under its parent");
    // Keeping the world place rewrites the local position from (1, 0, 0) to (1, 7, 0), as no
    // parent is left to supply the 7.
    orphan->SetParent(nullptr, true);
    expectNear(orphan->position(), {1, 7, 0}, "world kept when it leaves");
    expectNear(orphan->localPosition(), {1, 7, 0}, "a root's local is its world");
}

}  // namespace
