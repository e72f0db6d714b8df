#pragma once
// The loading templates, registered on the current engine:
//   "Prefabs/Load/LoadingPanel"    the scene-switch panel: LoadingPanel with a "Fill" image and
//                                  a "Text"
//   "Prefabs/Load/LoadingOverlay"  a scene's cloud curtain: LoadingLogic with its animator,
//                                  "Background" and "Fill" images, "ClosingClouds" (left and
//                                  right cloud images) and a busy "Indicator"
// LoadingManager registers the panel itself when it is missing; scenes that show the curtain
// call RegisterLoadingTemplates when they set up their templates.
inline constexpr const char* kLoadingOverlayTemplatePath = "Prefabs/Load/LoadingOverlay";

void RegisterLoadingTemplates();
