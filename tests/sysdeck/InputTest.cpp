// The key queue, the modifier keys, the mouse callback and the joystick,
// fed by synthetic SDL events through the window's message handling.

#include "ScreenSupport.h"
#include "InputQueue.h"
#include "Joystick.h"

#include <gtest/gtest.h>

#include <ostream>

#include <iconv.h>

#include <functional>

#include <mutex>
#include <thread>

using sysdeck_test::ScreenTest;
using sysdeck_test::TraceTexts;

namespace sysdeck_input_test {

using Codes = std::vector<int>;

// Brings up the video for each test. The input helpers feed events, Pump has them handled, and
// DrainKeys then takes the resulting codes out of the queue.
class Keys : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        InitVideo();
    }
};

TEST_F(Keys, CharacterEnterAndArrowGiveTheirCodesInOrder)
{
    KeyDown(SDLK_a);
    Text("a");
    KeyUp(SDLK_a);
    KeyDown(SDLK_RETURN);
    KeyDown(SDLK_LEFT);
    ASSERT_TRUE(Pump());
    // The 97 comes from the text event, not from the key press, which gives nothing for a plain
    // letter. The parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(DrainKeys(), (Codes{97, 269, 270}));
    EXPECT_EQ(getkey(), 0);  // empty queue
}

// codes is a list because a key may give none, one or two codes, such as 13 and 269 for the
// keypad's Enter.
struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    Codes codes;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}


// The parameter comes through WithParamInterface since Keys already brings the test base class;
// TestWithParam would add a second one.
class KeyCodes : public Keys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCodes, KeyDownGivesItsCode)
{
    const KeyCase& c = GetParam();
    KeyDown(c.sym, c.mod);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(DrainKeys(), c.codes);
}

