#pragma once
// The rectangular built-in cuts: a length-to-width ratio, parameters that
// are block entries as they stand, the alternate diameter and the rest of
// the common answers, and a tagged record. One RECTANGULAR_CUT_FORM per
// class holds what differs: the builder, the checks, the cut's own derived
// parameters, its stored ids, its answers and its record layout. The
// builder reaches the model through its public block, size and vertices;
// the checks and the parameter functions get the block and the size.

#include "Diamond/BuiltinCut.h"

#include <array>
#include <cstddef>
#include <span>

class RECTANGULAR_CUT;

// A block entry answered as it stands under its parameter ids (up to four,
// a shorter list ends with 0); set under them too unless the entry is
// derived by the build.
enum : int {
    CUT_ID_STORED = 0,
    CUT_ID_READ_ONLY = 1,
};
struct CUT_STORED_ENTRY {
    int index;
    std::array<int, 4> ids;
    int use = CUT_ID_STORED;
};

// What a form's parameter functions answer for an id they leave to the
// frame.
enum : int { RECTANGULAR_NOT_DERIVED = -1 };

// The record layout.
enum class RECTANGULAR_RECORD {
    // Tag, the first storedCount entries, D and the value table; the table
    // is read only after a tag above "CUT1".
    TAGGED,
    // Tag, the whole block and D; "CUT1" carries one entry less. The value
    // table goes in a section of its own.
    TAGGED_BLOCK,
    // Tag, the whole block, D and the value table; another tag resets the
    // block to the defaults and reads nothing more.
    CURRENT_TAG,
    // Written and read by the cut itself.
    OWN,
};

struct RECTANGULAR_CUT_FORM {
    // Writes vertexCount vertices (the topology is there).
    void (*build)(RECTANGULAR_CUT& cut);
    // The class's own checks of the block and the size; written so that NaN
    // fails them.
    bool (*valid)(const double* block, double size);
    // The cut's own derived parameters on the block and the size, asked
    // first (when set): the answer, or RECTANGULAR_NOT_DERIVED.
    int (*derived)(const double* block, double size, int id, double* out);
    int (*solve)(double* block, double size, int id, double value);
    std::span<const CUT_STORED_ENTRY> stored;
    int ratio;  // L/W: id 32 is ratio x D
    // The crown height (ids 5 and 38) and pavilion depth (6, 39 and 48) of
    // the block, where the form answers them.
    double (*crownHeight)(const double* block) = nullptr;
    double (*pavilionDepth)(const double* block) = nullptr;

    // The pavilion angle along the diagonal (ids 4 and 24) from this depth
    // and step angle; -1 where the cut has none.
    int diagonalDepth = -1;
    int diagonalStep = -1;
    bool spread = false;  // id 87

    // Query 1 (when culet is set), 15 (when editable is set) and 19 (by the
    // ratio).
    const uint16_t* culet = nullptr;
    intptr_t culetFlag = 0;
    std::span<const int32_t> editable{};
    bool symmetryByRatio = false;

    RECTANGULAR_RECORD record = RECTANGULAR_RECORD::OWN;
    const char* tag = nullptr;
    int storedCount = 0;
    bool framed = false;  // commands 4 and 3
    // The two tilts at tilts and tilts + 1 (-1 for none); with tiltSection
    // they follow the record in one section of their own, which a header
    // of none leaves as they were.
    int tilts = -1;
    bool tiltSection = false;
};

class KAVEM_API RECTANGULAR_CUT : public BUILTIN_CUT {
public:
    // Returns 0 without the topology; else builds and returns 1.
    int initVertex() override;
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;
    int query(void* out, int kind) override;
    int getCutSize(STREAM& stream) override;
    int writeCut(STREAM& stream) override;
    void readCut(STREAM& stream) override;
    void writeSections(STREAM& stream) override;
    void readSections(STREAM& stream) override;
    int sectionsSize(STREAM& stream) override;
    DIAMOND_PRICE* command(int kind, STREAM* stream, int size) override;

    virtual const RECTANGULAR_CUT_FORM& form() const = 0;

protected:
    using BUILTIN_CUT::BUILTIN_CUT;

    bool blockIsValid() override;

    // The two tilts as 16 little-endian bytes.
    static constexpr int kTiltBytes = 16;
    void storeTilts(unsigned char* bytes) const;
    void loadTilts(const unsigned char* bytes);
};

// Declares the rectangular cut Cut of the class cutClass and the form
// cutForm, which its .cpp defines.
#define DECLARE_RECTANGULAR_CUT(Cut, cutClass, cutForm)                             \
    KAVEM_API extern const BUILTIN_CUT_CLASS cutClass;                              \
    KAVEM_API extern const RECTANGULAR_CUT_FORM cutForm;                            \
    class KAVEM_API Cut : public BUILTIN_CUT_CLONES<Cut, RECTANGULAR_CUT> {         \
    public:                                                                         \
        using BUILTIN_CUT_CLONES::BUILTIN_CUT_CLONES;                               \
        static const BUILTIN_CUT_CLASS& Class() { return cutClass; }                \
        const RECTANGULAR_CUT_FORM& form() const override { return cutForm; }       \
    }

// Declares Cut, the square variant of Base: its own class (cutting, kind and
// defaults) over Base's form.
#define DECLARE_SQUARE_RECTANGULAR_CUT(Cut, Base, cutClass)             \
    KAVEM_API extern const BUILTIN_CUT_CLASS cutClass;                  \
    class KAVEM_API Cut : public SQUARE_BUILTIN_CUT<Cut, Base> {        \
    public:                                                             \
        using SQUARE_BUILTIN_CUT::SQUARE_BUILTIN_CUT;                   \
        static const BUILTIN_CUT_CLASS& Class() { return cutClass; }    \
    }

// The step cuts' angle limits (1 and 89 degrees, both excluded) and the
// length added so that a square stone keeps two keel ends.
constexpr double STEP_CUT_LEAST_ANGLE = 0.017453292519943295;
constexpr double STEP_CUT_MOST_ANGLE = 1.5533430342749532;
constexpr double STEP_CUT_KEEL_GAP = 1e-6;

// The first N block entries by value, to name them in one declaration.
template <size_t N>
std::array<double, N> BlockEntries(const double* block)
{
    std::array<double, N> entries{};
    for (size_t i = 0; i < N; ++i) {
        entries[i] = block[i];
    }
    return entries;
}

// A square variant's defaults: the block with ratio 1.
template <size_t N>
constexpr std::array<double, N> SquareDefaults(const double (&block)[N], int ratio)
{
    std::array<double, N> square{};
    for (size_t i = 0; i < N; ++i) {
        square[i] = block[i];
    }
    square[ratio] = 1.0;
    return square;
}

// Rings of the outline, mirrored in both axes. The octagon of four axis
// points and the first quadrant's corner c: (ax, 0), c, (0, ay), and on
// round. The ring of eight from the first quadrant's two points a (nearer
// the x axis) and b, both at their own z. The four corners (x, y), (-x, y),
// (-x, -y), (x, -y).
KAVEM_API void AxisOctagon(DEVORU* v, double ax, double ay, double cx, double cy, double z);
KAVEM_API void MirroredRing(DEVORU* v, const DEVORU& a, const DEVORU& b);
KAVEM_API void CornerRing(DEVORU* v, double x, double y, double z);
