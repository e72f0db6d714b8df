#pragma once
// The world-pinned overlays' templates and the town's overlay canvas:
//   "Prefabs/UI/UIInfo"     a building's badge: UIInfo with its groups "Info" (Name, Level),
//                           "Progress" (TimeLeft, the Progress slider with its Fill, Icon,
//                           TrainingImage) and "Collect" (the collect button with its dialog
//                           and icon, and the full-storage button with its text)
//   "Prefabs/UI/UICollect"  a harvest label: UICollect with its canvas group and Name text
// The game's scene registration registers them; the building object takes them as its badge
// and harvest-label templates.
#include <memory>

#include "engine/core/resources.h"

class UIInGame;
namespace engine {
class Transform;
}

namespace overlay_templates {
inline constexpr const char* kUIInfo = "Prefabs/UI/UIInfo";
inline constexpr const char* kUICollect = "Prefabs/UI/UICollect";

// The registered template at path, or null when none is registered (without a warning: a
// scene without overlays simply has none).
std::shared_ptr<engine::Template> Find(const char* path);
}  // namespace overlay_templates

void RegisterOverlayTemplates();

// The scene's overlay manager "InGameUI" under parent, with its root "InGameUIRoot".
UIInGame* CreateInGameCanvas(engine::Transform* parent);
