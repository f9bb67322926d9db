#pragma once
// The "Photo sharpness" panel: the grey-level histogram of the current
// photo inside its first frame with the shares of dark, light and middle
// pixels, their mean and spread, and the "Sharpness" button that starts
// the focus search (Photo/PhotoSharpness.h) whose profile the graph shows
// beside the histogram. Closing the panel stops its search.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/PhotoSharpness.h"
#include "ui/toolkit/NamedPanel.h"

class BITMAP_CONTROL;
class GRAPH_VIEW;
class NUMBER_DISPLAY;
class OBJECT;

class KAVEM_API PHOTO_SHARPNESS_PANEL : public NAMED_PANEL {
public:
    PHOTO_SHARPNESS_PANEL(int x, int y);
    // Removes the listeners, then stops the search.
    ~PHOTO_SHARPNESS_PANEL() override;

    // The histogram of the current photo anew, then the read-outs ("n/a"
    // each without pixels) and the graph.
    void updateHistogram();
    // The graph's pointer at (fx, fy) of its width and height: x the grey
    // level, y the count at that height, read-out 3 the level's count.
    void pointAt(double fx, double fy);
    // "Sharpness": false when a search of the process is running.
    bool startSearch();

    NUMBER_DISPLAY* readX;
    NUMBER_DISPLAY* readY;
    NUMBER_DISPLAY* readCount;
    NUMBER_DISPLAY* black;
    NUMBER_DISPLAY* white;
    NUMBER_DISPLAY* gray;
    NUMBER_DISPLAY* average;
    NUMBER_DISPLAY* spread;
    BITMAP_CONTROL* sharpness;
    GRAPH_VIEW* graph;
    PHOTO_HISTOGRAM histogram;
    SHARPNESS_SEARCH search;
};

// A new panel at panel position 0 moved by (-144, -8), its histogram
// read once.
KAVEM_API PHOTO_SHARPNESS_PANEL* OpenPhotoSharpnessPanel();
// The current photo renewed (a photo through the photo device into the
// current scene's picture or the current photo, when there is a device)
// and its frame-1 grey levels added to levels; false without a photo.
KAVEM_API bool RenewCurrentPhotoLevels(void* unused, SampleStatistics* levels);
