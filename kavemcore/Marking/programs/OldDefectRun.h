#pragma once
// The run of the old defect process: the panel's settings go into a
// DEFECT_PROCESS_PARAMETERS record, the photo set, area link and locate
// stages into a method process queued on the engine's task queue; texts and
// previews come back to the panel through the main-thread handler map.

#include "KavemApi.h"

#include <optional>

class AREA_LINK;
class AREA_SET;
class OBJECT;
class PtrArray;
class TASK;

// What the panel answers the run's listener; the panel object derives
// from it. Called on the main thread while the panel exists.
class KAVEM_API OLD_DEFECT_VIEW {
public:
    virtual ~OLD_DEFECT_VIEW() = default;
    // Whether previewImage / previewLink is checked.
    virtual bool previewsSets() = 0;
    virtual bool previewsLinks() = 0;
    // Takes the copy over, adds it to its previews and selects it.
    virtual void addSetPreview(AREA_SET* copy) = 0;
    virtual void addLinkPreview(AREA_LINK* copy) = 0;
};

// The panel's controls as the run reads them: a missing slider -1, a
// missing check box 0 (a check box gives its two state bits), a missing
// number field none.
struct OLD_DEFECT_SETTINGS {
    int levelFrom = -1;
    int levelTo = -1;
    int objectFrom = -1;
    int objectTo = -1;
    int convertPhoto = 0;
    int savePhoto = 0;
    int makeDefect = 0;
    int makeOldLink = 0;
    int makeNewLink = 0;
    int squareFrom = -1;
    int squareTo = -1;
    int offsetX = -1;
    int offsetY = -1;
    std::optional<double> squareEqual;
    std::optional<double> linearEqual;
    std::optional<double> polygonMagn;
    std::optional<double> polygonOffset;
    std::optional<double> sinusPower;
    std::optional<double> rayAngle;
    std::optional<double> polygonDelta;
    std::optional<double> sideEpsilon;
    std::optional<double> sideSquare;
    int useSinus = 0;
};

// Starts the process over the inputs (motor position sets or photo file
// entries; null: none) with the model (null: none) as "Model" and the
// panel as "Owner"; the run ends with the message "Process complete".
// Answers the queued process, or null when none could be built (nothing
// queued then).
KAVEM_API TASK* RunOldDefectProcess(OBJECT* panel, const OLD_DEFECT_SETTINGS& settings, OBJECT* model,
                                    const PtrArray* inputs);
