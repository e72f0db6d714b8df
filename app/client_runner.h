#pragma once
// ClientRunner: the client executable's body. Builds the engine (real clock by default, a
// manual one in tests), the stored settings, the platform services, the scenes, the server
// address and the input script from ClientOptions, runs frames and prints the player's view
// (player_view_log.h).
//
//   ClientRunner runner(options);            // throws std::runtime_error on a bad script
//   int code = runner.run(stopFlag);         // real-time loop at options.fps
//
// Tests step it themselves: while (runner.frame()) { ... }.
//
// Time: the runner's clock is the client's one clock. The engine reads it each frame, and the
// server client's UTC "now" (log-in timestamps, the battle's comparisons with the server's
// unix times) reads the same clock, so a test that gives an in-process test game server the
// runner's clock() has client and server agree on "now" on a manual clock too.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/client_options.h"
#include "app/input_script.h"

namespace engine {
class Clock;
class Engine;
class ScriptInputDriver;
}  // namespace engine

// The screen pixel of a world point through the main camera (the input script's world
// gestures): empty when it is on the screen, otherwise why not (no main camera, behind it, off
// the screen).
std::string WorldToScreen(glm::vec3 world, glm::vec2& screen);

class ClientRunner {
  public:
    using Output = std::function<void(const std::string& line)>;

    // clock: null for the real clock. out: where the player's view goes (stdout by default).
    explicit ClientRunner(ClientOptions options, std::shared_ptr<engine::Clock> clock = nullptr,
                          Output out = nullptr);
    ~ClientRunner();
    ClientRunner(const ClientRunner&) = delete;
    ClientRunner& operator=(const ClientRunner&) = delete;

    // One frame. False once the client has finished (script ended or failed, quit, time up).
    bool frame();
    // Frames at the configured rate until finished or stop is set; returns the exit code.
    int run(const std::atomic<bool>& stop);
    // 0 unless the script failed.
    int exitCode() const { return exitCode_; }
    bool finished() const { return finished_; }

    engine::Engine& engine() { return *engine_; }
    // The clock the engine and the server client read (shared: it may be handed on).
    const std::shared_ptr<engine::Clock>& clock() const { return clock_; }
    const std::string& activeScene() const { return scene_; }

  private:
    void print(const std::string& line);
    void shutdown();
    ScriptActions scriptActions();
    // When a gesture begun now first reaches the input (the next frame).
    double gestureStart() const;

    ClientOptions options_;
    Output out_;
    std::shared_ptr<engine::Clock> clock_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<engine::ScriptInputDriver> input_;
    std::unique_ptr<InputScriptPlayer> script_;
    int sinkId_ = -1;
    // The log sink's shared state (see client_runner.cpp).
    std::shared_ptr<void> outSink_;
    std::string scene_;
    int exitCode_ = 0;
    bool finished_ = false;
    bool shutDown_ = false;
};
