// The background-music facade over the engine's audio, gated by the "MusicEnabled" setting
// (kelo::common_preferences). Main thread. Silent, without failing, when there is no audio
// device or no music file. Reach it through t_singleton<kelo::AudioManager>::i().
#pragma once

#include <string>

namespace kelo {

class AudioManager {
public:
    // When the setting is on: play the music once (not looped).
    void playMusic();
    // When the setting is on: preload the music.
    void loadMusic();
    // When the setting is on: pause / resume.
    void pauseMusic();
    void resumeMusic();
    // Stop the music and release its data, whatever the setting.
    void stopMusic();

    static std::string music_file();  // "m.mp3", resolved through the engine's search paths
};

}  // namespace kelo
