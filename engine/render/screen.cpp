/*
 * Keeps the screen size and sleep timeout in process-wide atomics, read and set without a lock.
 */
#include "engine/render/screen.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
std::atomic<int> gWidth{1280};
std::atomic<int> gHeight{720};
std::atomic<int> gSleep{Screen::SystemSetting};
}  // namespace

int Screen::width() {
    return gWidth.load();
}
int Screen::height() {
    return gHeight.load();
}

// setSize(0, 720) stores 1 by 720, so neither dimension can cause a division by zero.
void Screen::setSize(int width, int height) {
    gWidth = std::max(width, 1);
    gHeight = std::max(height, 1);
}

int Screen::sleepTimeout() {
    return gSleep.load();
}
void Screen::setSleepTimeout(int value) {
    gSleep = value;
}

}  // namespace engine
