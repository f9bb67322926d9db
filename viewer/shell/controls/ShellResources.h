#pragma once
// The shell's own compiled-in resources: its string table and its small
// bitmaps, by resource number.

#include <wx/bitmap.h>

#include <string>
#include <string_view>
#include <vector>

// The string of that number; empty when the table has none.
std::string LoadShellString(int id);
// Splits a newline-separated resource string into its entries.
std::vector<std::string> SplitShellString(std::string_view text);
// The bitmap of that number (357, 358, 485, 486); an invalid bitmap when
// there is none.
wxBitmap LoadShellBitmap(int id);

enum : int {
    IDS_PARAM_SHEET = 3024,
    IDS_UNIT_SUFFIXES = 3025,
    IDS_UNIT_MENU_NAMES = 3027,
    IDS_WEIGHT = 4000,
    IDB_CHECK_DOWN = 357,
    IDB_CHECK_UP = 358,
    IDB_BUTTON_ICON = 485,
    IDB_BUTTON_ICON_ALT = 486,
};
