#pragma once
// The parallax tune panel: for each zoom, the angle under which the camera
// sees a caliber of known size, found by turning the object axis in two
// coarse-to-fine scans of photo contours, and the parallax distance it
// gives. Set stores the current zoom's size and distance in the zoom
// system, undoably.
//
// The panel and its search share the TUNE_LINK: the running flag is the
// link's run state (the number of the run, 0 while idle), so that a search
// ended by Stop never picks up a later run. The search reaches the fields
// only on the main thread while the panel lives; closing the panel ends
// the search at its next test of the flag and never waits for it.

#include "KavemApi.h"
#include "Photo/ZoomSystem.h"
#include "ui/station/TunePanels.h"

#include <vector>

class BUTTON;
class COUNTED_CALLBACK_LIST;
class CONTOUR;
class MENU;
class NUMBER_EDIT;
class TEXT_LABEL;

enum : int {
    PARALLAX_ZOOMS = 5,
    PARALLAX_RECORD_SIZE = 28,  // the record's stored size
};

// The trimmed mean (fraction 0.3) of the left (right: false) ends of the
// contour's rows on 40 rows across frame 2, shifted by the camera's photo
// offsets and passed through the current photo transformation; false when
// no row meets the contour. Main thread.
KAVEM_API bool ParallaxEdgeValue(const CONTOUR& contour, bool left, double* value);

// The distance at which a caliber of the size subtends the angle in
// degrees: 1000000.0 for |angle| <= 1e-6; a size below 1e-6 counts as 1e-6.
KAVEM_API double ParallaxDistance(double size, double angle);

// Stores the record in the zoom system undoably ("Set Parallax distance
// %.1fmm for Zoom %i", or "Set value for Zoom %i" without the distance):
// 1 stored with its undo entry and the redo history emptied; 0 refused
// (or the previous values unreadable), nothing pushed.
KAVEM_API int SetParallaxRecord(const ZOOM_SIZE_RECORD& record);

class KAVEM_API PARALLAX_TUNE_PANEL : public TUNE_PANEL {
public:
    // The controls; the zoom system acquired and listened to; sizes and
    // distances read from it.
    PARALLAX_TUNE_PANEL();
    // Ends a search (it finds the flag cleared), stops listening.
    ~PARALLAX_TUNE_PANEL() override;

    void onActivate(int active) override;
    // "Allways on top", then "Close" and "Minimize".
    void fillSystemMenu(MENU* menu) override;

    void onZoomButton(int zoom);
    void onFind();
    void onStop();
    void onSet();
    // The zoom's button pressed and only its three fields enabled.
    void showZoom(int zoom);
    // Zoom-system value 9; 1 when it cannot be read.
    int currentZoom() const;
    // Sizes and distances of every zoom from the zoom system.
    void readCalibers();
    // Find, Stop and Set for a search that runs (true) or not.
    void setSearching(bool searching);
    bool searching() const { return link->runState.load() != 0; }

    BUTTON* zoomButtons[PARALLAX_ZOOMS] = {};
    NUMBER_EDIT* sizes[PARALLAX_ZOOMS] = {};
    NUMBER_EDIT* angles[PARALLAX_ZOOMS] = {};
    NUMBER_EDIT* distances[PARALLAX_ZOOMS] = {};
    BUTTON* find = nullptr;
    BUTTON* stop = nullptr;
    BUTTON* set = nullptr;
    TEXT_LABEL* labels[4] = {};  // caliber, paralax, angle, distance

private:
    COUNTED_CALLBACK_LIST* zoom_ = nullptr;
    std::vector<TEXT_LABEL*> unnamed_;  // labels whose name a later one took
};

// The search on a worker: its count of contours taken.
KAVEM_API int RunParallaxSearch(std::shared_ptr<TUNE_LINK> link);
// "Tune paralax..." of the "Main" submenu: a new panel each time.
KAVEM_API int OpenParallaxTunePanel();
// Start-up: the menu entry's action.
KAVEM_API void InstallParallaxTunePanel();
