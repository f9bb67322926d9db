#include "sysdeck/Input.h"
#include "InputQueue.h"
#include "Trace.h"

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

// Unicode of code page 866, bytes 0x80-0xFF.
constexpr char16_t kCp866High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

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
    if (c < 0x80)
        return static_cast<int>(c);
    for (int i = 0; i < 128; ++i)
        if (kCp866High[i] == c)
            return 0x80 + i;
    return -1;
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
