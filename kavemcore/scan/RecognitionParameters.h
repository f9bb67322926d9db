#pragma once
// The engine-wide parameters of rough-model recognition: defaults, the
// property set they are shown and edited in, and the vorn option block the
// recognition hands to its compare runs. The record lives in memory only.

#include "KavemApi.h"

#include <cstdint>

class PROPERTY_SET;
struct VornSettings;

// Bits of RECOGNITION_PARAMETERS::flags. The last three are shown inverted:
// their box is ticked while the bit is clear.
enum : uint32_t {
    RECOGNITION_SIMPLE_MODEL = 0x001,
    RECOGNITION_OPTIMIZATION = 0x002,
    RECOGNITION_IMPORT_DEFECTS = 0x004,
    RECOGNITION_IMPORT_MARKINGS = 0x008,
    RECOGNITION_IMPORT_MODELS = 0x010,
    RECOGNITION_ONLY_ONE_VERTEX = 0x020,
    RECOGNITION_HANDLE_SIDE = 0x040,
    RECOGNITION_WHITE_SIDES = 0x080,
    RECOGNITION_NO_BLACK_SIDES = 0x100,
    RECOGNITION_NO_INCREASE_SQUARE = 0x200,
    RECOGNITION_NO_IMPORT_LAYERS = 0x400,
    RECOGNITION_NO_IMPORT_INCLUSIONS = 0x800,
};

struct RECOGNITION_PARAMETERS {
    double devMax = 0.04;
    double devVol = 0.005;
    double devConv = 0.055;
    double devMagn = 1.005;
    double brillEps = 0.025;
    double crysEps = 0.15;
    double cuttingLevel = 0.25;
    double precision = 0.05;
    double raysDensity = 25.0;  // degrees
    int32_t runVornModel = 3;
    uint32_t flags = 14;
    double sqRelMin = 0.9;
    double sqRelMax = 1.1;
    double angleMin = 1.0;  // degrees
    double angleMax = 85.0;
    double square = 1.0;
    double volume = 0.01;
    int32_t intermediate = 10;
    double rayLevel = 0.02;
    int32_t powerFunc = 0;  // index into "Exp", "1", "2", "3"
};

// A copy of the engine's record, taken under its lock (any thread).
KAVEM_API RECOGNITION_PARAMETERS GetRecognitionParameters();
// Replaces the engine's record (main thread).
KAVEM_API void SetRecognitionParameters(const RECOGNITION_PARAMETERS& parameters);

// Adds the 31 properties of parameters to set, in the order of the
// recognition panels.
KAVEM_API void FillRecognitionProperties(PROPERTY_SET& set, const RECOGNITION_PARAMETERS& parameters);
// The same over the engine's record.
KAVEM_API void FillRecognitionProperties(PROPERTY_SET& set);
// Reads every value back by id into parameters (values whose id is
// missing stay); the flag word is rebuilt from zero, an absent inverted
// box counting as unticked.
KAVEM_API void ReadRecognitionProperties(PROPERTY_SET& set, RECOGNITION_PARAMETERS& parameters);
// ReadRecognitionProperties into the engine's record (main thread).
KAVEM_API void WriteBackRecognitionProperties(PROPERTY_SET& set);

// A new default vorn option block (DefaultFindDiamondSettings); free it
// with FreeVornRecognitionOptions, which accepts null.
KAVEM_API VornSettings* MakeVornRecognitionOptions();
KAVEM_API void FreeVornRecognitionOptions(VornSettings* options);
