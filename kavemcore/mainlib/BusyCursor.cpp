/*
 * Keeps three atomic busy counts, chooses a cursor from them and puts the matching built-in shape
 * on the screen. Changes to the counts end in ChangeBusyCount, which stores the new choice first
 * and then applies it, directly on the main thread and by a posted call elsewhere. The posted call
 * reads the choice only when it runs, so one queue entry can serve many changes made by worker
 * threads.
 */
#include "mainlib/BusyCursor.h"

#include "mainlib/MainLoop.h"
#include "mainlib/ScreenOutput.h"

#include <atomic>
#include <cstddef>

namespace {

std::atomic<int> gGeneralCount{0};
std::atomic<int> gMotorCount{0};
std::atomic<int> gCameraCount{0};
// Holds a BUSY_CURSOR value, which is also the index of its shape in kBusyCursorShapes.
std::atomic<int> gCursor{BUSY_CURSOR_ARROW};
// A shape change waits in the main loop's queue.
std::atomic<bool> gCursorPosted{false};

// A shape from rows of text: '#' black, '.' white, anything else leaves
// the screen as it is.
template <std::size_t N>
constexpr MOUSE_CURSOR BusyCursorArt(int hotX, int hotY, const char* const (&rows)[N])
{
    MOUSE_CURSOR c{hotX, hotY, {}};
    // Rows may differ in length: each ends at its own terminator, and pixels not reached keep the
    // zero they start with, which leaves the screen visible. Art beyond 32 rows or columns is cut
    // off.
    for (std::size_t y = 0; y < N && y < 32; ++y)
        for (std::size_t x = 0; x < 32 && rows[y][x]; ++x) {
            const char ch = rows[y][x];
            if (ch != '#' && ch != '.')
                continue;
            // The first 1024 bytes mark the pixels that are drawn, the next 1024 which of them are
            // black. The '.' in row 2, column 1 of the arrow sets byte 65 to 0xFF and byte 1089 to
            // 0.
            c.planes[y * 32 + x] = 0xFF;
            c.planes[32 * 32 + y * 32 + x] = ch == '#' ? 0xFF : 0x00;
        }
    return c;
}

constexpr const char* kBusyCursorArrowArt[] = {
    "#",          "##",         "#.#",        "#..#",       "#...#",      "#....#",     "#.....#",
    "#......#",   "#.......#",  "#........#", "#.....####", "#..#..#",    "#.# #..#",   "##  #..#",
    "#    #..#",  "     #..#",  "      ##",
};
constexpr const char* kBusyCursorHourglassArt[] = {
    "###########", "#.........#", " #.......#", " #.#####.#", "  #.###.#",  "   #.#.#",
    "    #.#",     "   #.#.#",    "  #..#..#",  " #...#...#", " #..###..#", "#..#####..#",
    "###########",
};
constexpr const char* kBusyCursorMotorArt[] = {
    "    ###",     "  ##...##",    " #...#...#",   " #..###..#",  "#..#####..#", "#.###.###.#",
    "#..#####..#", " #..###..#",   " #...#...#",   "  ##...##",   "    ###",     "",
    "  ##   ##",   " #..# #..#",   "#......#...#", " #..# #..#",  "  ##   ##",
};
constexpr const char* kBusyCursorCameraArt[] = {
    "    #####",        "   #.....#",       "###############", "#......###....#", "#.....#...#...#",
    "#....#.....#..#", "#....#.....#..#", "#....#.....#..#", "#.....#...#...#", "#......###....#",
    "###############",
};
// Rows 1 to 13, columns 1 to 10 of the box are the patch that shows the
// dragged colour; the arrow's tip keeps the notch below it.
constexpr const char* kBusyCursorOneObjectArt[] = {
    "#########",    "#........#",   "#........##",  "#.........##", "#..........#", "#..........#",
    "#..........#", "#..........#", "#..........#", "#....#.....#", "#....##....#", "#....#.#...#",
    "#....#..#..#", "#....#...#.#", "######....##", "     #..####", "     ##..#",   "     # #..#",
    "        ##",
};
constexpr const char* kBusyCursorSeveralArt[] = {
    "#########",       "#.......#",       "#.....#########", "#.....#.......#", "#.....#.......#",
    "#.....#.......#", "#.....#.......#", "#.....#.......#", "#######.......#", "      #...#...#",
    "      #...##..#", "      #...#.#.#", "      ####...##", "          #..#", "          ##..#",
    "          # #..#", "             ##",
};
constexpr const char* kBusyCursorActionArt[] = {
    "#",        "##",        "#.#",       "#..#",      "#...#",     "#....#",     "#.....#",
    "#......#", "#....###",  "#.#..#",    "##  #..#   ###", "     #..# #.#", "      ## ##.##",
    "         #...#", "         ##.##", "          #.#", "          ###",
};

// The order must follow BUSY_CURSOR and then the CURSOR_SHAPE_ values 4 to 6, because
// GetCursorShape uses those numbers as indices. The two numbers before each art are its hot spot.
constexpr MOUSE_CURSOR kBusyCursorShapes[] = {
    BusyCursorArt(0, 0, kBusyCursorArrowArt),     BusyCursorArt(5, 6, kBusyCursorHourglassArt),
    BusyCursorArt(5, 5, kBusyCursorMotorArt),     BusyCursorArt(7, 6, kBusyCursorCameraArt),
    BusyCursorArt(5, 9, kBusyCursorOneObjectArt), BusyCursorArt(10, 9, kBusyCursorSeveralArt),
    BusyCursorArt(0, 0, kBusyCursorActionArt),
};

// A count below zero is treated like zero: after an unmatched -1, the next +1 only brings the
// count back to 0 and the arrow stays.
BUSY_CURSOR SelectCursor()
{
    if (gCameraCount.load() > 0)
        return BUSY_CURSOR_CAMERA;
    if (gMotorCount.load() > 0)
        return BUSY_CURSOR_MOTOR;
    if (gGeneralCount.load() > 0)
        return BUSY_CURSOR_BUSY;
    return BUSY_CURSOR_ARROW;
}

// A cursor that some control set stays until it gives it back (sets none
// or a busy shape).
void ShowChosenBusyCursor(void*)
{
    // Cleared before the choice is read, so that a change arriving from now on posts a call of its
    // own. Cleared at the end, the flag could swallow a change stored after the read.
    gCursorPosted.store(false);
    const MOUSE_CURSOR* now = GetMouseCursor();
    bool ours = !now;
    // Shapes are recognised by address, and only the four busy ones count as ours. A drag shape
    // from the same table is kept like any control's cursor.
    for (int i = BUSY_CURSOR_ARROW; i <= BUSY_CURSOR_CAMERA; ++i)
        ours = ours || now == &kBusyCursorShapes[i];
    if (!ours)
        return;
    SetMouseCursor(GetCursorShape(gCursor.load()));
}

}  // namespace

