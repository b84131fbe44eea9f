/*
 * Keeps what is known about the device in two stores: texts and the device hash sit in one struct
 * behind a mutex, while the numbers and flags are separate atomics. The text accessors all go
 * through get and put, which take a pointer to member, so the locking is written once. The hash is
 * derived on demand from several of those texts plus the screen sizes, so these must be set before
 * it is first asked for; later changes leave it as it is until reset().
 */
#include "kelo/core/native/environment.h"

#include <atomic>
#include <mutex>

#include "engine/base/director.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/native/murmur_hash.h"
#include "kelo/core/native/screen.h"

namespace environment {

namespace {

struct Facts {
    std::mutex mutex;
    std::string writable_path, hardware, abi, model, os_version, brand, language;
    bool hash_ready = false;
    uint32_t hash = 0;
};

// A function-local static is built on first use and under the language's own guard, so accessors
// also work when called from another file's static initialisation.
Facts& facts() {
    static Facts f;
    return f;
}

std::atomic<int> g_device_type{PHONE};
std::atomic<int> g_os{ANDROID};
std::atomic<bool> g_finished{false};
std::atomic<int> g_dpi{0};
std::atomic<int> g_hud_dpi{0};

// Returns a copy made while the lock is held, so the caller's string is unaffected by a later put.
std::string get(std::string Facts::*member) {
    Facts& f = facts();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.*member;
}

void put(std::string Facts::*member, const std::string& value) {
    Facts& f = facts();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.*member = value;
}

}  // namespace

void setDeviceType(DeviceType type) {
    g_device_type = type;
}
DeviceType getDeviceType() {
    return static_cast<DeviceType>(g_device_type.load());
}
bool is_phone() {
    return g_device_type.load() == PHONE;
}
bool is_tablet() {
    return g_device_type.load() == TABLET;
}

void setOS(OS os) {
    g_os = os;
}
OS getOS() {
    return static_cast<OS>(g_os.load());
}
bool is_ios() {
    return g_os.load() == IOS;
}
bool is_android() {
    return g_os.load() == ANDROID;
}

void finish() {
    // The flag goes up before the director is told to end, so native::onKeyDown already refuses
    // keys while the ending is under way.
    g_finished = true;
    if (auto* director = engine::Director::getInstanceIfExists()) director->end();
}

bool isFinished() {
    return g_finished.load();
}

std::string get_writable_path() {
    return get(&Facts::writable_path);
}

void setWritablePath(const std::string& path) {
    std::string p = path;
    // "/data/files" becomes "/data/files/", while an empty path stays empty instead of turning
    // into the root folder "/".
    if (!p.empty() && p.back() != '/') p += '/';
    put(&Facts::writable_path, p);
    utils::set_writable_path(p);
}

std::string getHardware() {
    return get(&Facts::hardware);
}
void setHardware(const std::string& value) {
    put(&Facts::hardware, value);
}
std::string getAbi() {
    return get(&Facts::abi);
}
void setAbi(const std::string& value) {
    put(&Facts::abi, value);
}
std::string getModel() {
    return get(&Facts::model);
}
void setModel(const std::string& value) {
    put(&Facts::model, value);
}
std::string getOsVersion() {
    return get(&Facts::os_version);
}
void setOsVersion(const std::string& value) {
    put(&Facts::os_version, value);
}
std::string getBrand() {
    return get(&Facts::brand);
}
void setBrand(const std::string& value) {
    put(&Facts::brand, value);
}
std::string getLanguageCode() {
    return get(&Facts::language);
}
void setLanguageCode(const std::string& value) {
    put(&Facts::language, value);
}

int getDpi() {
    return g_dpi.load();
}
void setDpi(int dpi) {
    g_dpi = dpi;
}
int get_hud_dpi() {
    return g_hud_dpi.load();
}
void set_hud_dpi(int dpi) {
    g_hud_dpi = dpi;
}

uint32_t get_device_hash() {
    Facts& f = facts();
    std::lock_guard<std::mutex> lock(f.mutex);
    // The lock is held while the screen sizes are read. The mutex is not recursive, so nothing
    // called from here may use the text accessors of this namespace.
    if (!f.hash_ready) {
        // The order of the pieces is part of the result: rearranging them gives the same device a
        // different hash.
        std::string text = f.model + f.brand + std::to_string(screen::getMin()) +
                           std::to_string(screen::getMax()) + f.abi + f.hardware;
        f.hash = native::murmur_hash2_32(text, 0xc70f6907u);
        f.hash_ready = true;
    }
    return f.hash;
}

void reset() {
    {
        Facts& f = facts();
        std::lock_guard<std::mutex> lock(f.mutex);
        f.writable_path.clear();
        f.hardware.clear();
        f.abi.clear();
        f.model.clear();
        f.os_version.clear();
        f.brand.clear();
        f.language.clear();
        // Lowering the flag makes the next get_device_hash() compute from the texts and sizes set
        // after the reset.
        f.hash_ready = false;
        f.hash = 0;
    }
    g_device_type = PHONE;
    g_os = ANDROID;
    g_finished = false;
    g_dpi = 0;
    g_hud_dpi = 0;
}

}  // namespace environment
