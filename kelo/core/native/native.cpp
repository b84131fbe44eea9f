/*
 * Joins the game to the Java side in both directions. Outgoing requests are static calls through
 * the jni helpers, with a neutral default wherever a result is expected. Incoming data either
 * fills the environment, distribution and screen settings from one JSON text, or is passed on as
 * key presses and events. Text from the dialog is first handed to the scheduler, whereas the
 * e-mail and key presses are handled on the calling thread. The device parameters should be read
 * before anything asks for the device hash, because its first value is kept.
 */
#include "kelo/core/native/native.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/base/director.h"
#include "kelo/core/base/json_nesting.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/base/value.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/jni_support.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"

namespace native {

namespace {

constexpr const char* BRIDGE = "com/brenvik/base/NativeBridge";
constexpr const char* RENDERER = "engine/Renderer";
constexpr const char* STRING = "()Ljava/lang/String;";

std::mutex g_installed_mutex;
// A set, so several package ids of the same app type count once. Guarded by g_installed_mutex.
std::set<kelo::app::Type> g_installed;
std::atomic<void (*)()> g_configuration_changed{nullptr};
std::atomic<unsigned> g_text_serial{0};

// Several ids share a type: either "com.brenvik.quilletcolor" or its premium variant is enough to
// mark COLOR as installed.
const std::map<std::string, kelo::app::Type>& package_types() {
    static const std::map<std::string, kelo::app::Type> table = {
        {"com.brenvik.quillet", kelo::app::ORIGINAL},
        {"com.brenvik.quillet.premium", kelo::app::ORIGINAL},
        {"com.brenvik.quillet.free", kelo::app::ORIGINAL},
        {"com.brenvik.quilletcolor", kelo::app::COLOR},
        {"com.brenvik.quilletcolor.premium", kelo::app::COLOR},
        {"com.brenvik.tindra", kelo::app::TINDRA},
    };
    return table;
}

using json = nlohmann::json;

// Runs one member's reader; a JSON error skips that member with a breadcrumb.
template <class F>
bool read_member(const json& params, const char* key, F&& apply) {
    try {
        auto it = params.find(key);
        // A missing member is passed on as a JSON null, so a reader that wants a text or number
        // throws and the member counts as failed. Without "brand", for instance, the brand is left
        // unchanged and the result is false.
        apply(it == params.end() ? json() : *it);
        return true;
    } catch (const std::exception& e) {
        logger::addEvent(__PRETTY_FUNCTION__, std::string(key) + ": " + e.what());
        return false;
    }
}

// A JSON number as an int; a number outside the int range is refused rather than wrapped.
int to_int(const json& v) {
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Written as a negated range test so that NaN, for which every comparison is false, is
        // refused too. Fractions are cut towards zero: 3.9 gives 3. The test must precede the
        // cast, which is undefined for values that do not fit.
        if (!(d >= INT_MIN && d <= INT_MAX)) throw std::out_of_range("number out of range");
        return static_cast<int>(d);
    }
    // Has to come before the signed test, because the library's is_number_integer() is also true
    // for unsigned numbers. Read as int64_t, 18446744073709551615 would become -1 and pass the
    // range check.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT_MAX)) throw std::out_of_range("number out of range");
        return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) throw std::out_of_range("number out of range");
        return static_cast<int>(i);
    }
    return v.get<int>();  // the JSON library's type error
}

}  // namespace

// set_parameters appends to this list and does not clear it, so calling it twice with the same
// names stores them twice.
std::vector<std::string> imgResources;

std::string get_rate_link() {
    return jni::call_string(BRIDGE, "getRateLink", STRING, "");
}

std::string get_share_link() {
    return jni::call_string(BRIDGE, "getShareLink", STRING, "");
}

std::string get_app_version() {
    return jni::call_string(BRIDGE, "getAppVersion", STRING, "");
}

void getEmailFromFacebook() {
    jni::call_void(BRIDGE, "getEmailFromFacebook", "()V");
}

void closeFacebookSession() {
    jni::call_void(BRIDGE, "closeFacebookSession", "()V");
}

