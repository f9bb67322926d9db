#include "Testing.h"
#include "CommandLine.h"
#include "InputQueue.h"
#include "Joystick.h"
#include "MainWindow.h"
#include "Palette.h"
#include "ScreenDevice.h"
#include "Sdl.h"
#include "Trace.h"
#include "sysdeck/Sync.h"

void ResetSysdeckForTest()
{
    ResetJoystickForTest();
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        if (SDL_Window* w = TheMainWindow().SdlWindowForTest())
            SDL_DestroyWindow(w);
    }
    TheMainWindow() = MainWindow();
    SetHostInput(-1, nullptr, nullptr);
    ResetScreenForTest();
    ResetInputForTest();
    ResetWindowForTest();
    ResetTraceForTest();
    SetArgumentsForTest({});
    SetDisplayPalette(FixedPalette());
    QuitSdl();
}
