/*
 * Animates one property of an object over time. The factory functions read or take a start value,
 * then go through make and add to create a component on a shared holder object. Each frame Update
 * advances the age, turns it into a ratio from the duration and loop style, eases the ratio,
 * blends from and to, and lets ApplyValue write the result to the target. When the loop count
 * reaches zero the component calls onFinish and destroys itself. Every kind of value travels in a
 * vec3, with scalars in x.
 */
#include "client/services/be_tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using engine::GameObject;

namespace {

constexpr const char* kHolderName = "BETween";
constexpr const char* kTint = "_TintColor";

// Cubic curves from 0 to 1: at r = 0.5 easeIn gives 0.125 and easeOut gives 0.875.
float easeIn(float r) {
    return r * r * r;
}
float easeOut(float r) {
    const float t = r - 1.0f;
    return t * t * t + 1.0f;
}

}  // namespace

BETween* BETween::add(GameObject* go, float duration, BETweenType type) {
    // Tweens sit on one object found by name, not on their targets, so switching a target off does
    // not switch off the tween that drives it.
    GameObject* holder = GameObject::Find(kHolderName);
    if (!holder)
        holder = GameObject::Create(kHolderName);
    auto* tween = holder->AddComponent<BETween>();
    tween->goTarget = go;
    // The target's parts are looked up once here. With a null target the Refs stay unset and
    // ApplyValue writes nothing, but the timing and the callbacks still run.
    if (go) {
        tween->tr = go->transform();
        tween->rt = engine::GetRectTransform(go);
        tween->canvasGroup = go->GetComponent<engine::CanvasGroup>();
        tween->image = go->GetComponent<engine::Image>();
        tween->meshRender = go->GetComponent<engine::MeshRenderer>();
    }
    tween->duration = duration;
    tween->type = type;
    return tween;
}

namespace {

// applyFrom says whether ApplyStart writes the from value. Factories given an explicit start pass
// true; those without one pass false, most of them having read the present value from the object
// when the tween was created, not when its delay ends.
BETween* make(GameObject* go, float duration, BETweenType type, const glm::vec3& from,
              const glm::vec3& to, bool applyFrom) {
    BETween* t = BETween::add(go, duration, type);
    t->from = from;
    t->to = to;
    t->current = from;
    t->applyFrom = applyFrom;
    return t;
}

glm::vec3 localPositionOf(GameObject* go) {
    return go ? go->transform()->localPosition() : glm::vec3(0.0f);
}

glm::vec3 anchoredOf(GameObject* go) {
    engine::RectTransform* r = go ? engine::GetRectTransform(go) : nullptr;
    return r ? r->anchoredPosition3D() : glm::vec3(0.0f);
}

// Looks in the same order as ApplyValue writes: canvas group, then image, then mesh material. A
// different order could start the fade from the alpha of a part that is not being changed.
float alphaOf(GameObject* go) {
    if (!go)
        return 0.0f;
    if (auto* g = go->GetComponent<engine::CanvasGroup>())
        return g->alpha();
    if (auto* i = go->GetComponent<engine::Image>())
        return i->color.a;
    if (auto* m = go->GetComponent<engine::MeshRenderer>())
        if (auto mat = m->sharedMaterial())
            return mat->GetColor(kTint).a;
    return 0.0f;
}

}  // namespace

