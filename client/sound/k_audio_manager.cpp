/*
 * Plays one-shot effects and two looping tracks through audio sources held in static handles. A
 * one-shot passes the volume setting and the rate limit, then finds or creates its scene object
 * and plays the clip there. Loops use a music slot or an ambient slot instead. One sound list
 * macro generates the enum, the names and the full list, which keeps them in step. The rate limit
 * works only once Initialize has filled the timer table.
 */
#include "client/sound/k_audio_manager.h"

#include <string>

#include "client/player/be_setting.h"
#include "client/sound/k_game_assets.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log.h"

using engine::AudioSource;
using engine::GameObject;
using eSound = KAudioManager::eSound;

// Expands the sound list into one case per sound, each returning a string literal, so the view
// stays valid for the whole run. Values outside the list fall past the switch to the empty view.
std::string_view KAudioManager::Name(eSound sound) {
    switch (sound) {
#define KORVELIN_SOUND_NAME(name, value) \
    case eSound::name:                   \
        return #name;
        KORVELIN_SOUND_LIST(KORVELIN_SOUND_NAME)
#undef KORVELIN_SOUND_NAME
    }
    return {};
}

// The vector is built on the first call and shared afterwards, so callers may keep the reference.
const std::vector<eSound>& KAudioManager::AllSounds() {
#define KORVELIN_SOUND_VALUE(name, value) eSound::name,
    static const std::vector<eSound> all{KORVELIN_SOUND_LIST(KORVELIN_SOUND_VALUE)};
#undef KORVELIN_SOUND_VALUE
    return all;
}

// Replaces the whole table, so a second call forgets earlier play times. Each start value counts
// as a last play: es_20_1 starts at 10, so with an interval of 1 it first passes after 11 seconds.
void KAudioManager::Initialize() {
    soundTimerDictionary = std::map<eSound, float>{
        {eSound::es_MONSTER_ATTACK_1, 0.0f},
        {eSound::es_MONSTER_ATTACK_2, 1.0f},
        {eSound::es_MONSTER_ATTACK_3, 2.0f},
        {eSound::es_MONSTER_ATTACK_4, 3.0f},
        {eSound::es_MONSTER_ATTACK_5, 4.0f},
        {eSound::es_MONSTER_ATTACK_6, 5.0f},
        {eSound::es_MONSTER_ATTACK_7, 6.0f},
        {eSound::es_MONSTER_ATTACK_8, 7.0f},
        {eSound::es_MONSTER_ATTACK_9, 8.0f},
        {eSound::eS_BUILDING_MOVE, 9.0f},
        {eSound::es_20_1, 10.0f},
    };
}

namespace {

// Keep this in step with the table in Initialize: a sound listed only here finds no entry and is
// not held back, and one listed only there is never looked up.
bool isRateLimited(eSound sound) {
    switch (sound) {
        case eSound::es_MONSTER_ATTACK_1:
        case eSound::es_MONSTER_ATTACK_2:
        case eSound::es_MONSTER_ATTACK_3:
        case eSound::es_MONSTER_ATTACK_4:
        case eSound::es_MONSTER_ATTACK_5:
        case eSound::es_MONSTER_ATTACK_6:
        case eSound::es_MONSTER_ATTACK_7:
        case eSound::es_MONSTER_ATTACK_8:
        case eSound::es_MONSTER_ATTACK_9:
        case eSound::eS_BUILDING_MOVE:
        case eSound::es_20_1:
            return true;
        default:
            return false;
    }
}

// The first live object of the list whose name contains the sound's name; drops the entries
// whose objects are gone.
GameObject* findSoundObject(std::vector<engine::Ref<GameObject>>& list, std::string_view name) {
    // Has to come before the loop, which dereferences each handle to read the name.
    std::erase_if(list, [](const engine::Ref<GameObject>& ref) { return !ref; });
    for (const auto& ref : list)
        if (ref->name().find(name) != std::string::npos)
            return ref.get();
    return nullptr;
}

}  // namespace

// The caller sets the interval, except for es_MONSTER_ATTACK_6, which uses 5 seconds. Passing the
// limit also stamps the time, so ask once per intended play.
bool KAudioManager::CanPlaySound(eSound sound, float timerToPlay) {
    if (!isRateLimited(sound))
        return true;
    const float interval = sound == eSound::es_MONSTER_ATTACK_6 ? 5.0f : timerToPlay;
    if (!soundTimerDictionary)
        return true;
    auto it = soundTimerDictionary->find(sound);
    if (it == soundTimerDictionary->end())
        return true;
    const float now = engine::Time::time();
    // The comparison is strict: after a play at 12.0 with interval 5.0, a call at 17.0 is still
    // refused. Refusals leave the stamp alone, so repeated calls do not lengthen the wait.
    if (now > it->second + interval) {
        it->second = now;
        return true;
    }
    return false;
}