// Function keys give 512 plus their number, F4 being the exception without a code. Ctrl with a
// letter gives its place in the alphabet, 16 for P and 26 for Z, but Ctrl and Alt together give
// nothing. Delete keeps 275 even with both held.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyCodes,
    ::testing::Values(KeyCase{"F1", SDLK_F1, 0, {513}}, KeyCase{"F3", SDLK_F3, 0, {515}},
                      KeyCase{"F5", SDLK_F5, 0, {517}}, KeyCase{"F12", SDLK_F12, 0, {524}},
                      KeyCase{"F4", SDLK_F4, 0, {}}, KeyCase{"Right", SDLK_RIGHT, 0, {271}},
                      KeyCase{"Up", SDLK_UP, 0, {272}}, KeyCase{"Down", SDLK_DOWN, 0, {273}},
                      KeyCase{"Insert", SDLK_INSERT, 0, {274}}, KeyCase{"Delete", SDLK_DELETE, 0, {275}},
                      KeyCase{"CtrlAltDelete", SDLK_DELETE, KMOD_LCTRL | KMOD_LALT, {275}},
                      KeyCase{"Home", SDLK_HOME, 0, {276}}, KeyCase{"End", SDLK_END, 0, {277}},
                      KeyCase{"PageUp", SDLK_PAGEUP, 0, {278}}, KeyCase{"PageDown", SDLK_PAGEDOWN, 0, {279}},
                      KeyCase{"Backspace", SDLK_BACKSPACE, 0, {265}}, KeyCase{"Escape", SDLK_ESCAPE, 0, {283}},
                      KeyCase{"Tab", SDLK_TAB, 0, {9}}, KeyCase{"CtrlP", SDLK_p, KMOD_LCTRL, {16}},
                      KeyCase{"CtrlZ", SDLK_z, KMOD_RCTRL, {26}}, KeyCase{"CtrlAltP", SDLK_p, KMOD_LCTRL | KMOD_LALT, {}},
                      KeyCase{"PlainLetterWaitsForText", SDLK_p, 0, {}}, KeyCase{"RightCtrl", SDLK_RCTRL, KMOD_RCTRL, {17}},
                      KeyCase{"KeypadEnter", SDLK_KP_ENTER, 0, {13, 269}}, KeyCase{"Shift", SDLK_LSHIFT, KMOD_LSHIFT, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Keys, FunctionKeysWriteATraceLine)
{
    SetTrace(true);
    ::testing::internal::CaptureStderr();
    KeyDown(SDLK_F2);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(TraceTexts(::testing::internal::GetCapturedStderr()), std::vector<std::string>{"F-key\n"});
    EXPECT_EQ(DrainKeys(), Codes{514});
}

TEST_F(Keys, TypedTextIsQueuedInCodePage866)
{
    Text("a\xD0\x96\xD0\xB6\xD1\x8F");  // a, capital and small zhe, small ya
    Text("\xC3\xA9\xE2\x82\xAC!");       // e acute and euro have no code: dropped
    Text("\xC2\xB0\xE2\x84\x96");        // degree sign, numero sign
    Text("\xD0");                        // a broken sequence
    ASSERT_TRUE(Pump());
    // Four codes come from the first text, one from the second, two from the third and none from
    // the last. A character that cannot be converted leaves no placeholder.
    EXPECT_EQ(DrainKeys(), (Codes{97, 0x86, 0xA6, 0xEF, 33, 0xF8, 0xFC}));
}

TEST(Cp866, AgreesWithTheSystemConverter)
{
    // Naming the byte order keeps a byte order mark out of the conversion; the bytes of each
    // char32_t are handed over as they lie in memory.
    iconv_t cd = ::iconv_open("CP866", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "no CP866 converter on this system";
    for (char32_t c = 0; c < 0x2600; ++c) {
        char32_t in = c;
        char out[4] = {};
        char* inPtr = reinterpret_cast<char*>(&in);
        char* outPtr = out;
        size_t inLeft = sizeof in, outLeft = sizeof out;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool converted = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
        // Three of four output bytes left means that exactly one was written. Without the unsigned
        // cast, codes from 0x80 up would turn negative, and 0xFF would look like the -1 for no
        // code.
        const int expected = converted && outLeft == 3 ? static_cast<unsigned char>(out[0]) : -1;
        ASSERT_EQ(Cp866FromUnicode(c), expected) << std::hex << static_cast<unsigned>(c);
    }
    ::iconv_close(cd);
}

TEST_F(Keys, A257thCodeIsDroppedWithoutSignal)
{
    Notification input(0, 1, nullptr);
    SetMouseNotification(&input);
    // Fills the queue to its last place with 1000 to 1255.
    for (int i = 0; i < 256; ++i)
        QueueKeyCode(1000 + i);
    EXPECT_EQ(input.GetState(), 1);
    // Clears the signal of the queued codes, so that a signal seen after the next Pump could come
    // only from the dropped key.
    input.ResetEvent();
    KeyDown(SDLK_HOME);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(input.GetState(), 0);
    // A yes or no answer, not the number of waiting codes.
    EXPECT_EQ(keypressed(), 1);
    const Codes codes = DrainKeys();
    ASSERT_EQ(codes.size(), 256u);
    EXPECT_EQ(codes.front(), 1000);
    // The newest code is the one lost; the oldest is not overwritten.
    EXPECT_EQ(codes.back(), 1255);
    EXPECT_EQ(keypressed(), 0);
}

TEST_F(Keys, EveryKeySignalsTheInputNotificationUntilUnregistered)
{
    Notification input(0, 1, nullptr);
    SetMouseNotification(&input);
    KeyDown(SDLK_UP);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(input.GetState(), 1);
    input.ResetEvent();
    SetMouseNotification(nullptr);
    KeyDown(SDLK_UP);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(input.GetState(), 0);
    // Both presses are in the queue: taking the notification away stops the signal, not the codes.
    EXPECT_EQ(DrainKeys(), (Codes{272, 272}));
}

TEST_F(Keys, ModifierFlags)
{
    KeyDown(SDLK_LCTRL, KMOD_LCTRL);
    KeyDown(SDLK_LALT, KMOD_LCTRL | KMOD_LALT);
    ASSERT_TRUE(Pump());
    // Ctrl is 0x08 and Alt 0x20. Further down, Ctrl and Shift give 0x08 + 0x02 = 0x0A.
    EXPECT_EQ(getkeyflags(), 0x28);
    KeyUp(SDLK_LALT, KMOD_LCTRL);
    KeyDown(SDLK_RSHIFT, KMOD_LCTRL | KMOD_RSHIFT);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(getkeyflags(), 0x0A);
    KeyUp(SDLK_LCTRL, KMOD_NONE);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(getkeyflags(), 0);
    // None of these modifier keys queues a code, unlike the right Ctrl key among the key cases.
    EXPECT_EQ(DrainKeys(), Codes{});
}

// ---- Mouse ------------------------------------------------------------------

struct MouseCall {
    // In buttons the low byte tells what is held, 0x001 right and 0x004 left, and 0x100 and 0x400
    // tell which of them has just changed.
    int first, x, y, buttons;
    // Lets whole lists of calls be compared.
    bool operator==(const MouseCall&) const = default;
};

// Guards gCalls, which Record and TakeCalls alone touch, so the callback may run on another thread
// than the test.
std::mutex gCallsMutex;
std::vector<MouseCall> gCalls;

void Record(int first, int x, int y, int buttons)
{
    std::lock_guard<std::mutex> hold(gCallsMutex);
    gCalls.push_back({first, x, y, buttons});
}

// Hands over the calls and empties the list in one locked step, so a call is neither lost nor seen
// twice.
std::vector<MouseCall> TakeCalls()
{
    std::lock_guard<std::mutex> hold(gCallsMutex);
    return std::exchange(gCalls, {});
}

void PrintTo(const MouseCall& c, std::ostream* os)
{
    *os << "(" << c.first << ", " << c.x << ", " << c.y << ", 0x" << std::hex << c.buttons << ")";
}

class Mouse : public Keys {
protected:
    void SetUp() override
    {
        Keys::SetUp();
        // gCalls outlives a single test; calls left over from an earlier one are thrown away here.
        TakeCalls();
    }
};

TEST_F(Mouse, LeftPressMoveAndReleaseReachTheCallback)
{
    Notification input(0, 1, nullptr);
    SetMouseNotification(&input);
    SetMouseCallback(&Record);
    MouseButton(true, SDL_BUTTON_LEFT, 5, 6);
    MouseMove(7, 8, SDL_BUTTON_LMASK);
    MouseButton(false, SDL_BUTTON_LEFT, 7, 8);
    ASSERT_TRUE(Pump());
    // The press is 0x400 + 0x004, changed and held; the move has only the held bit, and the
    // release only the change.
    EXPECT_EQ(TakeCalls(), (std::vector<MouseCall>{{0, 5, 6, 0x404}, {0, 7, 8, 0x004}, {0, 7, 8, 0x400}}));
    EXPECT_EQ(input.GetState(), 1);
    EXPECT_EQ(keypressed(), 0);
}

TEST_F(Mouse, RightButtonAndBothTogether)
{
    SetMouseCallback(&Record);
    MouseButton(true, SDL_BUTTON_RIGHT, 1, 1);
    MouseButton(true, SDL_BUTTON_LEFT, 1, 1);
    MouseButton(true, SDL_BUTTON_MIDDLE, 1, 1);  // not a message of the window
    MouseButton(false, SDL_BUTTON_RIGHT, 1, 1);
    // The left button was never released by an event. The move says that no button is held, and
    // the difference from the remembered state is reported as 0x400.
    MouseMove(2, 2, 0);
    ASSERT_TRUE(Pump());
    // The left press with the right button held is 0x400 + 0x004 + 0x001, and the right release
    // with the left held is 0x100 + 0x004. Five events give four calls, as the middle button is
    // ignored.
    EXPECT_EQ(TakeCalls(), (std::vector<MouseCall>{
                               {0, 1, 1, 0x101}, {0, 1, 1, 0x405}, {0, 1, 1, 0x104}, {0, 2, 2, 0x400}}));
}

TEST_F(Mouse, WithoutCallbackNothingIsSignalledButTheFlagsAreKept)
{
    Notification input(0, 1, nullptr);
    SetMouseNotification(&input);
    MouseButton(true, SDL_BUTTON_LEFT, 1, 1);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(input.GetState(), 0);
    SetMouseCallback(&Record);
    MouseButton(false, SDL_BUTTON_LEFT, 1, 1);
    ASSERT_TRUE(Pump());
    // The release shows up as a change because the earlier press was remembered although nobody
    // was told of it.
    EXPECT_EQ(TakeCalls(), (std::vector<MouseCall>{{0, 1, 1, 0x400}}));
}

TEST_F(Mouse, ShiftAndCtrlComeWithTheMouseAltStays)
{
    KeyDown(SDLK_LALT, KMOD_LALT);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(getkeyflags(), 0x20);
    // Changes SDL's own modifier state without a key event, so the flags can learn of it only when
    // the mouse event is handled: 0x20 + 0x08 + 0x02 = 0x2A.
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_LCTRL));
    MouseMove(3, 3, 0);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(getkeyflags(), 0x2A);
    SDL_SetModState(KMOD_NONE);
    MouseMove(4, 4, 0);
    // The move clears Shift and Ctrl; Alt needs its own key event to go away.
    KeyUp(SDLK_LALT, KMOD_NONE);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(getkeyflags(), 0);
}

