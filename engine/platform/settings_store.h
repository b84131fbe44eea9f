// The key-value settings store: typed values kept in one JSON file in the writable folder.
// Standard library only in this header.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace engine {

// Every set writes the whole store at once, atomically (temporary file, fsync, rename), so a
// crash at any moment leaves the previous or the new file, never a damaged one. All members
// are thread-safe.
//
// Reads convert between the numeric kinds (an int read of a stored double truncates, clamped
// to the int range); a key stored as another kind (a string read as a number, a number read
// as a bool) gives the default. A store that cannot be read (not a regular file, no
// permission, not a JSON object, invalid UTF-8, nested deeper than 64 levels) is renamed to
// "<file>.damaged" (replacing an earlier one) and the store starts empty; until it is out of
// the way nothing is written over it. Temporary files left by a write killed before its rename
// are removed when the store is read.
class SettingsStore {
public:
    // The process-wide store, in FileUtils::getWritablePath() + "settings.json" as it is when
    // the instance is made; setFilePath() moves it.
    static SettingsStore* getInstance();
    static void destroyInstance();

    // A store over the given file; it is read on first use.
    explicit SettingsStore(std::string path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Switches to another file (for tests and the host); the next access reads it.
    void setFilePath(const std::string& path);
    std::string getFilePath() const;

    bool getBool(const std::string& key, bool default_value = false) const;
    int getInt(const std::string& key, int default_value = 0) const;
    float getFloat(const std::string& key, float default_value = 0.0f) const;
    double getDouble(const std::string& key, double default_value = 0.0) const;
    std::string getString(const std::string& key, const std::string& default_value = "") const;
    bool hasKey(const std::string& key) const;

    // Each set stores the value and writes the file before it returns. The result is false
    // when the file could not be written; the value is kept in memory and the next set or
    // flush() tries again.
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setDouble(const std::string& key, double value);
    bool setString(const std::string& key, const std::string& value);

    // Writes the store when an earlier write failed; true when the file is up to date.
    bool flush();

    // True when the last load found a damaged file and kept it aside.
    bool loadFoundDamagedFile() const;
    // Why the last load kept the file aside, once ("" when it did not or was already taken).
    std::string takeLoadProblem();

private:
    struct State;
    std::unique_ptr<State> _state;
    mutable std::mutex _mutex;
};

}  // namespace engine
