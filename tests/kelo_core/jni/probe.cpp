// Test-only natives loaded beside libnonogram.so: they call the library's native side (the Java
// methods, the bus, the catalogue) and report what they saw to the Java test driver.
#include <jni.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/director.h"
#include "kelo/core/base/db/database.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/base/value.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/native/common_distribution.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/jni_support.h"
#include "kelo/core/native/native.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/preferences.h"
#include "kelo/core/puzzles_db.h"

namespace {

// Four bytes in UTF-8, but a surrogate pair in Java, which JNI's modified UTF-8 writes as six
// bytes. Strings holding it show whether the conversions in both directions use real UTF-8.
const char* const EMOJI = "\xF0\x9F\x98\x80";

// Guards g_events, which record appends to and pump empties.
std::mutex g_mutex;
std::vector<std::string> g_events;
std::vector<std::shared_ptr<kelo::Listener>> g_listeners;
int g_configuration_changes = 0;

void record(const std::string& event) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.push_back(event);
}

jobjectArray to_array(JNIEnv* env, const std::vector<std::string>& items) {
    jclass string_class = env->FindClass("java/lang/String");
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(items.size()), string_class, nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        jstring s = native::jni::to_jstring(env, items[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
        // The array keeps its own reference to the string, so the local one is dropped at once;
        // otherwise a long list could fill the local reference table.
        env->DeleteLocalRef(s);
    }
    return array;
}

std::string number(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(f));
    return buf;
}

std::string join(const std::vector<std::string>& items) {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
    return s;
}

}  // namespace

