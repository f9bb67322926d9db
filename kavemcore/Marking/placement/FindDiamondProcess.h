#pragma once
// The find-diamond method's process: every stored diamond that arrives is
// re-placed by the placement run of each enabled model (MakeVornProcess)
// and graded; a marking has its diamonds re-placed one after the other
// (from the first or only the last), or in the N-diamond mode each in
// turn with the others as obstacles, the best plan winning.
//
// Environment keys: "Model%i" (rough figures, numbers from the block),
// "Environ" (bag), "MediumLayer", "DiamondData1", "DiamondData2",
// "SourceObjectData" (an ISourceObjectData), "LayerThickness" and the
// diamond appraiser.

#include "KavemApi.h"
#include "Marking/placement/FindDiamondSettings.h"
#include "optimise/ProcessNode.h"

#include <vector>

class BAG;
class DIAMOND_ENTRY;
class DIAMOND_STORAGE;
class FIGURE_ENTRY;
class MARKING;
class OBJECT;

class KAVEM_API FindDiamondProcess : public ProcessNode {
public:
    explicit FindDiamondProcess(const FindDiamondSettings& settings);
    ~FindDiamondProcess() override;

    // 0 when an enabled model's "Model%i" is missing; otherwise fills the
    // models (a missing first one taken from the second, else the third;
    // a disabled one is the first), the single-model flag, "Environ" and
    // "MediumLayer", makes the working figure and answers 1.
    int isReady() override;
    int step() override;
    // The input is then drained without being worked on.
    void stop() { stopped_ = true; }

    const FindDiamondSettings& settings() const { return settings_; }
    bool singleModel() const { return singleModel_; }
    int state() const { return state_; }

private:
    int32_t flags() const { return settings_.words[FIND_WORD_FLAGS]; }
    void rebuildBag();
    void beginItem(OBJECT* item);
    void beginMarking(MARKING* marking);
    void nDiamond(MARKING* marking);
    int nextDiamond();
    // Starts the placement of the working storage; answers from the
    // placement states.
    void startPlacement(int afterState);
    int placeStep();
    void applyPlacement();
    // Posts the result unless a placement of it left a diamond outside its
    // rough (then it is deleted and the terminal says so).
    bool postChecked(OBJECT* result);
    // Runs one model's placement (in a queue above this process, or at
    // once outside one).
    void runModel(int index, bool inPlace);
    void addObstacle(DIAMOND_STORAGE* storage);
    void finishInput();
    OBJECT* env(const char* key) const;

    FindDiamondSettings settings_;
    bool modelEnabled_[3] = {false, false, false};
    FIGURE_ENTRY* model_[3] = {nullptr, nullptr, nullptr};
    DIAMOND_ENTRY* figure_ = nullptr;
    BAG* environ_ = nullptr;
    BAG* bag_ = nullptr;
    OBJECT* diamondData_ = nullptr;
    OBJECT* mediumLayer_ = nullptr;
    MARKING* marking_ = nullptr;
    int count_ = 0;
    int index_ = 0;
    DIAMOND_STORAGE* storage_ = nullptr;
    bool ownsStorage_ = false;
    OBJECT* layer_ = nullptr;
    std::vector<OBJECT*> increase_;
    bool singleModel_ = false;
    bool stopped_ = false;
    OBJECT* item_ = nullptr;
    int status_ = PROCESS_WAIT;
    GetObjectTask* child_ = nullptr;
    int state_ = 1;
    int afterPlacement_ = 1;
    int savedGroup_ = 0;
    int modelStep_ = 0;
    // Set when a placement left the diamond outside its rough: the item
    // it belongs to is not posted.
    bool outside_ = false;
    bool meets_ = false;  // the placed diamond meets a restricting inclusion
};
