#pragma once
// BETween: a tween that moves, turns, scales, fades, recolours or switches a scene object
// over time. Made by the static factories; each returns the new tween, whose settings the
// caller may change before the next frame:
//
//   BETween* t = BETween::alpha(panel, 0.3f, 0.0f, 1.0f);
//   t->delay = 0.2f;
//   t->onFinish = [] { ... };
//
// Every tween is a component on the scene object named "BETween" (made on demand, so it
// belongs to the current scene and ends with it). By default a tween runs on real time in
// whole milliseconds, independent of the time scale; a frame never advances it by more than
// one second, so a long freeze does not skip the animation. A tween ends after its last loop
// (normal: from -> to; pingpong: there and back; mirror: restarts and never ends by itself)
// and then destroys itself; Clear() ends it at once. A tween whose target is gone applies
// nothing and runs on to its end.
#include <array>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Transform;
class RectTransform;
class Image;
class CanvasGroup;
class MeshRenderer;
}  // namespace engine

enum class BETweenType : int {
    position = 0,
    rotation = 1,
    scale = 2,
    alpha = 3,
    color = 4,
    active = 5,
    anchoredPosition3D = 6,
    anchoredPosition = 7,
    size = 8,
};

enum class BETweenMethod : int {
    linear = 0,
    easeIn = 1,
    easeOut = 2,
    easeInOut = 3,
    easeOutIn = 4,
    easeInBack = 5,
    easeOutBack = 6,
};

enum class BETweenLoop : int { normal = 0, pingpong = 1, mirror = 2 };

class BETween : public engine::Component {
  public:
    // ---- factories ----
    // Local position from where it is now to pos.
    static BETween* position(engine::GameObject* go, float duration, const glm::vec3& pos);
    static BETween* position(engine::GameObject* go, float duration, const glm::vec3& from,
                             const glm::vec3& pos);
    // Local rotation (Euler degrees) from from to rot.
    static BETween* rotation(engine::GameObject* go, float duration, const glm::vec3& from,
                             const glm::vec3& rot);
    // Local scale; the from forms apply from when the tween starts.
    static BETween* scale(engine::GameObject* go, float duration, const glm::vec3& from,
                          const glm::vec3& scale);
    static BETween* scale(engine::GameObject* go, float duration, const glm::vec3& scale);
    // Transparency (canvas group, else image, else the mesh's "_TintColor").
    static BETween* alpha(engine::GameObject* go, float duration, float from, float alpha);
    static BETween* alpha(engine::GameObject* go, float duration, float alpha);
    // Colour (r, g, b) keeping the alpha.
    static BETween* color(engine::GameObject* go, float duration, const glm::vec3& from,
                          const glm::vec3& color);
    // Switches the object from the state `to` to the state `enable`; the start state applies
    // when the tween starts.
    static BETween* enable(engine::GameObject* go, float duration, bool to, bool enable);
    // From off to `enable`, nothing applied at the start: with a delay, switches the object
    // off on the first frame after the delay.
    static BETween* enable(engine::GameObject* go, float duration, bool enable);
    // Screen position of a screen element.
    static BETween* anchoredPosition(engine::GameObject* go, float duration, const glm::vec2& from,
                                     const glm::vec2& pos);
    static BETween* anchoredPosition(engine::GameObject* go, float duration, const glm::vec2& pos);
    static BETween* anchoredPosition3D(engine::GameObject* go, float duration,
                                       const glm::vec3& from, const glm::vec3& pos);
    static BETween* size(engine::GameObject* go, float duration, const glm::vec2& from,
                         const glm::vec2& size);

    // Makes a tween of the type on the "BETween" object (what every factory starts with).
    static BETween* add(engine::GameObject* go, float duration, BETweenType type);

    // The easing curve: 0 at r = 0, 1 at r = 1 (the back curves overshoot).
    static float Transition(BETweenMethod method, float r);

    // Ends this tween now (no finish callback).
    void Clear();

    // ---- settings ----
    BETweenType type = BETweenType::position;
    BETweenMethod method = BETweenMethod::linear;
    int loopCount = 1;
    BETweenLoop loopStyle = BETweenLoop::normal;
    float delay = 0.0f;
    float duration = 0.0f;
    bool ignoreTimeScale = true;

    std::function<void()> onStart;
    std::function<void(float)> onUpdate;
    std::function<void()> onFinish;

    engine::Ref<engine::GameObject> goTarget;
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::RectTransform> rt;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::MeshRenderer> meshRender;

    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec3 current{0.0f};
    bool applyFrom = false;

    // Seconds since the tween started (after its delay).
    float age() const { return timeAge; }
    bool started() const { return Started; }

    void Start() override;
    void Update() override;

  private:
    void ApplyStart();
    void ApplyValue(const glm::vec3& v);
    float UpdateRealTimeDelta();

    double timeCurrent = 0.0;
    double timeStart = 0.0;
    double timeDelta = 0.0;
    double timeActual = 0.0;
    float timeAge = 0.0f;
    bool Increase = true;
    bool Started = false;
    bool End = false;
    bool finished_ = false;
};
