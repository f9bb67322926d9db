#pragma once
// The "Set two diamonds" method (type 0x18F2): the optimisation step that
// re-places the first two diamonds of every marking it receives on the two
// sides of the marking's first layer, and posts a better marking, or a
// copy of the one received.
//
// Record, after a section-size header of one section (the base record's
// size + 20): the method base record, precision (f64), model bound (f64)
// and a flags word (bits 0-1 model index, bit 2 Parameter, bit 3 Copy
// source marking). A record without its section keeps the defaults.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/OptimizationMethod.h"
#include "optimise/ProcessNode.h"

#include <cstdint>

class DIAMOND_ENTRY;
class FIGURE_ENTRY;
class OBJECT_LAYER;

enum : int { SET_TWO_DIAMONDS_METHOD_TYPE = 0x18F2 };

class KAVEM_API SET_TWO_DIAMONDS_METHOD : public OPTIMIZATION_METHOD {
public:
    // "Set two diamonds": model 2, precision 0.003, bound 99, both options
    // off.
    SET_TWO_DIAMONDS_METHOD();

    int getType() const override { return SET_TWO_DIAMONDS_METHOD_TYPE; }
    const char* getTypeName() const override { return "SET_TWO_DIAMONDS_METHOD"; }
    int getSize(STREAM& stream) override;
    // A short record throws the stream error and leaves the method as it
    // was. A precision below 1e-6 or not finite, or a bound not finite or
    // not positive, becomes the default (with a log line).
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    OPTIMIZATION_METHOD* clone() const override;
    CALLBACK_LIST2* createRuntime() override;
    ProcessNode* makeProcess() const override;

    int32_t modelIndex = 2;
    double precision = 0.003;
    double modelBound = 99.0;
    bool parameter = false;
    bool copySource = false;
};

// The method's values: 0 "Model" (int, 1..3), 1 "Precision" (float, at
// least 1e-6), 2 "Parameter" and 3 "Copy source marking" (bool). An
// accepted value notifies (id, 2).
class KAVEM_API SET_TWO_DIAMONDS_VALUES : public CALLBACK_LIST2 {
public:
    explicit SET_TWO_DIAMONDS_VALUES(SET_TWO_DIAMONDS_METHOD* method) { setOwner(method); }
    int listIds(int* ids, int* count) override;
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    int getValue(int id, int type, void* out) override;
    int setValue(int id, int type, const void* in) override;

private:
    SET_TWO_DIAMONDS_METHOD* method() const { return static_cast<SET_TWO_DIAMONDS_METHOD*>(owner()); }
};

// One run of the method. isReady binds "Model<N>", "DiamondStorage1" and
// "DiamondStorage2" from the environment.
class KAVEM_API SetTwoDiamondsProcess : public ProcessNode {
public:
    SetTwoDiamondsProcess(double precision, double bound, int modelIndex, bool parameter, bool copySource);
    // Frees the working layer, the figures and the receiving task.
    ~SetTwoDiamondsProcess() override;

    int isReady() override;
    int step() override;

    double sourceTotal() const { return sourceTotal_; }
    int state() const { return state_; }

private:
    void prepare();
    void optimise();
    void dropWork();

    OBJECT* input_ = nullptr;
    OBJECT_LAYER* layer_ = nullptr;
    DIAMOND_ENTRY* figures_[2]{};
    OBJECT* storages_[2]{};
    int status_ = 0;
    int state_ = 0;
    GetObjectTask* child_ = nullptr;
    FIGURE_ENTRY* model_ = nullptr;
    bool parameter_, copySource_;
    int modelIndex_;
    double precision_, bound_;
    double sourceTotal_ = 0;
};

KAVEM_API OBJECT* CreateSetTwoDiamondsMethod();
// Registers the method type, so that programs and projects make it.
KAVEM_API void RegisterSetTwoDiamondsMethod();

// The plane in the frame of the placement (world to model) and back.
KAVEM_API PLANE PlaneToModelFrame(const PLANE& plane, const BASIS& placement);
KAVEM_API PLANE PlaneToWorldFrame(const PLANE& plane, const BASIS& placement);
// M o S: spin qM qS normalised, shift tM + sM qM(tS), scale sM sS, flags of
// both with bit 0.
KAVEM_API BASIS ComposePlacements(const BASIS& m, const BASIS& s);
KAVEM_API BASIS InversePlacement(const BASIS& b);
