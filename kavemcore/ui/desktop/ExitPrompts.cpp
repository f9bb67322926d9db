/*
 * Leads the user from a wish to quit to the end of the program, and holds the motor test menu and
 * two panel services. Quitting is a chain of callbacks: the save question leads to saving or
 * straight to the motor check, which either ends the program or opens the park prompt. Each link
 * runs the next only on success, so a cancelled question or a failed save leaves the engine
 * running. The open prompt is kept in one shared reference, which stops a second one from
 * appearing.
 */
#include "ui/desktop/ExitPrompts.h"

#include "Device/MotorSystem.h"
#include "Device/MotorTargets.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "report/Sounds.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/desktop/FilePath.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/ProjectDialogs.h"
#include "ui/desktop/ProjectState.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <string>

uint32_t EngineOptionWord = 0;

namespace {

constexpr char kExitWarning[] = "Warning !";
constexpr int kExitPromptsShiftFlags = 0x03;
constexpr int kExitPromptsCtrlFlags = 0x0C;
constexpr int kAltFlag = 0x20;

}  // namespace

// onNo has two uses: the answer "NO", and the case where there is nothing to save. It must
// therefore mean "go on without saving". Cancel has no callback, so the chain simply ends there.
bool SaveChangesPrompt(PROMPT_CALLBACK onYes, PROMPT_CALLBACK onNo, void* argument)
{
    if (!IsProjectModified()) {
        if (onNo)
            onNo(argument);
        return false;
    }
    const char* path = GetCurrentProjectFile();
    const std::string shown = path ? SHORT_PATH(platform::shownPath(path).c_str(), 200) : std::string("(noname)");
    const std::string text = "\n        Save changes to " + shown + " ?        \n\n";
    const char* const texts[3] = {"Yes", "NO", "Cancel"};
    const MESSAGE_CALLBACK callbacks[3] = {onYes, onNo, nullptr};
    void* const arguments[3] = {argument, argument, nullptr};
    ShowMessageBox(kExitWarning, text.c_str(), 3, texts, callbacks, arguments, nullptr, nullptr);
    PlaySoundSync("System\\MoveError.wav");
    return true;
}

// next is handed to the dialog when there is no file name yet, so it must not be run here as well.
// It may be null.
void SaveProjectThen(PROMPT_CALLBACK next, void* argument)
{
    const char* path = GetCurrentProjectFile();
    if (!path) {
        SaveProjectAsDialogThen(next, argument);
        return;
    }
    if (!SaveCurrentProject()) {
        const std::string text = std::string("Cannot save project to file ") + path + ".";
        ShowMessage(kExitWarning, text.c_str(), "OK", nullptr, nullptr);
        return;
    }
    if (next)
        next(argument);
}

namespace {

// Gives ExitCheck the signature of a PROMPT_CALLBACK; the argument is not used.
void ExitCheckCallback(void*)
{
    ExitCheck();
}

void SaveThenExitCheck(void*)
{
    SaveProjectThen(&ExitCheckCallback, nullptr);
}

}  // namespace

void ExitWithPrompt()
{
    SaveChangesPrompt(&SaveThenExitCheck, &ExitCheckCallback, nullptr);
}

// ---- The park prompt -------------------------------------------------------------------------

std::string MotorsMessage(int mask)
{
    const char* const* names = MotorNames();
    std::string list;
    int count = 0;
    for (int motor = 1; motor <= MOTOR_COUNT; ++motor) {
        if (!(mask & (1 << (motor - 1))))
            continue;
        ++count;
        if (count <= 3)
            list += (count > 1 ? ", " : "") + std::string(names[motor]);
        else if (count == 4)
            list += ", ...";
    }
    if (count == 0)
        return "Engine system is not in power off position.";
    if (count == 1)
        return "Motor " + list + " is not in power off position.";
    return "Motors " + list + " are not in power off position.";
}

