#pragma once
// The wizard tests' desktop: sysdeck's screen in memory, the engine fonts,
// the main-thread call handler the product installs at start-up, the
// sounds recorded instead of played and an engine clock the test moves.

#include "DesktopTestSupport.h"

#include "glue_vc/Clock.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainThreadCalls.h"
#include "report/Sounds.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Panel.h"
#include "ui/station/TimeoutTask.h"
#include "ui/station/WizardFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace wizard_test {

inline std::mutex gSoundsLock;
inline std::vector<std::string> gSounds;
inline std::atomic<int64_t> gMicros{0};

inline bool RecordWizardSound(const char* path)
{
    std::lock_guard<std::mutex> hold(gSoundsLock);
    gSounds.push_back(path);
    return true;
}

inline bool WizardClockCounter(int64_t* value)
{
    *value = gMicros.load();
    return true;
}
inline int64_t WizardClockFrequency() { return 1000000; }
inline uint32_t WizardClockTicks() { return static_cast<uint32_t>(gMicros.load() / 1000); }
inline const CLOCK_SOURCE kWizardClock{&WizardClockCounter, &WizardClockFrequency, &WizardClockTicks};

class WizardTest : public desktop_test::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        RegisterRunOnMainThreadHandler();
        ForgetFileBrowserMemory();
        gSounds.clear();
        previousPlayer_ = SetSoundPlayer(&RecordWizardSound);
        gMicros = 1000000000;
        SetClockSource(&kWizardClock);
    }
    void TearDown() override
    {
        // Nothing of the test stays on the desktop for the next one.
        for (WIZARD_FRAME* f : desktop_test::OpenPanels<WIZARD_FRAME>())
            PANEL::destroy(f);
        for (WAIT_PANEL* p : desktop_test::OpenPanels<WAIT_PANEL>())
            PANEL::destroy(p);
        for (FILE_BROWSER* b : desktop_test::OpenPanels<FILE_BROWSER>())
            PANEL::destroy(b);
        SetClockSource(nullptr);
        WaitForSounds();
        SetSoundPlayer(previousPlayer_);
        ForgetFileBrowserMemory();
        DesktopTest::TearDown();
    }
    static WIZARD_FRAME* Frame(WIZARD_HOST* host) { return static_cast<WIZARD_FRAME*>(host); }
    // The sounds played so far, once the asynchronous ones have reached the player.
    static std::vector<std::string> Sounds()
    {
        WaitForSounds();
        std::lock_guard<std::mutex> hold(gSoundsLock);
        return gSounds;
    }

private:
    SOUND_PLAYER previousPlayer_ = nullptr;
};

}  // namespace wizard_test
