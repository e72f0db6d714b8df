#pragma once
// The lines a test's callbacks write, in the order they ran.
#include <string>
#include <utility>
#include <vector>

namespace coretest {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string line) { lines.push_back(std::move(line)); }
    // Lines that end with the suffix, in order.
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

}  // namespace coretest
