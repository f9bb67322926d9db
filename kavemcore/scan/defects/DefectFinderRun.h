#pragma once
// A run of the defect finder over a block set as one cooperative task:
// block by block the photos are acquired and segmented, their areas linked
// and every link's body computed; with "Intersect" the links of different
// blocks are combined layer by layer, a combination kept only when its
// body is not empty; then links outside the stone go, everything is named
// with its measures and each block's links are sorted by their spread.
// Subtasks run on the task's own queue (RunTask).

#include "KavemApi.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Task.h"

class DF_BLOCK_SET;
class FIGURE_ENTRY;
class PROPERTY_SET;

using DEFECT_FINDER_DONE = void (*)(void* data);

class KAVEM_API DEFECT_FINDER_TASK : public TASK {
public:
    // Holds the set and the parameters; the model is borrowed.
    DEFECT_FINDER_TASK(DF_BLOCK_SET* set, FIGURE_ENTRY* model, PROPERTY_SET* parameters, DEFECT_FINDER_DONE done,
                       void* data);
    // Prints "Defect finder elapsed time: %.1f\n", then calls the completion.
    ~DEFECT_FINDER_TASK() override;

    // 1 when the run is finished; the results are in the blocks' links.
    int step() override;

    DF_BLOCK_SET* set;
    PROPERTY_SET* parameters;
    FIGURE_ENTRY* model;
    PtrArray layers;      // PtrArray of DF_CHAIN, one reference each
    PtrArray candidates;  // DF_CHAIN, one reference each
    int index = 0;
    int inner = 0;
    int state = 1;  // 1 acquisition, 2 linking, 3-4 link bodies, 5 first layer, 6-7 layers, 8 report, 9 spreads
    TASK* subtask = nullptr;
    DEFECT_FINDER_DONE done;
    void* doneData;
    double startTime;

private:
    void dropSubtask();
    void startSubtask(TASK* task);
    int blockCount() const;
    void firstLayer();
    void layerStep();
    int evaluate();
    void report();
    void pruneLinks();
    void nameChains();
    void sortBySpread();
};

// Null when memory runs out.
KAVEM_API DEFECT_FINDER_TASK* MakeDefectFinderTask(DF_BLOCK_SET* set, FIGURE_ENTRY* model, PROPERTY_SET* parameters,
                                                   DEFECT_FINDER_DONE done, void* data);
