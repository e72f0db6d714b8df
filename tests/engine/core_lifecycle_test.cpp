/*
 * Drives a real engine frame by frame and checks which component callbacks run, in what order and
 * in which frame. Most tests build objects, attach a Recorder that writes a line per callback into
 * the shared journal, advance time with step or run, and compare the whole journal with an
 * expected list, so an extra call fails as surely as a missing one. Other tests check lookup,
 * messages, templates, labels, services and posted work through return values or captured log
 * text. The order of creation matters throughout, since objects created earlier get their calls
 * earlier.
 */
#include <gtest/gtest.h>

#include <thread>
#include "engine/core/engine.h"
#include "engine/core/gui.h"
#include "engine/core/resources.h"
#include "engine/log.h"
#include "tests/engine/core_recorder.h"

using namespace engine;
using coretest::Journal;
using coretest::Recorder;
using Lines = std::vector<std::string>;

namespace {

class LifecycleTest : public ::testing::Test {
  protected:
    Journal journal;  // outlives the engine: teardown still writes OnDestroy lines
    // One engine at a time may exist; gtest builds a new fixture for each test and destroys it
    // afterwards, so each test starts with an empty scene and time at zero.
    Engine engine;
};

TEST_F(LifecycleTest, AddComponentOnActiveObjectAwakesAtOnceAndStartsBeforeFirstFixedStepAndFrame) {
    GameObject* go = GameObject::Create("A");
    // With no label given, the Recorder prefixes its lines with the object's name, here "A".
    go->AddComponent<Recorder>(journal);
    EXPECT_EQ(journal.lines, (Lines{"A.Awake", "A.OnEnable"}));
    // 0.05 s: two fixed steps in this frame; Start must precede them.
    engine.step(0.05);
    EXPECT_EQ(journal.lines, (Lines{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate",
                                    "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsNothingUntilActivated) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    // The component is added while the object is already inactive, so even Awake is held back, not
    // just the frame calls.
    go->AddComponent<Recorder>(journal);
    engine.run(5);
    EXPECT_TRUE(journal.lines.empty());
    go->SetActive(true);
    EXPECT_EQ(journal.lines, (Lines{"A.Awake", "A.OnEnable"}));
    // Five frames of 1/60 s plus 0.01 s make about 0.093 s, which is short of the fifth 0.02 s
    // fixed step at 0.1 s. This frame therefore has no FixedUpdate, and the checks below name only
    // Start and the last line.
    engine.step(0.01);
    EXPECT_EQ(journal.lines.back(), "A.LateUpdate");
    EXPECT_EQ(journal.count("A.Start"), 1);
}

TEST_F(LifecycleTest, ActivationFollowsTheHierarchyParentsFirstOnEnableChildrenFirstOnDisable) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    GameObject* grandchild = GameObject::Create("G", child->transform());
    parent->AddComponent<Recorder>(journal);
    child->AddComponent<Recorder>(journal);
    grandchild->AddComponent<Recorder>(journal);
    // Drops the Awake and OnEnable lines from setup, so that the lists below hold only what
    // SetActive causes.
    journal.lines.clear();

    parent->SetActive(false);
    EXPECT_EQ(journal.lines, (Lines{"G.OnDisable", "C.OnDisable", "P.OnDisable"}));
    EXPECT_FALSE(grandchild->activeInHierarchy());
    // Switching off the parent changes only the effective state of its descendants; their own
    // flags stay as they were, which is what lets them return with the parent.
    EXPECT_TRUE(grandchild->activeSelf());
    journal.lines.clear();

    // A child switched off on its own stays off when the parent comes back.
    child->SetActive(false);
    // The child was already inactive through its parent, so its effective state does not change
    // and no callback is due.
    EXPECT_TRUE(journal.lines.empty());
    parent->SetActive(true);
    // G's own flag is still on, but it stays inactive because C, between it and P, is off.
    EXPECT_EQ(journal.lines, (Lines{"P.OnEnable"}));
    child->SetActive(true);
    EXPECT_EQ(journal.lines, (Lines{"P.OnEnable", "C.OnEnable", "G.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameCallsButAwakeRan) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>(journal);
    // Disabled before any frame has run, so Start is still owed; it comes in the first frame after
    // the component is enabled again, and Awake is not repeated.
    r->setEnabled(false);
    EXPECT_EQ(journal.lines, (Lines{"A.Awake", "A.OnEnable", "A.OnDisable"}));
    engine.run(3);
    EXPECT_EQ(journal.lines.size(), 3u);
    r->setEnabled(true);
    engine.step(0.01);  // 3/60 s + 0.01 s hold exactly three fixed steps: the third falls here
    EXPECT_EQ(journal.lines, (Lines{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start",
                                    "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyEmptiesHandlesAtOnceAndRunsDisableThenDestroyChildrenFirstAtFrameEnd) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    parent->AddComponent<Recorder>(journal);
    auto* childRec = child->AddComponent<Recorder>(journal);
    Ref<GameObject> parentRef(parent);
    Ref<Recorder> childRecRef(childRec);
    // Runs one whole frame first, so the objects destroyed below have already been started.
    engine.step();
    journal.lines.clear();

    Object::Destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRecRef);
    // The child was never passed to Destroy; it vanishes from lookup at once because its parent
    // was destroyed.
    EXPECT_EQ(GameObject::Find("C"), nullptr);
    EXPECT_TRUE(journal.lines.empty()) << "callbacks wait for the end of the frame";
    EXPECT_THROW(parentRef->name(), MissingObjectError);

    engine.step();
    EXPECT_EQ(journal.lines, (Lines{"C.OnDisable", "C.OnDestroy", "P.OnDisable", "P.OnDestroy"}));
    // The objects are reclaimed in the same step that runs their callbacks, so none is left to
    // count.
    EXPECT_EQ(engine.objectCount(), 0u);
    engine.step();
    EXPECT_EQ(journal.lines.size(), 4u) << "destroy callbacks run once";
}

TEST_F(LifecycleTest, DestroyInsideUpdateStopsLaterCallsThatFrame) {
    struct Killer : Component {
        Ref<GameObject> victim;
        void Update() override { Object::Destroy(victim); }
    };
    // A must be created before B: its Update then runs first and destroys B before B's own Update
    // is reached.
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->AddComponent<Killer>()->victim = b;
    b->AddComponent<Recorder>(journal);
    // 0.01 s is less than one 0.02 s fixed step, so no FixedUpdate line appears. B had its Start
    // earlier in this frame, then loses both Update and LateUpdate, and its destroy callbacks
    // still run at the frame's end.
    engine.step(0.01);
    EXPECT_EQ(journal.lines,
              (Lines{"B.Awake", "B.OnEnable", "B.Start", "B.OnDisable", "B.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> ref(go);
    // The delay is a float, and 0.1f is slightly more than 0.1, so two steps of 0.05 s may fall
    // just short of it. The extra 0.001 s step below takes the clock clearly past the delay.
    Object::Destroy(go, 0.1f);
    engine.step(0.05);
    EXPECT_TRUE(ref);
    engine.step(0.05);
    engine.step(0.001);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>(journal);
    // Given a component instead of an object, Destroy removes only that component: lookup misses
    // it at once, while OnDestroy waits for the step.
    Object::Destroy(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    engine.step();
    EXPECT_EQ(journal.with("OnDestroy").size(), 1u);
    EXPECT_NE(GameObject::Find("A"), nullptr);
    EXPECT_EQ(go->components().size(), 1u);  // the transform
}

TEST_F(LifecycleTest, InstantiateAwakesTheWholeTreeAfterTheFactoryAndHonoursTheActiveFlag) {
    // The factory runs anew for each Instantiate, which is why "factory done" is logged again for
    // the second copy. Its captures refer to the test's journal, which outlives the engine.
    auto tmpl = Resources::RegisterTemplate("Prefabs/Unit/Knight", [&](GameObject& root) {
        root.AddComponent<Recorder>(journal, "root");
        GameObject* child = GameObject::Create("Sword", root.transform());
        child->AddComponent<Recorder>(journal, "sword");
        journal.add("factory done");
    });
    GameObject* go = Object::Instantiate(Resources::LoadTemplate("Prefabs/Unit/Knight"));
    ASSERT_NE(go, nullptr);
    // The copy is named after the last segment of the template path, with "(Clone)" added.
    EXPECT_EQ(go->name(), "Knight(Clone)");
    // Callbacks are held until the factory returns, although it adds components to objects that
    // look active. Then each object gets Awake and OnEnable together, parent before child.
    EXPECT_EQ(journal.lines, (Lines{"factory done", "root.Awake", "root.OnEnable", "sword.Awake",
                                    "sword.OnEnable"}));
    ASSERT_NE(go->transform()->Find("Sword"), nullptr);

    journal.lines.clear();
    // The flag is set on the template and carried over to copies made later; the factory still
    // runs, but the copy's callbacks wait for its activation.
    tmpl->SetActive(false);
    GameObject* inactive = Object::Instantiate(tmpl);
    EXPECT_FALSE(inactive->activeSelf());
    EXPECT_EQ(journal.lines, (Lines{"factory done"}));
    inactive->SetActive(true);
    EXPECT_EQ(journal.count("root.Awake"), 1);
}

TEST_F(LifecycleTest, MissingTemplateGivesNullAndALogLine) {
    LogCapture capture;
    auto tmpl = Resources::LoadTemplate("Prefabs/Nothing/Here");
    EXPECT_EQ(tmpl, nullptr);
    // A failed lookup can be passed straight on: Instantiate answers null with null.
    EXPECT_EQ(Object::Instantiate(tmpl), nullptr);
    EXPECT_TRUE(capture.contains("Prefabs/Nothing/Here"));
}

TEST_F(LifecycleTest, ExceptionInACallbackIsLoggedAndOthersStillRun) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    LogCapture capture;
    // The thrower is created first, so its exception comes before A's Update and would prevent it
    // if it escaped the call.
    GameObject::Create("T")->AddComponent<Thrower>();
    GameObject::Create("A")->AddComponent<Recorder>(journal);
    engine.step(0.01);
    EXPECT_EQ(journal.count("A.Update"), 1);
    EXPECT_TRUE(capture.contains("Update of T failed: boom"));
}

TEST_F(LifecycleTest, FocusPauseAndQuitReachActiveEnabledComponentsOnly) {
    GameObject::Create("A")->AddComponent<Recorder>(journal);
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<Recorder>(journal);
    off->SetActive(false);
    journal.lines.clear();
    // No step has run, so A has not had Start, yet it still receives these calls. Focus is lost
    // before the pause and regained after it, so the pairs nest.
    engine.simulateAway(30);
    engine.quit();
    EXPECT_EQ(journal.lines, (Lines{"A.Focus(false)", "A.Pause(true)", "A.Pause(false)",
                                    "A.Focus(true)", "A.Quit"}));
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(LifecycleTest, SendMessageReachesRegisteredHandlersWithTheArgument) {
    // Registers its handler in Awake, so an instance can receive messages as soon as it is added
    // to an active object. The any_cast requires the argument to be exactly an int; another type
    // would throw std::bad_any_cast.
    struct Health : Component {
        int received = 0;
        void Awake() override {
            RegisterMessage("OnDeath",
                            [this](const std::any& a) { received += std::any_cast<int>(a); });
        }
    };
    GameObject* go = GameObject::Create("Unit");
    auto* h = go->AddComponent<Health>();
    auto* h2 = go->AddComponent<Health>();
    // The result is the number of handlers reached: two components on one object both registered
    // the name.
    EXPECT_EQ(go->SendMessage("OnDeath", 5), 2);
    EXPECT_EQ(h->received, 5);
    EXPECT_EQ(h2->received, 5);

    LogCapture capture;
    h2->setEnabled(false);  // a disabled component still receives its messages
    EXPECT_EQ(go->SendMessage("OnDeath", 1), 2);
    EXPECT_EQ(h2->received, 6);
    EXPECT_FALSE(capture.contains("SendMessage"));

    EXPECT_EQ(go->SendMessage("Unknown"), 0);
    EXPECT_TRUE(capture.contains("SendMessage Unknown to Unit has no receiver"));
    EXPECT_EQ(go->SendMessage("Optional", SendMessageOptions::DontRequireReceiver), 0);
    EXPECT_FALSE(capture.contains("Optional"));

    go->SetActive(false);  // an inactive object receives nothing
    EXPECT_EQ(go->SendMessage("OnDeath", 100), 0);
    // Still 5 + 1 = 6, so the 100 sent to the inactive object was not added.
    EXPECT_EQ(h->received, 6);
    EXPECT_TRUE(capture.contains("SendMessage OnDeath to Unit has no receiver: the object is"));
}

TEST_F(LifecycleTest, GetComponentSelfChildrenAndParent) {
    struct Marker : Component {};
    GameObject* root = GameObject::Create("R");
    GameObject* mid = GameObject::Create("M", root->transform());
    GameObject* leaf = GameObject::Create("L", mid->transform());
    auto* onMid = mid->AddComponent<Marker>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), onMid);
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), onMid);
    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    mid->SetActive(false);
    // Searching downwards skips inactive objects unless true is passed, as the next line does; the
    // search over the whole scene skips them too.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), onMid);
    EXPECT_EQ(Object::FindObjectOfType<Marker>(), nullptr);
    mid->SetActive(true);
    EXPECT_EQ(Object::FindObjectOfType<Marker>(), onMid);
}

// GetComponent remembers its last answers per object; each must follow components being
// added, destroyed (at once, not at the frame's end) and reclaimed, for exact types, bases and
// second interfaces alike, with more types asked than it remembers.
TEST_F(LifecycleTest, GetComponentAnswersFollowAddsAndDestroys) {
    struct Shape : Component {};
    struct Box : Shape {};
    struct Ball : Shape {};
    // Not a Component, but polymorphic through its virtual destructor, so an interface can be
    // looked up by type on a component that also derives from it.
    struct Tagged {
        virtual ~Tagged() = default;
    };
    struct Light : Component, Tagged {};
    struct A : Component {};
    struct B : Component {};
    struct C : Component {};
    GameObject* go = GameObject::Create("Thing");
    EXPECT_EQ(go->GetComponent<Shape>(), nullptr);
    EXPECT_EQ(go->GetComponent<Box>(), nullptr);
    auto* ball = go->AddComponent<Ball>();
    EXPECT_EQ(go->GetComponent<Shape>(), ball) << "a base finds the derived one added later";
    EXPECT_EQ(go->GetComponent<Box>(), nullptr);
    auto* box = go->AddComponent<Box>();
    EXPECT_EQ(go->GetComponent<Box>(), box) << "a remembered miss is forgotten on an add";
    EXPECT_EQ(go->GetComponent<Shape>(), ball) << "the first in order still answers";

    Object::Destroy(ball);
    EXPECT_EQ(go->GetComponent<Shape>(), box) << "a destroyed one is skipped at once";
    EXPECT_EQ(go->GetComponent<Ball>(), nullptr);
    engine.step();
    EXPECT_EQ(go->GetComponent<Shape>(), box) << "after it is reclaimed";

    auto* light = go->AddComponent<Light>();
    EXPECT_EQ(go->GetComponent<Tagged>(), static_cast<Tagged*>(light))
        << "a second base is found at its own address";
    EXPECT_EQ(go->GetComponent<Light>(), light);
    // More types than are remembered, asked twice round.
    auto* a = go->AddComponent<A>();
    auto* b = go->AddComponent<B>();
    auto* c = go->AddComponent<C>();
    // Six types are asked in each round, hits and a miss mixed, so the second round meets answers
    // that may have been displaced by the first.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(go->GetComponent<A>(), a);
        EXPECT_EQ(go->GetComponent<B>(), b);
        EXPECT_EQ(go->GetComponent<C>(), c);
        EXPECT_EQ(go->GetComponent<Box>(), box);
        EXPECT_EQ(go->GetComponent<Ball>(), nullptr);
        EXPECT_EQ(go->GetComponent<Tagged>(), static_cast<Tagged*>(light));
    }
    Object::Destroy(go);
    // The raw pointer is still usable here because no step has run since Destroy; the object is
    // reclaimed only at the end of a frame.
    EXPECT_EQ(go->GetComponent<A>(), nullptr) << "a destroyed object's components are gone";
    EXPECT_EQ(go->GetComponent<Box>(), nullptr);
}

TEST_F(LifecycleTest, FindByNamePathAndTagSeesActiveObjectsOnlyButChildLookupSeesInactive) {
    GameObject* overlay = GameObject::Create("PanelOverlay");
    GameObject* label = GameObject::Create("LabelExp", overlay->transform());
    GameObject* fill = GameObject::Create("Fill", label->transform());
    GameObject* other = GameObject::Create("Fill");
    other->setTag("Building");
    EXPECT_EQ(GameObject::Find("PanelOverlay/LabelExp/Fill"), fill);
    EXPECT_EQ(GameObject::Find("/PanelOverlay/LabelExp/Fill"), fill);
    // A path without a leading slash may begin at any depth, while a leading slash ties its first
    // segment to a root object. That is why "/LabelExp/Fill" finds nothing.
    EXPECT_EQ(GameObject::Find("LabelExp/Fill"), fill);
    EXPECT_EQ(GameObject::Find("/LabelExp/Fill"), nullptr);
    EXPECT_EQ(GameObject::Find("Fill"), fill) << "hierarchy order: first root first";
    EXPECT_EQ(GameObject::FindWithTag("Building"), other);
    label->SetActive(false);
    EXPECT_EQ(GameObject::Find("PanelOverlay/LabelExp/Fill"), nullptr);
    // With its parent inactive the nested Fill is passed over, and the search goes on to the
    // second root.
    EXPECT_EQ(GameObject::Find("Fill"), other);
    EXPECT_EQ(overlay->transform()->Find("LabelExp/Fill"), fill->transform());
    other->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Building"), nullptr);
}

TEST_F(LifecycleTest, OnGuiLabelsAreKeptForTheFrame) {
    struct Fps : Component {
        void OnGUI() override {
            GUI::Label(5, 5, 100, 20, "fps " + std::to_string(Time::frameCount()));
        }
    };
    GameObject::Create("F")->AddComponent<Fps>();
    engine.run(2);
    // Two frames each drew one label, yet one remains: a new frame replaces the labels of the
    // last. Its text shows that the first frame counts as 1.
    ASSERT_EQ(engine.guiLabels().size(), 1u);
    EXPECT_EQ(engine.guiLabels()[0].text, "fps 2");
}

TEST(EngineServices, OneCurrentEngineAndTypedServicesDieAfterObjects) {
    struct Registry {
        int live = 0;
    };
    struct User : Component {
        void OnDestroy() override { Engine::current().service<Registry>().live--; }
    };
    {
        Engine e;
        // The failed construction must leave the first engine as the current one, which the next
        // line checks.
        EXPECT_THROW(Engine second, std::logic_error);
        EXPECT_EQ(&Engine::current(), &e);
        e.service<Registry>().live = 1;
        GameObject::Create("U")->AddComponent<User>();
    }  // User's OnDestroy reaches the registry during teardown without a crash
    EXPECT_EQ(Engine::currentOrNull(), nullptr);
}

TEST(EngineMainThread, PostedWorkRunsAtTheStartOfTheNextFrame) {
    Engine e;
    int ran = 0;
    std::thread worker([&] {
        // Posting only queues the work. The plain int needs no lock, because the increments run on
        // the main thread inside step, after the worker has been joined.
        for (int i = 0; i < 100; ++i)
            Engine::postToMainThread([&] { ++ran; });
    });
    worker.join();
    EXPECT_EQ(ran, 0);
    e.step();
    EXPECT_EQ(ran, 100);
}

}  // namespace