// ---- Joystick ---------------------------------------------------------------

TEST(JoystickAxis, ScalesWithTheDeadZone)
{
    // The values fit a scale to 10000 first and a dead zone of 1000 after it, with fractions cut:
    // 3600 * 10000 / 32767 = 1098, and (1098 - 1000) * 10000 / 9000 = 108. So 3277, which scales
    // to 1000, still gives 0, and -32768 does not go beyond -10000.
    const struct {
        int in, out;
    } cases[] = {{0, 0},           {3276, 0},         {-3276, 0},        {3277, 0},          {3600, 108},
                 {16384, 4444},    {-16384, -4444},   {32767, 10000},    {-32767, -10000},   {-32768, -10000}};
    for (const auto& c : cases)
        EXPECT_EQ(ScaleAxis(c.in), c.out) << c.in;
}

class JoystickTest : public ScreenTest {};

TEST_F(JoystickTest, WithoutJoystickEverythingIsZero)
{
    InitVideo();
    Joystick* j = Joystick::GetDefaultJoystick();
    ASSERT_NE(j, nullptr);
    // The same object comes back on each of these calls.
    EXPECT_EQ(j, Joystick::GetDefaultJoystick());
    if (SDL_NumJoysticks() > 0)
        GTEST_SKIP() << "a joystick is attached to this machine";
    Notification event7(0, 1, nullptr);
    j->AttachNotification(&event7);
    j->Enable(1);
    EXPECT_EQ(j->Ready(), 0);
    EXPECT_EQ(j->GetAxisRange(), 10000);
    event7.SetEvent();
    EXPECT_EQ(j->Poll(), 0);
    EXPECT_EQ(event7.GetState(), 1);  // not even looked at
    // Starts with non-zero values so that the zeros below prove that GetState wrote each field;
    // the OR is 0 only if all seven are.
    JoystickState state{1, 2, 3, {4, 5, 6, 7}};
    j->GetState(&state);
    EXPECT_EQ(state.x | state.y | state.z | state.buttons[0] | state.buttons[1] | state.buttons[2] | state.buttons[3],
              0);
    EXPECT_EQ(keypressed(), 0);
}

