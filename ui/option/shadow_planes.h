#pragma once
// The shadow planes of the town: the children named with "Plane_normalis_prefab",
// "Plane_normalis_fbx" or "Shadow_plane" of the first child of every building's model object
// and of every worker. Main thread.
namespace engine {
class GameObject;
}

// Shows or hides every shadow plane; returns how many there were.
int SetShadowPlanesShown(bool shown);
bool IsShadowPlaneName(const char* name);
