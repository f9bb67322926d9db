/*
 * Keeps two process-wide tables keyed by caption, one of actions and one of submenu fillers, and
 * draws two 32 x 32 bar icons. Setting a null function removes the caption; looking up a missing
 * or null caption gives null. The icons are computed on first request and kept in static storage,
 * so the returned pointers stay valid and callers must not free them.
 */
#include "ui/toolkit/WorkspaceActions.h"

#include <array>
#include <map>
#include <string>

namespace {

// Both tables live until the process ends: menus and buttons look their
// captions up until then, static destructors included.
std::map<std::string, WORKSPACE_ACTION_ENTRY>& ActionTable()
{
    static auto* actions = new std::map<std::string, WORKSPACE_ACTION_ENTRY>;
    return *actions;
}

std::map<std::string, MENU_FILL>& SubmenuTable()
{
    static auto* submenus = new std::map<std::string, MENU_FILL>;
    return *submenus;
}

}  // namespace

void SetWorkspaceAction(const char* caption, WORKSPACE_ACTION action, const char* tip, WORKSPACE_AVAILABLE available)
{
    if (!caption)
        return;
    // The caption is copied into the key, so its buffer may be temporary; the tip is stored as a
    // bare pointer.
    if (action)
        ActionTable()[caption] = WORKSPACE_ACTION_ENTRY{action, tip, available};
    else
        ActionTable().erase(caption);
}

WORKSPACE_ACTION FindWorkspaceAction(const char* caption)
{
    const WORKSPACE_ACTION_ENTRY* entry = FindWorkspaceActionEntry(caption);
    return entry ? entry->action : nullptr;
}

const WORKSPACE_ACTION_ENTRY* FindWorkspaceActionEntry(const char* caption)
{
    if (!caption)
        return nullptr;
    auto found = ActionTable().find(caption);
    // Points into the map node, which std::map does not move when other captions come or go.
    return found == ActionTable().end() ? nullptr : &found->second;
}

void SetWorkspaceSubmenu(const char* caption, MENU_FILL fill)
{
    if (!caption)
        return;
    if (fill)
        SubmenuTable()[caption] = fill;
    else
        SubmenuTable().erase(caption);
}

MENU_FILL FindWorkspaceSubmenu(const char* caption)
{
    if (!caption)
        return nullptr;
    auto found = SubmenuTable().find(caption);
    return found == SubmenuTable().end() ? nullptr : found->second;
}

// ---- The bar's pictures --------------------------------------------------------------------

namespace {

// An 8-bit picture drawn once.
template <int W, int H>
struct BarPicture {
    std::array<uint8_t, W * H> pixels;
};

constexpr uint8_t kBarFace = 184, kBarInk = 176, kBarDark = 180;

}  // namespace

const uint8_t* MovementIconPicture()
{
    static const BarPicture<32, 32> picture = [] {
        BarPicture<32, 32> p{};
        p.pixels.fill(kBarFace);
        for (int i = 6; i < 26; ++i) {
            p.pixels[16 * 32 + i] = kBarInk;
            p.pixels[i * 32 + 16] = kBarInk;
        }
        // Arrowheads widen away from the tips: k = 1 fills columns 15 to 17 of row 7, k = 3
        // columns 13 to 19 of row 9.
        for (int k = 1; k < 4; ++k)
            for (int j = -k; j <= k; ++j) {
                p.pixels[(6 + k) * 32 + 16 + j] = kBarInk;
                p.pixels[(25 - k) * 32 + 16 + j] = kBarInk;
                p.pixels[(16 + j) * 32 + 6 + k] = kBarInk;
                p.pixels[(16 + j) * 32 + 25 - k] = kBarInk;
            }
        return p;
    }();
    return picture.pixels.data();
}

const uint8_t* CreateDiamondIconPicture()
{
    static const BarPicture<32, 32> picture = [] {
        BarPicture<32, 32> p{};
        p.pixels.fill(kBarFace);
        for (int x = 8; x < 24; ++x)
            p.pixels[10 * 32 + x] = kBarInk;
        for (int y = 10; y < 26; ++y) {
            // Integer division moves the sides in one column per two rows: row 10 marks columns 8
            // and 23, row 25 columns 15 and 16. Running after the top edge, this recolours its two
            // end pixels.
            const int half = 8 - (y - 10) / 2;
            p.pixels[y * 32 + 16 - half] = kBarDark;
            p.pixels[y * 32 + 15 + half] = kBarDark;
        }
        for (int x = 11; x < 21; ++x)
            p.pixels[6 * 32 + x] = kBarInk;
        return p;
    }();
    return picture.pixels.data();
}
