#pragma once
// Builds the army and skill dialogs under parent: the lists "UIDialogArmyTraining" and
// "UIDialogSkillTraining" (scroll content "Content", close button "Close"), the info dialogs
// "UIDialogArmyInfo" and "UIDialogSkillInfo" and the upgrade dialogs "UIDialogArmyUpgrade" and
// "UIDialogSkillUpgrade". The row template "Prefabs/UI/CardRow" and the card templates
// "Prefabs/UI/ArmyCard" and "Prefabs/UI/SkillCard" (portrait "Icon", "Info" and "Upgrade"
// buttons, "Resource/Value", "Error/Text") are registered when missing.
namespace engine {
class Transform;
}

void CreateArmyDialogs(engine::Transform* parent);
