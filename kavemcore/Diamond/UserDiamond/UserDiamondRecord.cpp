// The cut records of the user diamond, little-endian, counts as u32:
//
// "CUT6" (the only one written): the tag; a section-size header of six
// sections and the sections newest first: 6 the table model (flags, the
// original table and its offsets, the table scale, the profile heights and
// half widths), 5 the parameter overrides (a u8, then their record when it
// is 1), 4 the dimension recipes, 3 the cutting type and reference azimuth
// with their flags, 2 the three stretches and the diameter ratio, 1 the
// cutting name. Then the body size and the body: the first seven
// transformation entries, the adjustable switch, ten stone measures (the
// ninth, reserved3, written twice; reserved4 is not stored), vertices, side
// loops, the side lists, the vertex sets, side classes, side names, the
// design header and the three correction lists. Last the size and the
// "APD1" record of the values.
//
// "CUT5" is "CUT6" from the body size on; "CUT4" has a dropped word and the
// body without corrections; "CUT3" a dropped word, three heights, the
// switch, six measures and the geometry up to the vertex sets.
//
// Each section and the body are read within their stored sizes, the rest
// passed over, so a record written longer by a later version still reads.
// Counts are checked against the bytes left, indices against the vertex
// and side counts, and loops must be closed with at least three corners.

#include "document/MemoryStream.h"
#include "document/RecordInput.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <optional>

