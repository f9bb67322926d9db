// Sounds played without waiting: the call returns at once, the sound
// thread plays one at a time and a newer request replaces one still
// waiting; a file that is not there plays nothing.

#include "ScreenTestSupport.h"

#include "report/Sounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

using screen_test::TestFile;

namespace sounds_test {

// A player that holds each sound until the test lets it go.
struct HeldPlayer {
    static inline std::mutex lock;
    static inline std::condition_variable changed;
    static inline std::vector<std::string> started;
    static inline int released = 0;

    static bool play(const char* path)
    {
        std::unique_lock<std::mutex> hold(lock);
        started.push_back(path);
        changed.notify_all();
        const size_t mine = started.size();
        changed.wait(hold, [&] { return released >= static_cast<int>(mine); });
        return true;
    }
    static void waitStarted(size_t n)
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return started.size() >= n; });
    }
    static void release()
    {
        std::lock_guard<std::mutex> hold(lock);
        ++released;
        changed.notify_all();
    }
};

class AsyncSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeldPlayer::started.clear();
        HeldPlayer::released = 0;
        previous = SetSoundPlayer(&HeldPlayer::play);
        for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
            files.push_back(TestFile(name));
            screen_test::WriteBytes(files.back(), {'R', 'I', 'F', 'F'});
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            HeldPlayer::release();
        WaitForSounds();
        SetSoundPlayer(previous);
    }

    SOUND_PLAYER previous = nullptr;
    std::vector<std::string> files;
};

TEST_F(AsyncSounds, AsyncReturnsAtOnceAndTheNewestWaitingSoundWins)
{
    EXPECT_TRUE(PlaySoundAsync(files[0].c_str()));  // returns while it plays
    HeldPlayer::waitStarted(1);
    EXPECT_TRUE(PlaySoundAsync(files[1].c_str()));
    EXPECT_TRUE(PlaySoundAsync(files[2].c_str()));  // replaces the second
    HeldPlayer::release();
    HeldPlayer::waitStarted(2);
    HeldPlayer::release();
    WaitForSounds();
    EXPECT_EQ(HeldPlayer::started, (std::vector<std::string>{files[0], files[2]}));
}

TEST_F(AsyncSounds, AFileThatIsNotThereIsNotPlayed)
{
    EXPECT_FALSE(PlaySoundAsync(TestFile("missing.wav").c_str()));
    EXPECT_FALSE(PlaySoundAsync(nullptr));
    EXPECT_FALSE(PlaySoundAsync(""));
    EXPECT_FALSE(PlaySoundSync(TestFile("missing.wav").c_str()));
    WaitForSounds();
    EXPECT_TRUE(HeldPlayer::started.empty());
}

// A real wave file of ten seconds on the audio device; without a device it
// is not played and the call comes back without waiting for it.
TEST(SyncSounds, WithoutAnAudioDeviceNothingPlays)
{
    const std::string file = TestFile("long.wav");
    const uint32_t rate = 8000, samples = rate * 10;
    std::vector<uint8_t> wave;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wave.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    wave.insert(wave.end(), {'R', 'I', 'F', 'F'});
    put(36 + samples, 4);
    wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate, 4), put(1, 2), put(8, 2);
    wave.insert(wave.end(), {'d', 'a', 't', 'a'});
    put(samples, 4);
    wave.resize(wave.size() + samples, 128);
    screen_test::WriteBytes(file, wave);

    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string keep = saved ? saved : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    SOUND_PLAYER previous = SetSoundPlayer(nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PlaySoundSync(file.c_str()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    SetSoundPlayer(previous);
    if (saved)
        ::setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace sounds_test
