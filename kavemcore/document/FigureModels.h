#pragma once
// The cut-model and appraiser services that figures call: the cut registry
// (finding, reading and writing a model's cutting, telling its listeners)
// and the appraisers (current ones, group names and values, preset prices,
// grade records). The appraiser area implements them and installs them
// while the engine library is loaded.

#include "KavemApi.h"

class DIAMOND_PRICE;
class DiamondAppraiser;
class GradingObject;
class OBJECT;
class QUALITY_CODES;
class STREAM;

class KAVEM_API FIGURE_MODELS {
public:
    // The registered model of a cut family, null when none.
    virtual DIAMOND_PRICE* findCuttingByKind(int kind) = 0;
    // A new default Brilliant model (the caller's).
    virtual DIAMOND_PRICE* makeDefaultModel() = 0;
    // A model from its cutting record; the stream's error on a bad record.
    virtual DIAMOND_PRICE* readCutting(STREAM& stream) = 0;
    virtual void writeCutting(STREAM& stream, DIAMOND_PRICE* model) = 0;
    // The bytes writeCutting writes for the model.
    virtual int cuttingRecordSize(STREAM& stream, DIAMOND_PRICE* model) = 0;
    // Tells the cutting listeners that the figure changed.
    virtual int notifyCuttingListeners(OBJECT* figure) = 0;

    virtual GradingObject* optimizationAppraiser() = 0;
    virtual DiamondAppraiser* currentDiamondAppraiser() = 0;
    // The appraiser's price of a cut-quality preset for the model.
    virtual double presetPrice(GradingObject* appraiser, int preset, DIAMOND_PRICE* model) = 0;
    virtual void appraiserGroupRange(DiamondAppraiser* appraiser, int& first, int& last) = 0;
    virtual const char* appraiserGroupName(DiamondAppraiser* appraiser, int group) = 0;
    virtual int appraiserGroupValues(DiamondAppraiser* appraiser, QUALITY_CODES* record, int& a, int& b,
                                     int& c) = 0;
    // A new grade record of a kind, null for an unknown kind.
    virtual QUALITY_CODES* makeGradeRecord(int kind) = 0;
    // A new group record on the appraiser's default group, null for none.
    virtual QUALITY_CODES* makeDefaultGroupRecord(DiamondAppraiser* appraiser) = 0;
    virtual void setGroupRecordValues(QUALITY_CODES* record, int a, int b, int c) = 0;

protected:
    ~FIGURE_MODELS() = default;
};

// Null uninstalls.
KAVEM_API void InstallFigureModels(FIGURE_MODELS* models);
KAVEM_API FIGURE_MODELS* InstalledFigureModels();
// The installed services; throws std::logic_error when none are installed,
// so that a figure never reads, writes or prices a model without them.
KAVEM_API FIGURE_MODELS& FigureModels();
