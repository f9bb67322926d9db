/*
 * Keeps a process's numbered settings in one state block and serves them by id: getValue converts
 * the stored value to the type asked for, setValue checks, stores and then sends notices. Many
 * settings are bit fields in five 32-bit option words, some live in the station settings or the
 * scene axis, and a few are worked out from others. The state is saved as a fixed head and a run
 * of sized sections, and records with fewer sections are still read. Reading fills local copies
 * first, so a read that throws leaves the stored values as they were. The view and its groups
 * serve subsets of the ids and forward the rest.
 */
#include "Marking/process/ProcessValues.h"
#include "Marking/programs/StepMethods.h"

#include "Diamond/AlgorithmList.h"
#include "document/CurrentProject.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/MemoryStream.h"
#include "document/StreamFields.h"
#include "glue_vc/TextForms.h"
#include "mainlib/Events.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "mainlib/Stream.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/SceneAxes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

enum : int { kPvBool = PROPERTY_BOOL, kPvInt = PROPERTY_INT, kPvDouble = PROPERTY_DOUBLE,
             kPvObject = PROPERTY_POINTER, kPvText = PROPERTY_TEXT };

// Counts the ending null, so the longest counter format accepted has 1023 characters.
constexpr int kPvTextCapacity = 1024;
// Sections are numbered 0 to 22. A record with k sections holds sections 0 to k-1, so a new
// section can only be added at the top, with this count raised to match.
constexpr int kPvSections = 23;
// Raised after the pass count (47), the burn bit (48) or the speed (46) of the current darkness
// has been stored, but not for ids 41 and 43.
constexpr int kPvLaserEvent = 0x1F11;

// A bit field of an option word: word 0-4 = A-E.
struct PvBits {
    int id;
    int word;
    int shift;
    int width;
};

// Fields of one word must not overlap. Some bits are used outside the table: bits 11-14 and 18-21
// of word A hold the four sides, bits 0-4 of word C receive a code on writing, and bit 8 of word D
// marks holder kind 3. The words go into the record as they stand, apart from a few masked bits,
// so moving a field changes what existing records mean.
constexpr PvBits kPvBitTable[] = {
    {12, 0, 0, 1}, {13, 0, 1, 1}, {14, 0, 2, 1}, {16, 0, 3, 1}, {17, 0, 4, 1}, {18, 0, 5, 1}, {19, 0, 6, 1},
    {20, 0, 7, 1}, {21, 0, 8, 1}, {22, 0, 9, 1}, {49, 0, 10, 1}, {55, 0, 15, 1}, {62, 0, 16, 1}, {71, 0, 17, 1},
    {72, 0, 22, 1}, {73, 0, 23, 1}, {74, 0, 24, 1}, {75, 0, 25, 1}, {79, 0, 26, 1}, {80, 0, 27, 1}, {83, 0, 28, 1},
    {84, 0, 29, 1}, {87, 0, 30, 1}, {88, 0, 31, 1},
    {90, 1, 0, 1}, {91, 1, 1, 1}, {92, 1, 2, 1}, {94, 1, 3, 1}, {96, 1, 5, 1}, {98, 1, 6, 1}, {99, 1, 7, 1},
    {106, 1, 8, 1}, {108, 1, 9, 1}, {109, 1, 10, 1}, {110, 1, 11, 1}, {111, 1, 12, 1}, {123, 1, 13, 2},
    {124, 1, 15, 1}, {23, 1, 16, 1}, {24, 1, 17, 1}, {25, 1, 18, 1}, {26, 1, 19, 1}, {27, 1, 20, 1},
    {30, 1, 21, 1}, {31, 1, 22, 1}, {32, 1, 23, 1}, {33, 1, 24, 1}, {28, 1, 25, 1}, {29, 1, 26, 1},
    {95, 1, 27, 1}, {37, 1, 28, 1}, {38, 1, 29, 1}, {101, 1, 30, 1},
    {102, 2, 5, 1}, {103, 2, 6, 2}, {39, 2, 8, 1}, {40, 2, 9, 1}, {118, 2, 10, 3}, {116, 2, 13, 2},
    {117, 2, 15, 1}, {42, 2, 16, 1}, {104, 2, 17, 1}, {133, 2, 18, 1}, {134, 2, 19, 1}, {135, 2, 20, 2},
    {136, 2, 22, 3}, {137, 2, 25, 4}, {44, 2, 29, 1},
    {45, 3, 0, 3}, {155, 3, 3, 1}, {97, 3, 4, 1}, {93, 3, 5, 1}, {105, 3, 6, 1}, {129, 3, 7, 1},
    {146, 4, 0, 2}, {147, 4, 2, 2}, {148, 4, 4, 2}, {149, 4, 6, 2}, {150, 4, 8, 2}, {151, 4, 10, 2},
    {152, 4, 12, 3}, {153, 4, 15, 3},
};

// Null tells the caller that the id is no bit field. The first match wins, so an id may stand in
// the table only once.
const PvBits* PvFindBits(int id)
{
    for (const PvBits& b : kPvBitTable)
        if (b.id == id)
            return &b;
    return nullptr;
}

// ListValueIds hands the ids out in this order. The plain list drops 55 and the group ids 76-78,
// so it gives 58 of these 62 ids, while the view gives them all.
constexpr int kPvDisplayIds[] = {12, 13, 14, 49, 15, 1, 59, 61, 60, 62, 72, 4, 51, 52, 53, 73, 54, 55, 56, 57, 58,
                                 74, 75, 83, 84, 96, 97, 136, 98, 79, 82, 81, 80, 76, 77, 78, 63, 66, 64, 65,
                                 67, 68, 69, 70, 85, 86, 87, 88, 90, 91, 92, 93, 94, 99, 104, 95, 101, 102, 103,
                                 156, 126, 127};

// The global flags kept outside the object.
struct PvOutside {
    bool autosaveContours = false;
};

// One copy serves every PROCESS_VALUES, so neither reset nor the records touch it.
PvOutside& PvOutsideValues()
{
    static PvOutside values;
    return values;
}

// The laser line values are station settings: the linear speed (41), the
// double distance (43), and per darkness d (0-3) entry 1 + d of the
// speeds (46) and of the pass counts (47), bit d of the status word's
// entry 0 (48). Null for a darkness without an entry.
template <class T>
T* PvStationEntry(const char* key, int entry)
{
    auto* values = static_cast<T*>(RegistryValue(key));
    // The caller has to test for null, which also comes back when the station settings have no
    // value under the key.
    return values && entry >= 0 ? values + entry : nullptr;
}
// Points straight into the station settings, so storing through it changes the shared value at
// once. An id other than 41 and 43 is taken as 46. Darkness 2 gives entry 3; the 3-bit darkness
// field can also hold 4 to 7, and those give null.
double* PvLaserDouble(int id, int darkness)
{
    if (id == 41)
        return PvStationEntry<double>("Laser Linear Speed", 0);
    if (id == 43)
        return PvStationEntry<double>("Laser Double Distance", 0);
    return darkness < 4 ? PvStationEntry<double>("Laser 5 Linear Speed", 1 + darkness) : nullptr;
}
// Entry 0 holds one burn bit per darkness and entry 1 + d the passes of darkness d, so callers
// check that the darkness is below 4 before adding 1.
int32_t* PvLaserStatus(int entry)
{
    return PvStationEntry<int32_t>("Laser 5 Linear Status", entry);
}

// A process object read back: keeps its record's bytes.
class PvStoredProcess : public OBJECT {
public:
    explicit PvStoredProcess(std::string bytes) : bytes_(std::move(bytes)) {}
    // Has to equal the bytes that write puts out, because the record stores this size ahead of
    // them.
    int getSize(STREAM&) override { return static_cast<int>(bytes_.size()); }
    void write(STREAM& stream) override
    {
        // The bytes go back out exactly as they were read, so a process object survives load and
        // save without being interpreted here.
        if (!bytes_.empty())
            stream.write(bytes_.data(), static_cast<int>(bytes_.size()));
    }

private:
    std::string bytes_;
};

