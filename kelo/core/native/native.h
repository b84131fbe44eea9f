// The seam to the Java part: the static Java methods of com/brenvik/base/NativeBridge (and the
// engine renderer's slow loop), the facts that arrive with the device parameters, and the plain
// functions behind the native exports (kelo/app/jni/), which tests call without a JVM.
// Without a JVM, or when a Java method is missing, each call yields the default noted below.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "kelo/core/native/common_distribution.h"

namespace native {

inline const std::string GET_TEXT_ID = "get_text";    // payload: the text typed
inline const std::string GET_EMAIL_ID = "get_email";  // payload: {"email": text}
inline const std::string SYNC_COMPLETE_ID = "sync_complete";

// --- Java methods ---
std::string get_rate_link();    // "getRateLink", default ""
std::string get_share_link();   // "getShareLink", default ""
std::string get_app_version();  // "getAppVersion": "x.y.z", default ""
void getEmailFromFacebook();    // the e-mail comes back as "get_email"
void closeFacebookSession();
// Copies the shipped database of that name into the writable folder when it is missing or
// force is set; an error text, "" on success (also the default).
std::string copy_db(const std::string& name, bool force);
void share(const std::string& text, const std::string& link);
void openUrl(const std::string& url);
bool hasVibrator();       // default false
float getBatteryLevel();  // percent; default -1
void getTextFromDialog(const std::string& title, const std::string& message);  // answer: "get_text"
void vibrate();  // only when the "VibrateEnabled" setting is on
// Tells the Java part that the start-up failed with this text ("startupFailed"), so that the
// app can end with a failure status once the player has read it.
void startup_failed(const std::string& text);
// Enters or leaves the renderer's slow frame loop ("slowLoop" of the engine's renderer class).
void slowFps(bool on);

// --- device facts ---
// The image folder names of the device parameters, appended by each call.
extern std::vector<std::string> imgResources;
bool is_app_installed(kelo::app::Type type);
void clear_installed_apps();
// The strings of a JSON array (throws the JSON library's type error on other members).
std::vector<std::string> get_installed_apps(const nlohmann::json& array);

void myAssert(bool condition, const std::string& message);  // does nothing
void setParameters();                                       // does nothing

// --- bodies of the native exports ---
// Stores the device parameters and reseeds the shared generator. Never throws: a text that is
// not a JSON object stores nothing; a missing or wrongly typed member is skipped with a
// breadcrumb and the other members are kept. True when every member was read.
bool set_parameters(const std::string& json_text);
// False once environment::finish() ran; otherwise the key handler's answer.
bool onKeyDown(int code);
// Hands the text to the main thread, where setTextFromDialog runs 0.1 s later.
void post_text_from_dialog(const std::string& text);
// Dispatches "get_text" with the text (main thread).
void setTextFromDialog(const std::string& text);
// Dispatches "get_email" with {"email": email}.
void setUserEmail(const std::string& email);
// Leaves the slow frame loop at once, through the handler the frame limiter installs.
void onConfigurationChanged();
void set_configuration_changed_handler(void (*handler)());

}  // namespace native
