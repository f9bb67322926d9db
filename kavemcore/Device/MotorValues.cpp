/*
 * Presents a motor's settings in the engine's motor table as a PROPERTY_SET. EngineMotorValues
 * hands out a cached MOTOR_VALUE_SET for a motor, whose getValue and setValue go to the engine and
 * convert between the stored type and the caller's. The typed helpers at the end wrap those two
 * calls and turn their 0-for-success result into a fallback value or a bool. A set stays bound to
 * the engine it was made for.
 */
#include "Device/MotorValues.h"

#include "Device/MotorSystem.h"
#include "document/PropertySet.h"

#include <cmath>
#include <mutex>

namespace {

struct MotorValueName {
    int type;
    const char* name;
};

// Ordered by value id, with id at index id - 1. A row inserted out of order would shift the types
// and names of those after it.
const MotorValueName kMotorValues[TMJ_VALUE_COUNT] = {
    {PROPERTY_INT, "TMJ_MotorId"},          {PROPERTY_INT, "TMJ_ConverterExist"},
    {PROPERTY_DOUBLE, "TMJ_ConverterA"},    {PROPERTY_DOUBLE, "TMJ_ConverterB"},
    {PROPERTY_DOUBLE, "TMJ_ConverterC"},    {PROPERTY_INT, "TMJ_WorkExist"},
    {PROPERTY_INT, "TMJ_WorkAreaFrom"},     {PROPERTY_INT, "TMJ_WorkAreaCenter"},
    {PROPERTY_INT, "TMJ_WorkAreaTo"},       {PROPERTY_INT, "TMJ_EncoderIndexExist"},
    {PROPERTY_INT, "TMJ_EncoderIndex"},     {PROPERTY_INT, "TMJ_MSCConverterExist"},
    {PROPERTY_DOUBLE, "TMJ_MSCConverterA"}, {PROPERTY_DOUBLE, "TMJ_MSCConverterB"},
    {PROPERTY_DOUBLE, "TMJ_MSCConverterC"}, {PROPERTY_INT, "TMJ_MSCConverterD"},
    {PROPERTY_DOUBLE, "TMJ_Watershed"},     {PROPERTY_DOUBLE, "TMJ_ZeroPosition"},
    {PROPERTY_INT, "TMJ_MSCStepExist"},     {PROPERTY_INT, "TMJ_MSCStepA"},
    {PROPERTY_INT, "TMJ_MSCStepB"},         {PROPERTY_DOUBLE, "TMJ_MSCStepC"},
    {PROPERTY_INT, "TMJ_MSCStepD"},         {PROPERTY_INT, "TMJ_MSCStepMod"},
};

// The values live in the engine's motor table; the entries only name them.
class MOTOR_VALUE_SET final : public PROPERTY_SET {
public:
    MOTOR_VALUE_SET(ENGINE_SYSTEM* engine, int motor) : engine_(engine), motor_(motor)
    {
        for (int id = 1; id <= TMJ_VALUE_COUNT; ++id) {
            if (MotorValueType(id) == PROPERTY_INT)
                addInt(id, kMotorValues[id - 1].name, 0);
            else
                addDouble(id, kMotorValues[id - 1].name, 7, 0.0);
        }
    }

    int getValue(int id, int type, void* out) override
    {
        const int stored = MotorValueType(id);
        // The engine fills this through an untyped pointer, so it has room for either type; stored
        // tells the conversion which one it holds.
        union {
            int i;
            double d;
        } value{};
        if (!stored || !live() || !engine_->motorValue(motor_, id, &value))
            return 1;
        return ConvertPropertyValue(out, type, &value, stored);
    }
    int setValue(int id, int type, const void* in) override
    {
        const int stored = MotorValueType(id);
        union {
            int i;
            double d;
        } value{};
        // Conversion and the finite check come before the engine is touched, so a value refused
        // there leaves the motor table as it was.
        if (!stored || !in || ConvertPropertyValue(&value, stored, in, type) != 0 ||
            (stored == PROPERTY_DOUBLE && !std::isfinite(value.d)) || !live() ||
            !engine_->setMotorValue(motor_, id, &value))
            return 1;
        notify(id, 2);
        return 0;
    }

    ENGINE_SYSTEM* engine() const { return engine_; }

private:
    // A caller may keep the set after its engine is replaced, so the pointer is compared with the
    // installed engine before it is used.
    bool live() const { return engine_ && GetEngineSystem() == engine_; }

    ENGINE_SYSTEM* engine_;
    int motor_;
};

std::mutex gMotorValuesLock;
MOTOR_VALUE_SET* gMotorValues[MOTOR_COUNT + 1] = {};  // one reference each

}  // namespace

int MotorValueType(int id) { return id >= 1 && id <= TMJ_VALUE_COUNT ? kMotorValues[id - 1].type : 0; }

PROPERTY_SET* EngineMotorValues(int motor, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    int id = 0;
    if (!device || motor < 1 || motor > MOTOR_COUNT || !device->motorExists(motor) ||
        !device->motorValue(motor, TMJ_MotorId, &id))
        return nullptr;
    std::lock_guard<std::mutex> lock(gMotorValuesLock);
    MOTOR_VALUE_SET*& kept = gMotorValues[motor];
    // A set made for another engine is replaced. The release gives up the table's reference; those
    // held by callers are still theirs to release.
    if (kept && kept->engine() != device) {
        kept->release();
        kept = nullptr;
    }
    if (!kept) {
        kept = new MOTOR_VALUE_SET(device, motor);
        // This reference belongs to the table, and the one after the block to the caller.
        kept->addRef();
    }
    kept->addRef();
    return kept;
}

int EngineForEachPath(void (*fn)(const char* name, void* argument), void* argument, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device)
        return 0;
    int count = 0;
    char name[256];
    // Paths are asked for by rising index until the engine refuses one, with 4096 as the limit.
    for (; count < 4096; ++count) {
        name[0] = 0;
        if (!device->pathName(count, name, static_cast<int>(sizeof name)))
            break;
        name[sizeof name - 1] = 0;
        // The buffer is reused for the next path, so fn must copy a name it wants to keep.
        if (fn)
            fn(name, argument);
    }
    return count;
}

int MotorValueInt(PROPERTY_SET* values, int id, int fallback)
{
    int value = 0;
    return values && values->getValue(id, PROPERTY_INT, &value) == 0 ? value : fallback;
}

double MotorValueDouble(PROPERTY_SET* values, int id, double fallback)
{
    double value = 0;
    // A NaN or infinite value counts as missing, which keeps it out of the callers' arithmetic.
    return values && values->getValue(id, PROPERTY_DOUBLE, &value) == 0 && std::isfinite(value) ? value : fallback;
}

bool SetMotorValueInt(PROPERTY_SET* values, int id, int value)
{
    return values && values->setValue(id, PROPERTY_INT, &value) == 0;
}

bool SetMotorValueDouble(PROPERTY_SET* values, int id, double value)
{
    return values && values->setValue(id, PROPERTY_DOUBLE, &value) == 0;
}
