#pragma once
// The record of everything the headless audio did, so tests can assert what played. One per
// engine (Engine::current().service<AudioRecorder>()), or pass one to AudioSource directly.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioEventKind { Play, Stop, PlayOneShot, Pause, UnPause };

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Play;
    std::string clip;     // clip name ("" when the source had none)
    std::string source;   // the source's object name
    float volume = 1.0f;  // source volume, times the scale for one-shots
    bool loop = false;
    int frame = 0;
    double time = 0.0;  // unscaled time of the frame
};

const char* toString(AudioEventKind kind);

class AudioRecorder {
  public:
    void record(AudioEvent event) { events_.push_back(std::move(event)); }
    const std::vector<AudioEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // How many events of that kind played the clip.
    std::size_t count(AudioEventKind kind, std::string_view clip) const;
    // The clips of every Play and PlayOneShot, in order.
    std::vector<std::string> played() const;
    // The recorder of the current engine (created on first use); nullptr without an engine.
    static AudioRecorder* current();

  private:
    std::vector<AudioEvent> events_;
};

}  // namespace engine
