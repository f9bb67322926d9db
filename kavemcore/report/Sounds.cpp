/*
 * Finds a sound file and hands it to the current player function, either on the caller's thread or
 * on one background thread. Both ways resolve the name through SoundFile and read gPlayer at the
 * moment of playing, so a replaced player takes effect from the next sound. The background thread
 * holds at most one waiting sound. The built-in player works through SDL and lets one thread at a
 * time use the device.
 */
#include "report/Sounds.h"

#include "platform/Paths.h"
#include "mainlib/EngineServices.h"
#include "mainlib/Terminal.h"

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

std::mutex gAudio;  // one sound at a time on the device

// Whether the machine has somewhere to play a sound: a sound server's
// socket or a sound card. Without either the audio libraries only print
// their complaints, so the sound is skipped.
bool AudioOutputPresent()
{
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver)
        return true;  // the user's own choice
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server)
        return true;
    struct stat info;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        for (const char* socket : {"/pulse/native", "/pipewire-0"})
            if (::stat((std::string(runtime) + socket).c_str(), &info) == 0)
                return true;
    }
    // Only entries starting with "pcm" count, so a folder with just control or timer nodes is no
    // sound card.
    bool card = false;
    if (DIR* folder = ::opendir("/dev/snd")) {
        while (const dirent* entry = ::readdir(folder))
            card = card || std::strncmp(entry->d_name, "pcm", 3) == 0;
        ::closedir(folder);
    }
    return card;
}

bool PlayOnDevice(const char* path)
{
    std::lock_guard<std::mutex> hold(gAudio);
    // Looked up once, under gAudio, and kept for the rest of the program; the lock also guards
    // told, so the line is logged once.
    static const bool present = AudioOutputPresent();
    if (!present) {
        static bool told = false;
        if (!told)
            LogTerminalLine("No sound output on this machine: sounds are not played");
        told = true;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    bool played = false;
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path, &format, &samples, &length)) {
        // No format is asked back, so SDL converts the WAV's own format to whatever the device
        // takes.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
        if (device != 0) {
            if (SDL_QueueAudio(device, samples, length) == 0) {
                // SDL opens a device paused; without this call the queued samples would not start.
                SDL_PauseAudioDevice(device, 0);
                // The queue drains at the sound's own rate.
                const int bytesPerSecond =
                    format.freq * format.channels * static_cast<int>(SDL_AUDIO_BITSIZE(format.format) / 8);
                const Uint32 limit = SDL_GetTicks() + 2000 + (bytesPerSecond > 0 ? length / bytesPerSecond * 1000 : 0);
                while (SDL_GetQueuedAudioSize(device) > 0 && SDL_TICKS_PASSED(limit, SDL_GetTicks()) == 0)
                    SDL_Delay(5);
                played = true;
            }
            SDL_CloseAudioDevice(device);
        }
        SDL_FreeWAV(samples);
    }
    // Balances the SDL_InitSubSystem above, which SDL counts, so audio started elsewhere in the
    // program stays up.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return played;
}

// Atomic because the background thread reads it while another thread may exchange it.
std::atomic<SOUND_PLAYER> gPlayer{&PlayOnDevice};

std::optional<std::string> SoundFile(const char* file)
{
    if (!file || !*file || platform::hasDriveLetter(file))
        return std::nullopt;
    if (IsAbsolutePath(file))
        return platform::findExisting(platform::toNativePath(file));
    return platform::findDataFile(platform::toNativePath(file));
}

// The thread that plays the sounds asked for without waiting; made on first
// use, ended with the program.
class SoundThread {
public:
    // A sound already playing is finished before the join returns; one still waiting is dropped,
    // since run tests stop_ first.
    ~SoundThread()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void play(std::string path)
    {
        std::lock_guard<std::mutex> hold(lock_);
        // There is one slot, not a queue: if B and then C are asked for while A plays, C replaces
        // B and B is never heard.
        pending_ = std::move(path);
        if (!thread_.joinable())
            thread_ = std::thread([this] {
                run();
                // SDL keeps data (its error text) for a thread not its own
                // until the thread gives it back.
                SDL_TLSCleanup();
            });
        // The worker and the callers of waitIdle share this condition, so waking just one could
        // miss the worker.
        changed_.notify_all();
    }

    void waitIdle()
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return !pending_ && !playing_; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            changed_.wait(hold, [this] { return stop_ || pending_; });
            if (stop_)
                return;
            const std::string path = std::move(*pending_);
            // Moving the string out leaves the optional engaged; without the reset the same
            // request would count as pending again.
            pending_.reset();
            // Set under the same lock that emptied pending_, so waitIdle cannot find both clear
            // before the sound has played.
            playing_ = true;
            // Unlocked while playing, so play can leave a new request without waiting for the
            // sound.
            hold.unlock();
            gPlayer.load()(path.c_str());
            hold.lock();
            playing_ = false;
            changed_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::optional<std::string> pending_;
    bool playing_ = false;
    bool stop_ = false;
    std::thread thread_;
};

SoundThread& Sounds()
{
    static SoundThread sounds;
    return sounds;
}

}  // namespace

bool PlaySoundAsync(const char* file)
{
    std::optional<std::string> path = SoundFile(file);
    if (!path)
        return false;
    // True means the file was found and handed over; whether it then plays is not reported.
    Sounds().play(std::move(*path));
    return true;
}

void WaitForSounds()
{
    Sounds().waitIdle();
}

bool PlaySoundSync(const char* file)
{
    const std::optional<std::string> path = SoundFile(file);
    return path && gPlayer.load()(path->c_str());
}

SOUND_PLAYER SetSoundPlayer(SOUND_PLAYER player)
{
    // Null restores the built-in player. The former one is returned so that the caller can put it
    // back.
    return gPlayer.exchange(player ? player : &PlayOnDevice);
}
