#pragma once
// The old defect panel: motor position sets or photo files as the input of
// the old defect process, its segmentation, linking and location settings,
// the area-set and area-link previews the run reports, the polyhedron text
// dump and the contour model of the chosen model. Main thread only.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "Marking/programs/OldDefectRun.h"
#include "mainlib/Object.h"
#include "ui/toolkit/NamedPanel.h"

#include <string>
#include <vector>

class AREA_LINK;
class IMAGE_AREA;
class AREA_SET;
class BUTTON;
class CHECK_BOX;
class INT_SLIDER;
class LIST_SLIDER;
class NUMBER_EDIT;
class OBJECT_COMBO;
class OBJECT_VIEW;
class TOGGLE_BUTTON;

// The names addDefect collected; each panel starts its photo list with
// them.
KAVEM_API std::vector<std::string>& DefectPhotoNames();
// The console command: every argument appended to DefectPhotoNames.
KAVEM_API int AddDefectCommand(int argc, char** argv);

class KAVEM_API DEFECT_PROCESS_PANEL : public NAMED_PANEL, public OLD_DEFECT_VIEW {
public:
    enum : int { TRACE = 1 };

    // 256 x 256 at (x, y), "Defect", page "Motor" shown; photoList holds
    // one selected entry per DefectPhotoNames text; the motor-move
    // listener registered.
    DEFECT_PROCESS_PANEL(int x, int y);
    // The listener removed; the previews it took are deleted.
    ~DEFECT_PROCESS_PANEL() override;

    bool previewsSets() override;
    bool previewsLinks() override;
    void addSetPreview(AREA_SET* copy) override;
    void addLinkPreview(AREA_LINK* copy) override;

    // A selected MOTOR_POSITIONS of the records in motorList.
    void addMotorPositions(const MotorTarget* records, int count);
    // Motors 1-3 where they stand, when the engine tells.
    void addCurrent();
    // The selected entries leave the list (their objects stay).
    static void removeSelected(OBJECT_VIEW* view);
    // The set in areaSet (the link in linkSet) deleted with its
    // dependants, then the selected entries removed.
    void removeAreas();
    void removeLinks();
    // A selected photo entry of the path and name.
    void addPhoto(const char* path, const char* name);
    void openLoad();
    void areaSetChosen();
    void linkChosen();
    // The area's pixels as the points of the contour in areaContour (a new
    // "Image" contour when it holds none); null area: the points stay.
    void showArea(const IMAGE_AREA* area);
    OLD_DEFECT_SETTINGS settings() const;
    void run();
    void dumpModel();
    void contourModel();

    int flags = 0;
    // Taken from the run, owned.
    std::vector<AREA_SET*> setPreviews;
    std::vector<AREA_LINK*> linkPreviews;

    OBJECT_VIEW* motorList;
    OBJECT_VIEW* photoList;
    OBJECT_VIEW* areaList;
    OBJECT_VIEW* linkList;
    OBJECT_COMBO* mainModel;
    OBJECT_COMBO* areaSet;
    OBJECT_COMBO* linkSet;
    OBJECT_COMBO* areaContour;
    TOGGLE_BUTTON* traceMotor;
    CHECK_BOX* savePhoto;
    CHECK_BOX* makeDefect;
    CHECK_BOX* previewImage;
    CHECK_BOX* makeOldLink;
    CHECK_BOX* makeNewLink;
    CHECK_BOX* previewLink;
    CHECK_BOX* useSinus;
    LIST_SLIDER* convertPhoto;
    NUMBER_EDIT* squareEqual;
    NUMBER_EDIT* linearEqual;
    INT_SLIDER* levelFrom;
    INT_SLIDER* objectFrom;
    INT_SLIDER* levelTo;
    INT_SLIDER* objectTo;
    INT_SLIDER* squareFrom;
    INT_SLIDER* squareTo;
    INT_SLIDER* offsetX;
    INT_SLIDER* offsetY;
    NUMBER_EDIT* polygonMagn;
    NUMBER_EDIT* polygonOffset;
    NUMBER_EDIT* sinusPower;
    NUMBER_EDIT* rayAngle;
    NUMBER_EDIT* polygonDelta;
    NUMBER_EDIT* sideSquare;
    NUMBER_EDIT* sideEpsilon;

private:
    void build();
};

// The panel at the stored position of panel id 0 moved by (-128, -8),
// shown.
KAVEM_API DEFECT_PROCESS_PANEL* OpenOldDefectPanel();
