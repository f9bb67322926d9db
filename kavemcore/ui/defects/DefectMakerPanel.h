#pragma once
// The defect maker ("Defect"): on its "Photo" page the levels and
// conversions with which the current photo is segmented into areas, and
// the adding of the area under the cursor to the defect; on its "Make"
// page the prism parameters, the rebuild, and the turning of the defect's
// body into a figure, a group defect or a defect demo. Segmentations and
// refreshes run as jobs, one batch at a time, in a task scheduler on the
// general task queue.
//
// Main thread only: actions are deferred calls holding a reference to the
// panel.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <vector>

class BUTTON;
class DF_OBJECT;
class INT_SLIDER;
class LIST_SLIDER;
class NUMBER_EDIT;
class OBJECT_COMBO;
class OBJECT_REF;
class PROPERTY_SET;
class TASK_SCHEDULER;

class KAVEM_API DF_MAKER_PANEL : public NAMED_PANEL {
public:
    enum : uint32_t {
        STOP_REQUESTED = 1,
        AUTO_REFRESH = 2,  // set when made
    };
    // A job step on its data (a heap OBJECT_REF to the DF_OBJECT).
    using JOB_FUNCTION = void (*)(OBJECT_REF* data);
    struct JOB {
        JOB_FUNCTION prepare;
        JOB_FUNCTION finish;
        OBJECT_REF* data;
    };
    struct JOB_CONTEXT;

    // 256 x 256 at (x, y), titled "Defect", the "Photo" page shown.
    DF_MAKER_PANEL(int x, int y);
    // Detaches from the object; queued jobs are dropped unrun.
    ~DF_MAKER_PANEL() override;

    void fillSystemMenu(MENU* menu) override;

    // The object of "dfObject" when it is a DF_OBJECT.
    DF_OBJECT* object();
    // Detaches from the old object, shows the new one (when a DF_OBJECT)
    // and listens to its parameters.
    void attachObject(OBJECT* object);
    // Parameter changes of kind 2: ids 14, 15, 18 (or -1, all) to the
    // number fields.
    void onParameterChanged(int id, int kind);

    void queuePhotoJob(JOB_FUNCTION prepare, JOB_FUNCTION finish, OBJECT_REF* data);
    void queueDefectJob(JOB_FUNCTION prepare, JOB_FUNCTION finish, OBJECT_REF* data);
    // Starts a batch of the waiting jobs when it can (photo jobs first).
    void startJobs();
    // Called by the batch's completion.
    void batchDone(JOB_CONTEXT* context);
    // "Stop process" and "Break process".
    void stopProcess();
    void breakProcess();
    void toggleAutoRefresh();

    // The actions as the deferred calls run them.
    void photoChanged(bool slider);
    void defectFieldChanged(int id);
    void addArea();
    void createModel();
    void createM0Model();
    void setModel();
    void demoDefect();
    void createDefect();

    uint32_t flags = AUTO_REFRESH;
    TASK_SCHEDULER* scheduler = nullptr;
    JOB_CONTEXT* context = nullptr;
    std::vector<JOB> photoJobs;
    std::vector<JOB> defectJobs;

    OBJECT_COMBO* dfObject;
    INT_SLIDER* levelMin;
    INT_SLIDER* levelMax;
    LIST_SLIDER* photoCvt1;
    LIST_SLIDER* photoCvt2;
    INT_SLIDER* objectLevelMin;
    INT_SLIDER* objectLevelMax;
    BUTTON* applyPhoto;
    BUTTON* addAreaButton;
    NUMBER_EDIT* modelDelta;
    NUMBER_EDIT* contourMagn;
    NUMBER_EDIT* offsetRay;
    BUTTON* applyDefect;
    BUTTON* rebuildDefect;
    OBJECT_COMBO* dfCreateModel;
    OBJECT_COMBO* dfSetModel;
    OBJECT_COMBO* dfCreateDefect;

private:
    void build();
    void post(void (*action)(DF_MAKER_PANEL*));
    void queueDefectRefresh(JOB_FUNCTION prepare);

    PROPERTY_SET* listened_ = nullptr;  // the parameters of the object shown, one reference
};

// Opens the maker at the stored position of panel id 0 moved by
// (-128, -8); a DF_OBJECT becomes its object and fills its fields.
KAVEM_API DF_MAKER_PANEL* OpenDefectMaker(OBJECT* object);
