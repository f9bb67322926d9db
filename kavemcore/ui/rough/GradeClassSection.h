#pragma once
// The appraiser and grade class section of the rough classification
// panel: the "Intervals:", "Appraiser:", "Price list:", "Class:", colour
// and clarity spins, the "Use Safe Zone" and "Use External Spread" boxes
// with the "..." and "GIA: Limitations" buttons, and the two class lists
// (first diamond: check boxes, second diamond: radio buttons). The
// section listens to 0x1F0B (appraisers) and 0x1F0C (grade class).
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Buttons.h"

#include <string>
#include <vector>

class BITMAP_CONTROL;
class CHECK_BOX;
class DIAMOND_PRICE;
class EDIT_PANEL;
class FRAMED_SCROLL_VIEW;
class SPIN_SLIDER;
class TEXT_LABEL;

enum : int {
    GRADE_SECTION_TOP = 252,       // the first spin row in the panel
    GRADE_SECTION_BOXES = 320,     // the row of the boxes and buttons
    GRADE_SECTION_LISTS = 362,     // the class lists
    GRADE_SECTION_ROW_HEIGHT = 20,
    // Spin texts.
    GRADE_SECTION_WARNING = 188,   // no intervals; a class without colour
    GRADE_SECTION_TEXT = 187,
    GRADE_SECTION_MARKED = 196,    // background of a marked price list
};

// The cut of the first (1) or second (2) diamond whose colour and clarity
// the spins show; null when there is none.
typedef DIAMOND_PRICE* (*GRADE_SECTION_CUT_SOURCE)(int diamond);
// The source of every section (the marking panel's diamonds); null: none.
KAVEM_API void SetGradeSectionCutSource(GRADE_SECTION_CUT_SOURCE source);
KAVEM_API GRADE_SECTION_CUT_SOURCE GetGradeSectionCutSource();
// The cuts the source gives have changed (another marking shown): every
// section's class, colour and clarity spins again.
KAVEM_API void RefreshGradeSectionCuts();

// Told when the class choice asks for the lower section (show: "Selected"
// and "Fixed parameters") or hides it.
typedef void (*LOWER_SECTION_HANDLER)(void* argument, bool show);

// The file the "GIA: Limitations" button opens, and the appraiser name that
// makes the section create the button.
inline constexpr const char* LIMITATIONS_FILE = "Vovididov\\GIAVovididovLimitations.pdf";
inline constexpr const char* LIMITATIONS_APPRAISER = "GIA Vovididov";

class KAVEM_API GRADE_CLASS_SECTION {
public:
    // The controls on the panel's window, refreshed
    // (refreshAppraiserSection); listens to 0x1F0B and 0x1F0C.
    explicit GRADE_CLASS_SECTION(EDIT_PANEL* panel);
    GRADE_CLASS_SECTION(const GRADE_CLASS_SECTION&) = delete;
    GRADE_CLASS_SECTION& operator=(const GRADE_CLASS_SECTION&) = delete;
    // Stops listening; every control of the section goes. The host deletes
    // the section before its own fields and controls go.
    ~GRADE_CLASS_SECTION();

    // The class rows again for the interval appraiser's set, then the spins,
    // the boxes and the row states.
    void refreshAppraiserSection();
    // The class, colour and clarity spins and the row states.
    void refreshGradeClassSection();
    // The class lists on (or off) the window.
    void showClassLists(bool on);
    void setLowerSectionHandler(LOWER_SECTION_HANDLER handler, void* argument);

    // The spins' changes (what stepping a spin runs).
    void intervalsChanged();
    void appraiserChanged();
    void priceListChanged();
    void classChanged();
    // Diamond 1 or 2; grade 1 colour, 2 clarity.
    void gradeChanged(int diamond, int grade);
    // Copies every first-diamond box into bit 0 of its class flag.
    void firstDiamondBoxesChanged();
    // Only class `value` allowed for the second diamond.
    void secondDiamondChosen(int value);

    EDIT_PANEL* panel;
    TEXT_LABEL* labels[6] = {};
    SPIN_SLIDER* intervals = nullptr;
    SPIN_SLIDER* appraiser = nullptr;
    SPIN_SLIDER* priceList = nullptr;
    SPIN_SLIDER* gradeClass = nullptr;
    SPIN_SLIDER* colour[2] = {};
    SPIN_SLIDER* clarity[2] = {};
    CHECK_BOX* safeZone = nullptr;
    BITMAP_CONTROL* appraiserPanelButton = nullptr;
    CHECK_BOX* externalSpread = nullptr;
    BITMAP_CONTROL* limitationsButton = nullptr;  // only with the appraiser
    FRAMED_SCROLL_VIEW* firstList = nullptr;
    FRAMED_SCROLL_VIEW* secondList = nullptr;
    std::vector<CHECK_BOX*> firstRows;  // row r is class r + 1
    std::vector<RADIO_BUTTON*> secondRows;
    RADIO_GROUP secondGroup{1};

    // What the spins show (their texts are read from here).
    std::string texts[8];

private:
    void deleteRows();
    void refreshSpins();
    void refreshGradeSpins();
    void refreshBoxes();
    void applyRowStates();

    LOWER_SECTION_HANDLER lowerHandler_ = nullptr;
    void* lowerArgument_ = nullptr;
    bool refreshing_ = false;
};
