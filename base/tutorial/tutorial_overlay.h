#pragma once
// The tutorial overlay as the scenes build it, under their "Canvas":
//   "TutorialCanvas"            a canvas of its own over the scene's screens, with its ray
//                               caster (off until a step catches touches) and TutorialLogic
//     "Panel"                   the dimming panel (transparent until a professor speaks)
//     "Man", "Woman"            the professors (hidden), each with its speech "Bulb/Text"
//     "HeroSelector"            the gender chooser (hidden): buttons "Male" and "Female"
//     "Arrow"                   the pointing arrow (hidden)
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Draws over the scene's other canvases.
inline constexpr int kTutorialCanvasOrder = 100;

engine::GameObject* CreateTutorialOverlay(engine::Transform* canvas);
// The pointing arrow under parent, hidden.
engine::GameObject* CreateTutorialArrow(engine::Transform* parent);
