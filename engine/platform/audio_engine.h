// Background music and sound effects over SDL2_mixer. Standard library only in this header.
#pragma once

#include <map>
#include <string>

namespace engine {

// Main thread only. The audio device is opened on first use; when there is none (or it cannot
// be opened) every call is a silent no-op: loads and plays answer false or -1, queries answer
// false, and nothing else fails. File names are resolved through FileUtils.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Stops everything, frees what was loaded and closes the device. A later getInstance()
    // opens it again.
    static void end();

    // True when a device is open (the dummy driver counts).
    bool isAvailable() const { return _open; }

    // One piece of music is loaded at a time; loading another frees the previous one.
    bool preloadMusic(const std::string& filename);
    // Plays once (loop false) or endlessly. Loads the file when it is not the loaded one.
    bool playMusic(const std::string& filename, bool loop);
    void pauseMusic();
    void resumeMusic();
    // Halts the music; with release, frees its data too.
    void stopMusic(bool release = true);
    bool isMusicPlaying() const;  // started and not halted or finished (paused counts)
    bool isMusicPaused() const;
    bool isMusicLoaded() const { return _music != nullptr; }

    // Effects are loaded on first play and kept until end(). Returns the channel or -1.
    int playEffect(const std::string& filename, bool loop = false);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    bool isAnyEffectPlaying() const;  // paused channels count
    bool areEffectsPaused() const;    // every playing channel is paused

    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    AudioEngine();
    void* loadChunk(const std::string& path);

    bool _open = false;
    bool _subsystem = false;
    void* _music = nullptr;  // Mix_Music*
    std::string _music_path;
    std::map<std::string, void*> _chunks;  // Mix_Chunk* by full path
};

}  // namespace engine
