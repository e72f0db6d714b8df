#pragma once
// KAudioManager: the game's sound service (static, main thread only).
//
//   KAudioManager::PlayOneShot(KAudioManager::eSound::eS_BUTTON_1, 1.0f);
//   KAudioManager::PlayLoopSound(KAudioManager::eSound::eS_TOWN_MUSIC, 1.0f);
//
// One-shot effects play on one scene object per sound (named after the sound's member name);
// a few noisy sounds keep a minimum interval of scaled game time between plays. One looping
// music source and one looping ambient source; an existing music source keeps the clip it was
// made with. Everything obeys BESetting: SoundVolume 0 silences effects and the ambient loop,
// MusicVolume 0 the music. Clips come from KGameAssets::instance. The lists keep weak handles,
// so objects that went with their scene read empty and are never played on.
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "client/sound/sound_list.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

class KAudioManager {
  public:
#define KORVELIN_SOUND_ENUM(name, value) name = value,
    enum class eSound : int { KORVELIN_SOUND_LIST(KORVELIN_SOUND_ENUM) };
#undef KORVELIN_SOUND_ENUM

    // The member name of a sound ("eS_BUTTON_1"); empty for a value that names no sound.
    static std::string_view Name(eSound sound);
    // Every sound, in declaration order.
    static const std::vector<eSound>& AllSounds();

    // Fills the rate-limit table with its start values (called by the first KGameAssets).
    static void Initialize();
    // Whether the sound may play now; a rate-limited sound that may is stamped with the time.
    static bool CanPlaySound(eSound sound, float timerToPlay);

    static void PlayOneShot(eSound sound, float timerToPlay);
    // Starts the music (eS_TOWN_MUSIC, eS_ATTACK_MUSIC) or the ambient loop (eS_AMBIENT), both
    // at volume 1 (the volume argument is not applied).
    static void PlayLoopSound(eSound sound, float volume);
    static void StopMusic();
    static void StopAmbient();
    static bool isMusicPlay();
    static bool isAmbientPlay();
    // Forgets the one-shot objects (the town, battle and view scenes call it on creation).
    static void removeSounds();
    // Keeps the music source across the next scene load.
    static void SetDont();
    static void DestroyMusic();
    // The clip of KGameAssets::instance for the sound; none (and an error line) when missing.
    static engine::AudioClipPtr GetAudioClip(eSound sound);

    // Game seconds of the last play, for the rate-limited sounds; none before Initialize.
    static inline std::optional<std::map<eSound, float>> soundTimerDictionary;
    static inline engine::Ref<engine::AudioSource> as_music;
    static inline engine::Ref<engine::AudioSource> as_ambient;
    static inline std::optional<std::vector<engine::Ref<engine::GameObject>>> l_audioGos;

    // Back to the state of a fresh process (tests).
    static void resetForTests();
};
