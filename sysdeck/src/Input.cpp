#include "sysdeck/Input.h"
#include "InputQueue.h"
#include "Trace.h"
#include "platform/CodePage866.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

constexpr size_t kQueueLimit = 256;

constexpr int kShift = 0x02;
constexpr int kCtrl = 0x08;
constexpr int kAlt = 0x20;

// Mouse button bits of the callback's word.
constexpr int kRightDown = 0x1;
constexpr int kLeftDown = 0x4;

struct KeyQueue {
    KeyQueue() { codes.reserve(kQueueLimit); }
    CriticalSection section;
    std::vector<int> codes;
};

KeyQueue& Queue()
{
    static KeyQueue* queue = new KeyQueue;
    return *queue;
}

std::atomic<int> gModifiers{0};
std::atomic<bool> gAltDown{false};
std::atomic<int> gPreviousButtons{0};
std::atomic<MouseCallback> gCallback{nullptr};

// The input notification; signalled under the lock so that it is never
// signalled after it was unregistered.
std::mutex gNotificationMutex;
Notification* gInputNotification = nullptr;

void UpdateModifiers(Uint16 mod)
{
    int m = 0;
    if (mod & KMOD_SHIFT)
        m |= kShift;
    if (mod & KMOD_CTRL)
        m |= kCtrl;
    if (mod & KMOD_ALT)
        m |= kAlt;
    gModifiers = m;
    gAltDown = (mod & KMOD_ALT) != 0;
}

// A typed character as it goes into the queue.
void QueueCharacter(int c)
{
    switch (c) {
    case 8:
        QueueKeyCode(265);
        break;
    case 13:
        QueueKeyCode(269);
        break;
    case 27:
        QueueKeyCode(283);
        break;
    default:
        QueueKeyCode(c);
        break;
    }
}

// Keys that give a code of their own on key down: the named keys, F1-F12
// and the other extended keys as their Windows virtual-key codes.
int KeyDownCode(SDL_Keycode sym)
{
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return 513 + (sym - SDLK_F1);
    switch (sym) {
    case SDLK_LEFT: return 270;
    case SDLK_RIGHT: return 271;
    case SDLK_UP: return 272;
    case SDLK_DOWN: return 273;
    case SDLK_INSERT: return 274;
    case SDLK_DELETE: return 275;
    case SDLK_HOME: return 276;
    case SDLK_END: return 277;
    case SDLK_PAGEUP: return 278;
    case SDLK_PAGEDOWN: return 279;
    case SDLK_RCTRL: return 17;         // VK_CONTROL
    case SDLK_LGUI: return 91;          // VK_LWIN
    case SDLK_RGUI: return 92;          // VK_RWIN
    case SDLK_APPLICATION: return 93;   // VK_APPS
    case SDLK_NUMLOCKCLEAR: return 144; // VK_NUMLOCK
    case SDLK_KP_DIVIDE: return 111;    // VK_DIVIDE
    case SDLK_KP_ENTER: return 13;      // VK_RETURN
    default: return 0;
    }
}

// The control characters that a key gives as a typed character (SDL's text
// input carries printable characters only); -1 for none.
int ControlCharacter(SDL_Keycode sym, Uint16 mod)
{
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    switch (sym) {
    case SDLK_BACKSPACE: return ctrl ? 127 : 8;
    case SDLK_TAB: return ctrl ? -1 : 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ctrl ? 10 : 13;
    case SDLK_ESCAPE: return 27;
    default: break;
    }
    if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z)
        return 1 + (sym - SDLK_a);
    return -1;
}

// Decodes the next UTF-8 character; U+FFFD for a malformed sequence.
char32_t NextCharacter(const unsigned char*& p)
{
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    int more;
    char32_t c;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        c = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < more; ++i) {
        if ((*p & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (*p++ & 0x3F);
    }
    return c;
}

void MouseEvent(int x, int y, int buttons)
{
    int m = gModifiers & kAlt;
    const SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT)
        m |= kShift;
    if (mod & KMOD_CTRL)
        m |= kCtrl;
    gModifiers = m;
    const int changed = buttons ^ gPreviousButtons;
    if (MouseCallback callback = gCallback.load()) {
        callback(0, x, y, buttons | (changed << 8));
        SignalInputNotification();
    }
    gPreviousButtons = buttons;
}

}  // namespace

int Cp866FromUnicode(char32_t c)
{
    return platform::cp866FromUnicode(c);
}

void SignalInputNotification()
{
    std::lock_guard<std::mutex> hold(gNotificationMutex);
    if (gInputNotification)
        gInputNotification->SetEvent();
}

void QueueKeyCode(int code)
{
    KeyQueue& q = Queue();
    SingleLock lock(&q.section, 1);
    if (q.codes.size() >= kQueueLimit)
        return;
    q.codes.push_back(code);
    SignalInputNotification();
}

void OnKeyDown(const SDL_KeyboardEvent& key)
{
    UpdateModifiers(key.keysym.mod);
    const SDL_Keycode sym = key.keysym.sym;
    if (const int code = KeyDownCode(sym)) {
        if (sym >= SDLK_F1 && sym <= SDLK_F12)
            Trace("F-key\n");
        QueueKeyCode(code);
    }
    const int c = ControlCharacter(sym, key.keysym.mod);
    if (c >= 0)
        QueueCharacter(c);
}

void OnKeyUp(const SDL_KeyboardEvent& key)
{
    UpdateModifiers(key.keysym.mod);
}

void OnTextInput(const char* utf8)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (p && *p) {
        const int c = Cp866FromUnicode(NextCharacter(p));
        if (c >= 0)
            QueueCharacter(c);
    }
}

void OnMouseMove(int x, int y, Uint32 buttonMask)
{
    int buttons = 0;
    if (buttonMask & SDL_BUTTON_RMASK)
        buttons |= kRightDown;
    if (buttonMask & SDL_BUTTON_LMASK)
        buttons |= kLeftDown;
    MouseEvent(x, y, buttons);
}

void OnMouseButton(int x, int y, Uint8 button, bool down)
{
    int bit;
    if (button == SDL_BUTTON_LEFT)
        bit = kLeftDown;
    else if (button == SDL_BUTTON_RIGHT)
        bit = kRightDown;
    else
        return;
    const int previous = gPreviousButtons;
    MouseEvent(x, y, down ? (previous | bit) : (previous & ~bit));
}

void ResetInputForTest()
{
    {
        KeyQueue& q = Queue();
        SingleLock lock(&q.section, 1);
        q.codes.clear();
    }
    gModifiers = 0;
    gAltDown = false;
    gPreviousButtons = 0;
    gCallback = nullptr;
    std::lock_guard<std::mutex> hold(gNotificationMutex);
    gInputNotification = nullptr;
}

// ---- Exports -----------------------------------------------------------------

int getkey()
{
    KeyQueue& q = Queue();
    SingleLock lock(&q.section, 1);
    if (q.codes.empty())
        return 0;
    const int code = q.codes.front();
    q.codes.erase(q.codes.begin());
    return code;
}

int keypressed()
{
    KeyQueue& q = Queue();
    SingleLock lock(&q.section, 1);
    return q.codes.empty() ? 0 : 1;
}

int getkeyflags()
{
    return gModifiers | (gAltDown ? kAlt : 0);
}

void SetMouseNotification(Notification* notification)
{
    std::lock_guard<std::mutex> hold(gNotificationMutex);
    gInputNotification = notification;
}

void SetMouseCallback(MouseCallback callback)
{
    gCallback = callback;
}