namespace {

OBJECT_REF& ParkPromptRef()
{
    // Made on first use and never deleted, so no destructor runs for it at exit while a prompt may
    // still be open.
    static auto* ref = new OBJECT_REF;
    return *ref;
}

class PARK_PROMPT : public EDIT_PANEL {
public:
    explicit PARK_PROMPT(int mask)
        : EDIT_PANEL(nullptr, 0, 0, PARK_PROMPT_WIDTH, PARK_PROMPT_HEIGHT, kExitWarning)
    {
        const Gr_box screen = GetScreenBox();
        // The screen box includes its last column and row, hence the + 1. On 1024 x 768 the prompt
        // lands at 320, 312, which is 8 pixels above the middle.
        const int w = screen.right - screen.left + 1;
        const int h = screen.bottom - screen.top + 1;
        setRect(screen.left + (w - PARK_PROMPT_WIDTH) / 2, screen.top + (h - PARK_PROMPT_HEIGHT) / 2 - 8,
                PARK_PROMPT_WIDTH, PARK_PROMPT_HEIGHT);
        message = new TEXT_LABEL3(window, 192, 36, MotorsMessage(mask).c_str());
        new TEXT_LABEL3(window, 192, 56, "Do you want to park motors?");
        MakeCaptionButton(window, 8, 88, 96, 32, "Yes (Park)", &Park, this, "Park the motors, then quit");
        MakeCaptionButton(window, 144, 88, 96, 32, "No (Quit)", &Quit, this, "Quit without parking");
        MakeCaptionButton(window, 280, 88, 96, 32, "Cancel", &Cancel, this, "Do not quit");
    }

    // Also called directly by ExitCheck. The pointer goes through void*, so it must be given as a
    // PARK_PROMPT* and not as a base pointer.
    static int Park(void* self)
    {
        auto* prompt = static_cast<PARK_PROMPT*>(self);
        prompt->message->setText("Waiting for motors...");
        // Drawn at once, before parking starts, so the user sees why the program has not ended
        // yet.
        prompt->window->redraw();
        ParkMotorsAndQuit();
        return 0;
    }
    static int Quit(void*)
    {
        // Ends the program without recording a parked state, unlike the branch of ExitCheck where
        // no motor is away.
        EndProgram();
        return 0;
    }
    static int Cancel(void* self)
    {
        PANEL::destroy(static_cast<PARK_PROMPT*>(self));
        return 0;
    }

    TEXT_LABEL3* message;
};

}  // namespace

EDIT_PANEL* GetParkPrompt()
{
    return static_cast<EDIT_PANEL*>(ParkPromptRef().get());
}

void ExitCheck()
{
    const int mask = MotorsAwayFromPowerOff();
    if (mask == 0) {
        RecordParkedState(1);
        EndProgram();
        return;
    }
    // A second request to quit only draws attention to the open prompt; it neither opens another
    // nor starts parking.
    if (EDIT_PANEL* open = GetParkPrompt()) {
        FlashPanel(open);
        return;
    }
    auto* prompt = new PARK_PROMPT(mask);
    ParkPromptRef().set(prompt);
    // The prompt was centred after its window joined the desktop: its
    // visible pieces are found anew before it draws into them.
    RepaintDesktop();
    prompt->show(1);
    // Parking starts by itself unless Shift is held or the option bit is set; only then does the
    // prompt wait for a button.
    if (!(getkeyflags() & kExitPromptsShiftFlags) && !(EngineOptionWord & 0x8))
        PARK_PROMPT::Park(prompt);
}

// ---- The intensive motor test menu ------------------------------------------------------------

