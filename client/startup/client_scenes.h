#pragma once
// Registers the scenes of the client core on the current engine: "Intro", "Connect" and
// "Town", and the connection manager's template.
void RegisterClientScenes();
