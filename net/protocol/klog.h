#pragma once
// The library's own logger. It keeps the library's inner trace points in one place and, as
// shipped, discards what it is given: the console lines (engine::Log) are the library's only
// visible diagnostics.
#include <string_view>

namespace KorvelinGameComm {

class KLog {
  public:
    static KLog& Instance() {
        static KLog instance;
        return instance;
    }
    void Info(std::string_view) const {}
    void Debug(std::string_view) const {}
    void Warn(std::string_view) const {}
    void Error(std::string_view) const {}

  private:
    KLog() = default;
};

}  // namespace KorvelinGameComm