extern "C" {

// Gives the library its writable path, then subscribes to the bus. Events are stored as
// kind|payload lines, and show up once pump has run frames. Each call adds another set of
// listeners, so calling it twice on one bus would record events twice.
JNIEXPORT void JNICALL Java_kelotest_Probe_setup(JNIEnv* env, jclass, jstring writable) {
    environment::setWritablePath(native::getNativeString(env, writable));
    auto* bus = t_singleton<kelo::EventManager>::i();
    g_listeners.push_back(bus->add_listener(native::GET_TEXT_ID, [](const kelo::value& v) {
        const std::string& text = v;
        record("get_text|" + text);
        // The bytes are compared here as well, so an error in converting the text back to Java
        // cannot hide or imitate one on the way in.
        if (text == std::string("typed ") + EMOJI + " \xE4\xB8\xAD") record("get_text bytes|ok");
    }));
    g_listeners.push_back(bus->add_listener(native::GET_EMAIL_ID, [](const kelo::value& v) {
        record("get_email|" + static_cast<const std::string&>(v["email"]));
    }));
    g_listeners.push_back(
        bus->add_listener(kelo::OnKeyDownHandler::KEY_DOWN_ID, [](const kelo::value& v) {
            record("key_pressed|" + std::to_string(static_cast<int>(v["code"])));
        }));
    // Without this the handler would not dispatch the back key and no key_pressed line would
    // appear.
    t_singleton<kelo::OnKeyDownHandler>::i()->setKeyHandlerEnabled(kelo::OnKeyDownHandler::BACK,
                                                                   true);
    native::set_configuration_changed_handler([] { ++g_configuration_changes; });
}

JNIEXPORT jobjectArray JNICALL Java_kelotest_Probe_facts(JNIEnv* env, jclass) {
    auto* dist = t_singleton<kelo::common_distribution>::i();
    std::string installed;
    // The digits are joined without a separator, so types 0 and 3 give installed=03.
    for (int t : {0, 1, 3}) {
        if (native::is_app_installed(static_cast<kelo::app::Type>(t)))
            installed += std::to_string(t);
    }
    return to_array(env,
                    {
                        std::string("tablet=") + (environment::is_tablet() ? "true" : "false"),
                        std::string("android=") + (environment::is_android() ? "true" : "false"),
                        "folders=" + join(native::imgResources),
                        "app_type=" + std::to_string(dist->get_app_type()),
                        "app_name=" + dist->get_app_name(),
                        "store=" + dist->get_app_store(),
                        "os_version=" + environment::getOsVersion(),
                        "brand=" + environment::getBrand(),
                        "model=" + environment::getModel(),
                        "abi=" + environment::getAbi(),
                        "hardware=" + environment::getHardware(),
                        "language=" + environment::getLanguageCode(),
                        "installed=" + installed,
                        "full=" + std::to_string(screen::getFullWidth()) + "x" +
                            std::to_string(screen::getFullHeight()),
                    });
}

// Compared on the native side, so the answer does not pass through another string conversion.
JNIEXPORT jboolean JNICALL Java_kelotest_Probe_modelIsRealUtf8(JNIEnv*, jclass) {
    return environment::getModel() == std::string("M ") + EMOJI ? JNI_TRUE : JNI_FALSE;
}

// Calls the Java-backed functions in turn. Those with a result add name=value; the others add
// their bare name once the call has returned, so what Java received from them has to be checked
// there.
JNIEXPORT jobjectArray JNICALL Java_kelotest_Probe_callJava(JNIEnv* env, jclass) {
    std::vector<std::string> out;
    const std::string rate = native::get_rate_link();
    out.push_back("getRateLink=" + rate);
    out.push_back(std::string("rate bytes=") +
                  (rate == std::string("https://rate.example/") + EMOJI ? "ok" : "bad"));
    out.push_back("getShareLink=" + native::get_share_link());
    out.push_back("getAppVersion=" + native::get_app_version());
    out.push_back(std::string("hasVibrator=") + (native::hasVibrator() ? "true" : "false"));
    out.push_back("getBatteryLevel=" + number(native::getBatteryLevel()));
    out.push_back("copyDb=" + native::copy_db("puzzles.db", true));
    native::getEmailFromFacebook();
    out.push_back("getEmailFromFacebook");
    native::closeFacebookSession();
    out.push_back("closeFacebookSession");
    native::share(std::string("Solved ") + EMOJI + " in 3:05", "https://l.example/?a=1&b=\xC3\xA9");
    out.push_back("share");
    native::openUrl(std::string("https://open.example/") + EMOJI);
    out.push_back("openUrl");
    native::getTextFromDialog("Sync code", std::string("Enter the code ") + EMOJI);
    out.push_back("getTextFromDialog");
    t_singleton<kelo::common_preferences>::i()->setVibrateEnabled(false);
    native::vibrate();  // the setting is off: Java is not called
    t_singleton<kelo::common_preferences>::i()->setVibrateEnabled(true);
    native::vibrate();
    out.push_back("vibrate");
    native::slowFps(true);
    native::slowFps(false);
    out.push_back("slowFps");
    return to_array(env, out);
}

// Asks for a method, a signature and a class that do not match; the last argument is what the call
// returns on failure. A failed JNI lookup leaves an exception pending, and most JNI calls are not
// allowed until it is cleared, so the ordinary call at the end shows that it was.
JNIEXPORT jobjectArray JNICALL Java_kelotest_Probe_missingMethods(JNIEnv* env, jclass) {
    const char* bridge = "com/brenvik/base/NativeBridge";
    std::vector<std::string> out;
    out.push_back("missing=" + native::jni::call_string(bridge, "noSuchMethod",
                                                        "()Ljava/lang/String;", "fallback"));
    // JNI matches the return type as part of the signature, so ()D does not find a method declared
    // with another one; the fallback then prints as -1.0.
    out.push_back("wrong signature=" +
                  number(native::jni::call_float(bridge, "getBatteryLevel", "()D", -1.0f)));
    out.push_back("no class=" +
                  native::jni::call_string("no/such/Class", "x", "()Ljava/lang/String;", ""));
    out.push_back(std::string("throws=") + (native::hasVibrator() ? "true" : "false"));
    out.push_back("after=" + native::get_rate_link());
    return to_array(env, out);
}

// Each call comes from a new native thread, which must be attached to the Java VM before it can
// use JNI, and whose FindClass does not see the application's classes by itself. Joining at once
// keeps result alive for the thread and the output in order; 0 threads gives an empty array.
JNIEXPORT jobjectArray JNICALL Java_kelotest_Probe_callFromThreads(JNIEnv* env, jclass,
                                                                   jint threads) {
    std::vector<std::string> out;
    for (int i = 0; i < threads; ++i) {
        std::string result;
        std::thread t([&result] { result = native::get_rate_link(); });
        t.join();
        out.push_back(result);
    }
    return to_array(env, out);
}

// Advances the engine by frames times 0.02 seconds, so 5 frames cover 0.1, and returns the events
// recorded since the last call.
JNIEXPORT jobjectArray JNICALL Java_kelotest_Probe_pump(JNIEnv* env, jclass, jint frames) {
    engine::Director::getInstance()->stepFrames(static_cast<int>(frames), 0.02f);
    std::vector<std::string> events;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Swapping empties the list and lets the Java strings be built after the lock is released.
        events.swap(g_events);
    }
    return to_array(env, events);
}

JNIEXPORT void JNICALL Java_kelotest_Probe_finish(JNIEnv*, jclass) {
    environment::finish();
}

JNIEXPORT jstring JNICALL Java_kelotest_Probe_prepareCatalogue(JNIEnv* env, jclass,
                                                               jboolean force) {
    return native::jni::to_jstring(env, kelo::Puzzles_db::prepare_and_check(force == JNI_TRUE));
}

// Creates a small catalogue: a levels table with a single row. db is local, so it is destroyed
// before control returns to Java.
JNIEXPORT void JNICALL Java_kelotest_Probe_makeCatalogue(JNIEnv* env, jclass, jstring path) {
    kelo::db::Database db(native::getNativeString(env, path));
    db.setTable("levels", {{"name", "text"}});
    db.insert(kelo::db::Values{{"name", "first"}});
}

JNIEXPORT jint JNICALL Java_kelotest_Probe_configurationChanges(JNIEnv*, jclass) {
    return g_configuration_changes;
}

}  // extern "C"
