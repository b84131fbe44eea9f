// File access for the engine and the layers above it: search paths, the asset root, the
// per-user writable folder, whole-file reads and atomic writes. Standard library only.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Process-wide; every member is safe to call from any thread.
class FileUtils {
public:
    static FileUtils* getInstance();
    // Drops the instance (search paths, writable path and asset root go back to their
    // defaults on the next getInstance()). For tests.
    static void destroyInstance();

    // Folders searched, in order, for a relative name; the asset root is searched after them.
    // A relative folder is taken under the asset root. Each stored folder ends with '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // The asset root, with a trailing '/'. Default: env KELO_ASSETS, else "assets/".
    void setAssetRoot(const std::string& root);
    std::string getAssetRoot() const;

    // The full path of an existing file: an absolute name as it stands (when it exists), a
    // relative one through the search paths, then the asset root, then as given (relative to
    // the working folder). "" when nothing exists.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file reads through fullPathForFilename. Both return empty when the file is missing
    // or unreadable; the bool forms tell that apart from an empty file.
    std::string getStringFromFile(const std::string& filename) const;
    bool getStringFromFile(const std::string& filename, std::string& out) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;

    // Replaces `path` (used as given, not searched) with `content`: written to a temporary
    // file beside it, synced, then renamed over it, so a reader or a crash sees either the old
    // or the new file. Returns false (and leaves the old file) on any failure.
    bool writeStringToFile(const std::string& content, const std::string& path) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) const;

    bool removeFile(const std::string& path) const;  // false when it did not exist or failed
    bool renameFile(const std::string& from, const std::string& to) const;
    // Creates the folder and its missing parents with mode 0700. True when it exists afterwards.
    bool createDirectory(const std::string& path) const;

    // The per-user data folder, with a trailing '/'. Default: $XDG_DATA_HOME/nonogram/, else
    // $HOME/.local/share/nonogram/ (created 0700 on first use). The host or a test may set it.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

private:
    FileUtils();
    std::string resolveLocked(const std::string& filename) const;
    std::string folderUnderRoot(const std::string& path) const;

    mutable std::mutex _mutex;
    std::vector<std::string> _search_paths;  // as given, each with a trailing '/'
    std::string _asset_root;
    mutable std::string _writable_path;
};

}  // namespace engine