std::string copy_db(const std::string& name, bool force) {
    // The braces build the arguments in signature order: the text for Ljava/lang/String; and the
    // flag for Z. Changing one side requires changing the other.
    return jni::call_string(BRIDGE, "copyDb", "(Ljava/lang/String;Z)Ljava/lang/String;", "",
                            {name, force});
}

void share(const std::string& text, const std::string& link) {
    jni::call_void(BRIDGE, "share", "(Ljava/lang/String;Ljava/lang/String;)V", {text, link});
}

void openUrl(const std::string& url) {
    jni::call_void(BRIDGE, "openUrl", "(Ljava/lang/String;)V", {url});
}

bool hasVibrator() {
    return jni::call_bool(BRIDGE, "hasVibrator", "()Z", false);
}

float getBatteryLevel() {
    // The negative fallback lets the caller tell a failed call from an empty battery.
    return jni::call_float(BRIDGE, "getBatteryLevel", "()F", -1.0f);
}

void getTextFromDialog(const std::string& title, const std::string& message) {
    jni::call_void(BRIDGE, "getTextFromDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
                   {title, message});
}

void startup_failed(const std::string& text) {
    jni::call_void(BRIDGE, "startupFailed", "(Ljava/lang/String;)V", {text});
}

void vibrate() {
    // The player's preference is checked here, so callers need not ask before each vibration.
    if (!t_singleton<kelo::common_preferences>::i()->isVibrateEnabled()) return;
    jni::call_void(BRIDGE, "vibrate", "()V");
}

void slowFps(bool on) {
    jni::call_void(RENDERER, "slowLoop", "(Z)V", {on});
}

bool is_app_installed(kelo::app::Type type) {
    std::lock_guard<std::mutex> lock(g_installed_mutex);
    return g_installed.count(type) > 0;
}

void clear_installed_apps() {
    std::lock_guard<std::mutex> lock(g_installed_mutex);
    g_installed.clear();
}

// Throws the JSON library's type error when the value is not an array or an element is not a
// string; in set_parameters read_member catches it.
std::vector<std::string> get_installed_apps(const json& array) {
    return array.get<std::vector<std::string>>();
}

void myAssert(bool, const std::string&) {}

void setParameters() {}

