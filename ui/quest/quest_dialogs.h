#pragma once
// Builds the quest dialog "UIDialogQuest" under parent (the row of cards "Content" with a
// horizontal layout, close button "Close") and the quest badge "Badge" (text "Value") on the
// town's quest button "PanelOverlay/ButtonStar" when parent has one. The card template
// "Prefabs/UI/QuestCard" ("Title", "Description", "Progress", "ProgressFill", "Reward",
// "RewardIcon", "Stars/Star0..2", "SuccessPanel", "Claim") is registered when missing.
// Main thread.
namespace engine {
class Transform;
}

void CreateQuestScreens(engine::Transform* parent);
