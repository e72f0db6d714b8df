#pragma once
// The town's camera: the rig as the town scene builds it, and the opening move.
//
// The rig ("CameraRoot") is tilted 45 degrees down over the base; its perspective camera
// ("Main Camera") sits behind it at the zoom distance (local z = -zoom). When the base has
// arrived the town puts the rig at the origin at zoom kTownArrivalZoom; once the clouds have
// opened the camera moves in to kTownOpeningZoom over kTownOpeningSeconds (easeOut, real time)
// and the rig's zoom follows when the move ends.
class BECameraRTS;

inline constexpr float kTownArrivalZoom = 70.0f;
inline constexpr float kTownOpeningZoom = 35.0f;
inline constexpr float kTownOpeningSeconds = 1.0f;

BECameraRTS* CreateTownCamera();
// Starts the opening move of the rig's camera; false when the rig has no camera.
bool StartTownOpeningMove(BECameraRTS& rig);
