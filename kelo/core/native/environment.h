// Process-wide device and system facts, filled from the device parameters and at launch.
// Setters and getters may be called from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace environment {

enum DeviceType : int { PHONE = 0, TABLET = 1 };
enum OS : int { IOS = 0, ANDROID = 1 };

void setDeviceType(DeviceType type);
DeviceType getDeviceType();
bool is_phone();
bool is_tablet();

void setOS(OS os);
OS getOS();
bool is_ios();
bool is_android();

// Final: key presses are refused afterwards and the engine ends.
void finish();
bool isFinished();

// With a trailing folder separator (added when missing). Also the folder of utils' files.
std::string get_writable_path();
void setWritablePath(const std::string& path);
std::string getHardware();
void setHardware(const std::string& value);
std::string getAbi();
void setAbi(const std::string& value);
std::string getModel();
void setModel(const std::string& value);
std::string getOsVersion();
void setOsVersion(const std::string& value);
std::string getBrand();
void setBrand(const std::string& value);
std::string getLanguageCode();
void setLanguageCode(const std::string& value);

int getDpi();
void setDpi(int dpi);
int get_hud_dpi();
void set_hud_dpi(int dpi);

// MurmurHash2-32 (seed 0xc70f6907) of model + brand + screen min + screen max + abi + hardware,
// computed on the first call and kept for the process.
uint32_t get_device_hash();

// Back to the state at start (tests).
void reset();

}  // namespace environment
