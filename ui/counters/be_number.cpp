/*
 * Moves a shown number towards its target a little on every Update and keeps a bound text and fill
 * image in step with it. ChangeTo sets the target and, for a fresh change, the speed; Update then
 * steps the current value until it reaches or passes the target, where End snaps it into place and
 * notifies the receiver. The private refresh redraws whatever is bound after a step, an end, a
 * reset or a new maximum.
 */
#include "ui/counters/be_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "client/services/sec_to_string.h"
#include "engine/core/game_object.h"
#include "engine/core/number_format.h"
#include "engine/ui/graphic.h"
#include "ui/counters/k_resources.h"

namespace {

// a / b, or 0 when b is 0 (an empty span has no fill to show).
double safeRatio(double a, double b) {
    return b == 0.0 ? 0.0 : a / b;
}

}  // namespace

BENumber::BENumber(IncType type, double min, double max, double current) {
    Init(type, min, max, current);
}

void BENumber::Init(IncType type, double min, double max, double current) {
    eType = type;
    fMin = min;
    fMax = max;
    fCurrent = current;
    fTarget = current;
    fCurrentDelta = current;
    bInChange = false;
    fAge = 0.0;
    fInc = 1.0;
}

void BENumber::AddUIText(engine::Text* text) {
    UIText = text;
    // The plain form lasts until the first refresh, which replaces it with ToString's format.
    if (text)
        text->setText(engine::FormatGeneral(fCurrent, 15));
}

void BENumber::AddUIImage(engine::Image* image) {
    UIImage = image;
    if (image)
        image->setFillAmount(static_cast<float>(safeRatio(fCurrent - fMin, fMax - fMin)));
}

// Current and target stay as they are, so after a lowered maximum the ratio can exceed 1 until a
// ChangeTo brings the value down.
void BENumber::MaxSet(double value) {
    fMax = std::max(value, 1.0);
    refresh();
}

double BENumber::clampToBounds(double value) const {
    // A maximum below the minimum leaves the minimum as the only value.
    const double hi = std::max(fMin, fMax);
    return std::clamp(value, fMin, hi);
}

void BENumber::ChangeTo(double target, bool needreset) {
    if (needreset) {
        fCurrent = 0.0;
        refresh();
    }
    // Clamping uses the maximum of this moment, so a new maximum has to be set before the target
    // it should allow.
    target = clampToBounds(target);
    const auto distance = [&] {
        return static_cast<double>(std::fabs(static_cast<float>(target - fCurrent)));
    };
    if (!bInChange) {
        bInChange = true;
        fCurrentDelta = fCurrent;
        fAge = distance();
        fInc = 1.0;
    } else if (fAge == 0.0) {
        // The running change began with nothing to cover: it takes the new distance's speed,
        // otherwise it would never move.
        fCurrentDelta = fCurrent;
        fAge = distance();
    }
    fTarget = target;
}

void BENumber::Update() {
    if (!bInChange)
        return;
    if (fTarget == fCurrent) {
        End();
        return;
    }
    // fAge is the whole distance and time is about 1/60 s, so 1200 to 1500 moves 300 * 2 / 60 = 10
    // per call and arrives after 30 calls.
    const double step = fAge * 2.0 * time;
    if (fTarget > fCurrent) {
        fCurrent += step;
        if (fCurrent >= fTarget) {
            End();
            return;
        }
    } else {
        fCurrent -= step;
        if (fCurrent <= fTarget) {
            End();
            return;
        }
    }
    refresh();
}

void BENumber::End() {
    // Value and flag settle before the message goes out, so a receiver that calls ChangeTo from
    // its handler starts a fresh change that is not overwritten.
    fCurrent = fTarget;
    bInChange = false;
    refresh();
    if (engine::GameObject* target = m_EventTarget.get())
        target->SendMessage(m_EventFunction, m_EventParameter,
                            engine::SendMessageOptions::DontRequireReceiver);
    KResources::b_canUpdate = false;
}

// Fractions are cut off, so 1234.9 counts as 1234 during a glide; NONE gives an empty text.
std::string BENumber::ToString() const {
    switch (eType) {
        case IncType::VALUE:
            return engine::FormatGrouped(static_cast<std::int64_t>(fCurrent));
        case IncType::VALUEwithMAX:
            return engine::FormatGrouped(static_cast<std::int64_t>(fCurrent)) + " / " +
                   engine::FormatGrouped(static_cast<std::int64_t>(fMax));
        case IncType::TIME:
            return SecToString(static_cast<int>(fCurrent));
        case IncType::NONE:
            break;
    }
    return {};
}

void BENumber::SetReceiver(engine::GameObject* target, std::string functionName,
                           std::any parameter) {
    m_EventTarget = target;
    m_EventFunction = std::move(functionName);
    m_EventParameter = std::move(parameter);
}

std::string BENumber::SecToString(int sec) {
    // The leading :: picks the free function; without it the method would call itself forever.
    return ::SecToString(sec);
}

double BENumber::Ratio() const {
    return safeRatio(fCurrent, fMax);
}

double BENumber::TargetRatio() const {
    return safeRatio(fTarget, fMax);
}

void BENumber::refresh() {
    if (engine::Text* text = UIText.get())
        text->setText(ToString());
    if (engine::Image* image = UIImage.get())
        image->setFillAmount(static_cast<float>(Ratio()));
}