// Reads n bytes in bounded steps, so a hostile size costs only the bytes
// that are there.
std::string PvReadBytes(STREAM& stream, uint32_t n)
{
    std::string out;
    while (out.size() < n) {
        // A size of 150000 is read in steps of 65536, 65536 and 18928 bytes; the string grows only
        // after the step before it was read.
        const size_t step = std::min<size_t>(n - out.size(), 65536);
        const size_t at = out.size();
        out.resize(at + step);
        stream.read(&out[at], static_cast<int>(step));
    }
    return out;
}

class PvSectionStream : public MEMORY_STREAM {
public:
    // Holds a copy of one section, so decoding it cannot run on into the next section of the outer
    // stream.
    explicit PvSectionStream(const std::string& bytes) : MEMORY_STREAM(bytes.size())
    {
        if (!bytes.empty())
            write(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Asked after decoding a section: bytes left over mean that its size and its content disagree,
    // and the read is given up.
    bool atEnd() { return available() == 0; }
};

// For sections of fixed size that are read straight from the outer stream: any other size would
// put the following sections out of step.
void PvExpectSize(int have, int want)
{
    if (have != want)
        ThrowStreamError();
}

}  // namespace

// All that one PROCESS_VALUES keeps. The member initialisers are the defaults, and setDefaults
// takes them from a fresh block. A plain number in a member name is the id it is served under, so
// d59 is value 59.
struct PROCESS_VALUES_STATE {
    double d1 = 3.0, d59 = 2.0, d61 = 1.0, d60 = 0.1, d4 = 0.18;
    int32_t res5 = 5, resIndex15 = 0;
    // Words A to E. The starting values switch on ids 14 and 16 in word A and 91 in word B, and
    // give precision type 2 in word C, since (0x808 >> 10) & 7 is 2.
    uint32_t word[5] = {0x0000000C, 0x00000002, 0x00000808, 0, 0};
    OBJECT_REF ref50, ref119, ref120;
    // Owned here. A process read from a record also gets its placement linked to it as a
    // FULL_BASIS, and writeRecord looks for that link.
    std::unique_ptr<OBJECT> process;
    double d64 = 0.01, d65 = 0.003, d67 = 0, d68 = 0;
    int32_t i63 = 0, i66 = -1;
    double d69 = 0.02, d70 = 1.015;
    int32_t i114 = 111, i112 = 1, i113 = 0;
    std::string photoFormat = "Photo%03i.bmp", sceneFormat = "Scene%03i.bmp";
    int32_t i56 = 0, i57 = 1, i58 = -1, i81 = 3;
    double d82 = 0.05;
    int32_t i125 = 0;
    double d34 = 20.0, d35 = 0.01, d36 = 0.0, d130 = 0.07, d131 = 0.005, d132 = 0.025;
    double extra138[6] = {}, extra144[2] = {};
    int32_t i156 = 0, i126 = 0, i127 = 0, i154 = 0;
    std::unique_ptr<OBJECT> photoSeries;
    std::vector<std::string> resolutionNames;
    // Points into resolutionNames, so the names must not change once these pointers have been
    // taken.
    std::vector<const char*> resolutionTexts;
    std::vector<int> resolutionIds;

    void setDefaults()
    {
        // Copied member by member, because taking over the whole block would also drop the object
        // references, the process, the photo series and the resolution lists. A new setting has to
        // be added to the copies below, or reset will leave it unchanged.
        PROCESS_VALUES_STATE fresh;
        d1 = fresh.d1; d59 = fresh.d59; d61 = fresh.d61; d60 = fresh.d60; d4 = fresh.d4;
        res5 = fresh.res5;
        std::memcpy(word, fresh.word, sizeof word);
        d64 = fresh.d64; d65 = fresh.d65; d67 = fresh.d67; d68 = fresh.d68;
        i63 = fresh.i63; i66 = fresh.i66; d69 = fresh.d69; d70 = fresh.d70;
        i114 = fresh.i114; i112 = fresh.i112; i113 = fresh.i113;
        photoFormat = fresh.photoFormat; sceneFormat = fresh.sceneFormat;
        i56 = fresh.i56; i57 = fresh.i57; i58 = fresh.i58; i81 = fresh.i81; d82 = fresh.d82; i125 = fresh.i125;
        d34 = fresh.d34; d35 = fresh.d35; d36 = fresh.d36; d130 = fresh.d130; d131 = fresh.d131; d132 = fresh.d132;
        std::memset(extra138, 0, sizeof extra138);
        std::memset(extra144, 0, sizeof extra144);
        i156 = i126 = i127 = i154 = 0;
        int index = 0;
        // The index is derived from the resolution id and has to follow it; an id that is not in
        // the table falls back to index 0.
        resIndex15 = FindPhotoResolution(index, res5) ? index : 0;
    }

    // The resolution table's ids and names, in table order.
    void loadResolutions()
    {
        // Called once, from the constructor: the name and text lists are only appended to, so a
        // second call would double them.
        for (int id = 1; id < 64; ++id) {
            int index = 0;
            if (!FindPhotoResolution(index, id))
                continue;
            // Ids can arrive in any index order. The list grows as needed and gaps hold -1, which
            // gives an empty name below and is refused when id 15 is set.
            if (index >= static_cast<int>(resolutionIds.size()))
                resolutionIds.resize(index + 1, -1);
            resolutionIds[index] = id;
        }
        for (int id : resolutionIds) {
            const char* name = id >= 0 ? GetPhotoResolutionName(id) : nullptr;
            resolutionNames.emplace_back(name ? name : "");
        }
        // A separate pass after all names are in place: while resolutionNames still grows, its
        // strings can move and earlier c_str pointers would dangle.
        for (const std::string& name : resolutionNames)
            resolutionTexts.push_back(name.c_str());
    }

