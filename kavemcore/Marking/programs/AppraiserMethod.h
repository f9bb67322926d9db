#pragma once
// The appraiser method: an optimisation step that re-grades the diamonds
// that reach it (stored diamonds and the diamonds of markings) from the
// run's defect environment ("Environ") and the rough's grade (the
// "DiamondData%i" entries). It has no option panel.
//
// Record: "DAP1", the parameter word, the method base
// record, then an empty section-size header. Records whose tag is not
// above "DAP0" (as a little-endian int32) end after the base record.

#include "KavemApi.h"
#include "document/OptimizationMethod.h"
#include "optimise/ProcessNode.h"

#include <cstdint>

class DIAMOND_ENTRY;
class GetObjectTask;
class MARKING;
class OBJECT;
class STREAM;

enum : int { APPRAISER_METHOD_TYPE = 0x181F };

// Parameter word: bits 0-1 the grading kind (FigureGrade.h), bits 4-7 the
// number of the "DiamondData%i" entry for a stored diamond (a missing
// entry falls back to "DiamondData1").
enum : int32_t {
    APPRAISER_KIND_MASK = 0x3,
    APPRAISER_DATA_SHIFT = 4,
    APPRAISER_DATA_MASK = 0xF0,
    APPRAISER_DEFAULT_WORD = 2,
};

class KAVEM_API APPRAISER_METHOD : public OPTIMIZATION_METHOD {
public:
    explicit APPRAISER_METHOD(int32_t word = APPRAISER_DEFAULT_WORD) : word(word) {}

    int getType() const override { return APPRAISER_METHOD_TYPE; }
    const char* getTypeName() const override { return "APPRAISER_METHOD"; }
    int getSize(STREAM& stream) override;
    // A short or bad record throws the stream error; name and word stay
    // as they were.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Same name and word.
    OPTIMIZATION_METHOD* clone() const override;
    // An AppraiserProcess with the word; the caller owns it.
    ProcessNode* makeProcess() const override;

    int32_t word;
};

// The method's process: takes each input, posts a re-graded new stored
// diamond for a stored diamond and the re-graded marking itself for a
// marking; drops anything else. Ends when its input ends.
class KAVEM_API AppraiserProcess : public ProcessNode {
public:
    explicit AppraiserProcess(int32_t word);
    // Frees the child task and the work figure.
    ~AppraiserProcess() override;
    int step() override;

private:
    void gradeStored(OBJECT* item);
    void gradeMarking(MARKING* marking);
    // Grades the work figure with the entry "DiamondData<n>" (else
    // "DiamondData1").
    void gradeFigure(int n);
    bool makeFigure();

    GetObjectTask* child_ = nullptr;
    OBJECT* item_ = nullptr;
    int status_ = 0;
    int state_ = 1;
    int32_t word_;
    DIAMOND_ENTRY* figure_ = nullptr;
};
