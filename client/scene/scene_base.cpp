/*
 * Keeps the current-scene slot in step with a controller's life: Init registers the controller,
 * and both OnDestroy and the destructor take it out again.
 */
#include "client/scene/scene_base.h"

#include "client/scene/current_scene.h"
#include "client/sound/be_audio_manager.h"
#include "engine/log.h"
#include "engine/platform/application.h"
#include "engine/platform/platform.h"

SceneBase::~SceneBase() {
    // A controller freed without its destroy callback (never woken) must not stay registered.
    CurrentScene::Forget(this);
}

void SceneBase::Load() {
    engine::Log::info("SceneBase::Load");
}

void SceneBase::GainExp(int /*exp*/) {}

void SceneBase::MessageBoxResult(int result) {
    // Only 0 leads to quitting; other results leave the application running.
    if (result != 0)
        return;
    BEAudioManager::SoundPlay(6);
    engine::platform::Platform::current().application().Quit();
}

void SceneBase::Init(SceneType type) {
    // The kind is stored before registration, so code reading the new current scene finds it set.
    sceneType = type;
    CurrentScene::Set(this);
}

void SceneBase::OnDestroy() {
    CurrentScene::Forget(this);
}