namespace {

struct MOTOR_TEST {
    const char* caption;  // kPromptSeparator: a separator; null ends the table
    int init;
    // The end mark needs a place of its own, so a row can hold five motors at most.
    int motors[6];        // ended by 16
};

// An address no caption can have; it is compared as a pointer and must never be read as text.
const char* const kPromptSeparator = reinterpret_cast<const char*>(-1);

const MOTOR_TEST kMotorTests[] = {
    {"Start intensive motor (Rx) test", 0, {1, 16}},
    {"Start intensive motor (Ry) test", 0, {2, 16}},
    {"Start intensive motor (Rx+Ry) test", 0, {1, 2, 16}},
    {"Start intensive motor (Ox+Oy+Oz) test", 0, {4, 5, 6, 16}},
    {"Start intensive motor (Rx+Ry+Ox+Oy+Oz) test", 0, {1, 2, 4, 5, 6, 16}},
    {kPromptSeparator, 0, {16}},
    {"Start intensive init motor (Rx) test", 1, {1, 16}},
    {"Start intensive init motor (Ry) test", 1, {2, 16}},
    {"Start intensive init motor (Ox+Oy+Oz) test", 1, {4, 5, 6, 16}},
    {"Start intensive init motor (Ox) test", 1, {4, 16}},
    {"Start intensive init motor (Oy) test", 1, {5, 16}},
    {"Start intensive init motor (Oz) test", 1, {6, 16}},
    {"Start intensive init motor (Rx+Ry+Ox+Oy+Oz) test", 1, {1, 2, 4, 5, 6, 16}},
    {"Start intensive init motor (Hx) test", 1, {7, 16}},
    {"Start intensive init motor (Hz) test", 1, {9, 16}},
    {"Start intensive init motor (Hx+Hz) test", 1, {7, 9, 16}},
    {nullptr, 0, {16}},
};

// Motor number to mask bit: 1 Rx, 2 Ry, 4 Ox, 5 Oy, 6 Oz, 7 Hx, 8, 9 Hz.
int MotorBit(int motor)
{
    switch (motor) {
    case 1: return 0x1;
    case 2: return 0x2;
    case 4: return 0x4;
    case 5: return 0x8;
    case 6: return 0x10;
    case 7: return 0x20;
    case 8: return 0x40;
    case 9: return 0x80;
    default: return 0;
    }
}

void MotorTestChosen(void*, int value)
{
    StartStopIntensiveMotorTest(value);
}

}  // namespace

void FillIntensiveMotorTestMenu(MENU* menu, void*)
{
    if (!menu)
        return;
    const bool running = IsIntensiveMotorTestRunning();
    const int startFlags = running ? MENU_ITEM_DISABLED : 0;
    // Set when an item was added since the last separator, so a group whose motors are all missing
    // leaves no separator behind.
    bool addedSince = false;
    for (const MOTOR_TEST* t = kMotorTests; t->caption; ++t) {
        if (t->caption == kPromptSeparator) {
            if (addedSince)
                menu->addSeparator();
            addedSince = false;
            continue;
        }
        int count = 0;
        int mask = t->init ? MOTOR_TEST_INIT_MODE : 0;
        // Counts the motors and builds the mask in one pass; the loop relies on the 16 that ends
        // each row.
        while (t->motors[count] != 16)
            mask |= MotorBit(t->motors[count++]);
        if (!MotorsExist(t->motors, count))
            continue;
        menu->addValueItem(&MotorTestChosen, nullptr, mask, t->caption, startFlags);
        addedSince = true;
    }
    menu->addValueItem(&MotorTestChosen, nullptr, MOTOR_TEST_INIT_MODE, "Intensive Motor (only init)", startFlags);
    if (addedSince)
        menu->addSeparator();
    // The value 0, with neither motors nor init mode, is what the stop item passes on.
    menu->addValueItem(&MotorTestChosen, nullptr, 0, "Stop Intensive motor test", running ? 0 : MENU_ITEM_DISABLED);
}

// ---- Workspace services --------------------------------------------------------------------

void PlacePanelAbovePoint(PANEL* panel, int x, int y)
{
    if (!panel || !panel->window)
        return;
    DesktopWindow* w = panel->window;
    // Steps relative to the present place: for x 500, a window 336 wide at left 100 moves by 500 -
    // 168 - 100 = 232, so its left edge becomes 332 and its middle 500.
    const int dx = x - w->width / 2 - w->left;
    const int dy = y - 8 - w->top;
    MoveWindowBy(w, dx, dy);
    RaiseDesktopWindow(w);
}

// Ctrl is tested first and wins when Alt is held too. With Alt and no such action registered
// nothing happens, and the event is not raised either.
void SystemKeyAction()
{
    const int flags = getkeyflags();
    if (flags & kExitPromptsCtrlFlags)
        RunModalLoop(1);
    else if (flags & kAltFlag) {
        if (WORKSPACE_ACTION open = FindWorkspaceAction("Debug settings"))
            open();
    }
    else {
        RaiseEvent(EVENT_SYSTEM_KEY, nullptr);
        message_printf("System key raised (with Ctrl: a nested loop; with Alt: the LINK settings).\n");
    }
}
