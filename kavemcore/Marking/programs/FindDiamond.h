#pragma once
// The find-diamond method: the optimisation step that re-places the best
// diamond of up to three cut models in the rough for every stored diamond
// or marking that reaches it. The method holds and stores the settings
// of the placement runs; its process starts one run per model.
//
// Record after the method base: "MFP4", three 56-byte model settings, ten
// int32, a section-size header of one section of size 0. Older tags: a
// tag before "MFP2" has six ints (flags 0, every model number from the
// fifth int), "MFP2" seven (model numbers from the fifth), "MFP3" ten and
// no header.

#include "KavemApi.h"
#include "Marking/placement/FindDiamondSettings.h"
#include "document/OptimizationMethod.h"

#include <cstdint>

class STREAM;

enum : int { FIND_DIAMOND_METHOD_TYPE = 0x1803 };

enum : int {
    PLACEMENT_SETTINGS_BYTES = 56,
    FIND_DIAMOND_SETTINGS_BYTES = 3 * PLACEMENT_SETTINGS_BYTES + 40,
};

KAVEM_API void WritePlacementSettings(STREAM& stream, const PlacementSettings& settings);
KAVEM_API PlacementSettings ReadPlacementSettings(STREAM& stream);

class FindDiamondProcess;

class KAVEM_API FindDiamondMethod : public OPTIMIZATION_METHOD {
public:
    // "Method find diamond" with the default settings.
    FindDiamondMethod();

    int getType() const override { return FIND_DIAMOND_METHOD_TYPE; }
    const char* getTypeName() const override { return "FIND_DIAMOND_METHOD"; }
    int getSize(STREAM& stream) override;
    // A short or bad record throws the stream error; the method (name and
    // settings) stays as it was.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Same name and settings.
    OPTIMIZATION_METHOD* clone() const override;
    // The option list over findFlags.
    CALLBACK_LIST2* createRuntime() override;
    // A new process with a copy of the settings; the caller owns it.
    // (a FindDiamondProcess)
    ProcessNode* makeProcess() const override;

    FindDiamondSettings settings = DefaultFindDiamondSettings();
};

// The option list of the method's panel: ids 1 "First diamond only", 2
// "N-Diamond Vorn", 0 "Details...", booleans over findFlags bits 0x20,
// 0x40 and 0x80. While "Details..." is off, ids 1 and 2 are described
// only when their bit is set.
class KAVEM_API FindDiamondOptions : public CALLBACK_LIST2 {
public:
    explicit FindDiamondOptions(FindDiamondMethod* method);
    int listIds(int* ids, int* count) override;
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    int getValue(int id, int type, void* out) override;
    int setValue(int id, int type, const void* in) override;

private:
    int32_t* flags();
};

KAVEM_API FindDiamondMethod* MakeDefaultFindDiamondMethod();
KAVEM_API int IsFindDiamondMethod(const OBJECT* object);
