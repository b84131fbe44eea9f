// Facts about the device the engine runs on. No SDL here.
#pragma once

namespace engine {

class Device {
public:
    static constexpr int DEFAULT_DPI = 160;

    // The screen density in dots per inch; the host sets it from the real device.
    static int getDPI();
    // Values below 1 restore the default.
    static void setDPI(int dpi);
};

}  // namespace engine
