#pragma once
// Size of the screen in pixels, a setting of the application (the window later). Screen
// points have their origin at the bottom-left corner, x to the right and y upwards.
namespace engine {

class Screen {
  public:
    static int width();
    static int height();
    // Sizes below 1 pixel are raised to 1.
    static void setSize(int width, int height);
    // Seconds before the screen dims when idle; NeverSleep keeps it awake.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int sleepTimeout();
    static void setSleepTimeout(int value);
};

}  // namespace engine
