/*
 * Drives SDL2_mixer for one loaded piece of music and a cache of sound effects keyed by full path.
 * The constructor starts the SDL audio subsystem and then opens the device, noting each success in
 * its own flag; public calls check the device flag before they reach the mixer, and the destructor
 * undoes just the stages that succeeded. A play request is resolved to a full path, loaded or
 * reused, then handed to the mixer. On an open device, failed loads and plays are logged as
 * warnings.
 */
#include "engine/platform/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

AudioEngine* g_instance = nullptr;

void log_failure(const char* call, const std::string& detail = "") {
    write_log(Log_level::WARNING, Log_area::AUDIO, "%s failed%s%s: %s", call,
              detail.empty() ? "" : " for ", detail.c_str(), SDL_GetError());
}

Mix_Music* music_of(void* p) {
    return static_cast<Mix_Music*>(p);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (g_instance == nullptr) g_instance = new AudioEngine();
    return g_instance;
}

void AudioEngine::end() {
    delete g_instance;
    g_instance = nullptr;
}

AudioEngine::AudioEngine() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_failure("SDL_InitSubSystem(audio)");
        return;
    }
    _subsystem = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // a missing decoder only fails its own files
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        log_failure("Mix_OpenAudio");
        return;
    }
    _open = true;
}

AudioEngine::~AudioEngine() {
    if (_open) {
        // Playback is halted before the data it reads is freed, and the data is freed while the
        // device is still open.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (_music != nullptr) Mix_FreeMusic(music_of(_music));
        for (auto& c : _chunks) Mix_FreeChunk(static_cast<Mix_Chunk*>(c.second));
        Mix_CloseAudio();
    }
    // Kept apart from the device flag: when Mix_OpenAudio fails, the subsystem is already running
    // and still has to be shut down.
    if (_subsystem) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioEngine::preloadMusic(const std::string& filename) {
    if (!_open) return false;
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        write_log(Log_level::WARNING, Log_area::AUDIO, "music file not found: %s",
                  filename.c_str());
        return false;
    }
    // The same full path keeps the loaded music, so preloading a piece that is playing does not
    // interrupt it.
    if (_music != nullptr && path == _music_path) return true;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        log_failure("Mix_LoadMUS", path);
        return false;
    }
    // The old music is released only after the new one has loaded, so a missing or broken file
    // leaves the old one playing.
    stopMusic(true);
    _music = music;
    _music_path = path;
    return true;
}

bool AudioEngine::playMusic(const std::string& filename, bool loop) {
    if (!preloadMusic(filename)) return false;
    if (Mix_PlayMusic(music_of(_music), loop ? -1 : 0) != 0) {
        log_failure("Mix_PlayMusic", _music_path);
        return false;
    }
    return true;
}

void AudioEngine::pauseMusic() {
    if (_open) Mix_PauseMusic();
}

void AudioEngine::resumeMusic() {
    if (_open) Mix_ResumeMusic();
}

void AudioEngine::stopMusic(bool release) {
    if (!_open) return;
    Mix_HaltMusic();
    // Without release the data and its path stay, and playing the same file again skips the load.
    if (release && _music != nullptr) {
        Mix_FreeMusic(music_of(_music));
        _music = nullptr;
        _music_path.clear();
    }
}

bool AudioEngine::isMusicPlaying() const {
    return _open && Mix_PlayingMusic() != 0;
}

bool AudioEngine::isMusicPaused() const {
    // Mix_PausedMusic() does not tell whether music is still started, hence the extra check.
    return _open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0;
}

void* AudioEngine::loadChunk(const std::string& path) {
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        log_failure("Mix_LoadWAV", path);
        return nullptr;
    }
    // Only successful loads are stored, so a failed file is tried again on the next play. Chunks
    // stay until the destructor, because a channel may still be reading them.
    _chunks[path] = chunk;
    return chunk;
}

int AudioEngine::playEffect(const std::string& filename, bool loop) {
    if (!_open) return -1;
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        write_log(Log_level::WARNING, Log_area::AUDIO, "effect file not found: %s",
                  filename.c_str());
        return -1;
    }
    auto* chunk = static_cast<Mix_Chunk*>(loadChunk(path));
    if (chunk == nullptr) return -1;
    // The first -1 picks a free channel, and the call fails when all are busy. A loop count of -1
    // repeats endlessly; 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) log_failure("Mix_PlayChannel", path);
    return channel;
}

void AudioEngine::pauseAllEffects() {
    if (_open) Mix_Pause(-1);
}

void AudioEngine::resumeAllEffects() {
    if (_open) Mix_Resume(-1);
}

void AudioEngine::stopAllEffects() {
    if (_open) Mix_HaltChannel(-1);
}

bool AudioEngine::isAnyEffectPlaying() const {
    return _open && Mix_Playing(-1) > 0;
}

bool AudioEngine::areEffectsPaused() const {
    if (!_open) return false;
    int playing = Mix_Playing(-1);
    // Without the check for playing > 0, an idle mixer would compare 0 >= 0 and report paused
    // effects.
    return playing > 0 && Mix_Paused(-1) >= playing;
}

}  // namespace engine
