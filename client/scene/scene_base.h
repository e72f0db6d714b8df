#pragma once
// SceneBase: the common base of every scene controller component.
//
// A controller calls Init(type) when it is created (in its Awake); that records its kind and
// makes it the current scene (current_scene.h), which the server client, the watchdog and the
// buildings read to choose scene-specific behaviour. The virtual operations keep their slot
// order: Save, Load, GainExp; MessageBoxResult and AddAllEvents follow.
#include <string>

#include "client/scene/scene_type.h"
#include "engine/core/component.h"

class SceneBase : public engine::Component {
  public:
    ~SceneBase() override;

    // Does nothing here; buildings and the grid call it on the current scene after a removal
    // or a cancelled upgrade.
    virtual void Save() {}
    // Writes "SceneBase::Load" to the log.
    virtual void Load();
    // Does nothing here.
    virtual void GainExp(int exp);
    // With result 0 the application quits.
    virtual void MessageBoxResult(int result);
    // Subscribes the scene to the events it listens to. The watchdog calls it on the current
    // scene after a reconnect, since closing a connection clears every subscription. Nothing
    // here.
    virtual void AddAllEvents() {}

    // Records the kind and makes this controller the current scene (main thread).
    void Init(SceneType type);

    SceneType sceneType = SceneType::None;
    // True while the scene builds its content.
    bool InLoading = false;
    int UpdateCount = 0;
    bool UseEncryption = false;
    bool bFirstRun = true;
    std::string configFilename = "Config.xml";
    std::string configJSONFilename = "ConfigX.json";
    int ConfigVersion = 1;

    void OnDestroy() override;
};
