#pragma once
// Builds the airship's dialogs under parent: "UIDialogShipCurrent" (portrait, unit row from
// "Prefabs/UI/ShipUnit", the buttons "Fill", "Change" and "Back"), the army list
// "UIDialogShip" (content "Content", close button "Close", cards from "Prefabs/UI/ShipCard")
// and "UIDialogShipInfo". Templates are registered when missing.
namespace engine {
class Transform;
}

void CreateShipDialogs(engine::Transform* parent);
