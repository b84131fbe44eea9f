/*
 * Gathers small helpers for time, versions, files, text and random values. The name-only file
 * functions put the stored writable folder in front of the name, so set_writable_path has to run
 * before they are used. Randomness has two separate sources: identifiers draw from OpenSSL's
 * generator and throw when it fails, while get_random_number uses a seedable shared engine whose
 * sequence can be repeated. The folder and the engine have a mutex each.
 */
#include "kelo/core/base/utils.h"

#include <grp.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>

namespace utils {

namespace {

// The shared generator and its distributions. Identifiers no longer draw from it (they come
// from the CSPRNG); the digit and character distributions stay with it for other callers.
struct Shared_random {
    std::mutex mutex;
    std::minstd_rand0 engine;
    std::uniform_int_distribution<int> number{0, 1000};
    std::uniform_int_distribution<int> hex_digit{0, 15};
    std::uniform_int_distribution<int> character{0, 85};

    Shared_random() {
        // The engine works modulo 2147483647 and multiplies its state, so a state of 0 would stay
        // 0; hence the remainder and the replacement by 1.
        std::uint32_t seed = static_cast<std::uint32_t>(std::time(nullptr) % 2147483647);
        engine.seed(seed == 0 ? 1 : seed);
    }
};

Shared_random& shared_random() {
    // Built on the first call, which C++ makes thread-safe, so it is ready even for callers
    // running during static initialization.
    static Shared_random random;
    return random;
}

std::mutex g_path_mutex;
std::string g_writable_path;

std::string under_writable(const std::string& name) {
    return get_writable_path() + name;
}

void random_bytes(unsigned char* out, int count) {
    if (RAND_bytes(out, count) != 1) throw std::runtime_error("the system's random source failed");
}

// A uniform draw in [0, n) from the CSPRNG, by rejection (n <= 256).
int secure_below(int n) {
    // The largest multiple of n that fits in 256 values. For n = 86 it is 172: bytes 0-171 hit
    // each remainder exactly twice, and 172-255 are drawn again because they would favour the low
    // remainders.
    const int limit = 256 - 256 % n;
    unsigned char byte = 0;
    do {
        random_bytes(&byte, 1);
    } while (byte >= limit);
    return byte % n;
}

bool is_alphanumeric(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads up to three dot-separated integers the way "%d.%d.%d" does; missing parts stay 0.
void read_version(const std::string& text, long long parts[3]) {
    parts[0] = parts[1] = parts[2] = 0;
    std::size_t i = 0;
    for (int p = 0; p < 3; ++p) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        // A part without digits ends the parse and leaves the rest 0: "1.x.3" reads as 1, 0, 0.
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return;
        long long n = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Growth stops once n reaches INT_MAX, so long long cannot overflow. The remaining
            // digits are still consumed, and the value is then capped: "99999999999" becomes
            // 2147483647.
            if (n < INT_MAX) n = n * 10 + (text[i] - '0');
            ++i;
        }
        if (n > INT_MAX) n = INT_MAX;
        parts[p] = negative ? -n : n;
        // Text after the number other than a dot ends the parse, so "1.2-beta" reads as 1, 2, 0.
        if (i >= text.size() || text[i] != '.') return;
        ++i;
    }
}

}  // namespace

std::int64_t getCurrentTimeInMilliseconds() {
    timeval now{};
    gettimeofday(&now, nullptr);
    // Seconds are widened before the multiplication, which would overflow a 32-bit time_t.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

std::int64_t get_current_date() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

int getCurrentHours() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's struct, unlike localtime, whose static result is shared between threads.
    localtime_r(&now, &local);
    return local.tm_hour;
}

int getCurrentMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_min;
}

bool is_app_version_less(const std::string& a, const std::string& b) {
    // An empty a is not treated as old, whereas an empty b is read as 0.0.0.
    if (a.empty()) return false;
    long long x[3];
    long long y[3];
    read_version(a, x);
    read_version(b, y);
    for (int p = 0; p < 3; ++p) {
        // The first differing part decides, as a number: 1.10.0 is not less than 1.9.9, though it
        // would be as text.
        if (x[p] != y[p]) return x[p] < y[p];
    }
    return false;
}

void set_writable_path(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_path_mutex);
    g_writable_path = path;
    // An empty path stays empty; adding the slash would point the name-only functions at the
    // filesystem root.
    if (!g_writable_path.empty() && g_writable_path.back() != '/') g_writable_path += '/';
}

std::string get_writable_path() {
    // Returns a copy made under the lock, so a concurrent set_writable_path cannot change the
    // caller's string.
    std::lock_guard<std::mutex> lock(g_path_mutex);
    return g_writable_path;
}

bool is_file_exists(const std::string& full_path) {
    std::ifstream file(full_path);
    return file.is_open();
}

bool isFileExists(const std::string& folder, const std::string& name) {
    return is_file_exists(folder + name);
}

bool isFileExists(const std::string& name) {
    return is_file_exists(under_writable(name));
}

bool writeToFile(const std::string& text, const std::string& name) {
    std::ofstream file(under_writable(name), std::ios::binary | std::ios::trunc);
    if (!file.is_open()) return false;
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    // Checked after close, because buffered data may reach the disk only then and a full disk
    // would otherwise go unnoticed.
    return !file.fail();
}