namespace {

constexpr int kTagSize = 4;
constexpr unsigned char kTagCut1[kTagSize] = {'C', 'U', 'T', '1'};
constexpr unsigned char kTagCut2[kTagSize] = {'C', 'U', 'T', '2'};
constexpr unsigned char kTagCut3[kTagSize] = {'C', 'U', 'T', '3'};
constexpr unsigned char kTagCut4[kTagSize] = {'C', 'U', 'T', '4'};
constexpr unsigned char kTagCut5[kTagSize] = {'C', 'U', 'T', '5'};
constexpr unsigned char kTagCut6[kTagSize] = {'C', 'U', 'T', '6'};

constexpr int kSectionCount = 6;
constexpr int kTransformationStored = 7;
// Seven transformation doubles, the switch, ten measures and the counts of
// vertices and loops.
constexpr int64_t kBodyFixedSize = 8 * kTransformationStored + 1 + 8 * 10 + 4 + 4;
constexpr int kSection6FixedSize = 4 + 4 * 8 + 4;
constexpr int kSection3Size = 1 + 4 + 8;
constexpr int kSection2Size = 4 * 8;
constexpr int kRecipeStepSize = 12;
// Bits of the overrides mask that carry a stored value.
constexpr uint32_t kStoredOverrideBits = 0x7FFFFFFF;
constexpr uint32_t kOverrideRecordHeader = 8;

int64_t IntListSize(size_t count)
{
    return 4 + 4 * static_cast<int64_t>(count);
}

int64_t DoubleListSize(size_t count)
{
    return 4 + 8 * static_cast<int64_t>(count);
}

int StoredOverrideCount(uint32_t mask)
{
    return std::popcount(mask & kStoredOverrideBits);
}

size_t ProfileCount(const STORED_STONE& s)
{
    return std::max(s.tableProfileHeights.size(), s.tableProfileHalfWidths.size());
}

int64_t RecipesSize(const std::vector<DIMENSION_RECIPE>& recipes)
{
    int64_t size = 4;
    for (const DIMENSION_RECIPE& recipe : recipes) {
        size += 8 + kRecipeStepSize * static_cast<int64_t>(recipe.steps.size());
    }
    return size;
}

const char* NameOf(const char* name)
{
    return name ? name : "";
}

int CheckedSize(int64_t size)
{
    if (size < 0 || size > INT_MAX) {
        ThrowStreamError();
    }
    return static_cast<int>(size);
}

// A counted list (or ordered set) of integers.
template <class INTS>
void WriteInts(STREAM& out, const INTS& list)
{
    WriteU32(out, static_cast<uint32_t>(list.size()));
    for (int v : list) {
        WriteI32(out, v);
    }
}

void WriteDoubleList(STREAM& out, const std::vector<double>& list)
{
    WriteU32(out, static_cast<uint32_t>(list.size()));
    for (double v : list) {
        WriteF64(out, v);
    }
}

// Entry i of a list, 0 past its end.
double EntryOrZero(const std::vector<double>& list, size_t i)
{
    return i < list.size() ? list[i] : 0.0;
}

// --- reading -----------------------------------------------------------------

std::vector<double> ReadDoubleList(RECORD_INPUT& in)
{
    std::vector<double> list;
    in.items(list, in.count(8), 8, [](const unsigned char* p) { return LoadLEDouble(p); });
    return list;
}

std::vector<int> ReadIntList(RECORD_INPUT& in)
{
    std::vector<int> list;
    in.items(list, in.count(4), 4,
             [](const unsigned char* p) { return static_cast<int>(static_cast<int32_t>(LoadLE32(p))); });
    return list;
}

// A list of indices, each below bound.
std::vector<int> ReadIndexList(RECORD_INPUT& in, size_t bound)
{
    std::vector<int> list = ReadIntList(in);
    for (int v : list) {
        if (v < 0 || static_cast<size_t>(v) >= bound) {
            ThrowStreamError();
        }
    }
    return list;
}

std::set<int> ReadIndexSet(RECORD_INPUT& in, size_t bound)
{
    const std::vector<int> list = ReadIndexList(in, bound);
    return std::set<int>(list.begin(), list.end());
}

std::vector<DEVORU> ReadVertices(RECORD_INPUT& in)
{
    std::vector<DEVORU> vertices;
    in.items(vertices, in.count(24), 24, [](const unsigned char* p) {
        return DEVORU(LoadLEDouble(p), LoadLEDouble(p + 8), LoadLEDouble(p + 16));
    });
    return vertices;
}

// Loops that the polyhedron can hold (IsValidStoredLoop).
std::vector<std::vector<int>> ReadLoops(RECORD_INPUT& in, size_t vertexCount)
{
    std::vector<std::vector<int>> loops;
    const uint32_t count = in.count(4);
    for (uint32_t j = 0; j < count; ++j) {
        loops.push_back(ReadIntList(in));
        if (!IsValidStoredLoop(loops.back(), vertexCount)) {
            ThrowStreamError();
        }
    }
    return loops;
}

std::vector<std::string> ReadTexts(RECORD_INPUT& in)
{
    std::vector<std::string> texts;
    const uint32_t count = in.count(4);
    for (uint32_t i = 0; i < count; ++i) {
        texts.push_back(in.text());
    }
    return texts;
}

// Vertices, loops, the three side lists and the three vertex sets.
void ReadGeometry(RECORD_INPUT& in, STORED_STONE& s)
{
    s.vertices = ReadVertices(in);
    s.loops = ReadLoops(in, s.vertices.size());
    const size_t sides = s.loops.size();
    const size_t vertices = s.vertices.size();
    s.crownSides = ReadIndexList(in, sides);
    s.pavilionSides = ReadIndexList(in, sides);
    s.girdleSides = ReadIndexList(in, sides);
    s.crownVertices = ReadIndexSet(in, vertices);
    s.pavilionVertices = ReadIndexSet(in, vertices);
    s.girdleVertices = ReadIndexSet(in, vertices);
}

// referenceDiameter, the girdle z values and the three relative heights.
void ReadSixMeasures(RECORD_INPUT& in, STORED_STONE& s)
{
    s.referenceDiameter = in.f64();
    s.crownGirdleZ = in.f64();
    s.pavilionGirdleZ = in.f64();
    s.relativeCrownHeight = in.f64();
    s.relativePavilionDepth = in.f64();
    s.relativeGirdle = in.f64();
}

std::vector<DIMENSION_RECIPE> ReadRecipes(RECORD_INPUT& in)
{
    std::vector<DIMENSION_RECIPE> recipes;
    const uint32_t count = in.count(8);
    for (uint32_t i = 0; i < count; ++i) {
        DIMENSION_RECIPE recipe;
        recipe.id = in.i32();
        in.items(recipe.steps, in.count(kRecipeStepSize), kRecipeStepSize, [](const unsigned char* p) {
            RECIPE_STEP step;
            step.code = static_cast<int32_t>(LoadLE32(p));
            if (step.code == RECIPE_VALUE) {
                step.reference = static_cast<int32_t>(LoadLE32(p + 4));
            } else {
                step.value = LoadLEDouble(p + 4);
            }
            return step;
        });
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

}  // namespace

// ---------------------------------------------------------------------------
// Parameter overrides and text lists.

int PARAMETER_OVERRIDES::storedSize() const
{
    return static_cast<int>(kOverrideRecordHeader) + 4 + 8 * StoredOverrideCount(mask);
}

void PARAMETER_OVERRIDES::write(STREAM& stream) const
{
    const int section = 4 + 8 * StoredOverrideCount(mask);
    stream.writeSectionSizes(1, &section);
    WriteU32(stream, mask);
    for (int bit = 0; bit < 31; ++bit) {
        if (mask & (1u << bit)) {
            WriteF64(stream, bit < COUNT ? values[bit] : 0.0);
        }
    }
}

void PARAMETER_OVERRIDES::read(STREAM& stream)
{
    RECORD_INPUT in(stream);
    PARAMETER_OVERRIDES result;
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, 1);
    if (!sizes.empty()) {
        RECORD_INPUT section(in, sizes[0]);
        result.mask = section.u32();
        for (int bit = 0; bit < 31; ++bit) {
            if (result.mask & (1u << bit)) {
                const double value = section.f64();
                if (bit < COUNT) {
                    result.values[bit] = value;
                }
            }
        }
        section.skipRest();
    }
    *this = result;
}

void WriteTextList(STREAM& stream, const std::vector<std::string>& texts)
{
    WriteU32(stream, static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts) {
        WriteText(stream, text);
    }
}

void ReadTextList(STREAM& stream, std::vector<std::string>& texts)
{
    RECORD_INPUT in(stream);
    std::vector<std::string> read = ReadTexts(in);
    texts.swap(read);
}

int TextListSize(const std::vector<std::string>& texts)
{
    int64_t size = 4;
    for (const std::string& text : texts) {
        size += 4 + static_cast<int64_t>(text.size());
    }
    return static_cast<int>(std::min<int64_t>(size, INT_MAX));
}

// ---------------------------------------------------------------------------
// Writing.

int64_t USERDIAMOND::bodySize() const
{
    const STORED_STONE& s = data_.stone;
    int64_t size = kBodyFixedSize + 24 * static_cast<int64_t>(s.vertices.size());
    for (const std::vector<int>& loop : s.loops) {
        size += IntListSize(loop.size());
    }
    size += IntListSize(s.crownSides.size()) + IntListSize(s.pavilionSides.size()) +
            IntListSize(s.girdleSides.size());
    size += IntListSize(s.crownVertices.size()) + IntListSize(s.pavilionVertices.size()) +
            IntListSize(s.girdleVertices.size());
    size += IntListSize(s.sideClasses.size());
    size += TextListSize(s.sideNames);
    size += GEMCAD_DESIGN::headerSize();
    size += DoubleListSize(data_.offsetCorrections.size()) + DoubleListSize(data_.inclinationCorrections.size()) +
            DoubleListSize(data_.azimuthCorrections.size());
    return size;
}

int USERDIAMOND::stoneBodySize(STREAM&)
{
    return static_cast<int>(std::min<int64_t>(bodySize(), INT_MAX));
}

void USERDIAMOND::writeBody(STREAM& out) const
{
    const STORED_STONE& s = data_.stone;
    for (int i = 0; i < kTransformationStored; ++i) {
        WriteF64(out, data_.transformation[i]);
    }
    WriteU8(out, s.adjustable ? 1 : 0);
    for (double v : {s.referenceDiameter, s.crownGirdleZ, s.pavilionGirdleZ, s.relativeCrownHeight,
                     s.relativePavilionDepth, s.relativeGirdle, s.reserved1, s.reserved2, s.reserved3, s.reserved3}) {
        WriteF64(out, v);
    }
    WriteU32(out, static_cast<uint32_t>(s.vertices.size()));
    for (const DEVORU& p : s.vertices) {
        WriteF64(out, p.x);
        WriteF64(out, p.y);
        WriteF64(out, p.z);
    }
    WriteU32(out, static_cast<uint32_t>(s.loops.size()));
    for (const std::vector<int>& loop : s.loops) {
        WriteInts(out, loop);
    }
    WriteInts(out, s.crownSides);
    WriteInts(out, s.pavilionSides);
    WriteInts(out, s.girdleSides);
    WriteInts(out, s.crownVertices);
    WriteInts(out, s.pavilionVertices);
    WriteInts(out, s.girdleVertices);
    WriteInts(out, s.sideClasses);
    WriteTextList(out, s.sideNames);
    s.design.writeHeader(out);
    WriteDoubleList(out, data_.offsetCorrections);
    WriteDoubleList(out, data_.inclinationCorrections);
    WriteDoubleList(out, data_.azimuthCorrections);
}

namespace {

// The six section sizes, section 1 first.
void SectionSizes(int64_t (&sizes)[kSectionCount], const STORED_STONE& s, bool hasOverrides,
                  const PARAMETER_OVERRIDES& overrides, const char* name)
{
    sizes[0] = 4 + static_cast<int64_t>(std::strlen(name));
    sizes[1] = kSection2Size;
    sizes[2] = kSection3Size;
    sizes[3] = RecipesSize(s.recipes);
    sizes[4] = 1 + (hasOverrides ? overrides.storedSize() : 0);
    sizes[5] = kSection6FixedSize + 16 * static_cast<int64_t>(ProfileCount(s));
}

}  // namespace

int USERDIAMOND::getCutSize(STREAM&)
{
    int64_t sections[kSectionCount];
    SectionSizes(sections, data_.stone, data_.hasOverrides, data_.overrides, NameOf(cuttingName()));
    int64_t size = kTagSize + STREAM::sectionSizesLength(kSectionCount) + 4 + bodySize() + 8 + valueTableSize();
    for (int64_t section : sections) {
        size += section;
    }
    return static_cast<int>(std::min<int64_t>(size, INT_MAX));
}

int USERDIAMOND::writeCut(STREAM& stream)
{
    const STORED_STONE& s = data_.stone;
    const char* name = NameOf(cuttingName());
    int64_t sizes64[kSectionCount];
    SectionSizes(sizes64, s, data_.hasOverrides, data_.overrides, name);
    int sizes[kSectionCount];
    int64_t total = kTagSize + STREAM::sectionSizesLength(kSectionCount) + 4 + bodySize() + 8;
    for (int i = 0; i < kSectionCount; ++i) {
        sizes[i] = CheckedSize(sizes64[i]);
        total += sizes64[i];
    }
    const int body = CheckedSize(bodySize());

    // The record is built in memory and handed to the stream at once.
    MEMORY_STREAM out(static_cast<size_t>(CheckedSize(total)));
    out.write(kTagCut6, kTagSize);
    out.writeSectionSizes(kSectionCount, sizes);

    // Section 6: the table model.
    const size_t profile = ProfileCount(s);
    WriteU32(out, s.tableFlags);
    for (double v : {s.originalTable, s.originalTableOffsetX, s.originalTableOffsetY, s.tableScale}) {
        WriteF64(out, v);
    }
    WriteU32(out, static_cast<uint32_t>(profile));
    for (size_t i = 0; i < profile; ++i) {
        WriteF64(out, EntryOrZero(s.tableProfileHeights, i));
    }
    for (size_t i = 0; i < profile; ++i) {
        WriteF64(out, EntryOrZero(s.tableProfileHalfWidths, i));
    }
    // Section 5: the parameter overrides.
    WriteU8(out, data_.hasOverrides ? 1 : 0);
    if (data_.hasOverrides) {
        data_.overrides.write(out);
    }
    // Section 4: the dimension recipes; a Value step holds the recipe id
    // it refers to and four zero bytes.
    WriteU32(out, static_cast<uint32_t>(s.recipes.size()));
    for (const DIMENSION_RECIPE& recipe : s.recipes) {
        WriteI32(out, recipe.id);
        WriteU32(out, static_cast<uint32_t>(recipe.steps.size()));
        for (const RECIPE_STEP& step : recipe.steps) {
            WriteI32(out, step.code);
            if (step.code == RECIPE_VALUE) {
                WriteI32(out, step.reference);
                WriteU32(out, 0);
            } else {
                WriteF64(out, step.value);
            }
        }
    }
    // Section 3: cutting type and reference azimuth.
    WriteU8(out, static_cast<uint8_t>((s.hasCuttingType ? 1 : 0) | (s.hasReferenceAzimuth ? 2 : 0)));
    WriteI32(out, s.cuttingType);
    WriteF64(out, s.referenceAzimuth);
    // Section 2: stretches and the diameter ratio.
    for (int i = USER_STRETCH_X; i <= USER_STRETCH_Z; ++i) {
        WriteF64(out, data_.transformation[i]);
    }
    WriteF64(out, s.diameterRatio);
    // Section 1: the cutting name.
    out.writeString(name);

    WriteU32(out, static_cast<uint32_t>(body));
    writeBody(out);
    WriteF64(out, size());
    stream.write(out.data(), static_cast<int>(out.size()));
    writeValueTable(stream);
    return 1;
}

// ---------------------------------------------------------------------------
// Reading.

namespace {

// Fields 11 to 24 of "CUT6": transformation, switch, measures, geometry,
// classes, names and the design header.
template <class DATA>
void ReadStoneFields(RECORD_INPUT& in, DATA& data)
{
    STORED_STONE& s = data.stone;
    for (int i = 0; i < kTransformationStored; ++i) {
        data.transformation[i] = in.f64();
    }
    s.adjustable = in.u8() != 0;
    ReadSixMeasures(in, s);
    s.reserved1 = in.f64();
    s.reserved2 = in.f64();
    s.reserved3 = in.f64();
    s.reserved3 = in.f64();
    s.reserved4 = 0;
    ReadGeometry(in, s);
    s.sideClasses = ReadIntList(in);
    s.sideNames = ReadTexts(in);
    s.design.readHeader(in);
}

// Zero corrections, one per stored side.
template <class DATA>
void ZeroCorrections(DATA& data)
{
    const size_t n = data.stone.loops.size();
    data.offsetCorrections.assign(n, 0.0);
    data.inclinationCorrections.assign(n, 0.0);
    data.azimuthCorrections.assign(n, 0.0);
}

// The sections of "CUT6", each read within its stored size; a record of
// fewer sections leaves no overrides and the table model's defaults.
template <class DATA>
void ReadSections(RECORD_INPUT& in, DATA& data, std::optional<std::string>& name)
{
    STORED_STONE& s = data.stone;
    double* t = data.transformation;
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, kSectionCount);
    data.hasOverrides = false;
    data.overrides = PARAMETER_OVERRIDES();
    s.tableFlags = 0;
    s.originalTable = 0.5;
    s.originalTableOffsetX = 0;
    s.originalTableOffsetY = 0;
    s.tableScale = 1.0;
    s.tableProfileHeights.clear();
    s.tableProfileHalfWidths.clear();
    for (size_t k = sizes.size(); k >= 1; --k) {
        RECORD_INPUT section(in, sizes[k - 1]);
        switch (k) {
        case 6: {
            s.tableFlags = section.u32();
            s.originalTable = section.f64();
            s.originalTableOffsetX = section.f64();
            s.originalTableOffsetY = section.f64();
            s.tableScale = section.f64();
            const uint32_t c = section.count(16);
            auto decode = [](const unsigned char* p) { return LoadLEDouble(p); };
            section.items(s.tableProfileHeights, c, 8, decode);
            section.items(s.tableProfileHalfWidths, c, 8, decode);
            break;
        }
        case 5:
            if (section.u8() != 0) {
                data.overrides.read(section);
                data.hasOverrides = true;
            }
            break;
        case 4:
            // The record holds the whole list.
            s.recipes = ReadRecipes(section);
            break;
        case 3: {
            const uint8_t flags = section.u8();
            s.hasCuttingType = (flags & 1) != 0;
            s.hasReferenceAzimuth = (flags & 2) != 0;
            s.cuttingType = section.i32();
            s.referenceAzimuth = section.f64();
            break;
        }
        case 2:
            t[USER_STRETCH_X] = section.f64();
            t[USER_STRETCH_Y] = section.f64();
            t[USER_STRETCH_Z] = section.f64();
            s.diameterRatio = section.f64();
            break;
        default:
            name = section.text();
            break;
        }
        section.skipRest();
    }
}

}  // namespace

