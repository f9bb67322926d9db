#include "mainlib/KeyDispatch.h"

#include "mainlib/MainLoop.h"
#include "sysdeck/Input.h"
#include "mainlib/Events.h"
#include "glue_vc/HookTable.h"

#include <atomic>

namespace {

std::atomic<KEY_HANDLER> gKeyHandler{nullptr};
std::atomic<SCREEN_SAVE_KEY> gScreenSaveKey{nullptr};
std::atomic<void (*)()> gRegistryKey{nullptr};
std::atomic<MODE_KEY_HANDLER> gModeKey{nullptr};

enum : int {
    KEY_CTRL_P = 16,
    KEY_CTRL_R = 18,
    KEY_F8 = 520,
    KEY_F11 = 523,
};

void PhotoCommand2(void*)
{
    RunPhotoPanelCommand(2);
}

void PhotoCommand9(void*)
{
    RunPhotoPanelCommand(9);
}

}  // namespace

const HookEntry kHookScreenSaveKey("ScreenSaveKey", [] { return gScreenSaveKey.load() != nullptr; });
const HookEntry kHookModeKey("ModeKey", [] { return gModeKey.load() != nullptr; });
const HookEntry kHookRegistryKey("RegistryKey", [] { return gRegistryKey.load() != nullptr; });

void SetRegistryKeyHandler(void (*handler)())
{
    gRegistryKey.store(handler);
}

void SetScreenSaveKeyHandler(SCREEN_SAVE_KEY handler)
{
    gScreenSaveKey.store(handler);
}

void SetModeKeyHandler(MODE_KEY_HANDLER handler)
{
    gModeKey.store(handler);
}

KEY_HANDLER SetKeyHandler(KEY_HANDLER handler)
{
    return gKeyHandler.exchange(handler);
}

void DispatchKeys()
{
    const int flags = getkeyflags();
    while (keypressed()) {
        const int k = getkey();
        // Esc, the panels' and the current object's key handling and the
        // station's keys join here with the code they call.
        switch (k) {
        case KEY_F11:
            PostCallEx((flags & KEY_FLAGS_SHIFT) ? &PhotoCommand2 : &PhotoCommand9, nullptr, nullptr, 0);
            break;
        case KEY_F8:
            if (SCREEN_SAVE_KEY save = gScreenSaveKey.load())
                save((flags & KEY_FLAGS_SHIFT) ? 1 : 0);
            break;
        case KEY_CTRL_P:
            PrintWakeupStates();
            break;
        case KEY_CTRL_R:
            if (auto open = gRegistryKey.load())
                open();
            break;
        default:
            if (MODE_KEY_HANDLER mode = gModeKey.load(); mode && mode(k))
                break;
            // Everything else goes to the focused panel's field.
            if (KEY_HANDLER handler = gKeyHandler.load())
                handler(k);
            break;
        }
    }
}
