/*
 * Simulates playback from the clock alone and logs it. A source stores when it started and derives
 * its position and end from the time passed, so it needs no per-frame step, and the playback calls
 * that take effect are logged with the current engine's recorder. The listener's volume and pause
 * are shared by the whole process and do not enter these calculations.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_recorder.h"
#include "engine/core/engine.h"

namespace engine {

const char* toString(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::Play:
            return "Play";
        case AudioEventKind::Stop:
            return "Stop";
        case AudioEventKind::PlayOneShot:
            return "PlayOneShot";
        case AudioEventKind::Pause:
            return "Pause";
        case AudioEventKind::UnPause:
            return "UnPause";
    }
    return "?";
}

std::size_t AudioRecorder::count(AudioEventKind kind, std::string_view clip) const {
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(),
                      [&](const AudioEvent& e) { return e.kind == kind && e.clip == clip; }));
}

std::vector<std::string> AudioRecorder::played() const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::PlayOneShot)
            out.push_back(e.clip);
    return out;
}

AudioRecorder* AudioRecorder::current() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->service<AudioRecorder>() : nullptr;
}

void AudioSource::setVolume(float v) {
    // NaN fails both comparisons inside clamp and would pass through unchanged, so it is replaced
    // first.
    if (std::isnan(v))
        v = 0.0f;
    volume_ = std::clamp(v, 0.0f, 1.0f);
}

double AudioSource::now() const {
    return Time::unscaledTimeAsDouble();
}

void AudioSource::record(AudioEventKind kind, const AudioClipPtr& c, float volume) const {
    // Without a current engine there is no recorder and the event is dropped.
    AudioRecorder* r = AudioRecorder::current();
    if (!r)
        return;
    r->record({kind, c ? c->name : std::string(),
               gameObject() ? gameObject()->name() : std::string(), volume, loop,
               Time::frameCount(), now()});
}

void AudioSource::Play() {
    if (!clip)
        return;  // nothing to play
    playing_ = true;
    paused_ = false;
    // Calling Play on a playing source starts it again from the beginning, with no Stop event in
    // between.
    startedAt_ = now();
    record(AudioEventKind::Play, clip, volume_);
}

void AudioSource::Stop() {
    // The flag stays set when a clip runs out, because only the clock check in isPlaying notices
    // the end; a Stop after that is still recorded.
    bool was = playing_;
    playing_ = false;
    paused_ = false;
    if (was)
        record(AudioEventKind::Stop, clip, volume_);
}

void AudioSource::Pause() {
    if (!playing_ || paused_)
        return;
    paused_ = true;
    pausedAt_ = now();
    record(AudioEventKind::Pause, clip, volume_);
}

void AudioSource::UnPause() {
    if (!paused_)
        return;
    paused_ = false;
    // Shifting the start by the length of the pause keeps the position: started at 10, paused at
    // 12 and resumed at 15, the start becomes 13 and the position is still 2 at pitch 1.
    startedAt_ += now() - pausedAt_;
    record(AudioEventKind::UnPause, clip, volume_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot)
        return;
    // A one-shot leaves the source's own playback state alone, so isPlaying and time do not
    // reflect it.
    record(AudioEventKind::PlayOneShot, oneShot, volume_ * volumeScale);
}

float AudioSource::time() const {
    if (!playing_ || !clip)
        return 0.0f;
    // A paused source measures up to the moment of the pause. Three seconds at pitch 2 give 6,
    // which for a clip of length 4 reads as 2 when looping and as 4 otherwise.
    double t = ((paused_ ? pausedAt_ : now()) - startedAt_) * std::fabs(pitch);
    if (loop && clip->length > 0.0f)
        return static_cast<float>(std::fmod(t, clip->length));
    return static_cast<float>(std::min<double>(t, clip->length));
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip)
        return false;
    if (paused_)
        return false;
    if (loop)
        return true;
    // At pitch 0 the position never advances, so the end is not reached, whatever the clip's
    // length.
    if (pitch == 0.0f)
        return true;
    return (now() - startedAt_) * std::fabs(pitch) < clip->length;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() {
    if (playing_)
        Stop();
}

namespace {
std::atomic<float> gListenerVolume{1.0f};
std::atomic<bool> gListenerPause{false};
}  // namespace

float AudioListener::volume() {
    return gListenerVolume.load();
}
void AudioListener::setVolume(float v) {
    gListenerVolume = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
bool AudioListener::pause() {
    return gListenerPause.load();
}
void AudioListener::setPause(bool p) {
    gListenerPause = p;
}

}  // namespace engine
