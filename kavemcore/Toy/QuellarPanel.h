#pragma once
// The "Quellar Panel": the inputs of a stone recognition run (contours, a
// sample and a diamond figure, the cut class, the tolerance levels and a
// choice for each facet parameter) on five pages, turned into a parameter
// bag; its buttons and the action of "Do it" build models, run the batch
// tests over folders of record bases and save or load record bases.
// Stored with projects (type 9443).
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "ui/toolkit/NamedPanel.h"

#include <vector>

class BITMAP_CONTROL;
class CHECK_BOX;
class NUMBER_EDIT;
class OBJECT_COMBO;
class PARAMETER_BAG;
class PLACED_POLYHEDRON;
struct PROJECTION_ENTRY;
struct SPIN;
template <typename T>
class FIXED_ARRAY;

enum : int { QUELLAR_BOUND_VALUES = 24 };

// The facet lists, in the order they are refilled.
enum QUELLAR_FACET_LIST : int {
    QF_PAVILION,
    QF_CROWN,
    QF_STAR,
    QF_SPECIFY_PAV,
    QF_SPECIFY_CRO,
    QF_GIRDLE,
    QF_CULET,
    QF_KNIFE_PAV,
    QF_KNIFE_CRO,
    QF_MAKE_SIDES,
    QF_CAVITY,
    QF_SPARE,
    QF_ADD_FACET_PAV,
    QF_ADD_FACET_CRO,
    QF_REBUILD,
    QF_GIRDLE_DIR,
    QF_ABOUT_DEVIAT,
    QF_POST_PROCESS,
    QF_COUNT
};

class KAVEM_API QUELLAR_PANEL : public NAMED_PANEL {
public:
    // At (650, 180), 160 x 232, the lists filled, page 1 shown; not linked.
    QUELLAR_PANEL();
    // Deletes the entries of its choice lists.
    ~QUELLAR_PANEL() override;

    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;
    void awake() override;

    // The facet lists refilled for the chosen cut class.
    void refillFacetLists();
    // The table class of the chosen cut class.
    int tableClass();
    // "None": the "none" entry chosen in sixteen facet lists.
    void chooseNone();
    // "Clear": the contour count printed and the history cleared.
    void clear();
    // "Test", "Build" and "Do it".
    void test();
    void build();
    void doIt();
    // The action of that number.
    void runAction(int action);
    // "Change contours": the contours rewritten as the sample's silhouettes
    // through their views ("Need contours", "Need sample" without them).
    void changeContours();
    // A test menu item, a record-base menu item.
    void runTest(int item);
    void runRecordBase(int item);

    OBJECT_COMBO* contours;
    OBJECT_COMBO* sample;
    OBJECT_COMBO* diamond;
    OBJECT_COMBO* cutClass;
    OBJECT_COMBO* actions;
    OBJECT_COMBO* contourSide;
    OBJECT_COMBO* facets[QF_COUNT];
    NUMBER_EDIT* spareLevel;  // the unlabelled field
    NUMBER_EDIT* deviatLevel;
    NUMBER_EDIT* skoLevel;
    NUMBER_EDIT* testValue;
    CHECK_BOX* noContours;
    BITMAP_CONTROL* buildButton;
    BITMAP_CONTROL* clearButton;
    BITMAP_CONTROL* testButton;
    BITMAP_CONTROL* doItButton;
    BITMAP_CONTROL* noneButtons[3];

    // The bound value i as a double (a list's chosen value).
    double boundValue(int i);
    void setBoundValue(int i, double value);
};

// The panel's state into the bag.
KAVEM_API void FillRecognitionParameters(QUELLAR_PANEL& panel, PARAMETER_BAG& bag);

enum : int { SIMULATED_CONTOUR_COUNT = 1200 };

// The contours a station would photograph of the diamond lying on the side
// nearest its centroid, turned in 0.3 degree steps about the vertical:
// plane is that side in world coordinates (turned to face (0, 0, -1) unless
// it nearly does, then raised by 0.0001), spin the turn onto (0, 0, -1).
// Record i holds its angle and the silhouette above the plane, simplified
// at 0.01 (no points where there is none), tag 0. Answers 1 when the
// diamond was turned, 0 when not.
KAVEM_API int SimulateDiamondContours(const PLACED_POLYHEDRON& diamond, FIXED_ARRAY<PROJECTION_ENTRY>& contours,
                                      SPIN& spin, PLANE& plane);

// A new panel linked to the project's root, not shown.
KAVEM_API QUELLAR_PANEL* MakeQuellarPanel();
// The same, the desktop repainted, shown; 1.
KAVEM_API int OpenQuellarPanel(void* data = nullptr);
// The folders of a test menu item, in order; "" stands for the recognition
// test of "QuellarTest/recogn/".
KAVEM_API std::vector<const char*> QuellarTestFolders(int item);
// Start-up: the `sad init` row 9443 and the kind "Quellar panel".
KAVEM_API void InstallQuellarPanel();
