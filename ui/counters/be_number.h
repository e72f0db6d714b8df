#pragma once
// BENumber: an animated number. A change glides from the shown value to its target in half a
// second (the speed is |target - start| per half second); a new target while a change runs
// keeps the running change's speed, so a retarget halfway to twice the distance takes longer.
// The bound text shows the value by the counter's type and the bound image's fill follows
// value / maximum.
//
//   auto gold = std::make_shared<BENumber>(BENumber::IncType::VALUE, 0, 5000, 1200);
//   gold->AddUIText(text); gold->AddUIImage(fill);
//   gold->ChangeTo(1500); ... gold->Update() once per frame ...
//
// Counters whose span is empty (maximum equal to minimum, or 0) show an empty fill rather than
// dividing by it. A change that starts with the target already reached has no speed; retargeted
// before it moves, it takes the speed of the new distance instead of staying at rest.
//
// Main thread (the resource counters update them in the town's fixed step).
#include <any>
#include <string>

#include "client/definitions/pay_def.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class BENumber : public PayCounter {
  public:
    enum class IncType : int { NONE = -1, VALUE = 0, VALUEwithMAX = 1, TIME = 2 };

    BENumber() = default;
    BENumber(IncType type, double min, double max, double current);

    void Init(IncType type, double min, double max, double current);
    // Binds a text and shows the current value in its plain number form.
    void AddUIText(engine::Text* text);
    // Binds an image and sets its fill to (current - min) / (max - min).
    void AddUIImage(engine::Image* image);
    // maximum = value, at least 1; refreshes the bound elements.
    void MaxSet(double value);
    // Starts (or retargets) a change; needreset first puts the shown value to 0.
    void ChangeTo(double target, bool needreset);
    void ChangeTo(double target) override { ChangeTo(target, false); }
    void ChangeDelta(double delta) { ChangeTo(fTarget + delta, false); }
    // One frame of a running change (the owner calls it once per frame).
    void Update();
    // Ends the change at its target and tells the receiver.
    void End();
    std::string ToString() const;
    // Told when a change ends: the method name is sent to the object with the argument.
    void SetReceiver(engine::GameObject* target, std::string functionName, std::any parameter);

    static std::string SecToString(int sec);

    IncType Type() const { return eType; }
    bool InChange() const { return bInChange; }
    // current / maximum (0 for a maximum of 0).
    double Ratio() const;
    // target / maximum (0 for a maximum of 0).
    double TargetRatio() const;
    double Current() const { return fCurrent; }
    double Min() const { return fMin; }
    double Max() const { return fMax; }
    double Target() const { return fTarget; }
    double GetTarget() const override { return fTarget; }
    // The speed of the running change, in units per half second.
    double Speed() const { return fAge; }

    // Seconds one Update advances.
    double time = 0.016666668;

  private:
    void refresh();
    double clampToBounds(double value) const;

    bool bInChange = false;
    double fAge = 0.0;
    double fInc = 1.0;
    double fTarget = 0.0;
    double fMin = 0.0;
    double fMax = 1.0;
    double fCurrentDelta = 0.0;
    double fCurrent = 0.0;
    IncType eType = IncType::NONE;
    engine::Ref<engine::GameObject> m_EventTarget;
    std::string m_EventFunction;
    std::any m_EventParameter;
    engine::Ref<engine::Text> UIText;
    engine::Ref<engine::Image> UIImage;
};