    // Shifts the field down and masks it. The width has to stay below 32, as a shift by the full
    // word is undefined.
    int bits(int word_, int shift, int width) const { return static_cast<int>((word[word_] >> shift) & ((1u << width) - 1)); }
    void setBits(int word_, int shift, int width, uint32_t v)
    {
        // Bits of v beyond the width are cut off so that they cannot spill into the neighbouring
        // fields; the range checks are left to the callers.
        const uint32_t mask = ((1u << width) - 1) << shift;
        word[word_] = (word[word_] & ~mask) | ((v << shift) & mask);
    }
    int sidePair(int id) const  // 51-54: bit 11+k and bit 18+k
    {
        const int k = id - 51;
        // The low bit of the choice sits at 11 + k and the high bit at 18 + k. Id 52 has k = 1, so
        // bit 12 set and bit 19 clear read as 1, and both set read as 3.
        return bits(0, 11 + k, 1) + 2 * bits(0, 18 + k, 1);
    }
    // The order of the tests matters: kinds 2 and 3 also set bit 22 of word A, which alone stands
    // for kind 1, and kind 3 sets the bit of kind 2 as well.
    int holderKind() const
    {
        if (word[3] & 0x100)
            return 3;
        if (word[1] & 0x20)
            return 2;
        return bits(0, 22, 1);
    }
    // Worked out on each call from the base number (114). With a base of 100, bit 25 of word A set
    // and a magnification code of 3, it gives 100 * 2 * 4 = 800. Holder kind 3 answers 20 whatever
    // the base is.
    int imageCount() const
    {
        if (holderKind() == 3)
            return 20;
        int n = i114;
        if (bits(0, 25, 1))
            n *= 2;
        switch (bits(2, 13, 2)) {
        case 1: n *= 2; break;
        case 2: n /= 2; break;
        case 3: n *= 4; break;
        default: break;
        }
        return n;
    }
};

namespace {

// Pointers to the plain stored numbers.
double* PvDouble(PROCESS_VALUES_STATE& s, int id)
{
    switch (id) {
    case 1: return &s.d1;
    case 4: return &s.d4;
    case 59: return &s.d59;
    case 60: return &s.d60;
    case 61: return &s.d61;
    case 64: return &s.d64;
    case 65: return &s.d65;
    case 67: return &s.d67;
    case 68: return &s.d68;
    case 69: return &s.d69;
    case 70: return &s.d70;
    case 82: return &s.d82;
    case 34: return &s.d34;
    case 35: return &s.d35;
    case 36: return &s.d36;
    case 130: return &s.d130;
    case 131: return &s.d131;
    case 132: return &s.d132;
    case 144: case 145: return &s.extra144[id - 144];
    default: break;
    }
    if (id >= 138 && id <= 143)
        return &s.extra138[id - 138];
    return nullptr;
}

// As PvDouble, for the integers. Ids 5, 15 and 114 are found here for reading, but setOwn handles
// their writes earlier because other values depend on them.
int32_t* PvInt(PROCESS_VALUES_STATE& s, int id)
{
    switch (id) {
    case 5: return &s.res5;
    case 15: return &s.resIndex15;
    case 56: return &s.i56;
    case 57: return &s.i57;
    case 58: return &s.i58;
    case 63: return &s.i63;
    case 66: return &s.i66;
    case 81: return &s.i81;
    case 112: return &s.i112;
    case 113: return &s.i113;
    case 114: return &s.i114;
    case 125: return &s.i125;
    case 126: return &s.i126;
    case 127: return &s.i127;
    case 154: return &s.i154;
    case 156: return &s.i156;
    default: return nullptr;
    }
}

// The field is three bits wide. Setting id 45 allows 0 to 3, while a record can bring in up to 7,
// so every use as an index checks for less than 4.
int PvDarkness(const PROCESS_VALUES_STATE& s)
{
    return s.bits(3, 0, 3);
}

// The description table.
struct PvDescription {
    int id;
    const char* name;
    int kind;
    int edit;
    int extra;
};

// For edit kind 4, extra is a 1-based index into kPvChoices: id 51 has extra 2 and so gets the
// side texts. Id 15 has 0 there because its list is built at run time. A negative extra stands for
// the text "Apply".
constexpr PvDescription kPvDescriptions[] = {
    {12, "Process photo", 1, 1, 0}, {13, "Process model", 1, 1, 0}, {14, "Process optimize", 1, 1, 0},
    {16, "(layer) Medium", 1, 1, 0}, {17, "(layer) Both", 1, 1, 0}, {18, "(diamond) Table", 1, 1, 0},
    {19, "- (table) Form", 1, 1, 0}, {20, "- (table) Center", 1, 1, 0}, {21, "(diamond) Crown", 1, 1, 0},
    {22, "- (crown) Plane", 1, 1, 0}, {23, "(diamond) Girdle", 1, 1, 0}, {24, "- (girdle) Up", 1, 1, 0},
    {25, "- (girdle) Down", 1, 1, 0}, {26, "- (girdle) Points", 1, 1, 0}, {27, "(diamond) Culet", 1, 1, 0},
    {28, "- (culet) Plane", 1, 1, 0}, {29, "- (culet) Point", 1, 1, 0}, {30, "(marking) Layer", 1, 1, 0},
    {31, "(marking) 1st Diamond", 1, 1, 0}, {32, "(marking) 2nd Diamond", 1, 1, 0},
    {33, "(marking) More diamonds", 1, 1, 0}, {37, "Ignore Rx encoder", 1, 1, 0},
    {38, "Ignore Ry encoder", 1, 1, 0}, {39, "Draw on selected sides only", 1, 1, 0}, {40, "Z-sort", 1, 1, 0},
    {42, "Preview lines", 1, 1, 0}, {44, "Use previous interface", 1, 1, 0}, {48, "Burn on paint", 1, 1, 0},
    {49, "Process line", 1, 1, 0}, {62, "Use three models", 1, 1, 0}, {71, "Adjustment system", 1, 1, 0},
    {72, "Not create layer", 1, 1, 0}, {73, "Change bottom bound of contour", 1, 1, 0},
    {74, "Use Paralax", 1, 1, 0}, {75, "Use 360 degrees", 1, 1, 0}, {79, "Optimal contours", 1, 1, 0},
    {80, "Background (contour)", 1, 1, 0}, {83, "Only 180 degrees", 1, 1, 0}, {84, "Run VoDedir", 1, 1, 0},
    {85, "Autosave contours", 1, 1, 0}, {86, "Autosave models", 1, 1, 0}, {87, "Save scene image", 1, 1, 0},
    {88, "Copy photo to scene", 1, 1, 0}, {90, "Photo transformation", 1, 1, 0},
    {91, "Change simple model", 1, 1, 0}, {92, "Change complex model", 1, 1, 0},
    {93, "Cascade Simplification", 1, 1, 0}, {94, "Make photo by handle", 1, 1, 0},
    {95, "Flip autocorrection", 1, 1, 0}, {96, "New VoDedir", 1, 1, 0}, {97, "Build Rough Layer", 1, 1, 0},
    {98, "Active contours", 1, 1, 0}, {99, "Resize contours", 1, 1, 0}, {101, "Compare contours", 1, 1, 0},
    {102, "Stop scan on break contours", 1, 1, 0}, {104, "Change system flip", 1, 1, 0},
    {117, "Both bound of contour", 1, 1, 0}, {133, "LM debug", 1, 1, 0}, {134, "LM data", 1, 1, 0},
    {1, "Precision (Simple)", 3, 3, 3}, {4, "Layer thickness, mm", 3, 3, 3}, {34, "Angle accuracy", 3, 3, 3},
    {35, "Line accuracy", 3, 3, 3}, {36, "Dist to surface", 3, 3, 3}, {41, "Linear speed", 3, 3, 3},
    {43, "Double distance", 3, 3, 3}, {46, "Linear speed", 3, 3, 3}, {59, "Precision (Medium)", 3, 3, 3},
    {64, "Last (max)", 3, 3, 3}, {65, "Last (vol)", 3, 3, 3}, {67, "First (max)", 3, 3, 3},
    {68, "First (vol)", 3, 3, 3}, {69, "Convex", 3, 3, 3}, {70, "Magnifier", 3, 3, 3},
    {130, "Cavity depth, mm", 3, 3, 3}, {131, "Laser diff, mm", 3, 3, 3}, {132, "3D simplification, mm", 3, 3, 3},
    {0x1234503, "Magnify", 3, 3, 3}, {0x1234504, "Offset X", 3, 3, 3}, {0x1234505, "Offset Y", 3, 3, 3},
    {0x1234506, "Offset Z", 3, 3, 3}, {2, "Precision (.)", 3, 3, 2}, {3, "Precision (..)", 3, 3, 2},
    {61, "Precision (Model)", 3, 3, 2}, {82, "Optimal contour: eps", 3, 3, 4},
    {5, "Photo resolution", 2, 2, 0}, {47, "Pass number", 2, 2, 0}, {56, "Contour begin", 2, 2, 0},
    {57, "Contour step", 2, 2, 0}, {58, "Contour maximum", 2, 2, 0}, {63, "Last", 2, 2, 0}, {66, "First", 2, 2, 0},
    {81, "Optimal contour: lines", 2, 2, 0}, {112, "Cutting type", 2, 2, 0}, {113, "Report type", 2, 2, 0},
    {114, "Base number", 2, 2, 0}, {115, "Number of image", 2, 2, 0}, {116, "Image magn: x", 2, 2, 0},
    {118, "Precision type", 2, 2, 0}, {127, "Last scan. Lost", 2, 2, 0}, {156, "Solution Id", 2, 2, 0},
    {15, "Photo resolution", 2, 4, 0}, {45, "Darkness", 2, 4, 1}, {51, "Left", 2, 4, 2}, {52, "Top", 2, 4, 2},
    {53, "Right", 2, 4, 2}, {54, "Bottom", 2, 4, 2}, {103, "Main offset", 2, 4, 3}, {126, "Last scan. Mode", 2, 4, 4},
    {135, "V-object", 2, 4, 5}, {136, "Scan mode", 2, 4, 6},
    {60, "Medium count", 3, 9, 1}, {89, "Reset dashed line", 1, 7, -1},
    {76, "Simple model interface", 5, 15, 0}, {77, "Draw line interface", 5, 15, 0},
    {78, "Axis position interface", 5, 15, 0},
};

const char* const kPvDarknessTexts[] = {"Fast", "Optimium", "Dark"};
const char* const kPvSideTexts[] = {"None", "Simple", "Line", "Full"};
const char* const kPvOffsetTexts[] = {"None", "Right", "Left"};
const char* const kPvScanModeTexts[] = {"None", "Normal", "Load", "Turbo", "Hardsync"};
const char* const kPvObjectTexts[] = {"Normal", "Advanced"};
const char* const kPvScanSizeTexts[] = {"Small", "Medium", "Large", "High Accuracy"};
// The descriptions refer to these by position plus one, so a new list belongs at the end.
const PROPERTY_CHOICES kPvChoices[] = {
    {3, kPvDarknessTexts}, {4, kPvSideTexts}, {3, kPvOffsetTexts}, {5, kPvScanModeTexts}, {2, kPvObjectTexts},
    {4, kPvScanSizeTexts},
};

}  // namespace

PROCESS_VALUES::PROCESS_VALUES() : s_(new PROCESS_VALUES_STATE)
{
    // Fills the lists behind ids 5 and 15 before anyone can ask for them.
    s_->loadResolutions();
    s_->setDefaults();
}

PROCESS_VALUES::~PROCESS_VALUES()
{
    s_->photoSeries.reset();
    s_->process.reset();
}

OBJECT* PROCESS_VALUES::processObject() const
{
    // Still owned by the state; the pointer goes stale when value 157 is replaced or a record with
    // a process is read.
    return s_->process.get();
}

int PROCESS_VALUES::listIds(int* ids, int* count)
{
    return ListValueIds(kPvDisplayIds, static_cast<int>(std::size(kPvDisplayIds)), false, ids, count);
}

int PROCESS_VALUES::describe(int id, int mode, PROPERTY_DESCRIPTOR* out)
{
    // Answers 1 for another mode, a null descriptor or an id without a description, and 0 when out
    // has been filled.
    if (mode != 1 || !out)
        return 1;
    for (const PvDescription& d : kPvDescriptions) {
        if (d.id != id)
            continue;
        out->id = id;
        out->name = d.name;
        out->type = d.kind;
        out->editKind = d.edit;
        out->extra = d.extra;
        if (d.edit == 4) {
            // Static because the descriptor only carries its address. A later describe of id 15
            // refills it, and the texts belong to this object.
            static PROPERTY_CHOICES resolutions;
            if (id == 15) {
                resolutions.count = static_cast<int>(s_->resolutionTexts.size());
                resolutions.texts = s_->resolutionTexts.data();
                out->extra = reinterpret_cast<intptr_t>(&resolutions);
            } else {
                out->extra = reinterpret_cast<intptr_t>(&kPvChoices[d.extra - 1]);
            }
        } else if (d.extra < 0) {
            out->extra = reinterpret_cast<intptr_t>("Apply");
        }
        return 0;
    }
    return 1;
}

// Looks among the stored doubles, then the integers, then the bit fields, and only then at the ids
// that are computed or kept elsewhere. Returns 0 on success and 1 for an unknown id, a null out or
// a type that does not fit.
int PROCESS_VALUES::getValue(int id, int type, void* out)
{
    PROCESS_VALUES_STATE& s = *s_;
    PvOutside& o = PvOutsideValues();
    if (!out)
        return 1;
    if (const double* d = PvDouble(s, id))
        return ConvertPropertyValue(out, type, d, kPvDouble);
    if (const int32_t* i = PvInt(s, id)) {
        const int v = *i;
        return ConvertPropertyValue(out, type, &v, kPvInt);
    }
    int v = 0;
    int nativeType = kPvInt;
    if (const PvBits* b = PvFindBits(id)) {
        v = s.bits(b->word, b->shift, b->width);
        // One-bit fields are offered as booleans and wider ones as integers, so the conversion
        // starts from the right kind.
        nativeType = b->width == 1 ? kPvBool : kPvInt;
        return ConvertPropertyValue(out, type, &v, nativeType);
    }
    const int darkness = PvDarkness(s);
    switch (id) {
    case 51: case 52: case 53: case 54: v = s.sidePair(id); break;
    case 100: v = s.holderKind(); break;
    case 115: v = s.imageCount(); break;
    case 89: v = 1; nativeType = kPvBool; break;
    case 85: v = o.autosaveContours; nativeType = kPvBool; break;
    case 47: {
        // A darkness of 4 or more has no station entry: passes and burn then read as 0 and the
        // speed as -1.
        const int32_t* passes = darkness < 4 ? PvLaserStatus(1 + darkness) : nullptr;
        v = passes ? *passes : 0;
        break;
    }
    case 48: {
        const int32_t* status = PvLaserStatus(0);
        v = status && darkness < 4 ? (*status >> darkness) & 1 : 0;
        nativeType = kPvBool;
        break;
    }
    case 41: case 43: case 46: {
        const double* value = PvLaserDouble(id, darkness);
        const double none = -1.0;
        return ConvertPropertyValue(out, type, value ? value : &none, kPvDouble);
    }
    case 0x1234503: case 0x1234504: case 0x1234505: case 0x1234506: {
        const SCENE_AXIS_PLACEMENT* axis = GetSceneAxisPlacement();
        // The three offsets follow the scale in id order, so 0x1234505 reads origin[1].
        const double d = id == 0x1234503 ? axis->scale : axis->origin[id - 0x1234504];
        return ConvertPropertyValue(out, type, &d, kPvDouble);
    }
    case 121: case 122: {
        if (type != kPvText)
            return 1;
        // Hands out a pointer into the stored string, not a copy; it holds until that format is
        // set again or reset.
        const char* text = (id == 121 ? s.photoFormat : s.sceneFormat).c_str();
        std::memcpy(out, &text, sizeof text);
        return 0;
    }
    case 50: case 119: case 120: case 128: case 157: {
        OBJECT* object = id == 50 ? s.ref50.get() : id == 119 ? s.ref119.get() : id == 120 ? s.ref120.get()
                       : id == 128 ? s.photoSeries.get() : s.process.get();
        if (type != kPvObject)
            return 1;
        std::memcpy(out, &object, sizeof object);
        return 0;
    }
    default: return 1;
    }
    return ConvertPropertyValue(out, type, &v, nativeType);
}

int PROCESS_VALUES::setValue(int id, int type, const void* in)
{
    // setOwn fills in the ids to report; the longest list, for the darkness, has four.
    int notifyIds[6];
    int notifyCount = 0;
    if (!in || setOwn(id, type, in, notifyIds, notifyCount) != 0)
        return 1;
    // Notices go out only after every linked value is stored, so a listener that reads back sees
    // them in step. A refused value sends none.
    for (int i = 0; i < notifyCount; ++i)
        notify(notifyIds[i], 2);
    return 0;
}

namespace {

// A value given to setOwn, read as the kind an id keeps.
struct PvGiven {
    const void* in;
    int type;
    bool asInt(int& v) const { return ConvertPropertyValue(&v, kPvInt, in, type) == 0; }
    bool asDouble(double& v) const { return ConvertPropertyValue(&v, kPvDouble, in, type) == 0; }
    bool asBool(int& v) const { return ConvertPropertyValue(&v, kPvBool, in, type) == 0; }
};

// The refused ids, the angle accuracy and the photo resolution; -1 for
// other ids.
int PvSetPhotoValue(PROCESS_VALUES_STATE& s, int id, const PvGiven& g, int* ids, int& n)
{
    switch (id) {
    // These ids can be read or described but not set: 1 ends the search here, while -1 would pass
    // the id on to the next setter.
    case 2: case 3: case 86: case 85: case 89: return 1;
    case 34: {
        double v;
        if (!g.asDouble(v))
            return 1;
        // Values beyond 0 to 80 are pulled to the limit, but refused if the limit is already
        // stored, which spares a pointless notice. From 20, setting 95 stores 80 and succeeds;
        // setting 95 again answers 1.
        if (v < 0) {
            if (std::fabs(s.d34) <= 1e-6)
                return 1;
            v = 0;
        } else if (v > 80) {
            if (std::fabs(s.d34 - 80) <= 1e-6)
                return 1;
            v = 80;
        }
        s.d34 = v;
        return 0;
    }
    case 5: case 15: {
        int v, index = 0;
        if (!g.asInt(v))
            return 1;
        // Ids 5 and 15 are two views of one choice, the resolution's id and its place in the
        // table, so setting either one stores both.
        if (id == 5) {
            if (!FindPhotoResolution(index, v))
                return 1;
            s.res5 = v;
            s.resIndex15 = index;
            // n is 1 on entry, with the set id in slot 0. Overwriting that slot and appending
            // gives {15, 5}: the dependent value is reported first, the one that was set last.
            ids[0] = 15;
            ids[n++] = 5;
        } else {
            // Refuses an index outside the table and also a gap, where the id is -1.
            if (v < 0 || v >= static_cast<int>(s.resolutionIds.size()) || s.resolutionIds[v] < 0)
                return 1;
            s.res5 = s.resolutionIds[v];
            s.resIndex15 = v;
            ids[0] = 5;
            ids[n++] = 15;
        }
        return 0;
    }
    default:
        return -1;
    }
}

// The four sides, the holder kind, the base and image numbers and value
// 129; -1 for other ids.
int PvSetModeValue(PROCESS_VALUES_STATE& s, int id, const PvGiven& g, int* ids, int& n)
{
    switch (id) {
    case 51: case 52: case 53: case 54: {
        int v;
        if (!g.asInt(v) || v < 0 || v > 3)
            return 1;
        const int k = id - 51;
        // Choice 2 clears the low bit and sets the high one; sidePair puts them together again as
        // 0 + 2 * 1.
        s.setBits(0, 11 + k, 1, v & 1);
        s.setBits(0, 18 + k, 1, v >> 1);
        return 0;
    }
    case 100: {
        int kind;
        if (!g.asInt(kind) || kind < 0 || kind > 3)
            return 1;
        // Bit 8 of word D alone tells kind 3 from kind 2. Kind 3 also forces the cutting type
        // (112) to 18, and leaving kind 3 does not bring the earlier one back.
        s.setBits(3, 8, 1, kind == 3);
        if (kind == 3)
            s.i112 = 18;
        int precisionType = s.bits(2, 10, 3);
        // This bit doubles the image count, and only kind 2 with a nonzero precision type sets it.
        // That is why 115 is reported along with 100.
        s.setBits(0, 25, 1, kind == 2 && precisionType != 0);
        s.setBits(1, 5, 1, kind == 2 || kind == 3);
        s.setBits(0, 23, 1, !(kind == 2 || kind == 3));
        s.setBits(0, 29, 1, kind == 1);
        // Set for kinds 1, 2 and 3, so holderKind can rely on it for kind 1 only after ruling out
        // the other two.
        s.setBits(0, 22, 1, kind != 0);
        ids[0] = 115;
        ids[n++] = 100;
        return 0;
    }
    case 114: {
        int v;
        if (!g.asInt(v))
            return 1;
        s.i114 = v;
        ids[0] = 115;
        ids[n++] = 114;
        return 0;
    }
    case 115: {
        int v;
        if (!g.asInt(v) || v <= 0)
            return 1;
        // Undoes imageCount to find the base number: 800 with bit 25 set and code 3 becomes 400,
        // then 100. Integer division drops remainders, so 111 with only bit 25 set stores 55 and
        // reads back as 110.
        if (s.bits(0, 25, 1))
            v /= 2;
        switch (s.bits(2, 13, 2)) {
        case 1: v /= 2; break;
        case 2: v *= 2; break;
        case 3: v /= 4; break;
        default: break;
        }
        s.i114 = v;
        // What is stored is the base number, so 114 is reported too, after the count.
        ids[0] = 115;
        ids[n++] = 114;
        return 0;
    }
    case 129: {
        int v;
        if (!g.asInt(v) || v < 0 || v > 7)
            return 1;
        // The value is kept twice: as a flag in word D and in full in bits 15-17 of word E.
        // Setting 5 makes id 129 read 1 and id 153 read 5.
        s.setBits(3, 7, 1, v != 0);
        s.setBits(4, 15, 3, v);
        return 0;
    }
    default:
        return -1;
    }
}

// The darkness, its passes, burn and speed, and the linear speed and
// double distance (outside the state); -1 for other ids.
int PvSetLaserValue(PROCESS_VALUES_STATE& s, int id, const PvGiven& g, int* ids, int& n)
{
    switch (id) {
    case 45: {
        int v;
        if (!g.asInt(v) || v < 0 || v > 3)
            return 1;
        // The field could hold 7, but only 0 to 3 have station entries, hence the narrower range
        // above.
        s.setBits(3, 0, 3, v);
        // Passes, burn and speed are looked up by darkness, so changing it changes what 46, 47 and
        // 48 read. The list is rebuilt to report those three first and 45 last.
        n = 0;
        ids[n++] = 46;
        ids[n++] = 47;
        ids[n++] = 48;
        ids[n++] = 45;
        return 0;
    }
    case 47: {
        int v;
        int32_t* passes = PvDarkness(s) < 4 ? PvLaserStatus(1 + PvDarkness(s)) : nullptr;
        // Without a station entry for the current darkness there is nowhere to store the count, so
        // the set is refused, as it is outside 0 to 10.
        if (!g.asInt(v) || v < 0 || v > 10 || !passes)
            return 1;
        *passes = v;
        RaiseEvent(kPvLaserEvent, nullptr);
        return 0;
    }
    case 48: {
        int v;
        int32_t* status = PvLaserStatus(0);
        const int d = PvDarkness(s);
        // Each darkness has its own bit in entry 0 and the others stay as they are: with darkness
        // 2 and a status of 1, switching on gives 5 and switching off gives 1 again.
        if (!g.asBool(v) || !status || d >= 4)
            return 1;
        *status = v ? *status | (1 << d) : *status & ~(1 << d);
        RaiseEvent(kPvLaserEvent, nullptr);
        return 0;
    }
    case 41: case 43: case 46: {
        double v;
        double* value = PvLaserDouble(id, PvDarkness(s));
        if (!g.asDouble(v) || !value)
            return 1;
        *value = v;
        // The event is raised only for the speed that belongs to the darkness.
        if (id == 46)
            RaiseEvent(kPvLaserEvent, nullptr);
        return 0;
    }
    default:
        return -1;
    }
}

// The scene axis, the counter formats and the objects; -1 for other
// ids.
int PvSetLinkedValue(PROCESS_VALUES_STATE& s, int id, const PvGiven& g)
{
    switch (id) {
    case 0x1234503: case 0x1234504: case 0x1234505: case 0x1234506: {
        double v;
        if (!g.asDouble(v))
            return 1;
        SCENE_AXIS_PLACEMENT* axis = GetSceneAxisPlacement();
        (id == 0x1234503 ? axis->scale : axis->origin[id - 0x1234504]) = v;
        // The axis lies outside the state, so the scene has to be told that it moved.
        PostSceneUpdate();
        return 0;
    }
    case 121: case 122: {
        if (g.type != kPvText)
            return 1;
        const char* text;
        std::memcpy(&text, g.in, sizeof text);
        // The text is copied into the state, so the caller keeps its own. It has to pass
        // IsCounterFormat, since the stored text is meant to be used as a format with a number.
        if (!text || std::strlen(text) >= kPvTextCapacity || !IsCounterFormat(text))
            return 1;
        (id == 121 ? s.photoFormat : s.sceneFormat) = text;
        return 0;
    }
    case 50: case 119: case 120: case 128: case 157: {
        if (g.type != kPvObject)
            return 1;
        OBJECT* object;
        std::memcpy(&object, g.in, sizeof object);
        if (id == 128 || id == 157) {
            std::unique_ptr<OBJECT>& slot = id == 128 ? s.photoSeries : s.process;
            // Ids 128 and 157 take ownership of the object and delete the one before it. Setting
            // the same pointer again must do nothing: reset would delete the very object it is to
            // keep. Null empties the slot.
            if (slot.get() != object)
                slot.reset(object);
        } else {
            (id == 50 ? s.ref50 : id == 119 ? s.ref119 : s.ref120).set(object);
        }
        return 0;
    }
    default:
        return -1;
    }
}

// An id of the stored doubles, integers or bit fields.
int PvSetStoredValue(PROCESS_VALUES_STATE& s, int id, const PvGiven& g)
{
    if (double* d = PvDouble(s, id)) {
        double v;
        // The precisions 1, 59 and 61 refuse negative values; the other doubles that get here are
        // stored unchecked.
        if (!g.asDouble(v) || ((id == 1 || id == 59 || id == 61) && v < 0))
            return 1;
        *d = v;
        return 0;
    }
    if (int32_t* i = PvInt(s, id)) {
        int v;
        if (!g.asInt(v))
            return 1;
        *i = v;
        return 0;
    }
    if (const PvBits* b = PvFindBits(id)) {
        int v;
        if (b->width == 1) {
            if (!g.asBool(v))
                return 1;
            v = v != 0;
        } else {
            // A field takes what its width can hold, so three bits allow 0 to 7. Ids 103 and 123
            // stop at 2 although two bits could hold 3.
            const int limit = (id == 103 || id == 123) ? 2 : (1 << b->width) - 1;
            if (!g.asInt(v) || v < 0 || v > limit)
                return 1;
        }
        s.setBits(b->word, b->shift, b->width, static_cast<uint32_t>(v));
        return 0;
    }
    return 1;
}

}  // namespace

// Stores one value and lists the ids to report in ids, without notifying. Returns 0 when stored
// and 1 when refused.
int PROCESS_VALUES::setOwn(int id, int type, const void* in, int* ids, int& n)
{
    PROCESS_VALUES_STATE& s = *s_;
    const PvGiven g{in, type};
    ids[n++] = id;  // the default notice; special cases rewrite the list
    // The setters are asked in turn and -1 passes the id on. The special ones have to come before
    // PvSetStoredValue, because 5, 15, 34, 45, 114 and 129 are also in the plain tables and would
    // be stored there without their checks and linked values.
    int r = PvSetPhotoValue(s, id, g, ids, n);
    if (r == -1)
        r = PvSetModeValue(s, id, g, ids, n);
    if (r == -1)
        r = PvSetLaserValue(s, id, g, ids, n);
    if (r == -1)
        r = PvSetLinkedValue(s, id, g);
    return r != -1 ? r : PvSetStoredValue(s, id, g);
}

void PROCESS_VALUES::reset()
{
    s_->setDefaults();
    const int five = 5;
    // setDefaults sends no notices; setting the resolution again does so for 15 and 5. Other
    // listeners get nothing from here for the remaining values.
    setValue(5, kPvInt, &five);
}

void PROCESS_VALUES::refresh()
{
    // Sets the current resolution to itself, just to send its notices; readRecord stores values
    // without sending any.
    const int v = s_->res5;
    setValue(5, kPvInt, &v);
    RefreshAllAlgorithmPanels();
}

// ---- Records ----------------------------------------------------------------------

namespace {

// The full head as writeRecord puts it out: 28 bytes up to word A, 32 more for the first extension
// and 68 for the second.
constexpr int kPvPart0Size = 128;

// Bits 0-4 of word C as written: the code of the precision type.
uint32_t PvWordCForWriting(uint32_t c)
{
    // The old bits 0-4 are replaced by a code for the type in bits 10-12. The default 0x808 has
    // type 2, so 20 goes in and 0x814 is written. Bits 3-4 of the first four codes are 0, 1, 2 and
    // 3, the same bits from which the reader rebuilds short records.
    static const uint32_t codes[8] = {6, 8, 20, 29, 8, 8, 8, 8};
    return (c & ~0x1Fu) | codes[(c >> 10) & 7];
}

}  // namespace

int PROCESS_VALUES::recordSize(STREAM& stream, int part)
{
    if (part == 0)
        return kPvPart0Size;
    PROCESS_VALUES_STATE& s = *s_;
    // The 212 is the total of the fixed parts: 144 bytes of numbers, length fields and the scale
    // weight, which leaves 68 for the basis record. It has to change together with the sizes in
    // writeRecord.
    int size = STREAM::sectionSizesLength(kPvSections) + 212;
    size += stream.sizeofObjectRef(s.ref120.get()) + stream.sizeofObjectRef(s.ref119.get());
    size += CurrentAlgorithmList().recordSize();
    // The object's own bytes only; the 4-byte length before them is already in the 212.
    size += s.process ? s.process->getSize(stream) : 0;
    size += stream.sizeofString(GetStoneId());
    return size;
}

void PROCESS_VALUES::writeRecord(STREAM& stream, int part)
{
    PROCESS_VALUES_STATE& s = *s_;
    if (part == 0) {
        // Always writes the newest tag with the full head; the shorter heads are only read.
        WriteI32(stream, PROCESS_VALUES_TAG_MUI2);
        WriteF64(stream, s.d1);
        WriteF64(stream, s.d4);
        WriteI32(stream, s.res5);
        WriteU32(stream, s.word[0]);
        WriteF64(stream, s.d59);
        WriteF64(stream, s.d60);
        WriteI32(stream, s.i56);
        WriteI32(stream, s.i57);
        WriteF64(stream, s.d61);
        WriteF64(stream, s.d64);
        WriteF64(stream, s.d65);
        WriteF64(stream, s.d67);
        WriteF64(stream, s.d68);
        WriteI32(stream, s.i63);
        WriteI32(stream, s.i66);
        WriteF64(stream, s.d69);
        WriteF64(stream, s.d70);
        WriteI32(stream, s.i81);
        WriteF64(stream, s.d82);
        return;
    }
    const int processSize = s.process ? s.process->getSize(stream) : 0;
    // Entries not set below stay 0: sections 20, 19, 17, 8, 6 and 5 are empty but still take their
    // place in the size table.
    int sizes[kPvSections] = {};
    sizes[22] = stream.sizeofObjectRef(s.ref120.get());
    sizes[21] = CurrentAlgorithmList().recordSize();
    sizes[18] = 8;
    sizes[16] = BASIS_RECORD_SIZE;
    sizes[15] = 4 + processSize;
    sizes[14] = 4;
    sizes[13] = 4;
    sizes[12] = 4;
    sizes[11] = 16;
    sizes[10] = 52;
    sizes[9] = stream.sizeofString(GetStoneId()) + 8;
    sizes[7] = 8;
    sizes[4] = 4;
    sizes[3] = stream.sizeofObjectRef(s.ref119.get());
    sizes[2] = 24;
    sizes[1] = 4;
    sizes[0] = 4;
    // The size table comes first, then the contents from section 22 down to 0. Each write below
    // has to keep that order and add up to the size given above, or a reader loses its place.
    stream.writeSectionSizes(kPvSections, sizes);
    stream.writeObjectRef(s.ref120.get());
    CurrentAlgorithmList().write(stream);
    WriteI32(stream, s.i126);
    WriteI32(stream, s.i127);
    const FULL_BASIS* placement = s.process ? FindLinkedFullBasis(s.process.get()) : nullptr;
    // The placement is linked to the process object rather than kept in the state; without a
    // process or a link the identity is written.
    WriteBasis(stream, placement ? placement->placement : getIdentityBasis());
    WriteU32(stream, static_cast<uint32_t>(processSize));
    if (s.process)
        s.process->write(stream);
    WriteI32(stream, s.i156);
    WriteU32(stream, 0);  // the optional sub-object is not kept
    // Bit 3, id 155, is left out here and cleared again on reading, so it does not outlast a save
    // and load.
    WriteU32(stream, s.word[3] & ~0x8u);
    for (double d : s.extra144)
        WriteF64(stream, d);
    WriteU32(stream, s.word[4]);
    for (double d : s.extra138)
        WriteF64(stream, d);
    stream.writeString(GetStoneId());
    WriteF64(stream, GetScaleWeight());
    // Section 7 is only a placeholder now: its number is read and dropped.
    WriteF64(stream, -1.0);
    WriteU32(stream, PvWordCForWriting(s.word[2]));
    stream.writeObjectRef(s.ref119.get());
    WriteF64(stream, s.d34);
    WriteF64(stream, s.d35);
    WriteF64(stream, s.d36);
    WriteI32(stream, s.i112);
    WriteU32(stream, s.word[1]);
}

namespace {

// The head section of the record, stored only when the whole of it was read.
void PvReadHeadRecord(PROCESS_VALUES_STATE& s, STREAM& stream)
{
    // Read into copies; stored only when the whole record was read.
    const int32_t tag = ReadI32(stream);
    double d1 = ReadF64(stream), d4 = ReadF64(stream);
    int32_t res5 = ReadI32(stream);
    uint32_t wordA = ReadU32(stream);
    int index = 0;
    // A resolution that this table does not know ends the read before anything is stored. The
    // index is not in the record and is looked up here.
    if (!FindPhotoResolution(index, res5))
        ThrowStreamError();
    // Start from the current values, so a head with an older tag leaves the settings it does not
    // carry as they are.
    double d59 = s.d59, d60 = s.d60, d61 = s.d61, d64 = s.d64, d65 = s.d65, d67 = s.d67, d68 = s.d68;
    double d69 = s.d69, d70 = s.d70, d82 = s.d82;
    int32_t i56 = s.i56, i57 = s.i57, i63 = s.i63, i66 = s.i66, i81 = s.i81;
    // Each newer tag adds to the end of the one before, so the newest passes both tests and reads
    // the extensions in turn.
    if (tag >= PROCESS_VALUES_TAG_MUI1) {
        d59 = ReadF64(stream);
        d60 = ReadF64(stream);
        i56 = ReadI32(stream);
        i57 = ReadI32(stream);
        d61 = ReadF64(stream);
    }
    if (tag >= PROCESS_VALUES_TAG_MUI2) {
        d64 = ReadF64(stream);
        d65 = ReadF64(stream);
        d67 = ReadF64(stream);
        d68 = ReadF64(stream);
        i63 = ReadI32(stream);
        i66 = ReadI32(stream);
        d69 = ReadF64(stream);
        d70 = ReadF64(stream);
        i81 = ReadI32(stream);
        d82 = ReadF64(stream);
    }
    s.d1 = d1;
    s.d4 = d4;
    s.res5 = res5;
    s.resIndex15 = index;
    s.word[0] = wordA;
    s.d59 = d59;
    s.d60 = d60;
    s.i56 = i56;
    s.i57 = i57;
    s.d61 = d61;
    s.d64 = d64;
    s.d65 = d65;
    s.d67 = d67;
    s.d68 = d68;
    s.i63 = i63;
    s.i66 = i66;
    s.d69 = d69;
    s.d70 = d70;
    s.i81 = i81;
    s.d82 = d82;
}

// What part 1 of the record gives, copied over on success.
struct PvRecordRead {
    // The number of sections in the record; section i is there when k is greater than i.
    int k = 0;
    int sizes[kPvSections] = {};
    // Scratch state. readRecord preloads the members that part 1 can change, so a section that is
    // not there keeps the current value.
    PROCESS_VALUES_STATE r;
    OBJECT* ref120 = nullptr;
    OBJECT* ref119 = nullptr;
    std::unique_ptr<ALGORITHM_LIST> catalogue;
    // Freed along with this block if a later section fails, like the list and the stone id.
    std::unique_ptr<OBJECT> process;
    BASIS placement = getIdentityBasis();
    std::unique_ptr<char[]> stoneId;
    double scaleWeight = 0;

