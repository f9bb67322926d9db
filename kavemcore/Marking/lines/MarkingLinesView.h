#pragma once
// The scene object that shows a burned-lines preview set: the lines in
// their category colours (facing lines solid, the far side's second
// style) with the markers of their runs, and the picking and blocking of
// lines: all of the set, or the sector around the picked line that lies
// between the same layer planes. A blocked line keeps its place and
// carries BURN_LINE_OPERATOR_OFF.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

class MENU;
class PREVIEW_LINE_SET;

enum : int {
    MARKING_LINES_VIEW_TYPE = 8463,
};

enum : uint32_t {
    MARKING_LINE_START_MARK = 0x80,
    MARKING_LINE_MIDDLE_MARK = 0x100,
    MARKING_LINE_END_MARK = 0x200,
    MARKING_LINE_MARKS = 0x380,
};

// The first line nearest to the pick on the screen the pick direction
// gives, with the distance; -1 without lines.
KAVEM_API int NearestMarkingLine(const PREVIEW_LINE_SET& set, const SCENE_PICK& pick, double* distance);
// That line when its distance is below 5 times the pick's scale, else -1.
KAVEM_API int PickMarkingLine(const PREVIEW_LINE_SET& set, const SCENE_PICK& pick);
// The run of line a: from the nearest marked line at or before it
// (cyclically) to the next marked one (exclusive); the whole set without
// marks.
KAVEM_API void MarkingLineRun(const PREVIEW_LINE_SET& set, int a, int* start, int* length);
// The contiguous lines around a (cyclically) on the same sides of the
// planes as its midpoint; the whole set from a without planes.
KAVEM_API void MarkingLineSector(const PREVIEW_LINE_SET& set, int a, const std::vector<PLANE>& planes, int* start,
                                 int* length);
// The planes of the marking panel's current marking's layers; none
// without them.
KAVEM_API std::vector<PLANE> CurrentMarkingPlanes();

// The blocking menu's subject, owned by the menu.
class KAVEM_API LINE_BLOCKING_CONTEXT : public OBJECT {
public:
    PREVIEW_LINE_SET* set = nullptr;
    int index = 0;
    int sectorStart = 0;
    int sectorLength = 0;
    int sectorState = 0;  // bit 0: some line unblocked, bit 1: some blocked
    int setState = 0;
    SCENE_OBJECT* view = nullptr;
};
// The states of count lines from start (cyclically).
KAVEM_API int MarkingLinesState(const PREVIEW_LINE_SET& set, int start, int count);
// "Block lines", "Restore lines", a separator, "Block lines in sector",
// "Restore lines in sector".
KAVEM_API void FillLineBlockingMenu(MENU* menu, void* context);

class KAVEM_API MARKING_LINES_VIEW : public SCENE_OBJECT {
public:
    MARKING_LINES_VIEW();
    int getType() const override;
    PREVIEW_LINE_SET* lines() const;
    void drawInView(SCENE_VIEW_PAINTER& view, const BASIS& viewPlacement, double pixelScale) override;
    // Its own drawer (drawInView), unless one is passed in.
    SCENE_DRAWER* drawer(SCENE_DRAWER* existing) override;

    // What the left click chose to highlight (length 0: nothing).
    int runStart = 0, runLength = 0, sectorStart = 0, sectorLength = 0;

private:
    SCENE_OBJECT_DRAWER drawer_{this};
};

KAVEM_API void RegisterMarkingLinesView();
