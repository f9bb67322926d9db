#pragma once
// The tuning wizard's contour sources: the contours of a reference object
// on the holder, taken by one turn of the stone in equal steps or loaded
// from a project file and optionally placed anew with the current station
// settings; and the three steps that choose and prepare the source.
//
// The steps run on the main thread; acquire on a procedure's worker.

#include "KavemApi.h"
#include "mainlib/LinkList.h"
#include "ui/station/TuneSteps.h"

#include <atomic>
#include <memory>
#include <vector>

class CONTOUR;
class RADIO_BUTTON;
class RADIO_GROUP;

enum : int {
    CONTOUR_SOURCE_NONE = 0,
    CONTOUR_SOURCE_SCAN = 1,
    CONTOUR_SOURCE_FILE = 2,
};

class KAVEM_API TUNE_CONTOUR_SOURCE {
public:
    TUNE_CONTOUR_SOURCE();
    // The contours go (clear).
    virtual ~TUNE_CONTOUR_SOURCE();

    virtual int getMode() { return mode; }
    virtual void setMode(int m) { mode = m; }
    // Clears the source, then takes every object.
    virtual void setContours(const std::vector<OBJECT*>& objects);
    // In the scan mode a new set is taken first (running, when given,
    // ends it once it reads 0); then every contour of the set into out.
    virtual void acquire(std::vector<CONTOUR*>& out, const std::atomic<int>* running);
    // The contours of the set into out, never a scan.
    void list(std::vector<CONTOUR*>& out) const;

    // The contours deleted with what depends on them; views told. From
    // any thread (the deletion runs on the main thread).
    void clear();
    int count() const { return contours.getCount(); }

    int mode = CONTOUR_SOURCE_SCAN;
    INT_HOLDER imageCount{400};
    LinkList contours;
    PROGRESS_SINK* progress = nullptr;

private:
    void scan(const std::atomic<int>* running);
    void write(int line, const char* text);
};

// A step of a header and two radio buttons in its group at (0, 0) and
// (0, 24), the group at (24, 72) of the step.
class KAVEM_API TWO_CHOICE_STEP : public TUNE_STEP {
public:
    TWO_CHOICE_STEP(const char* title, const char* description, const char* first, const char* second);
    ~TWO_CHOICE_STEP() override;

    void create(EDIT_PANEL* frame) override;
    WIZARD_STEP* onBack() override { return backPage.get(); }
    // 2 when the second button is checked, else 1.
    int choice() const;
    // Checks button 1 or 2 (the other one released), no callback.
    void choose(int which);

    std::string first, second;
    std::unique_ptr<RADIO_GROUP> radios;
    RADIO_BUTTON* button1 = nullptr;
    RADIO_BUTTON* button2 = nullptr;
    PAGE_HOLDER backPage;
};

// Scan a new set, or load one from a file.
class KAVEM_API CONTOUR_SOURCE_STEP : public TWO_CHOICE_STEP {
public:
    CONTOUR_SOURCE_STEP(const char* title, const char* description, const char* scanText, const char* fileText,
                        TUNE_CONTOUR_SOURCE* source);

    void entered() override;
    // Back and Cancel; Next when the chosen branch exists.
    int buttonFlags() override;
    // The chosen mode into the source (a change empties it); the branch's
    // last step to the procedure page's back holder; its first step.
    WIZARD_STEP* runStep() override;

    TUNE_CONTOUR_SOURCE* source;
    WIZARD_STEP* scanFirst = nullptr;
    WIZARD_STEP* fileFirst = nullptr;
    WIZARD_STEP* scanLast = nullptr;
    WIZARD_STEP* fileLast = nullptr;
    PAGE_HOLDER* processBack = nullptr;
};

// Which project file the set is loaded from.
class KAVEM_API CONTOUR_FILE_STEP : public TUNE_STEP, private WIZARD_LISTENER {
public:
    CONTOUR_FILE_STEP(const char* title, const char* description, const char* label, const char* browseTitle,
                      TUNE_CONTOUR_SOURCE* source);

    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(GROUP_VISIT_FN fn, void* data) override;
    // Next only while a file is named.
    int buttonFlags() override;
    // Loads the file's contours into the source: the settings step when
    // their settings differ from the station's, else the next step; stays
    // when no contour was loaded.
    WIZARD_STEP* runStep() override;
    WIZARD_STEP* onBack() override { return backPage.get(); }
    // The contours of the file become the source's set; answers how many
    // (0: the set stays as it was).
    int load(const char* path);

    FILE_PAGE file;
    TUNE_CONTOUR_SOURCE* source;
    WIZARD_STEP* settingsStep = nullptr;
    WIZARD_STEP* nextStep = nullptr;
    PAGE_HOLDER backPage;

private:
    void pageChanged(WIZARD_STEP*) override { link.notify(this); }
};

// The loaded contours as they are, or placed with the current settings.
class KAVEM_API CONTOUR_SETTINGS_STEP : public TWO_CHOICE_STEP {
public:
    CONTOUR_SETTINGS_STEP(const char* title, const char* description, TUNE_CONTOUR_SOURCE* source);

    // "apply" chosen on the first layout only.
    void entered() override;
    int buttonFlags() override { return 0xFC; }
    // With "apply" the contours get the placements and the pixel size
    // and ratio of a new scan; then the following page. Stays without a
    // source.
    WIZARD_STEP* runStep() override;

    TUNE_CONTOUR_SOURCE* source;
    bool laidOut = false;
};

// The contour's placement, pixel size and ratio as a scan at motor 1's
// angle would give them now; the contour is checked again. False without
// a linked placement.
KAVEM_API bool PlaceContourAt(CONTOUR* contour, double angle);
