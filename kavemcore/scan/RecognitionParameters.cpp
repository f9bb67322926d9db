/*
 * Holds one process-wide record of recognition settings and moves it in and out of a property set.
 * Two tables drive this: kFields gives the panel order and the member behind each number,
 * kFlagBoxes the bit behind each tick box. Filling and reading walk the same kFields table, so a
 * row added there takes part in both directions. The record itself is handed out and replaced as a
 * whole copy under its lock, so a reader on another thread cannot see a half-written one.
 */
#include "scan/RecognitionParameters.h"

#include "appraise/VornMethod.h"
#include "document/PropertySet.h"

#include <mutex>

namespace {

std::mutex gRecognitionLock;
RECOGNITION_PARAMETERS gRecognition;

const char* const kPowerTexts[] = {"Exp", "1", "2", "3", nullptr};

// An inverted box shows the opposite of its bit, so the flip has to be applied both when filling
// and when reading.
struct FlagBox {
    int id;
    const char* name;
    uint32_t bit;
    bool inverted;
};
const FlagBox kFlagBoxes[] = {
    {6, "Simple model", RECOGNITION_SIMPLE_MODEL, false},
    {13, "Optimization", RECOGNITION_OPTIMIZATION, false},
    {18, "Import defects", RECOGNITION_IMPORT_DEFECTS, false},
    {16, "Import markings", RECOGNITION_IMPORT_MARKINGS, false},
    {17, "Import models", RECOGNITION_IMPORT_MODELS, false},
    {14, "Only one vertex", RECOGNITION_ONLY_ONE_VERTEX, false},
    {15, "Handle side", RECOGNITION_HANDLE_SIDE, false},
    {28, "Use only white sides", RECOGNITION_WHITE_SIDES, false},
    {29, "Don not use black sides", RECOGNITION_NO_BLACK_SIDES, false},
    {31, "Increase square", RECOGNITION_NO_INCREASE_SQUARE, true},
    {19, "Import layers", RECOGNITION_NO_IMPORT_LAYERS, true},
    {20, "Import 3D-inclusion", RECOGNITION_NO_IMPORT_INCLUSIONS, true},
};

// One property of the panel order: a flag box, a double, an int or the
// power choice.
enum Kind {
    FLAG,
    REAL,
    WHOLE,
    CHOICE
};
// The kind decides which member pointer is used: real for REAL, whole for WHOLE and CHOICE. A FLAG
// row leaves both null and takes its name and bit from kFlagBoxes by id. The recognition runs look
// values up by these same ids, so renumbering a row changes what they read.
struct Field {
    Kind kind;
    int id;
    const char* name;
    double RECOGNITION_PARAMETERS::*real;
    int32_t RECOGNITION_PARAMETERS::*whole;
};
using R = RECOGNITION_PARAMETERS;
const Field kFields[] = {
    {FLAG, 6, nullptr, nullptr, nullptr},
    {REAL, 7, "Dev(max)", &R::devMax, nullptr},
    {REAL, 8, "Dev(vol)", &R::devVol, nullptr},
    {REAL, 9, "Dev(conv)", &R::devConv, nullptr},
    {REAL, 10, "Dev(magn)", &R::devMagn, nullptr},
    {FLAG, 13, nullptr, nullptr, nullptr},
    {REAL, 11, "Brill eps", &R::brillEps, nullptr},
    {REAL, 12, "Crys eps", &R::crysEps, nullptr},
    {REAL, 1, "Cutting level", &R::cuttingLevel, nullptr},
    {REAL, 2, "Precision", &R::precision, nullptr},
    {REAL, 3, "Rays density, (\u00b0)", &R::raysDensity, nullptr},
    {CHOICE, 4, "Power func", nullptr, &R::powerFunc},
    {WHOLE, 5, "Run vorn model", nullptr, &R::runVornModel},
    {FLAG, 16, nullptr, nullptr, nullptr},
    {FLAG, 18, nullptr, nullptr, nullptr},
    {FLAG, 17, nullptr, nullptr, nullptr},
    {FLAG, 14, nullptr, nullptr, nullptr},
    {FLAG, 15, nullptr, nullptr, nullptr},
    {FLAG, 19, nullptr, nullptr, nullptr},
    {FLAG, 20, nullptr, nullptr, nullptr},
    {REAL, 24, "SqRel(min)", &R::sqRelMin, nullptr},
    {REAL, 25, "SqRel(max)", &R::sqRelMax, nullptr},
    {REAL, 22, "Angle(min)", &R::angleMin, nullptr},
    {REAL, 23, "Angle(max)", &R::angleMax, nullptr},
    {REAL, 21, "Square", &R::square, nullptr},
    {REAL, 26, "Volume", &R::volume, nullptr},
    {WHOLE, 27, "Intermediate", nullptr, &R::intermediate},
    {FLAG, 28, nullptr, nullptr, nullptr},
    {FLAG, 29, nullptr, nullptr, nullptr},
    {FLAG, 31, nullptr, nullptr, nullptr},
    {REAL, 30, "Ray level", &R::rayLevel, nullptr},
};

// An id without a box yields the first row rather than an error, so a new FLAG row in kFields
// needs a row in kFlagBoxes as well.
const FlagBox& BoxOf(int id)
{
    for (const FlagBox& box : kFlagBoxes)
        if (box.id == id)
            return box;
    return kFlagBoxes[0];
}

}  // namespace

