#pragma once
// The trash zone at the empty end of the icon row: objects dragged onto it
// from a list are deleted. Also what DeleteObject asks of the desktop: the
// list controls and name fields that show a deleted object.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Widgets.h"

#include <cstdint>

class MENU;
class WINDOW_MOUSE_EVENT;

class KAVEM_API TRASH_ZONE : public BITMAP_CONTROL {
public:
    // Both colour bytes 0; a click sets the display palette up again; its
    // context menu holds "Auto" (the desktop's automatic window shifting).
    // Without the palette routine the zone is disabled.
    TRASH_ZONE(DesktopWindow* parent, int x, int y, int width, int height);

    // A list model (the objects of its selected nodes without own flag bit
    // 0) or a callback bag (the objects whose value has bit 0 clear).
    // While a button is held: the deletion cursor when there is something
    // to delete. On release: the objects go into a set that the next turn
    // of the main loop deletes (DeleteObject, then the set), and the zone
    // flashes. 1 when there is something to delete; anything else is left
    // alone: 0.
    int onDrop(WINDOW_MOUSE_EVENT* event) override;

    // Redraws the zone in the grey values from its first colour byte down
    // to 1, 0 up to 31, 32 down to 1 and 0 up to the first colour byte,
    // then gives it back its two colour bytes (the last grey drawn shows
    // them).
    void flash();
};

// The cursor that shows a drop on the zone deletes.
KAVEM_API const MOUSE_CURSOR* GetDeletionCursor();

// Where zones find the display palette routine (null: the platform
// library's, GetPaletteInitFunction). For tests.
KAVEM_API void SetTrashZonePaletteLookup(void* (*lookup)());

// Lets DeleteObject refresh the lists and name fields of what it deletes
// and tell the window controls (the desktop's start).
KAVEM_API void InstallObjectDeletionViews();
