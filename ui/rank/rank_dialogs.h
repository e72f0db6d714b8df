#pragma once
// Builds the ranking dialog "UIDialogRank" under parent: the tabs "Tabs/World" and
// "Tabs/Local", the list "Scroll/Content", close button "Close". The row template
// "Prefabs/UI/RankRow" ("Place", "PlaceBadge", "Flag", "Level", "Data" with the texts
// "PlaceText", "LevelText", "Name", "Cups" and the button "View") is registered when missing.
// Main thread.
namespace engine {
class Transform;
}

void CreateRankScreens(engine::Transform* parent);
