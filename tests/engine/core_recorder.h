#pragma once
// A component that writes every callback it receives into a shared journal, for order tests.
#include <string>

#include "engine/core/engine.h"
#include "tests/engine/core_journal.h"

namespace coretest {

// A component with no callbacks of its own, to run routines on.
struct Host : engine::Component {};

class Recorder : public engine::Component {
  public:
    explicit Recorder(Journal& journal, std::string label = "")
        : journal_(journal), label_(std::move(label)) {}
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void FixedUpdate() override { log("FixedUpdate"); }
    void Update() override { log("Update"); }
    void LateUpdate() override { log("LateUpdate"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }
    void OnApplicationFocus(bool f) override { log(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool p) override { log(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { log("Quit"); }

  private:
    void log(const char* what) { journal_.add((label_.empty() ? name() : label_) + "." + what); }
    Journal& journal_;
    std::string label_;
};

}  // namespace coretest
