#pragma once
// The town's camera rig: "CameraRoot" with the rig (BECameraRTS) at the origin and its
// perspective camera "Main Camera" (tagged "MainCamera") behind and above it, looking at the
// root. The town's touches arrive through this rig.
class BECameraRTS;

BECameraRTS* CreateTownCameraRig();
