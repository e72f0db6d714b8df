/*
 * Tracks the play state of a particle effect from timestamps alone, without simulating particles.
 * Nothing is updated per frame: time() and isPlaying() are computed on request from startedAt_,
 * and pausing freezes the clock at pausedAt_. The calls that reach children pass false onwards,
 * because childSystems() already lists the descendants.
 */
#include "engine/render/particle_system.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

double ParticleSystem::now() const {
    return Time::timeAsDouble();
}

std::vector<ParticleSystem*> ParticleSystem::childSystems() const {
    std::vector<ParticleSystem*> out;
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (p != this)
            out.push_back(p);
    return out;
}

void ParticleSystem::Play(bool withChildren) {
    const GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy())
        return;  // its children are inactive too
    if (paused_) {
        paused_ = false;
        // Shifts the start by the length of the pause so that it does not count: started at 10,
        // paused at 12 and resumed at 20 gives a start of 18, and 2 seconds elapsed.
        startedAt_ += now() - pausedAt_;
    } else if (!isPlaying()) {
        started_ = true;
        startedAt_ = now();
        ++playCount_;
    }
    if (withChildren)
        for (ParticleSystem* c : childSystems())
            c->Play(false);
}

void ParticleSystem::Stop(bool withChildren) {
    started_ = false;
    paused_ = false;
    if (withChildren)
        for (ParticleSystem* c : childSystems())
            c->Stop(false);
}

void ParticleSystem::Pause(bool withChildren) {
    // A stopped or finished system is not playing, so it cannot become paused.
    if (isPlaying()) {
        paused_ = true;
        pausedAt_ = now();
    }
    if (withChildren)
        for (ParticleSystem* c : childSystems())
            c->Pause(false);
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren)
        for (ParticleSystem* c : childSystems())
            c->Clear(false);
}

float ParticleSystem::time() const {
    if (!started_)
        return 0.0f;
    double t = ((paused_ ? pausedAt_ : now()) - startedAt_) * simulationSpeed;
    return static_cast<float>(t);
}

bool ParticleSystem::isPlaying() const {
    if (!started_ || paused_)
        return false;
    if (loop)
        return true;
    // The last particle may be born at the end of duration and still live out its lifetime. With
    // loop off and the other defaults this is 0 + 5 + 5 = 10 scaled seconds.
    return time() < startDelay + duration + startLifetime;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake)
        Play(false);
}

}  // namespace engine