void KAudioManager::PlayOneShot(eSound sound, float timerToPlay) {
    // Volume is tested first, so a muted call does not stamp the timer and use up the interval.
    if (BESetting::SoundVolume.load() == 0 || !CanPlaySound(sound, timerToPlay))
        return;
    const std::string_view name = Name(sound);
    if (name.empty())
        return;
    if (!l_audioGos)
        l_audioGos.emplace();
    GameObject* go = findSoundObject(*l_audioGos, name);
    if (!go) {
        go = GameObject::Create(std::string(name));
        l_audioGos->emplace_back(go);
    }
    auto* source = go->GetComponent<AudioSource>();
    if (!source)
        source = go->AddComponent<AudioSource>();
    // The engine's headless source has no spatial settings (spread, Doppler level, roll-off):
    // one-shots play flat, as those settings would make them.
    source->playOnAwake = false;
    source->setVolume(0.8f);
    // A missing clip costs only this play, as GetAudioClip logs it and returns null.
    if (auto clip = GetAudioClip(sound))
        source->PlayOneShot(clip);
}

void KAudioManager::PlayLoopSound(eSound sound, float /*volume*/) {
    const std::string_view name = Name(sound);
    GameObject* go = GameObject::Create(std::string(name));
    const bool music = sound == eSound::eS_TOWN_MUSIC || sound == eSound::eS_ATTACK_MUSIC;
    const bool ambient = sound == eSound::eS_AMBIENT;
    if (!music && !ambient)
        return;
    if (music && BESetting::MusicVolume.load() == 0)
        return;
    if (ambient && BESetting::SoundVolume.load() == 0)
        return;
    // Bound by reference, so assigning slot below fills as_music or as_ambient itself. While the
    // slot holds a live source, the setup is skipped and that source plays with the clip it has.
    engine::Ref<AudioSource>& slot = music ? as_music : as_ambient;
    if (!slot) {
        auto* source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = GetAudioClip(sound);
        source->loop = true;
        source->setVolume(1.0f);
        slot = source;
    }
    slot->Play();
}

void KAudioManager::StopMusic() {
    if (AudioSource* s = as_music.get(); s && s->isPlaying())
        s->Stop();
}

void KAudioManager::StopAmbient() {
    if (AudioSource* s = as_ambient.get(); s && s->isPlaying())
        s->Stop();
}

bool KAudioManager::isMusicPlay() {
    AudioSource* s = as_music.get();
    return s && s->isPlaying();
}

bool KAudioManager::isAmbientPlay() {
    AudioSource* s = as_ambient.get();
    return s && s->isPlaying();
}

// Drops only the handles; the scene objects are not destroyed here, and the next play of a sound
// creates a new one.
void KAudioManager::removeSounds() {
    if (l_audioGos)
        l_audioGos->clear();
}

// Acts on the object that carries the source, so call it after the music has been created; with an
// empty slot it does nothing.
void KAudioManager::SetDont() {
    if (AudioSource* s = as_music.get())
        engine::Object::DontDestroyOnLoad(s->gameObject());
}

void KAudioManager::DestroyMusic() {
    if (AudioSource* s = as_music.get())
        engine::Object::Destroy(s->gameObject());
    // With the slot empty, the next music request builds a new source with its own clip, which is
    // how the track can change.
    as_music.reset();
}

// The first record for the sound wins, even if its clip is null. An absent KGameAssets instance
// ends in the same error line as an absent record.
engine::AudioClipPtr KAudioManager::GetAudioClip(eSound sound) {
    if (KGameAssets* assets = KGameAssets::instance.get())
        for (const auto& record : assets->soundAudioClips)
            if (record.sound == sound)
                return record.clip;
    engine::Log::error("Sound " + std::string(Name(sound)) + " not found!");
    return nullptr;
}

// Clears the handles without stopping or destroying their sources. Rate limiting stays off until
// Initialize runs again.
void KAudioManager::resetForTests() {
    soundTimerDictionary.reset();
    as_music.reset();
    as_ambient.reset();
    l_audioGos.reset();
}
