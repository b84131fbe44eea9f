/*
 * Finds files through a list of folders and an asset root, reads them whole and replaces them
 * atomically with POSIX calls. A lookup holds the instance's mutex while it tries candidate paths
 * and returns the first regular file; reading then happens outside the lock, and writes take no
 * lock at all. Stored folders end with a slash, so paths are joined by plain concatenation. A
 * separate global mutex guards creating and deleting the instance, but not pointers already handed
 * out, so none may be used after destroyInstance().
 */
#include "engine/platform/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace engine {

namespace {

std::mutex g_instance_mutex;
FileUtils* g_instance = nullptr;

std::string with_slash(std::string path) {
    // An empty path stays empty; adding a slash would turn it into the file system root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        // One write may store only part of the data, so the loop moves on by what was taken. EINTR
        // means a signal came before any byte was written, and the call is repeated.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Syncs the folder holding `path`, so a rename inside it survives a power cut.
void sync_parent(const std::string& path) {
    auto slash = path.rfind('/');
    // "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives "." for the working folder.
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not reported, because the rename has already taken effect by now.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool atomic_write(const char* data, size_t size, const std::string& path) {
    if (path.empty()) return false;
    // The temporary file sits beside the target because rename cannot cross file systems.
    std::string tmp = path + ".XXXXXX";
    // mkstemp fills in the X's inside `tmp` and creates the file with mode 0600, so the replaced
    // file ends up with that mode whatever it had before.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    // The data must reach the disk before the rename; otherwise a power cut could leave the final
    // name on incomplete content.
    bool ok = write_all(fd, data, size) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed write; with `ok &&` in front the
    // descriptor would leak.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    sync_parent(path);
    return true;
}

bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets the fail bit on `buffer`, not on `in`, so it still counts as a successful
    // read. On failure `out` is left as it was.
    if (in.bad()) return false;
    out = buffer.str();
    return true;
}

std::string default_asset_root() {
    const char* env = std::getenv("KELO_ASSETS");
    if (env != nullptr && *env != '\0') return with_slash(env);
    return "assets/";
}

std::string default_writable_path() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute value is accepted; a relative or empty one falls through to HOME, and that
    // to a folder under the working folder.
    if (xdg != nullptr && *xdg == '/') return with_slash(xdg) + "nonogram/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') return with_slash(home) + ".local/share/nonogram/";
    return "writable/";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    if (g_instance == nullptr) g_instance = new FileUtils();
    return g_instance;
}

void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    delete g_instance;
    g_instance = nullptr;
}

FileUtils::FileUtils() : _asset_root(default_asset_root()) {}

// Reads the asset root, so the caller must hold _mutex. With root "assets/", "skins" becomes
// "assets/skins/".
std::string FileUtils::folderUnderRoot(const std::string& path) const {
    if (isAbsolutePath(path)) return with_slash(path);
    return _asset_root + with_slash(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _search_paths.clear();
    for (const auto& p : paths) {
        if (!p.empty()) _search_paths.push_back(with_slash(p));
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (path.empty()) return;
    std::lock_guard<std::mutex> lock(_mutex);
    if (front) {
        _search_paths.insert(_search_paths.begin(), with_slash(path));
    } else {
        _search_paths.push_back(with_slash(path));
    }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _search_paths;
}

void FileUtils::setAssetRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(_mutex);
    // An empty root restores the default and reads the environment again.
    _asset_root = root.empty() ? default_asset_root() : with_slash(root);
}

std::string FileUtils::getAssetRoot() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _asset_root;
}

// The caller must hold _mutex, which is not recursive: calling a locking member such as
// getAssetRoot() from here would deadlock. With search folder "hd" and root "assets/", "a.png" is
// tried as "assets/hd/a.png", "assets/a.png" and then "a.png".
std::string FileUtils::resolveLocked(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return is_regular_file(filename) ? filename : "";
    for (const auto& p : _search_paths) {
        std::string candidate = folderUnderRoot(p) + filename;
        if (is_regular_file(candidate)) return candidate;
    }
    std::string candidate = _asset_root + filename;
    if (is_regular_file(candidate)) return candidate;
    if (is_regular_file(filename)) return filename;
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return resolveLocked(filename);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::getStringFromFile(const std::string& filename, std::string& out) const {
    out.clear();
    std::string path = fullPathForFilename(filename);
    return !path.empty() && read_file(path, out);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string out;
    getStringFromFile(filename, out);
    return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string text = getStringFromFile(filename);
    return std::vector<unsigned char>(text.begin(), text.end());
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& path) const {
    return atomic_write(content.data(), content.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data,
                                const std::string& path) const {
    return atomic_write(reinterpret_cast<const char*>(data.data()), data.size(), path);
}

bool FileUtils::removeFile(const std::string& path) const {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    return !from.empty() && !to.empty() && ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::string dir = with_slash(path);
    // Starts at 1 to skip a leading slash: "/a/b/" creates "/a", then "/a/b". The trailing slash
    // added above makes the last folder part of the loop.
    for (size_t at = 1; at < dir.size(); ++at) {
        if (dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        // EEXIST is normal for parents, but it also comes up when a plain file has that name; the
        // final check catches this.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return isDirectoryExist(path);
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_writable_path.empty()) _writable_path = default_writable_path();
        // Copied under the lock so that the folder check and creation below run without it. The
        // path is returned even when the folder could not be created.
        path = _writable_path;
    }
    if (!isDirectoryExist(path)) createDirectory(path);
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    // An empty path stays empty, which makes the next getWritablePath() work out the default
    // again.
    _writable_path = with_slash(path);
}

}  // namespace engine
