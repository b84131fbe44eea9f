/*
 * Drives the background music calls of AudioManager and checks what they do to the AudioEngine
 * underneath. The fixture points settings and file search at a temporary folder, so a test decides
 * whether there is music to find by copying the MP3 there or not. One test walks load, play,
 * pause, resume and stop with the music setting off, on and off again. The other makes the same
 * calls with no file and then with no audio driver, where nothing may start playing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/platform/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "kelo/core/audio_manager.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/preferences.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioEngine;
using kelo::AudioManager;

// Two seconds of a quiet tone as MP3, kept beside this test.
void write_music(const fs::path& path) {
    fs::copy_file(fs::path(KELO_SOURCE_DIR) / "tests/kelo_core/audio_manager/m.mp3", path,
                  fs::copy_options::overwrite_existing);
}

class Music : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver gives a device on any machine; keep a driver chosen from outside.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        engine::SettingsStore::getInstance()->setFilePath((dir / "settings.json").string());
        // Only the temporary folder: the shipped assets hold a music file too.
        engine::FileUtils::getInstance()->setAssetRoot(dir.string());
        engine::FileUtils::getInstance()->setSearchPaths({dir.string()});
        audio = t_singleton<AudioManager>::i();
        prefs = t_singleton<kelo::common_preferences>::i();
    }
    void TearDown() override {
        // The kelo singletons go before the engine objects, and the settings store goes last.
        t_singletons::destroy_all();
        AudioEngine::end();
        engine::FileUtils::destroyInstance();
        engine::SettingsStore::destroyInstance();
    }
    static AudioEngine* engine_audio() { return AudioEngine::getInstance(); }

    test_support::Temp_dir temp{"music"};
    fs::path dir;
    AudioManager* audio = nullptr;
    kelo::common_preferences* prefs = nullptr;
};

TEST_F(Music, FollowsTheMusicSetting) {
    // The file is in place before the setting is turned off, so a missing file cannot be the
    // reason that nothing loads.
    write_music(dir / AudioManager::music_file());
    if (!engine_audio()->isAvailable()) GTEST_SKIP() << "no audio device, not even the dummy one";

    prefs->setMusicEnabled(false);
    audio->loadMusic();
    EXPECT_FALSE(engine_audio()->isMusicLoaded());
    audio->playMusic();
    EXPECT_FALSE(engine_audio()->isMusicPlaying());

    prefs->setMusicEnabled(true);  // the default, but set explicitly
    audio->loadMusic();
    EXPECT_TRUE(engine_audio()->isMusicLoaded());
    audio->playMusic();
    EXPECT_TRUE(engine_audio()->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_TRUE(engine_audio()->isMusicPaused());
    audio->resumeMusic();
    EXPECT_FALSE(engine_audio()->isMusicPaused());

    // The music is playing and not paused at this point, so a pause that got through would show in
    // isMusicPaused().
    prefs->setMusicEnabled(false);  // pause and resume are gated; stop is not
    audio->pauseMusic();
    EXPECT_FALSE(engine_audio()->isMusicPaused());
    audio->stopMusic();
    EXPECT_FALSE(engine_audio()->isMusicPlaying());
    // Stopping also unloads, so the music has to be loaded again before it can play.
    EXPECT_FALSE(engine_audio()->isMusicLoaded());
}

TEST_F(Music, SilentWithoutAFileOrADevice) {
    // No music file in the search paths.
    audio->loadMusic();
    audio->playMusic();
    EXPECT_FALSE(engine_audio()->isMusicPlaying());
    audio->pauseMusic();
    audio->resumeMusic();
    audio->stopMusic();
    // SDL reads the driver name when audio is opened, so the engine is ended here for the next
    // call to start it under the changed variable.
    AudioEngine::end();

    // No device at all.
    write_music(dir / AudioManager::music_file());
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    audio->playMusic();
    EXPECT_FALSE(engine_audio()->isMusicPlaying());
    audio->stopMusic();
    // Ends the engine started under the bad driver name before the variable is put back, so no
    // later test inherits it.
    AudioEngine::end();
    if (saved.empty())
        ::unsetenv("SDL_AUDIODRIVER");
    else
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

}  // namespace