// A virtual joystick of SDL's with three axes and five buttons, attached
// before init_video finds it.
class VirtualJoystick : public ScreenTest {
protected:
    // The joystick must be attached between starting SDL's joystick part and InitVideo. A failed
    // ASSERT leaves this method early, and then the pointers stay null.
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 5, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        SetTrace(true);
        ::testing::internal::CaptureStderr();
        InitVideo();
        traces_ = TraceTexts(::testing::internal::GetCapturedStderr());
        // The virtual device was attached last and so is taken from the end of the list. This
        // handle serves to change its buttons and axes.
        handle_ = SDL_JoystickOpen(SDL_NumJoysticks() - 1);
        ASSERT_NE(handle_, nullptr);
        joystick_ = Joystick::GetDefaultJoystick();
    }

    void TearDown() override
    {
        // TearDown runs even after a failed SetUp, when there may be no handle.
        if (handle_)
            SDL_JoystickClose(handle_);
        ScreenTest::TearDown();
    }

    // Changes the device, waits for the poll thread to signal, polls.
    Codes Change(const std::function<void()>& change)
    {
        // A signal left from an earlier change would end the wait before the new change was
        // noticed.
        event7_.ResetEvent();
        change();
        SingleLock wait(&event7_, 0);
        // After five seconds without a signal the result is -1, which no test expects. An empty
        // list therefore means that the change was signalled but gave no code.
        if (!wait.Lock(5000))
            return Codes{-1};
        joystick_->Poll();
        // Poll has to use up the signal, or the poll thread's next one could not be told from it.
        EXPECT_EQ(event7_.GetState(), 0);
        return DrainKeys();
    }

    void Button(int b, bool down)
    {
        SDL_JoystickSetVirtualButton(handle_, b, down ? SDL_PRESSED : SDL_RELEASED);
    }

    std::vector<std::string> traces_;
    SDL_Joystick* handle_ = nullptr;
    // Borrowed from GetDefaultJoystick; the fixture does not delete it.
    Joystick* joystick_ = nullptr;
    Notification event7_{0, 1, nullptr};
};

