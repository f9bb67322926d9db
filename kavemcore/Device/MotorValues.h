#pragma once
// A motor's description values (its TMJ value set): driver motor id,
// step converter, work area, encoder converter and the encoder-to-step
// mapping, by value id as the device description holds them. The set reads
// and writes the engine device's motor table, so a change takes effect in
// the running engine at once; it tells its listeners (id, 2) after each
// write it took. Also the engine's named paths (its state tables).

#include "KavemApi.h"

class ENGINE_SYSTEM;
class PROPERTY_SET;

// Value ids (PROPERTY_INT or PROPERTY_DOUBLE as noted).
enum : int {
    TMJ_MotorId = 1,             // int
    TMJ_ConverterExist = 2,      // int
    TMJ_ConverterA = 3,          // double; position = (steps + A) * B + C
    TMJ_ConverterB = 4,          // double, degrees per step
    TMJ_ConverterC = 5,          // double
    TMJ_WorkExist = 6,           // int
    TMJ_WorkAreaFrom = 7,        // int, steps
    TMJ_WorkAreaCenter = 8,      // int
    TMJ_WorkAreaTo = 9,          // int
    TMJ_EncoderIndexExist = 10,  // int
    TMJ_EncoderIndex = 11,       // int
    TMJ_MSCConverterExist = 12,  // int
    TMJ_MSCConverterA = 13,      // double
    TMJ_MSCConverterB = 14,      // double, encoder counts per degree
    TMJ_MSCConverterC = 15,      // double
    TMJ_MSCConverterD = 16,      // int, encoder counts per turn
    TMJ_Watershed = 17,          // double, degrees
    TMJ_ZeroPosition = 18,       // double, degrees
    TMJ_MSCStepExist = 19,       // int
    TMJ_MSCStepA = 20,           // int
    TMJ_MSCStepB = 21,           // int
    TMJ_MSCStepC = 22,           // double
    TMJ_MSCStepD = 23,           // int
    TMJ_MSCStepMod = 24,         // int
    TMJ_VALUE_COUNT = 24,
};

// The stored type of a value id (PROPERTY_INT or PROPERTY_DOUBLE); 0 for
// an id outside 1-24.
KAVEM_API int MotorValueType(int id);

// The value set of motor 1-15 with a reference raised (give it back with
// release); null without an engine device, for a missing motor or one
// whose device keeps no table. The set refuses every value once its engine
// is no longer the installed one.
KAVEM_API PROPERTY_SET* EngineMotorValues(int motor, ENGINE_SYSTEM* engine = nullptr);

// Calls fn (name, argument) for each of the engine's named paths in order;
// the number of paths (0 without an engine).
KAVEM_API int EngineForEachPath(void (*fn)(const char* name, void* argument), void* argument,
                                ENGINE_SYSTEM* engine = nullptr);

// Typed reads of a value set: the value, or fallback when it is missing or
// refused.
KAVEM_API int MotorValueInt(PROPERTY_SET* values, int id, int fallback);
KAVEM_API double MotorValueDouble(PROPERTY_SET* values, int id, double fallback);
// Typed writes; false when the set refuses.
KAVEM_API bool SetMotorValueInt(PROPERTY_SET* values, int id, int value);
KAVEM_API bool SetMotorValueDouble(PROPERTY_SET* values, int id, double value);
