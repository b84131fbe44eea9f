// Bridge to the optional crash-report library "libcrashlytics.so". It is loaded only by full
// path from the app's own library folder, never through the loader's search path; when it is
// missing, lacks an entry point or refuses to start, the bridge stays absent and log() does
// nothing. Thread-safe.
//
// Entry points of the library:
//   void* external_api_initialize(void);
//   void  external_api_set(void* ctx, const char* key, const char* value);
//   void  external_api_log(void* ctx, const char* text);
//   void  external_api_dispose(void* ctx);
//   void  external_api_set_user_identifier(void* ctx, const char*);
//   void  external_api_set_user_name(void* ctx, const char*);
//   void  external_api_set_user_email(void* ctx, const char*);
#pragma once

#include <string>

namespace native_logger {

// The library's file name inside the library folder.
extern const char* const LIBRARY_NAME;

// Loads the library from the folder that holds the loaded native code (found with dladdr).
// Returns whether the bridge is present. A second call after success does nothing.
bool init();
// Loads "<folder>/libcrashlytics.so"; the folder must be an absolute path.
bool init(const std::string& folder);

// Sends a text to the library when present.
void log(const std::string& text);

bool is_present();

// Disposes the library's context and unloads it; the bridge becomes absent (tests, shutdown).
void close();

// The folder of the file holding this code, "" when unknown.
std::string own_library_folder();

}  // namespace native_logger
