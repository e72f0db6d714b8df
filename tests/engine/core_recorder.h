#pragma once
// A component that writes every callback it receives into a shared journal, for order tests.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace coretest {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // Lines that start with the prefix, in order.
    std::vector<std::string> with(const std::string& suffix) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.size() >= suffix.size() &&
                l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(l);
        return out;
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines)
            n += l == line;
        return n;
    }
};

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