// Text that is nested too deeply or is not an object is refused before anything is changed. After
// that each member stands alone: a bad one is logged and skipped while the others are still
// applied, so false can also mean partly applied.
bool set_parameters(const std::string& json_text) {
    bool too_deep = false;
    json params = json_nesting::parse(json_text, &too_deep);
    if (too_deep) {
        logger::addEvent(__PRETTY_FUNCTION__, json_nesting::TOO_DEEP);
        return false;
    }
    if (params.is_discarded() || !params.is_object()) {
        logger::addEvent(__PRETTY_FUNCTION__, "device parameters are not a JSON object");
        return false;
    }
    auto& distribution = *t_singleton<kelo::common_distribution>::i();
    bool all = true;
    // The &= operator evaluates its right side every time. With && the first failed member would
    // keep all later ones from being read.
    all &= read_member(params, "is_tablet", [](const json& v) {
        environment::setDeviceType(v.get<bool>() ? environment::TABLET : environment::PHONE);
    });
    all &= read_member(params, "img_resources", [](const json& v) {
        auto names = get_installed_apps(v);  // the same array-of-strings reading
        imgResources.insert(imgResources.end(), names.begin(), names.end());
    });
    all &= read_member(params, "app_type", [&](const json& v) {
        distribution.set_app_type(static_cast<kelo::app::Type>(to_int(v)));
    });
    all &= read_member(params, "app_name",
                       [&](const json& v) { distribution.set_app_name(v.get<std::string>()); });
    all &= read_member(params, "app_store",
                       [&](const json& v) { distribution.set_app_store(v.get<std::string>()); });
    environment::setOS(environment::ANDROID);
    all &= read_member(params, "os_version",
                       [](const json& v) { environment::setOsVersion(v.get<std::string>()); });
    all &= read_member(params, "brand",
                       [](const json& v) { environment::setBrand(v.get<std::string>()); });
    all &= read_member(params, "model",
                       [](const json& v) { environment::setModel(v.get<std::string>()); });
    all &= read_member(params, "abi",
                       [](const json& v) { environment::setAbi(v.get<std::string>()); });
    all &= read_member(params, "hardware",
                       [](const json& v) { environment::setHardware(v.get<std::string>()); });
    all &= read_member(params, "language",
                       [](const json& v) { environment::setLanguageCode(v.get<std::string>()); });
    all &= read_member(params, "installed", [](const json& v) {
        // The whole list is converted before the lock is taken, so a malformed list adds nothing.
        // Ids absent from the table are ignored, and types from an earlier call remain until
        // clear_installed_apps().
        std::vector<std::string> ids = get_installed_apps(v);
        std::lock_guard<std::mutex> lock(g_installed_mutex);
        for (const auto& id : ids) {
            auto it = package_types().find(id);
            if (it != package_types().end()) g_installed.insert(it->second);
        }
    });
    // Width and height are stored only as a pair. With full_width 1080 and no full_height, the
    // second reader throws in to_int and the sizes stay as they were. If the width fails, the
    // height is still checked, so it gets its own breadcrumb, but is not used.
    int full_width = 0;
    bool width_ok =
        read_member(params, "full_width", [&](const json& v) { full_width = to_int(v); });
    all &= width_ok;
    all &= read_member(params, "full_height", [&](const json& v) {
        int full_height = to_int(v);
        if (width_ok) screen::setFullSizes(full_width, full_height);
    });
    // Must stay after the readers: the first get_device_hash() fixes the value from model, brand,
    // abi, hardware and the screen sizes, and an earlier call would freeze a hash of unset fields.
    // It also runs when some members failed.
    utils::update_generator_seed(environment::get_device_hash());
    return all;
}

bool onKeyDown(int code) {
    // Once the environment is finished the handler is not consulted, and false tells the caller
    // that the key was not handled.
    if (environment::isFinished()) return false;
    return t_singleton<kelo::OnKeyDownHandler>::i()->onKeyDown(code);
}

// The text takes two steps: a function handed to the scheduler for the main thread, which then
// schedules the delivery 0.1 s later. The text and key are captured by value because both steps
// outlive this call.
void post_text_from_dialog(const std::string& text) {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    // A fresh key per text, so a second text within 0.1 s does not replace the first.
    const std::string key = "setTextFromDialog" + std::to_string(g_text_serial.fetch_add(1));
    scheduler->performFunctionInMainThread([text, key] {
        // Only the address matters: being static, it gives the scheduler the same valid target for
        // each text, while the key, ending in 0, 1, 2 and so on, tells the entries apart.
        static int owner;
        auto* director = engine::Director::getInstance();
        director->getScheduler()->scheduleOnce([text](float) { setTextFromDialog(text); }, &owner,
                                               0.1f, key);
    });
}

// Dispatches from the calling thread, so a text arriving on another thread should enter through
// post_text_from_dialog.
void setTextFromDialog(const std::string& text) {
    t_singleton<kelo::EventManager>::i()->dispatch_event(GET_TEXT_ID, kelo::value(text), 0.0f);
}

// The payload is an object with an "email" member, unlike the bare text sent for GET_TEXT_ID, so
// listeners must read the two differently.
void setUserEmail(const std::string& email) {
    kelo::value payload = kelo::value::object();
    payload["email"] = kelo::value(email);
    t_singleton<kelo::EventManager>::i()->dispatch_event(GET_EMAIL_ID, payload, 0.0f);
}

void onConfigurationChanged() {
    // The pointer is loaded once and kept, so a handler cleared by another thread between the test
    // and the call cannot lead to a call through null.
    if (auto handler = g_configuration_changed.load()) handler();
}

// Replaces the previous handler; null switches the notification off. A plain function pointer fits
// in an atomic but carries no state, so a lambda passed here must not capture.
void set_configuration_changed_handler(void (*handler)()) {
    g_configuration_changed.store(handler);
}

}  // namespace native
