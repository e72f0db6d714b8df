/*
 * Picks a splash sprite to suit the screen's shape, and fills and animates a hint panel. The hint
 * panel finds its children by name in Awake, writes their texts in Start and turns the indicator
 * in Update; a child that was not found is skipped.
 */
#include "client/scene/loading_screen_parts.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"

engine::SpritePtr LoadingImage::Choose(float x) const {
    // Each test is one-sided; a later success replaces an earlier one.
    engine::SpritePtr chosen;
    // The tests pass for x above about 1.233, 1.678 and 2.064, so the widest match wins: 1920 by
    // 1080 gives 1.778, passes the first two and returns fhd. Below 1.233 nothing is chosen.
    if (1.3333334f - x < 0.1f)
        chosen = standard;
    if (1.7777778f - x < 0.1f)
        chosen = fhd;
    if (2.164251f - x < 0.1f)
        chosen = xr;
    return chosen;
}

void LoadingImage::Awake() {
    // Both sides are cast first, since whole-number division would turn 1920 / 1080 into 1.
    const float x =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    if (engine::SpritePtr sprite = Choose(x))
        if (auto* image = GetComponent<engine::Image>())
            image->sprite = std::move(sprite);
}

namespace {
template <class T>
T* childComponent(const engine::Component& c, std::string_view name) {
    engine::Transform* t = c.transform()->FindDeep(name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

void LoadingHintPanel::Awake() {
    loadIndicator = childComponent<engine::Image>(*this, "loadIndicator");
    loadingText = childComponent<engine::Text>(*this, "loadingText");
    loadingHint = childComponent<engine::Text>(*this, "loadingHint");
}

void LoadingHintPanel::Start() {
    if (engine::Text* t = loadingText.get())
        t->setText("Loading the game");
    if (engine::Text* t = loadingHint.get())
        t->setText("This is the first hint...");
}

void LoadingHintPanel::Update() {
    // Scaling by the frame time keeps the speed even: a 0.02 s frame turns the image by -2
    // degrees, and a full turn takes 3.6 s.
    if (engine::Image* indicator = loadIndicator.get())
        indicator->transform()->Rotate(
            glm::vec3(0.0f, 0.0f, kTurnDegreesPerSecond * engine::Time::deltaTime()));
}

void LoadingHintPanel::stopLoading() {
    gameObject()->SetActive(false);
}