BETween* BETween::position(GameObject* go, float duration, const glm::vec3& pos) {
    return make(go, duration, BETweenType::position, localPositionOf(go), pos, false);
}
BETween* BETween::position(GameObject* go, float duration, const glm::vec3& from,
                           const glm::vec3& pos) {
    return make(go, duration, BETweenType::position, from, pos, true);
}
BETween* BETween::rotation(GameObject* go, float duration, const glm::vec3& from,
                           const glm::vec3& rot) {
    return make(go, duration, BETweenType::rotation, from, rot, true);
}
BETween* BETween::scale(GameObject* go, float duration, const glm::vec3& from,
                        const glm::vec3& scale) {
    return make(go, duration, BETweenType::scale, from, scale, true);
}
BETween* BETween::scale(GameObject* go, float duration, const glm::vec3& scale) {
    const glm::vec3 now = go ? go->transform()->localScale() : glm::vec3(1.0f);
    return make(go, duration, BETweenType::scale, now, scale, false);
}
BETween* BETween::alpha(GameObject* go, float duration, float from, float alpha) {
    return make(go, duration, BETweenType::alpha, glm::vec3(from, 0, 0), glm::vec3(alpha, 0, 0),
                true);
}
BETween* BETween::alpha(GameObject* go, float duration, float alpha) {
    return make(go, duration, BETweenType::alpha, glm::vec3(alphaOf(go), 0, 0),
                glm::vec3(alpha, 0, 0), false);
}
BETween* BETween::color(GameObject* go, float duration, const glm::vec3& from,
                        const glm::vec3& color) {
    return make(go, duration, BETweenType::color, from, color, true);
}
// The parameter to is the state set at the start, and enable is the state aimed for.
BETween* BETween::enable(GameObject* go, float duration, bool to, bool enable) {
    return make(go, duration, BETweenType::active, glm::vec3(to ? 1.0f : 0.0f, 0, 0),
                glm::vec3(enable ? 1.0f : 0.0f, 0, 0), true);
}
BETween* BETween::enable(GameObject* go, float duration, bool enable) {
    // The start is a fixed 0, not the object's present state, and applyFrom is false, so the
    // object is left alone until the first blended value is applied.
    return make(go, duration, BETweenType::active, glm::vec3(0.0f),
                glm::vec3(enable ? 1.0f : 0.0f, 0, 0), false);
}
BETween* BETween::anchoredPosition(GameObject* go, float duration, const glm::vec2& from,
                                   const glm::vec2& pos) {
    return make(go, duration, BETweenType::anchoredPosition, glm::vec3(from, 0.0f),
                glm::vec3(pos, 0.0f), true);
}
BETween* BETween::anchoredPosition(GameObject* go, float duration, const glm::vec2& pos) {
    const glm::vec3 now = anchoredOf(go);
    return make(go, duration, BETweenType::anchoredPosition, glm::vec3(now.x, now.y, 0.0f),
                glm::vec3(pos, 0.0f), false);
}
BETween* BETween::anchoredPosition3D(GameObject* go, float duration, const glm::vec3& from,
                                     const glm::vec3& pos) {
    return make(go, duration, BETweenType::anchoredPosition3D, from, pos, true);
}
BETween* BETween::size(GameObject* go, float duration, const glm::vec2& from,
                       const glm::vec2& size) {
    return make(go, duration, BETweenType::size, glm::vec3(from, 0.0f), glm::vec3(size, 0.0f),
                true);
}

float BETween::Transition(BETweenMethod method, float r) {
    switch (method) {
        case BETweenMethod::linear:
            return r;
        case BETweenMethod::easeIn:
            return easeIn(r);
        case BETweenMethod::easeOut:
            return easeOut(r);
        case BETweenMethod::easeInOut:
            // Each half runs a full curve at double speed and half height, and the halves meet at
            // 0.5. For r = 0.25 this gives 0.125 * 0.5 = 0.0625, and for r = 0.75 it gives 0.875 *
            // 0.5 + 0.5 = 0.9375.
            return r < 0.5f ? easeIn(2.0f * r) * 0.5f : easeOut(2.0f * (r - 0.5f)) * 0.5f + 0.5f;
        case BETweenMethod::easeOutIn:
            // The halves are swapped, so the motion slows towards the middle: r = 0.25 gives
            // 0.4375 and r = 0.75 gives 0.5625.
            return r < 0.5f ? easeOut(2.0f * r) * 0.5f : easeIn(2.0f * (r - 0.5f)) * 0.5f + 0.5f;
        case BETweenMethod::easeInBack:
            // Dips below 0 before rising: r = 0.5 gives about -0.088, so the value first moves
            // away from its goal.
            return r * r * (2.70158f * r - 1.70158f);
        case BETweenMethod::easeOutBack: {
            // The mirror image of easeInBack, which overshoots 1 and settles back: r = 0.5 gives
            // about 1.088.
            const float t = r - 1.0f;
            return t * t * (2.70158f * t + 1.70158f) + 1.0f;
        }
    }
    return 0.0f;
}

// Stops the tween where it stands, without an end value or onFinish. The flag makes Update return
// at once should it still be called after Destroy.
void BETween::Clear() {
    finished_ = true;
    engine::Object::Destroy(this);
}

void BETween::Start() {
    // Real time is counted from here, so time that passed before Start is not charged to the first
    // frame.
    if (ignoreTimeScale) {
        timeDelta = 0.0;
        timeStart = engine::Time::realtimeSinceStartupAsDouble();
    }
}

// Measures real time since the last call in whole milliseconds. Two steps of 16.7 ms give 17 and
// then 16, because the first leaves -0.3 ms in timeActual.
float BETween::UpdateRealTimeDelta() {
    timeCurrent = engine::Time::realtimeSinceStartupAsDouble();
    timeActual += std::max(0.0, timeCurrent - timeStart);
    // Whole milliseconds (halves to even); the rest below a millisecond carries over.
    timeDelta = std::nearbyint(timeActual * 1000.0) * 0.001;
    timeActual -= timeDelta;
    // The cap comes after the subtraction, so the surplus is dropped rather than carried over: a 3
    // s stall advances the tween by 1 s.
    timeDelta = std::min(timeDelta, 1.0);
    timeStart = timeCurrent;
    return static_cast<float>(timeDelta);
}

// The start value is written before onStart, so the callback already sees the target in its
// starting state. Started keeps later frames from doing this again.
void BETween::ApplyStart() {
    Started = true;
    if (applyFrom)
        ApplyValue(from);
    if (onStart)
        onStart();
}