void ChangeBusyCount(int delta)
{
    gGeneralCount.fetch_add(delta);
    gCursor.store(SelectCursor());
    // The exchange lets only the thread that finds the flag down post a call. The others rely on
    // the waiting one, which is why the choice is stored before the flag is tested.
    if (IsMainThread())
        ShowChosenBusyCursor(nullptr);
    else if (!gCursorPosted.exchange(true))
        PostCallEx(&ShowChosenBusyCursor, nullptr, nullptr, 0);
}

void RefreshBusyCursor()
{
    ChangeBusyCount(0);
}

void ChangeMotorBusyCount(int delta)
{
    gMotorCount.fetch_add(delta);
    RefreshBusyCursor();
}

void ChangeCameraBusyCount(int delta)
{
    gCameraCount.fetch_add(delta);
    RefreshBusyCursor();
}

void ResetBusyCounts()
{
    gMotorCount.store(0);
    gCameraCount.store(0);
    // Subtracts the count just read and sets the cursor once for all three. With a count of 3 the
    // delta is -3; a +1 from another thread in between is kept.
    ChangeBusyCount(-gGeneralCount.load());
}

BUSY_CURSOR GetBusyCursor()
{
    return static_cast<BUSY_CURSOR>(gCursor.load());
}

const MOUSE_CURSOR* GetCursorShape(int shape)
{
    constexpr int count = static_cast<int>(sizeof kBusyCursorShapes / sizeof kBusyCursorShapes[0]);
    return shape >= 0 && shape < count ? &kBusyCursorShapes[shape] : nullptr;
}
