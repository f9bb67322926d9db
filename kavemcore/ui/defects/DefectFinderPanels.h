#pragma once
// The photo blocks panel (a block set, its blocks, photos and links, the
// measures of a link at a photo, and a Run of the defect finder on the
// main loop) and the defect list panel (a Run of the finder on a worker
// thread and the list of the links it found, the chosen one shown as a
// figure and a one-point group defect). Both are titled "Defect".
//
// Main thread only; the list panel's completion reaches it through a
// deferred call that checks the panel still exists.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/toolkit/NamedPanel.h"

class BUTTON;
class CHECK_BOX;
class DF_BLOCK_SET;
class DF_OBJECT;
class INT_SLIDER;
class NUMBER_EDIT;
class OBJECT_COMBO;
class OBJECT_VIEW;
class PROPERTY_SET;
class TOGGLE_BUTTON;
class VALUES_PANEL;

// A number edit's degree form: the value with a degree sign (the byte
// 0xB0), and the typed number read back (0 when none).
KAVEM_API void FinderFormatDegrees(char* out, double value, int decimals);
KAVEM_API int FinderParseDegrees(double* out, const char* text);

// The controls both panels share for planning photo blocks.
struct DF_PLAN_CONTROLS {
    CHECK_BOX* readPhoto = nullptr;
    CHECK_BOX* writePhoto = nullptr;
    INT_SLIDER* blockInProcess = nullptr;
    INT_SLIDER* photoInBlock = nullptr;
    NUMBER_EDIT* photoAngle = nullptr;

    // A new set (one reference) of B blocks "Block: k" of N photos taken
    // by the station, photo i of block k at (i - N/2) a + 90 (k - 1) + b0
    // on axis 1, named and filed "Ph%i_%03i.BMP"; "Write photo" adds the
    // write bit.
    DF_BLOCK_SET* plan(double b0) const;
};

class KAVEM_API DF_BLOCKS_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y), page " Block" shown; "setObject" holds a new
    // set "Blocks" of every addPhotoBlock block.
    DF_BLOCKS_PANEL(int x, int y);
    ~DF_BLOCKS_PANEL() override;

    void run();
    void clear();
    void openInfo();
    // The set chosen in "setObject" becomes blockSet.
    void setChanged();
    void blockChanged();
    void photoChosen(OBJECT* photo);
    void linkChosen(OBJECT* link);
    void updateLinkInfo();

    DF_BLOCK_SET* blockSet = nullptr;
    OBJECT_REF infoPanel;
    PROPERTY_SET* linkInfo = nullptr;
    DF_OBJECT* dfObject = nullptr;
    PROPERTY_SET* parameters = nullptr;

    OBJECT_COMBO* setObject;
    OBJECT_VIEW* setList;
    TOGGLE_BUTTON* selectAllBlock;
    BUTTON* runButton;
    CHECK_BOX* crossIntersect;
    DF_PLAN_CONTROLS planControls;
    OBJECT_COMBO* blockObject;
    OBJECT_VIEW* blockList;
    OBJECT_VIEW* linkList;

private:
    void build();
};

class KAVEM_API DF_LIST_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y), "Copy" disabled.
    DF_LIST_PANEL(int x, int y);
    ~DF_LIST_PANEL() override;

    void run();
    // On the main thread once a run has ended: the set's links listed, the
    // set kept as results, "runButton" enabled.
    void runDone(DF_BLOCK_SET* set);
    void linkChosen(OBJECT* link);
    // The first selected link as the figure "Model %.3f" and the point
    // "Point %.3f".
    void showChosen();
    void copy();

    DF_OBJECT* dfObject = nullptr;
    PROPERTY_SET* parameters = nullptr;
    OBJECT_VIEW* list;
    DF_BLOCK_SET* results = nullptr;
    OBJECT_REF model;
    OBJECT_REF shownFigure;
    OBJECT_REF shownPoint;

    BUTTON* runButton;
    BUTTON* copyDefect;
    DF_PLAN_CONTROLS planControls;

private:
    void build();
};

// Both panels at the stored position of panel id 0 moved by (-128, -8),
// each with its own announced DF_OBJECT "DFObject"; answers the blocks
// panel.
KAVEM_API DF_BLOCKS_PANEL* OpenDefectFinderPanels();
KAVEM_API DF_LIST_PANEL* OpenDefectListPanel();