std::string readFromFile(const std::string& name) {
    std::ifstream file(under_writable(name), std::ios::binary);
    if (!file.is_open()) return "";
    std::ostringstream text;
    // An empty file also yields "", so the result does not tell it from one that cannot be opened;
    // isFileExists does.
    text << file.rdbuf();
    return text.str();
}

bool deleteFile(const std::string& folder, const std::string& name) {
    return std::remove((folder + name).c_str()) == 0;
}

bool deleteFile(const std::string& name) {
    return std::remove(under_writable(name).c_str()) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
    // On POSIX an existing target is replaced in one step, so readers see either the old file or
    // the new one.
    return std::rename(under_writable(from).c_str(), under_writable(to).c_str()) == 0;
}

bool createDirectory(const std::string& path) {
    // mkdir makes just the last component; the parent folders must exist already.
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    struct stat info {};
    // EEXIST is also reported when a plain file has that name, so stat must confirm a folder.
    // errno is tested first because stat may overwrite it.
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string get_file_permissions(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        return path + ": can't get stat: " + std::strerror(error);
    }
    std::string mode = S_ISDIR(info.st_mode) ? "d" : "-";
    const mode_t bits[9] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                            S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    const char letters[3] = {'r', 'w', 'x'};
    // The bits run owner, group, others, with r, w, x in each: mode 0640 gives "rw-r-----".
    for (int i = 0; i < 9; ++i) mode += (info.st_mode & bits[i]) ? letters[i % 3] : '-';

    // The numeric ids remain in the result when the lookups below find no name.
    std::string user = std::to_string(info.st_uid);
    std::string group_name = std::to_string(info.st_gid);
    // Both lookups use this buffer. The user name is copied into a string before the group lookup
    // overwrites it.
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* pw_found = nullptr;
    if (getpwuid_r(info.st_uid, &pw, buffer.data(), buffer.size(), &pw_found) == 0 && pw_found)
        user = pw_found->pw_name;
    struct group gr {};
    struct group* gr_found = nullptr;
    if (getgrgid_r(info.st_gid, &gr, buffer.data(), buffer.size(), &gr_found) == 0 && gr_found)
        group_name = gr_found->gr_name;

    return path + ": " + std::to_string(static_cast<long long>(info.st_size)) + " " + mode + " (" +
           user + "," + group_name + ")";
}

std::string toString(const std::vector<int>& numbers) {
    std::string text;
    for (int n : numbers) text += std::to_string(n) + ",";
    return text;
}

std::string replace(const std::string& text, const std::string& search,
                    const std::string& replacement) {
    // find would match an empty search at position 0 and put the replacement in front of the text.
    if (search.empty()) return text;
    const std::size_t at = text.find(search);
    if (at == std::string::npos) return text;
    std::string result = text;
    result.replace(at, search.size(), replacement);
    return result;
}

std::string generateGUID() {
    static const char digits[] = "0123456789ABCDEF";
    // One byte per digit: 8 + 4 + 4 + 4 + 12 = 32.
    unsigned char bytes[32];
    random_bytes(bytes, sizeof bytes);
    const int groups[5] = {8, 4, 4, 4, 12};
    std::string guid;
    int k = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0) guid += '-';
        // The low four bits of a uniform byte are uniform too, so no redraw is needed here.
        for (int i = 0; i < groups[g]; ++i) guid += digits[bytes[k++] & 15];
    }
    return guid;
}

std::string generate_id(int count, bool alphanumeric) {
    std::string id;
    for (int i = 0; i < count; ++i) {
        int c = 0;
        do {
            // Gives codes 40 to 125, a range that holds all 62 digits and letters. Redrawing the
            // others keeps the accepted characters equally likely; a count of 0 or less gives "".
            c = 40 + secure_below(86);
        } while (alphanumeric && !is_alphanumeric(c));
        id += static_cast<char>(c);
    }
    return id;
}

void start_generator() {
    shared_random();
}

int get_random_number() {
    Shared_random& random = shared_random();
    std::lock_guard<std::mutex> lock(random.mutex);
    return random.number(random.engine);
}

void update_generator_seed(std::uint32_t device_hash) {
    Shared_random& random = shared_random();
    std::lock_guard<std::mutex> lock(random.mutex);
    // Summed in 64 bits so that the carry is kept until the remainder is taken.
    const std::uint64_t sum =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(getCurrentTimeInMilliseconds())) +
        device_hash + reinterpret_cast<std::uintptr_t>(&random.engine);
    const auto seed = static_cast<std::uint32_t>(sum % 2147483647);
    random.engine.seed(seed == 0 ? 1 : seed);
    // Drops whatever the distribution may have kept from earlier draws, so the next number depends
    // on the new seed alone.
    random.number.reset();
}

void seed_generator(std::uint32_t seed) {
    Shared_random& random = shared_random();
    std::lock_guard<std::mutex> lock(random.mutex);
    // Seeds that differ by a multiple of 2147483647 give the same sequence; 2147483647 itself
    // becomes 0 and then 1.
    seed %= 2147483647;
    random.engine.seed(seed == 0 ? 1 : seed);
    random.number.reset();
}

}  // namespace utils
