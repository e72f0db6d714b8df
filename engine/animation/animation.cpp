/*
 * Moves clip states and animator parameters through time without drawing anything. Animation holds
 * one state per added name: Play picks the state that runs, and Advance, fed by Update, moves each
 * enabled state and applies its wrap mode. Animator is independent of it, keeping a parameter list
 * that its setters fill on first use and a clock that runs on from the last Play.
 */
#include "engine/animation/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

void Animation::AddClip(const AnimationClipPtr& c, std::string_view name) {
    if (!c)
        return;
    std::string n = name.empty() ? c->name : std::string(name);
    // Lookup returns the first match, so an older state of this name has to go first. That
    // destroys it, and pointers obtained earlier through operator[] are then invalid. The copy in
    // n stays valid even if the caller's name was a view into that state.
    RemoveClip(n);
    auto s = std::make_unique<AnimationState>();
    s->name = n;
    s->clip = c;
    s->length = c->length;
    // The component's mode is read only now, so changing it later does not affect states already
    // added.
    s->wrapMode = c->wrapMode != WrapMode::Default ? c->wrapMode : wrapMode;
    states_.push_back(std::move(s));
}

void Animation::RemoveClip(std::string_view name) {
    states_.erase(std::remove_if(states_.begin(), states_.end(),
                                 [&](const auto& s) { return s->name == name; }),
                  states_.end());
}

const AnimationState* Animation::find(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name == name)
            return s.get();
    return nullptr;
}

AnimationState* Animation::operator[](std::string_view name) {
    return const_cast<AnimationState*>(find(name));
}

AnimationClipPtr Animation::GetClip(std::string_view name) const {
    const AnimationState* s = find(name);
    return s ? s->clip : nullptr;
}

bool Animation::Play() {
    if (!clip)
        return false;
    // An existing state is reused, which keeps the speed and time set on it.
    if (!find(clip->name))
        AddClip(clip);
    return Play(clip->name);
}

bool Animation::Play(std::string_view name) {
    AnimationState* s = (*this)[name];
    if (!s)
        return false;
    for (auto& other : states_) {
        if (other.get() == s)
            continue;
        other->enabled = false;
        other->weight = 0.0f;
        other->time = 0.0f;
    }
    // Only a stopped state is moved off its end, so Play on a running clip carries on where it is.
    // With length 2, a state that finished at time 2 restarts at 0 for speed 1, while speed -1
    // leaves it at 2 to run back.
    if (!s->enabled) {
        if (s->speed >= 0.0f && s->time >= s->length)
            s->time = 0.0f;
        if (s->speed < 0.0f && s->time <= 0.0f)
            s->time = s->length;
    }
    s->enabled = true;
    s->weight = 1.0f;
    return true;
}

bool Animation::CrossFade(std::string_view name, float /*fadeLength*/) {
    // Headless: no blending to show, so the fade completes at once.
    return Play(name);
}

void Animation::Stop() {
    for (auto& s : states_) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = (*this)[name]) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

void Animation::Rewind(std::string_view name) {
    // Only the time moves: a stopped state stays stopped and a playing one goes on from there.
    if (AnimationState* s = (*this)[name])
        s->time = s->speed < 0.0f ? s->length : 0.0f;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = find(name);
    return s && s->enabled;
}

void Animation::Start() {
    // A clip started before this point is left running instead of being replaced by the default
    // one.
    if (playAutomatically && clip && !isPlaying())
        Play();
}

void Animation::Update() {
    Advance(Time::deltaTime());
}

void Animation::Advance(float dt) {
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled)
            continue;
        s.time += dt * s.speed;
        float len = s.length;
        switch (s.wrapMode) {
            case WrapMode::Loop:
                if (len > 0.0f) {
                    // fmod keeps the sign of the time, so backward play needs the correction
                    // below: with length 2, -0.5 stays -0.5 and then becomes 1.5.
                    s.time = std::fmod(s.time, len);
                    if (s.time < 0.0f)
                        s.time += len;
                }
                break;
            case WrapMode::PingPong:
                if (len > 0.0f && (s.time > len || s.time < 0.0f)) {
                    // The overshoot is reflected at the end it crossed: with length 2, time 2.3
                    // becomes 1.7 and the speed changes sign.
                    if (s.time > len)
                        s.time = 2.0f * len - s.time;
                    if (s.time < 0.0f)
                        s.time = -s.time;
                    s.speed = -s.speed;
                }
                break;
            case WrapMode::ClampForever:
                s.time = std::clamp(s.time, 0.0f, len);
                break;
            default:
                if ((s.speed >= 0.0f && s.time >= len) || (s.speed < 0.0f && s.time <= 0.0f)) {
                    s.enabled = false;
                    s.weight = 0.0f;
                    // The time rests exactly on the end reached, which is how the next Play knows
                    // to start over.
                    s.time = s.speed >= 0.0f ? len : 0.0f;
                }
                break;
        }
    }
}

// ---- Animator ----

Animator::Param* Animator::param(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name)
            return &p;
    // The pointer returned refers into the vector, and adding another name may move the elements,
    // so callers use it at once and do not keep it.
    params_.push_back({std::string(name)});
    return &params_.back();
}

// This overload adds nothing, so reading an unknown name gives false or 0 and HasParameter stays
// false for it.
const Animator::Param* Animator::param(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name)
            return &p;
    return nullptr;
}

void Animator::SetBool(std::string_view n, bool v) {
    param(n)->value = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view n) const {
    const Param* p = param(n);
    return p && p->value != 0.0f;
}
void Animator::SetFloat(std::string_view n, float v) {
    param(n)->value = v;
}
float Animator::GetFloat(std::string_view n) const {
    const Param* p = param(n);
    return p ? p->value : 0.0f;
}
void Animator::SetInteger(std::string_view n, int v) {
    // Parameters of every kind share one float, so whole numbers beyond 16777216 may come back
    // rounded.
    param(n)->value = static_cast<float>(v);
}
int Animator::GetInteger(std::string_view n) const {
    const Param* p = param(n);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetTrigger(std::string_view n) {
    Param* p = param(n);
    p->trigger = true;
    p->value = 1.0f;
}
void Animator::ResetTrigger(std::string_view n) {
    Param* p = param(n);
    p->value = 0.0f;
}
// The value is a flag and not a count, so setting a trigger twice before reading it gives true
// once.
bool Animator::ConsumeTrigger(std::string_view n) {
    Param* p = param(n);
    bool set = p->value != 0.0f;
    p->value = 0.0f;
    return set;
}
bool Animator::HasParameter(std::string_view n) const {
    return param(n) != nullptr;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    state_ = std::string(stateName);
    stateTime_ = normalizedTime;
}

void Animator::Update() {
    stateTime_ += Time::deltaTime() * speed;
}

}  // namespace engine
