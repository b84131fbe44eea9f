#include "kelo/core/audio_manager.h"

#include "engine/platform/audio_engine.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/preferences.h"

namespace kelo {

namespace {
bool music_enabled() {
    return t_singleton<common_preferences>::i()->isMusicEnabled();
}
}  // namespace

std::string AudioManager::music_file() {
    return "m.mp3";
}

void AudioManager::playMusic() {
    if (music_enabled()) engine::AudioEngine::getInstance()->playMusic(music_file(), false);
}

void AudioManager::loadMusic() {
    if (music_enabled()) engine::AudioEngine::getInstance()->preloadMusic(music_file());
}

void AudioManager::pauseMusic() {
    if (music_enabled()) engine::AudioEngine::getInstance()->pauseMusic();
}

void AudioManager::resumeMusic() {
    if (music_enabled()) engine::AudioEngine::getInstance()->resumeMusic();
}

void AudioManager::stopMusic() {
    engine::AudioEngine::getInstance()->stopMusic(true);
}

}  // namespace kelo