RECOGNITION_PARAMETERS GetRecognitionParameters()
{
    std::lock_guard<std::mutex> lock(gRecognitionLock);
    return gRecognition;
}

void SetRecognitionParameters(const RECOGNITION_PARAMETERS& parameters)
{
    std::lock_guard<std::mutex> lock(gRecognitionLock);
    gRecognition = parameters;
}

void FillRecognitionProperties(PROPERTY_SET& set, const RECOGNITION_PARAMETERS& p)
{
    for (const Field& f : kFields) {
        switch (f.kind) {
        case FLAG: {
            const FlagBox& box = BoxOf(f.id);
            // With the default flags 14 (0x00E), bit 0x002 is set, so Optimization is ticked; bit
            // 0x400 is clear, but its box is inverted, so Import layers is ticked too.
            set.addBool(box.id, box.name, ((p.flags & box.bit) != 0) != box.inverted);
            break;
        }
        case REAL:
            set.addDouble(f.id, f.name, 3, p.*f.real);
            break;
        case WHOLE:
            set.addInt(f.id, f.name, p.*f.whole);
            break;
        case CHOICE:
            // The choice is created on its first entry and then set by index into kPowerTexts: a
            // powerFunc of 0 shows "Exp", 2 shows "2".
            set.addChoice(f.id, f.name, kPowerTexts, 0);
            set.setValue(f.id, PROPERTY_INT, &(p.*f.whole));
            break;
        }
    }
}

void FillRecognitionProperties(PROPERTY_SET& set) { FillRecognitionProperties(set, GetRecognitionParameters()); }

void ReadRecognitionProperties(PROPERTY_SET& set, RECOGNITION_PARAMETERS& p)
{
    uint32_t flags = 0;
    for (const Field& f : kFields) {
        if (f.kind == FLAG) {
            const FlagBox& box = BoxOf(f.id);
            int ticked = 0;
            // A nonzero return means no value was read and counts as unticked. For an inverted box
            // this sets the bit: a set without Import layers yields 0x400.
            if (set.getValue(box.id, PROPERTY_INT, &ticked) != 0)
                ticked = 0;
            if ((ticked != 0) != box.inverted)
                flags |= box.bit;
        } else if (f.kind == REAL) {
            set.getValue(f.id, PROPERTY_DOUBLE, &(p.*f.real));
        } else {
            set.getValue(f.id, PROPERTY_INT, &(p.*f.whole));
        }
    }
    p.flags = flags;
}

void WriteBackRecognitionProperties(PROPERTY_SET& set)
{
    // Starting from the current record keeps its numbers where the set has none. The lock is taken
    // twice and not held in between, so a concurrent change could be overwritten; keeping writers
    // on the main thread rules that out.
    RECOGNITION_PARAMETERS p = GetRecognitionParameters();
    ReadRecognitionProperties(set, p);
    SetRecognitionParameters(p);
}

VornSettings* MakeVornRecognitionOptions() { return new VornSettings(DefaultFindDiamondSettings()); }

void FreeVornRecognitionOptions(VornSettings* options) { delete options; }
