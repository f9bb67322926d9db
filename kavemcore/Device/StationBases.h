#pragma once
// The engine's stored station bases as a value object: value 0 chooses a
// basis by index, value 1 is the chosen basis's first angle in degrees.
// Basis 0 is the camera rotation (engine value 16); the others are read
// from the engine's basis record. Without an engine, or when the engine
// refuses, nothing is read.

#include "KavemApi.h"

class ENGINE_SYSTEM;

enum : int {
    STATION_BASES_INDEX = 0,  // value ids of the bases' value object
    STATION_BASES_ANGLE = 1,
    ENGINE_VALUE_CAMERA_ROTATION = 16,  // engine value: basis 0's angle, degrees
    ENGINE_DATA_STATION_BASIS = 0x1001B,  // STATION_BASIS_RECORD of record.index
    STATION_BASES_COUNT = 4,
};

#pragma pack(push, 4)
struct STATION_BASIS_RECORD {
    int size;      // 16
    int index;     // 1 .. STATION_BASES_COUNT - 1
    double angle;  // degrees
};
#pragma pack(pop)
static_assert(sizeof(STATION_BASIS_RECORD) == 16, "the engine's basis record is 16 bytes");

class KAVEM_API STATION_BASES {
public:
    // Over the engine (null: the installed one).
    explicit STATION_BASES(ENGINE_SYSTEM* engine = nullptr) : engine_(engine) {}

    // 0 on success; 1 for an unknown id or an index out of range.
    int setValue(int id, int value);
    int getValue(int id, int* value) const;
    // Value 1 in degrees; false without an engine or when refused.
    bool getAngle(double* degrees) const;

private:
    ENGINE_SYSTEM* engine_;
    int index_ = 0;
};

// The first angle of basis 3 or basis 2 (any index below the count); 0
// without an engine or when refused.
KAVEM_API double GetStationBasisAngle(int basis, ENGINE_SYSTEM* engine = nullptr);
