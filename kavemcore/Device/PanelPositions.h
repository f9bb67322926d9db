#pragma once
// Where panels open: the last position of each panel id, remembered when
// the panel goes, so that it opens there again.
//
// Main thread only.

#include "KavemApi.h"

class DesktopWindow;

// The remembered point of the panel id (its centre x and its top + 8), as
// it was stored; the screen centre, y at least 32, for id -1 and for an id
// never remembered.
KAVEM_API void GetPanelPosition(int* x, int* y, int id);
// Whether a point is remembered under the id.
KAVEM_API bool HasPanelPosition(int id);
// Remembers the window's centre x and top + 8 under the id.
KAVEM_API void SavePanelPosition(const DesktopWindow* window, int id);