void USERDIAMOND::readPolyhedronCut(RECORD_INPUT& in, bool cut2)
{
    in.u32();
    POLYHEDRON polyhedron;
    polyhedron.read(in);
    if (cut2) {
        unsigned char dropped[32];
        in.read(dropped, sizeof dropped);
    }
    in.f64();
    // A polyhedron the set-up refuses fails the record before the values
    // are taken in.
    if (!IsSettable(&polyhedron)) {
        ThrowStreamError();
    }
    bool adjustable = isConvexForEditing(&polyhedron);
    const std::unique_ptr<POLYHEDRON> working = workingShape(&polyhedron, false, adjustable);
    if (!working) {
        ThrowStreamError();
    }
    readValueTable(in);
    std::copy(std::begin(USER_DEFAULT_TRANSFORMATION), std::end(USER_DEFAULT_TRANSFORMATION),
              data_.transformation);
    takeShape(*working, adjustable, nullptr, false);
}

void USERDIAMOND::readCut(STREAM& stream)
{
    RECORD_INPUT in(stream);
    USER_DATA data = data_;
    std::optional<std::string> name;
    STORED_STONE& s = data.stone;
    double* t = data.transformation;
    std::copy(std::begin(USER_DEFAULT_TRANSFORMATION), std::end(USER_DEFAULT_TRANSFORMATION), t);

    unsigned char tag[kTagSize];
    in.read(tag, kTagSize);
    const bool cut6 = std::memcmp(tag, kTagCut6, kTagSize) == 0;
    if (std::memcmp(tag, kTagCut3, kTagSize) == 0) {
        in.u32();
        for (int i = USER_CROWN_HEIGHT; i <= USER_GIRDLE; ++i) {
            t[i] = in.f64();
        }
        s.adjustable = in.u8() != 0;
        ReadSixMeasures(in, s);
        s.reserved1 = s.reserved2 = s.reserved3 = s.reserved4 = 0;
        ReadGeometry(in, s);
        // Classes from the side lists, a later list winning.
        s.sideClasses.assign(s.loops.size(), SIDE_CLASS_NONE);
        for (auto [list, code] : {std::pair{&s.pavilionSides, SIDE_CLASS_PAVILION},
                                  std::pair{&s.crownSides, SIDE_CLASS_CROWN},
                                  std::pair{&s.girdleSides, SIDE_CLASS_GIRDLE}}) {
            for (int side : *list) {
                s.sideClasses[static_cast<size_t>(side)] = code;
            }
        }
        s.sideNames.assign(s.loops.size(), std::string());
        ZeroCorrections(data);
    } else if (std::memcmp(tag, kTagCut4, kTagSize) == 0) {
        in.u32();
        ReadStoneFields(in, data);
        ZeroCorrections(data);
    } else if (cut6 || std::memcmp(tag, kTagCut5, kTagSize) == 0) {
        if (cut6) {
            ReadSections(in, data, name);
        }
        RECORD_INPUT body(in, in.u32());
        ReadStoneFields(body, data);
        data.offsetCorrections = ReadDoubleList(body);
        data.inclinationCorrections = ReadDoubleList(body);
        data.azimuthCorrections = ReadDoubleList(body);
        body.skipRest();
    } else if (std::memcmp(tag, kTagCut1, kTagSize) == 0 || std::memcmp(tag, kTagCut2, kTagSize) == 0) {
        readPolyhedronCut(in, std::memcmp(tag, kTagCut2, kTagSize) == 0);
        return;
    } else {
        ThrowStreamError();
    }
    const double size = in.f64();
    // The values are taken in once all of them were read; nothing after
    // them fails.
    readValueTable(in);

    ProportionsFromHeights(data);
    data_ = std::move(data);
    if (name) {
        setCuttingName(name->c_str());
    }
    setSizeValue(size);
}