void BETween::Update() {
    if (finished_)
        return;
    const float dt = ignoreTimeScale ? UpdateRealTimeDelta() : engine::Time::deltaTime();

    // The target is left untouched during the delay. Time beyond its end counts towards the tween:
    // a delay of 0.05 with frames of 0.03 ends at -0.01, so the age starts at 0.01.
    if (delay > 0.0f) {
        delay -= dt;
        if (delay >= 0.0f)
            return;
        timeAge = -delay;
        ApplyStart();
    } else {
        if (!Started)
            ApplyStart();
        timeAge += dt;
    }

    float ratio;
    bool wrapped = false;
    if (duration > 0.0f) {
        ratio = timeAge / duration;
        // The test is strict, so a ratio of exactly 1 shows the end value and the loop is counted
        // a frame later. With duration 1, an age of 1.2 wraps to 0.2, which carries the extra time
        // into the next loop.
        if (ratio > 1.0f) {
            ratio -= 1.0f;
            timeAge -= duration;
            wrapped = true;
        }
    } else {
        // A tween without length completes a loop on every frame (no 0/0).
        ratio = 1.0f;
        timeAge = 0.0f;
        wrapped = true;
    }
    if (wrapped) {
        switch (loopStyle) {
            case BETweenLoop::normal:
                End = true;
                break;
            // One loop is a trip there and back: the first wrap only reverses the direction, and
            // the wrap that turns Increase true again ends the loop.
            case BETweenLoop::pingpong:
                Increase = !Increase;
                if (Increase)
                    End = true;
                break;
            // Restarts from the beginning without setting End, so loopCount does not go down and
            // wrapping alone does not finish the tween.
            case BETweenLoop::mirror:
                break;
        }
    }
    // On the way back the ratio is turned round, so 0.2 of the return trip reads as 0.8.
    if (loopStyle == BETweenLoop::pingpong && !Increase)
        ratio = 1.0f - ratio;

    // The callback gets the ratio before easing and before the final snap below, so the last call
    // need not report 1.
    if (onUpdate)
        onUpdate(ratio);

    if (End) {
        End = false;
        // A count that starts negative moves away from zero, so such a tween repeats until it is
        // cleared.
        loopCount -= 1;
        if (type == BETweenType::active)
            if (GameObject* go = goTarget.get())
                go->SetActive(to.x > 0.5f);
        // The last frame has usually wrapped to a small ratio, which would leave the target near
        // its start. Snapping lands it on to, or back on from for pingpong, since each easing
        // curve gives 0 at 0 and 1 at 1.
        if (loopCount == 0)
            ratio = loopStyle == BETweenLoop::pingpong ? 0.0f : 1.0f;
    }

    const float eased = Transition(method, ratio);
    current = from + (to - from) * eased;
    ApplyValue(current);

    // The final value is already applied when onFinish runs, and finished_ is set first so that no
    // later Update can report the end again.
    if (loopCount == 0) {
        finished_ = true;
        if (onFinish)
            onFinish();
        engine::Object::Destroy(this);
    }
}

void BETween::ApplyValue(const glm::vec3& v) {
    engine::Transform* t = tr.get();
    // If the target is gone nothing is written, but Update goes on counting and still reaches
    // onFinish.
    if (!t)
        return;
    switch (type) {
        case BETweenType::position:
            t->setLocalPosition(v);
            break;
        case BETweenType::rotation:
            t->setLocalEulerAngles(v);
            break;
        case BETweenType::scale:
            t->setLocalScale(v);
            break;
        case BETweenType::alpha:
            // Only the first part present is changed, so a canvas group takes the fade and its
            // image keeps its own alpha.
            if (auto* g = canvasGroup.get()) {
                g->setAlpha(v.x);
            } else if (auto* i = image.get()) {
                i->color.a = v.x;
            } else if (auto* m = meshRender.get()) {
                for (const auto& mat : m->sharedMaterials())
                    if (mat)
                        mat->SetColor(kTint, mat->GetColor(kTint).withAlpha(v.x));
            }
            break;
        case BETweenType::color:
            if (auto* i = image.get()) {
                // The present alpha is kept, so a colour tween and an alpha tween can run on the
                // same image together.
                i->color = engine::Color(v.x, v.y, v.z, i->color.a);
            } else if (auto* m = meshRender.get()) {
                for (const auto& mat : m->sharedMaterials())
                    if (mat) {
                        const float a = mat->GetColor(kTint).a;
                        mat->SetColor(kTint, engine::Color(v.x, v.y, v.z, a));
                    }
            }
            break;
        case BETweenType::active:
            // The state flips where the eased value crosses 0.5, not at the ends of the range.
            t->gameObject()->SetActive(v.x > 0.5f);
            break;
        case BETweenType::anchoredPosition3D:
            if (auto* r = rt.get())
                r->setAnchoredPosition3D(v);
            break;
        case BETweenType::anchoredPosition:
            if (auto* r = rt.get())
                r->setAnchoredPosition(glm::vec2(v.x, v.y));
            break;
        case BETweenType::size:
            if (auto* r = rt.get())
                r->setSizeDelta(glm::vec2(v.x, v.y));
            break;
    }
}
