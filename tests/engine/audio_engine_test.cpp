/*
 * Drives the music and effect calls of the audio engine against small files written to a temporary
 * folder. The engine is made lazily by the first audio() call, and the SDL driver variable decides
 * whether it finds a device, so a test sets that variable before it touches the engine. TearDown
 * ends the engine, which lets the next test start with a driver of its own choice. With the dummy
 * driver playback still takes time, so the tests wait for clips to end; with an unknown driver
 * they check that calls fail quietly.
 */
#include "engine/platform/audio_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/file_utils.h"
#include "tests/support/gate.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioEngine;

// A mono 16-bit PCM WAV file of silence.
void write_wav(const fs::path& path, double seconds) {
    const uint32_t rate = 22050;
    // The fraction is cut off: 0.15 s gives 3307 samples, hence 6614 data bytes at two bytes per
    // sample.
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    const uint32_t data_bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Numbers are written in the host's byte order, which matches the little-endian WAV format
    // only on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk with
    // its header and 8 for the data header make 36.
    u32(36 + data_bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // block align
    u16(16);        // bits per sample
    out.write("data", 4);
    u32(data_bytes);
    std::string zeros(data_bytes, '\0');
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        write_wav(dir / "short.wav", 0.15);
        write_wav(dir / "long.wav", 5.0);
        std::ofstream(dir / "broken.mp3") << "not music at all";
        engine::FileUtils::getInstance()->setSearchPaths({dir.string()});
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        // An unset variable and an empty one are both kept as "", and TearDown unsets the variable
        // in either case.
        old_driver = driver ? driver : "";
    }
    void TearDown() override {
        // The engine goes before the search paths and the driver variable are put back, so it
        // never runs with settings other than its test's.
        AudioEngine::end();
        engine::FileUtils::destroyInstance();
        if (old_driver.empty())
            ::unsetenv("SDL_AUDIODRIVER");
        else
            ::setenv("SDL_AUDIODRIVER", old_driver.c_str(), 1);
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }

    test_support::Temp_dir temp{"audio"};
    fs::path dir;
    std::string old_driver;
};

TEST_F(AudioEngineTest, MusicPlaysPausesResumesAndStopsWithRelease) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio()->isAvailable());
    EXPECT_FALSE(audio()->preloadMusic("missing.mp3"));
    // This file exists and is found, so the failure comes from its contents, unlike the missing
    // name above.
    EXPECT_FALSE(audio()->preloadMusic("broken.mp3"));
    EXPECT_FALSE(audio()->isMusicLoaded());

    // Preloading loads without starting, which the two checks below tell apart.
    ASSERT_TRUE(audio()->preloadMusic("long.wav"));
    EXPECT_TRUE(audio()->isMusicLoaded());
    EXPECT_FALSE(audio()->isMusicPlaying());
    ASSERT_TRUE(audio()->playMusic("long.wav", false));
    EXPECT_TRUE(audio()->isMusicPlaying());
    audio()->pauseMusic();
    EXPECT_TRUE(audio()->isMusicPaused());
    audio()->resumeMusic();
    EXPECT_FALSE(audio()->isMusicPaused());
    EXPECT_TRUE(audio()->isMusicPlaying());

    audio()->stopMusic(false);  // halted, data kept
    EXPECT_FALSE(audio()->isMusicPlaying());
    EXPECT_TRUE(audio()->isMusicLoaded());
    audio()->stopMusic(true);
    EXPECT_FALSE(audio()->isMusicLoaded());
    audio()->pauseMusic();  // harmless with nothing loaded
    audio()->resumeMusic();
    audio()->stopMusic();
}

TEST_F(AudioEngineTest, MusicPlayedOnceEndsAndLoopedMusicGoesOn) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio()->playMusic("short.wav", false));
    // The clip lasts 0.15 s; the 3 s limit only keeps a clip that never ends from hanging the
    // test.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (audio()->isMusicPlaying() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(audio()->isMusicPlaying());

    ASSERT_TRUE(audio()->playMusic("short.wav", true));
    // The same file played three times over as an effect measures three lengths of audio time.
    for (int i = 0; i < 3; ++i) {
        ASSERT_GE(audio()->playEffect("short.wav"), 0);
        ASSERT_TRUE(test_support::wait_until([&] { return !audio()->isAnyEffectPlaying(); }));
    }
    // The music is as long as one effect, so without looping it would have run out well before the
    // third effect ended.
    EXPECT_TRUE(audio()->isMusicPlaying());
}

TEST_F(AudioEngineTest, EffectsPauseAndResumeTogether) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(audio()->playEffect("missing.wav"), -1);
    EXPECT_EQ(audio()->playEffect("broken.mp3"), -1);
    // The 5 s clip is long enough that the effect is still sounding after the pause and resume, so
    // the later check does not race its end.
    int a = audio()->playEffect("long.wav");
    int b = audio()->playEffect("long.wav", true);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    audio()->pauseAllEffects();
    EXPECT_TRUE(audio()->areEffectsPaused());
    audio()->resumeAllEffects();
    EXPECT_FALSE(audio()->areEffectsPaused());
    EXPECT_TRUE(audio()->isAnyEffectPlaying());
    audio()->stopAllEffects();
    EXPECT_FALSE(audio()->isAnyEffectPlaying());
}

TEST_F(AudioEngineTest, WithoutADeviceEverythingIsSilentAndHarmless) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(audio()->isAvailable());
    EXPECT_FALSE(audio()->preloadMusic("long.wav"));
    EXPECT_FALSE(audio()->playMusic("long.wav", true));
    audio()->pauseMusic();
    audio()->resumeMusic();
    audio()->stopMusic(true);
    EXPECT_FALSE(audio()->isMusicPlaying());
    EXPECT_FALSE(audio()->isMusicPaused());
    EXPECT_EQ(audio()->playEffect("long.wav"), -1);
    audio()->pauseAllEffects();
    audio()->resumeAllEffects();
    audio()->stopAllEffects();
    EXPECT_FALSE(audio()->isAnyEffectPlaying());
    AudioEngine::end();
    AudioEngine::end();  // twice is fine

    // A device that appears later is used once the engine is made again.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(audio()->isAvailable());
}

}  // namespace
