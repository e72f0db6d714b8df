/*
 * Exercises materials, lines, trails and particle systems through their state alone; no drawn
 * image is checked. Each test creates a local Engine before its objects, and the trail and
 * particle tests move time on only by calling step(), 1/60 s at a time. That makes lifetimes
 * countable in frames.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

using namespace engine;

TEST(RenderState, MaterialInstanceLeavesTheSharedMaterialAlone) {
    Engine engine;
    auto shared = std::make_shared<Material>("Tile");
    shared->SetColor("_TintColor", {1, 1, 1, 1});
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);
    // The first call to material() copies the shared material and puts the copy in the renderer's
    // place for it, so sharedMaterial() on this renderer returns the copy from then on.
    MaterialPtr own = a->material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "the instance is made once";
    own->SetColor("_TintColor", {1, 0, 0, 0.5f});
    EXPECT_EQ(shared->GetColor("_TintColor"), Color(1, 1, 1, 1));
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->sharedMaterial(), own);
    // Changing the shared material reaches every renderer still sharing it.
    shared->setColor({0, 1, 0, 1});
    EXPECT_EQ(b->sharedMaterial()->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(own->color(), Color(0, 0, 0, 0)) << "copied before _Color was set";
    // Properties never set have their defaults.
    EXPECT_EQ(own->mainTextureScale(), glm::vec2(1, 1));
    own->setMainTextureOffset({0.25f, 0});
    EXPECT_EQ(own->GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0));
    // The offset was written to the copy alone, so the shared material does not gain the texture
    // property.
    EXPECT_FALSE(shared->HasProperty("_MainTex"));
    auto* empty = GameObject::Create("C")->AddComponent<MeshRenderer>();
    // With no material assigned there is nothing to copy, and the result is null.
    EXPECT_EQ(empty->material(), nullptr);
}

TEST(RenderState, LineRendererBoundsAndTrailAging) {
    Engine engine;
    // The capture must exist before the bad indices are used, or their message would be missed.
    LogCapture capture;
    auto* line = GameObject::Create("Laser")->AddComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2) << "a new line has its two ends";
    EXPECT_EQ(line->GetPosition(1), glm::vec3(0));
    line->SetPosition(1, {0, 1, 5});
    // Index 2 is one past the two existing points. The write must leave point 1 alone, and a read
    // outside the range gives zero.
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(1), glm::vec3(0, 1, 5));
    EXPECT_EQ(line->GetPosition(7), glm::vec3(0));
    EXPECT_TRUE(capture.contains("out of range"));

    GameObject* go = GameObject::Create("Shell");
    auto* trail = go->AddComponent<TrailRenderer>();
    // 0.1 s is six frames, so the points laid in the three frames below are all still alive when
    // counted.
    trail->time = 0.1f;
    for (int i = 0; i < 3; ++i) {
        go->transform()->setPosition({static_cast<float>(i), 0, 0});
        engine.step();
    }
    EXPECT_EQ(trail->positionCount(), 3);
    // Emission is stopped first so that no new points replace the old ones; ten frames, about 0.17
    // s, then outlast the 0.1 s.
    trail->emitting = false;
    for (int i = 0; i < 10; ++i)
        engine.step();
    EXPECT_EQ(trail->positionCount(), 0) << "points older than the trail's time go";
}

TEST(RenderState, ParticleSystemPlayingWindowAndChildren) {
    Engine engine;
    GameObject* root = GameObject::Create("Hit");
    auto* ps = root->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.5f;
    ps->startLifetime = 0.3f;
    GameObject* childGo = GameObject::Create("Sparks", root->transform());
    auto* child = childGo->AddComponent<ParticleSystem>();
    child->playOnAwake = false;
    child->loop = true;
    EXPECT_EQ(ps->childSystems(), (std::vector<ParticleSystem*>{child}));

    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(child->isPlaying());
    for (int i = 0; i < 45; ++i)
        engine.step();  // 0.75 s < 0.8 s
    // The last particle can be born at 0.5 s and live 0.3 s, so the system counts as playing until
    // 0.8 s. 45 frames are 0.75 s and 49 are about 0.82 s.
    EXPECT_TRUE(ps->isPlaying());
    for (int i = 0; i < 4; ++i)
        engine.step();  // past duration + lifetime
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(child->isPlaying()) << "a looping system plays until stopped";
    // Stop reaches the children even though the parent has already finished by itself.
    ps->Stop();
    EXPECT_FALSE(child->isPlaying());

    ps->Play(false);
    // Passing false leaves the child systems out.
    EXPECT_FALSE(child->isPlaying());
    root->SetActive(false);
    EXPECT_FALSE(ps->isPlaying());
    // Play on awake restarts a pooled effect when it is shown again.
    ps->playOnAwake = true;
    root->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    // The three starts are Play(), Play(false) and the restart on activation.
    EXPECT_EQ(ps->playCount(), 3);

    // Played while its object is inactive: nothing plays, until the object is shown.
    ps->Stop();
    ps->playOnAwake = false;
    root->SetActive(false);
    ps->Play();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    // A Play on an inactive object is not counted, nor is it remembered: with playOnAwake off,
    // showing the object starts nothing.
    EXPECT_EQ(ps->playCount(), 3);
    root->SetActive(true);
    EXPECT_FALSE(ps->isPlaying());
}
