#include "Device/PanelPositions.h"

#include "mainlib/Desktop.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr int kTopmost = 32;

std::map<int, std::pair<int, int>>& Positions()
{
    static auto* positions = new std::map<int, std::pair<int, int>>;
    return *positions;
}

}  // namespace

void GetPanelPosition(int* x, int* y, int id)
{
    const auto it = id == -1 ? Positions().end() : Positions().find(id);
    if (it != Positions().end()) {
        *x = it->second.first;
        *y = it->second.second;
    } else {
        const Gr_box screen = GetScreenBox();
        *x = (screen.left + screen.right) / 2;
        *y = std::max((screen.top + screen.bottom) / 2, kTopmost);
    }
}

bool HasPanelPosition(int id)
{
    return id != -1 && Positions().count(id) != 0;
}

void SavePanelPosition(const DesktopWindow* window, int id)
{
    if (!window) {
        return;
    }
    Positions()[id] = {window->left + window->width / 2, window->top + 8};
}
