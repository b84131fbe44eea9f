// utils: time, version comparison, files under the writable folder, identifiers and the shared
// random generator. No engine: the application delegate hands in the writable folder at launch
// (set_writable_path). File functions report failure only by their result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace utils {

// --- time ---
// Wall-clock milliseconds since the Unix epoch.
std::int64_t getCurrentTimeInMilliseconds();
// Wall-clock seconds since the Unix epoch.
std::int64_t get_current_date();
// The local time's hour (0-23) and minute (0-59).
int getCurrentHours();
int getCurrentMinutes();

// --- versions ---
// Whether version a ("major.minor.patch", missing parts 0) is lower than b; false when a is "".
bool is_app_version_less(const std::string& a, const std::string& b);

// --- files ---
// The writable folder that the name-only file functions use; a trailing "/" is added.
void set_writable_path(const std::string& path);
std::string get_writable_path();

// Whether the file can be opened for reading.
bool is_file_exists(const std::string& full_path);
bool isFileExists(const std::string& folder, const std::string& name);  // folder + name
bool isFileExists(const std::string& name);                             // under the writable folder

// Writes (replaces) the file of that name under the writable folder.
bool writeToFile(const std::string& text, const std::string& name);
// The text of the file of that name under the writable folder; "" when it cannot be opened.
std::string readFromFile(const std::string& name);
bool deleteFile(const std::string& folder, const std::string& name);  // removes folder + name
bool deleteFile(const std::string& name);                             // under the writable folder
// Renames `from` to `to`, both under the writable folder.
bool renameFile(const std::string& from, const std::string& to);
// Makes the folder, private to the app (0700). True when it exists afterwards.
bool createDirectory(const std::string& path);
// "<path>: <size> <type><rwxrwxrwx> (<user>,<group>)", or "<path>: can't get stat: <error>".
std::string get_file_permissions(const std::string& path);

// --- texts ---
// Each number followed by ",": {1, 2} -> "1,2,".
std::string toString(const std::vector<int>& numbers);
// Replaces the first occurrence of `search` (an empty search changes nothing).
std::string replace(const std::string& text, const std::string& search,
                    const std::string& replacement);

// --- identifiers (from the system's CSPRNG) ---
// Five groups of 8, 4, 4, 4 and 12 upper-case hexadecimal digits joined by "-".
std::string generateGUID();
// `count` characters with codes 40-125; only digits and letters when `alphanumeric`.
std::string generate_id(int count, bool alphanumeric);

// --- the shared random generator (minstd, multiplier 16807), for A/B rolls ---
// Makes the generator, seeded from the time in seconds, when nothing has used it yet; the
// library's load entry calls it (elsewhere the first use does).
void start_generator();
// Uniform in [0, 1000].
int get_random_number();
// Reseeds with (low 32 bits of the time in ms + device hash + the generator's address)
// mod 2147483647, 0 replaced by 1. The device-parameter handler passes the device hash.
void update_generator_seed(std::uint32_t device_hash = 0);
// Seeds the generator with a fixed value (0 becomes 1); for tests.
void seed_generator(std::uint32_t seed);

}  // namespace utils
