#pragma once
// Builds under parent the options dialog "UIOption" (toggles "Music" and "Sound", the button
// "Shadows" with its "Text", the name field "Name" with "Text" and "Placeholder", the error
// "NameError", the buttons "WebPage", "Logout" and "Close") and the nickname picker
// "UIDialogNamePick" ("Titlebar/Title", "Message", the field "Input", the buttons "Keep" and
// "Take"). Main thread.
namespace engine {
class Transform;
}

void CreateOptionScreens(engine::Transform* parent);