TEST_F(VirtualJoystick, IsSetUpWithTheTraceLines)
{
    const std::vector<std::string> expected{"DirectInput initialized successfully.\n", "CreateDevice (joystick): OK\n",
                                            "Attaching an event for joystick: NO EVENT\n"};
    // Guards the range of three lines taken below; further trace lines after them are allowed.
    ASSERT_GE(traces_.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(traces_.begin(), traces_.begin() + 3), expected);
    EXPECT_EQ(joystick_->Ready(), 1);
}

TEST_F(VirtualJoystick, ButtonsAndMovesBecomeKeyCodes)
{
    joystick_->AttachNotification(&event7_);
    joystick_->Enable(1);
    // The first four buttons, counted from 0, give 1025 plus their index.
    EXPECT_EQ(Change([&] { Button(0, true); }), Codes{1025});
    EXPECT_EQ(Change([&] { Button(2, true); }), Codes{1027});
    // A release is signalled like a press but queues nothing.
    EXPECT_EQ(Change([&] { Button(0, false); }), Codes{});
    EXPECT_EQ(Change([&] { SDL_JoystickSetVirtualAxis(handle_, 0, 32767); }), Codes{1029});
    EXPECT_EQ(Change([&] { Button(4, true); }), Codes{});  // the fifth button gives no code
    JoystickState state{};
    joystick_->GetState(&state);
    // Full deflection, 32767, arrives scaled to the axis range; the untouched axis stays at 0.
    EXPECT_EQ(state.x, 10000);
    EXPECT_EQ(state.y, 0);
    EXPECT_EQ(state.buttons[0], 0);
    // A held button reads 0x80, a released one 0.
    EXPECT_EQ(state.buttons[2], 0x80);
}

TEST_F(VirtualJoystick, TheToggleButtonSwitchesInputOnAndOff)
{
    joystick_->AttachNotification(&event7_);
    joystick_->SetToggleButton(3);
    // Input is off until Enable or the toggle button switches it on: the change is signalled, yet
    // no code comes.
    EXPECT_EQ(Change([&] { Button(0, true); }), Codes{});
    EXPECT_EQ(Change([&] { Button(3, true); }), Codes{1028});  // now on: the press counts too
    EXPECT_EQ(Change([&] { Button(1, true); }), Codes{1026});
    // Only the press toggles; the release leaves input on, and the next press switches it off.
    EXPECT_EQ(Change([&] { Button(3, false); }), Codes{});
    EXPECT_EQ(Change([&] { Button(3, true); }), Codes{});  // off again
    EXPECT_EQ(Change([&] { SDL_JoystickSetVirtualAxis(handle_, 1, -32768); }), Codes{});
}

TEST_F(VirtualJoystick, NothingWhileTheScreenIsInactive)
{
    joystick_->AttachNotification(&event7_);
    joystick_->Enable(1);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(Pump());
    Button(0, true);
    // Leaves the poll thread time to react to the button, so that a wrongly queued code would be
    // there to see.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // Set by hand so that Poll cannot return 0 merely because no signal was waiting.
    event7_.SetEvent();
    EXPECT_EQ(joystick_->Poll(), 0);
    EXPECT_EQ(keypressed(), 0);
    JoystickState state{};
    joystick_->GetState(&state);
    // The button is still held on the device, but while the screen is inactive the state does not
    // show it.
    EXPECT_EQ(state.buttons[0], 0);
}

}  // namespace