    // sizes[i] is the size of section i.
    int sizeOf(int section) const { return sizes[section]; }
    PvSectionStream section(STREAM& stream, int i) const
    {
        return PvSectionStream(PvReadBytes(stream, static_cast<uint32_t>(sizeOf(i))));
    }
};

// Sections 22 down to 13, then the fixes of word D for older records.
void PvReadNewerSections(STREAM& stream, PvRecordRead& x)
{
    if (x.k >= 23) {
        // Needs a reference to take the same space whether it is null or not, because the size is
        // checked before the reference is known.
        PvExpectSize(x.sizeOf(22), stream.sizeofObjectRef(nullptr));
        OBJECT* object = nullptr;
        stream.readObjectRef(object);
        x.ref120 = object;  // checked below
    }
    if (x.k >= 22) {
        PvSectionStream in = x.section(stream, 21);
        // Read into a list of its own and swapped in at the end, so a broken section does not harm
        // the current list.
        x.catalogue.reset(new ALGORITHM_LIST);
        x.catalogue->read(in);
        if (!in.atEnd())
            ThrowStreamError();
    }
    // Nothing is taken from sections 20, 19 and 17, but their bytes have to be consumed to reach
    // the next one.
    for (int section = 20; section >= 19; --section)
        if (x.k > section)
            PvReadBytes(stream, static_cast<uint32_t>(x.sizeOf(section)));
    if (x.k >= 19) {
        PvExpectSize(x.sizeOf(18), 8);
        x.r.i126 = ReadI32(stream);
        x.r.i127 = ReadI32(stream);
    }
    if (x.k >= 18)
        PvReadBytes(stream, static_cast<uint32_t>(x.sizeOf(17)));
    if (x.k >= 17) {
        PvExpectSize(x.sizeOf(16), BASIS_RECORD_SIZE);
        // Stays the identity for a record of exactly 16 sections, which can hold a process but not
        // its placement.
        x.placement = ReadBasis(stream);
    }
    if (x.k >= 16) {
        PvSectionStream in = x.section(stream, 15);
        const uint32_t n = ReadU32(in);
        // Compared in 64 bits: in 32 bits a length of 0xFFFFFFFC plus 4 would wrap to 0.
        if (static_cast<int64_t>(n) + 4 != x.sizeOf(15))
            ThrowStreamError();
        if (n > 0)
            x.process.reset(new PvStoredProcess(PvReadBytes(in, n)));
    }
    if (x.k >= 15) {
        PvExpectSize(x.sizeOf(14), 4);
        x.r.i156 = ReadI32(stream);
    }
    if (x.k >= 14) {
        PvSectionStream in = x.section(stream, 13);
        // Only the length is checked; the content was consumed with the section and is dropped.
        const uint32_t n = ReadU32(in);
        if (static_cast<int64_t>(n) + 4 != x.sizeOf(13))
            ThrowStreamError();
    }
    if (x.k >= 13) {
        PvExpectSize(x.sizeOf(12), 4);
        x.r.word[3] = ReadU32(stream);
    }
    // The fixes go by the number of sections and run even when word D was not in the record; they
    // then change the current word that was copied in. Bit 5 is id 93.
    if (x.k < 21)
        x.r.word[3] |= 0x20;
    // The low three bits are the darkness: records with fewer than 14 sections get 1, and those
    // with exactly 14 have 3 turned into 2.
    x.r.word[3] &= ~0x8u;
    if (x.k < 14)
        x.r.word[3] = (x.r.word[3] & ~7u) | 1;
    else if (x.k == 14 && (x.r.word[3] & 7) == 3)
        x.r.word[3] = (x.r.word[3] & ~7u) | 2;
}

// Sections 12 down to 0, then the fixes of word C for older records.
void PvReadOlderSections(STREAM& stream, PvRecordRead& x)
{
    if (x.k >= 12) {
        PvExpectSize(x.sizeOf(11), 16);
        for (double& d : x.r.extra144)
            d = ReadF64(stream);
    }
    if (x.k >= 11) {
        PvExpectSize(x.sizeOf(10), 52);
        x.r.word[4] = ReadU32(stream);
        for (double& d : x.r.extra138)
            d = ReadF64(stream);
    }
    if (x.k >= 10) {
        PvSectionStream in = x.section(stream, 9);
        // The unique_ptr takes the text over before the next read, which may throw, so the text is
        // freed in that case too.
        char* text = nullptr;
        in.readString(text);
        x.stoneId.reset(text);
        x.scaleWeight = ReadF64(in);
        if (!in.atEnd())
            ThrowStreamError();
    }
    if (x.k >= 9) {
        // Section 8 may exist only as an empty entry, so there is nothing to read.
        PvExpectSize(x.sizeOf(8), 0);
    }
    if (x.k >= 8) {
        PvExpectSize(x.sizeOf(7), 8);
        ReadF64(stream);
    }
    for (int section = 6; section >= 5; --section)
        if (x.k > section)
            PvReadBytes(stream, static_cast<uint32_t>(x.sizeOf(section)));
    if (x.k >= 5) {
        PvExpectSize(x.sizeOf(4), 4);
        x.r.word[2] = ReadU32(stream);
    }
    // Short records carry the type only in bits 3-4, from which bits 10-15 (ids 118, 116 and 117)
    // are rebuilt. A 2 there picks 0x8800: type 2, magnification code 0 and bit 15 set. It has to
    // follow the reading of word C just above.
    if (x.k <= 5) {
        static const uint32_t rebuilt[4] = {0xC000, 0x1400, 0x8800, 0xAC00};
        x.r.word[2] = (x.r.word[2] & ~0xFC00u) | rebuilt[(x.r.word[2] >> 3) & 3];
    }
    if (x.k >= 4) {
        PvExpectSize(x.sizeOf(3), stream.sizeofObjectRef(nullptr));
        OBJECT* object = nullptr;
        stream.readObjectRef(object);
        x.ref119 = object;
    }
    if (x.k >= 3) {
        PvExpectSize(x.sizeOf(2), 24);
        x.r.d34 = ReadF64(stream);
        x.r.d35 = ReadF64(stream);
        x.r.d36 = ReadF64(stream);
    }
    if (x.k >= 2) {
        PvExpectSize(x.sizeOf(1), 4);
        x.r.i112 = ReadI32(stream);
    }
    if (x.k >= 1) {
        PvExpectSize(x.sizeOf(0), 4);
        x.r.word[1] = ReadU32(stream);
    }
    // Sets the scan mode (136) to 1 and turns cutting type 10 into 9. It stands last because the
    // cutting type comes only with section 1.
    if (x.k <= 8) {
        x.r.word[2] = (x.r.word[2] & ~(7u << 22)) | (1u << 22);
        if (x.r.i112 == 10)
            x.r.i112 = 9;
    }
}

// The whole block was read: the state takes it.
void PvTakeRecord(PROCESS_VALUES_STATE& s, PvRecordRead& x)
{
    if (x.k >= 23) {
        // The reference is kept only if it names a diamond entry; anything else becomes null.
        s.ref120.set(x.ref120 && IsDiamondEntry(x.ref120) ? x.ref120 : nullptr);
    }
    if (x.catalogue) {
        // The former list moves into x and is deleted with it. The panels are refreshed after the
        // swap so that they show the new list.
        CurrentAlgorithmList().swap(*x.catalogue);
        RefreshAllAlgorithmPanels();
    }
    // A record with an empty process section, or none, leaves the current process object in place.
    if (x.process) {
        s.process.reset();
        s.process = std::move(x.process);
        // Links the placement to the new object, where the next writeRecord will look for it.
        LinkObjects(s.process.get(), new FULL_BASIS(x.placement));
    }
    // Includes word A, which part 1 does not carry; it was copied from the state and so comes back
    // unchanged.
    std::memcpy(s.word, x.r.word, sizeof s.word);
    s.i126 = x.r.i126;
    s.i127 = x.r.i127;
    s.i156 = x.r.i156;
    s.i112 = x.r.i112;
    std::memcpy(s.extra138, x.r.extra138, sizeof s.extra138);
    std::memcpy(s.extra144, x.r.extra144, sizeof s.extra144);
    s.d34 = x.r.d34;
    s.d35 = x.r.d35;
    s.d36 = x.r.d36;
    // The stone id and scale weight are kept outside the state and change only if the record has
    // section 9.
    if (x.k >= 10) {
        SetStoneId(x.stoneId.get() ? x.stoneId.get() : "");
        SetScaleWeight(x.scaleWeight);
    }
    if (x.k >= 4)
        s.ref119.set(x.ref119);
}

}  // namespace

// Part 0 is the head and any other value the sections. Values in neither part, such as 58, 113,
// 114, 130-132 and the counter formats, stay as they are.
void PROCESS_VALUES::readRecord(STREAM& stream, int part)
{
    PROCESS_VALUES_STATE& s = *s_;
    if (part == 0) {
        PvReadHeadRecord(s, stream);
        return;
    }
    PvRecordRead x;
    int stored = 0;
    stream.readSectionSizes(x.k, kPvSections, &stored, x.sizes);
    // The sizes are turned into unsigned counts later on, where -1 would become 4294967295.
    for (int i = 0; i < x.k; ++i)
        if (x.sizes[i] < 0)
            ThrowStreamError();
    // Preloads what the sections may replace, so short records fall back on the current values and
    // not on the defaults.
    x.r.word[0] = s.word[0];
    x.r.word[1] = s.word[1];
    x.r.word[2] = s.word[2];
    x.r.word[3] = s.word[3];
    x.r.word[4] = s.word[4];
    x.r.i126 = s.i126;
    x.r.i127 = s.i127;
    x.r.i156 = s.i156;
    x.r.i112 = s.i112;
    std::memcpy(x.r.extra138, s.extra138, sizeof x.r.extra138);
    std::memcpy(x.r.extra144, s.extra144, sizeof x.r.extra144);
    x.r.d34 = s.d34;
    x.r.d35 = s.d35;
    x.r.d36 = s.d36;
    x.ref120 = s.ref120.get();
    x.ref119 = s.ref119.get();
    // The contents lie from the highest section to the lowest, so the newer ones have to be read
    // first. Only when both calls return does PvTakeRecord change the state.
    PvReadNewerSections(stream, x);
    PvReadOlderSections(stream, x);
    PvTakeRecord(s, x);
}

// ---- View and groups --------------------------------------------------------------

namespace {

// Groups store a pointer to these arrays, so they have to outlive every group. Their lengths, 8,
// 14 and 8, are repeated as numbers in the view's getValue.
constexpr int kPvGroupSimple[] = {63, 64, 65, 66, 67, 68, 69, 70};
constexpr int kPvGroupLine[] = {36, 34, 35, 42, 45, 48, 47, 46, 40, 43, 39, 44, 37, 38};
constexpr int kPvGroupAxis[] = {0x1234500, 0x1234501, 0x1234502, 0x1234503, 0x1234504, 0x1234505, 0x1234506, 71};

}  // namespace

int PROCESS_VALUES_VIEW::listIds(int* ids, int* count)
{
    return ListValueIds(kPvDisplayIds, static_cast<int>(std::size(kPvDisplayIds)), true, ids, count);
}

int PROCESS_VALUES_VIEW::getValue(int id, int type, void* out)
{
    const int* ids = id == 76 ? kPvGroupSimple : id == 77 ? kPvGroupLine : id == 78 ? kPvGroupAxis : nullptr;
    if (!ids)
        return FORWARDING_CALLBACK_LIST::getValue(id, type, out);
    // Checked before the group is made, so a refused request creates nothing.
    if (type != kPvObject || !out)
        return 1;
    const int n = id == 76 ? 8 : id == 77 ? 14 : 8;
    // Each request makes a new group, and only the caller gets its pointer. It is held as a
    // CALLBACK_LIST pointer before its bytes are copied, because that is the type a reader will
    // take them for.
    CALLBACK_LIST* group = new PROCESS_VALUE_GROUP(target(), ids, n);
    std::memcpy(out, &group, sizeof group);
    return 0;
}

PROCESS_VALUE_GROUP::PROCESS_VALUE_GROUP(COUNTED_CALLBACK_LIST* values, const int* ids, int count)
    : FORWARDING_CALLBACK_LIST(values), ids_(ids), count_(count)
{
}

// Lists just the group's ids; this class adds no filter to getting or setting other ids through
// it.
int PROCESS_VALUE_GROUP::listIds(int* ids, int* count)
{
    return ListValueIds(ids_, count_, true, ids, count);
}

// count gives the room on entry and the number listed on return. With ids null the entries are
// only counted, still up to that limit, so room for 10 gives at most 10.
int ListValueIds(const int* list, int n, bool withGroups, int* ids, int* count)
{
    if (!count)
        return 1;
    int written = 0;
    for (int i = 0; i < n; ++i) {
        const int id = list[i];
        // Skipped ids take no room, as the capacity test below counts only those that are listed.
        if (!withGroups && (id == 55 || id == 76 || id == 77 || id == 78))
            continue;
        if (written >= *count)
            break;
        if (ids)
            ids[written] = id;
        ++written;
    }
    *count = written;
    return 0;
}
