/*
 * Builds a contour from an image trace, stores and loads it as a tagged record, and derives scale,
 * angle and axis position from the camera placement linked to it. Writing produces one layout,
 * while reading branches on the tag and fills in defaults for what older records lack. The
 * placement is not a field: it is looked up among the linked objects, written as an object
 * reference and linked again after a read. The size calculation, the writer and the reader
 * describe the same byte sequence and have to change together.
 */
#include "document/Contour.h"
#include "glue_vc/HookTable.h"

#include "document/BoundaryTracer.h"
#include "document/ContourChainCode.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/RecordInput.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Text.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Shared by all contours; while it is null, waking a contour does nothing.
CONTOUR_AWAKE_HOOK gAwakeHook = nullptr;

uint32_t Tag(const char* tag)
{
    return TagValue(tag);
}

uint16_t ReadU16(STREAM& stream)
{
    unsigned char b[2];
    stream.read(b, 2);
    // Low byte first: 0x34, 0x12 gives 0x1234.
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

void WriteU16(STREAM& stream, uint32_t value)
{
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    stream.write(b, 2);
}

// A double truncated toward zero into the 16 bits the record keeps.
uint32_t Truncated16(double value)
{
    // The negated test also catches NaN, and it keeps the cast below within the range of int32_t.
    // A value of -1.5 becomes -1 and is stored as 0xFFFF.
    if (!(std::fabs(value) < 2147483648.0))
        return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFFFF;
}

// n bytes of the record, growing as they arrive.
std::vector<uint8_t> ReadBytes(RECORD_INPUT& in, uint32_t n)
{
    std::vector<uint8_t> bytes;
    in.items(bytes, n, 1, [](const unsigned char* b) { return static_cast<uint8_t>(*b); });
    return bytes;
}

// Little-endian; a table too short to hold the word gives 0.
uint32_t FirstWord(const std::vector<uint8_t>& b)
{
    return b.size() < 4 ? 0
                        : static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// Sections of the "CT07" tail, from the oldest: halfSize and zoom,
// edgeValue, edgeOffset, flags.
constexpr int kTailSizes[4] = {16, 8, 8, 4};

}  // namespace

CONTOUR::CONTOUR() : OBJECT(0) {}

CONTOUR::CONTOUR(const uint8_t* pixels, int width, int height, int left, int right, int top, int bottom,
                 int threshold, int offsetX, int offsetY, int sourceFactor_)
    : CONTOUR()
{
    // Set before the pixel test, so an empty contour keeps the caller's factor too.
    sourceFactor = sourceFactor_;
    if (!pixels)
        return;
    const TRACE_RESULT trace = TraceImageRegion(pixels, width, height, left, right, top, bottom, threshold);
    points.reserve(trace.points.size());
    for (const PIXEL_POINT& p : trace.points)
        points.push_back({static_cast<int16_t>(p.x + offsetX), static_cast<int16_t>(p.y + offsetY)});
    // An open trace leaves 0 here, though its points are kept.
    status = trace.closed;
    halfSize = 256;
    zoom = 1;
    frame[0] = offsetX + left;
    frame[1] = offsetY + top;
    // The edges are inclusive, as in the trace: width 640 with right margin 10 and no offset gives
    // 629.
    frame[2] = offsetX + width - 1 - right;
    frame[3] = offsetY + height - 1 - bottom;
}

CONTOUR::~CONTOUR()
{
    delete[] name_;
}

int CONTOUR::getType() const
{
    return CONTOUR_TYPE;
}

const char* CONTOUR::getName() const
{
    return name_;
}

void CONTOUR::setName(const char* name)
{
    // Copying before deleting keeps a call with the contour's own name valid.
    char* copy = StrDup(name);
    delete[] name_;
    name_ = copy;
}

const char* CONTOUR::getTypeName() const
{
    return "CONTOUR";
}

FULL_BASIS* CONTOUR::basis() const
{
    return FindLinkedFullBasis(this);
}

PIXEL_CONTOUR CONTOUR::view() const
{
    PIXEL_CONTOUR c;
    c.count = static_cast<int>(points.size());
    c.points = points.data();
    // The pixel-contour functions may set marks in the table.
    c.fractions = subpixel.empty() ? nullptr : const_cast<uint8_t*>(subpixel.data());
    c.fractionBytes = static_cast<uint32_t>(subpixel.size());
    return c;
}

int CONTOUR::getSize(STREAM& stream)
{
    const int count = static_cast<int>(points.size());
    const int chain = count > 0 ? 4 + static_cast<int>(ContourChainBytes(points.data(), count)) : 0;
    // The first 36 is the tag 4, two size words 4, status 4, the zero word 2, source factor 4,
    // frame 16 and point count 2. The 4 before the table is its length word, and the last 36 is
    // the flags and four doubles.
    return 36 + stream.sizeofString(name_) + stream.sizeofObjectRef(basis()) + chain + 4 +
           static_cast<int>(subpixel.size()) + STREAM::sectionSizesLength(4) + 36;
}

void CONTOUR::write(STREAM& stream)
{
    stream.write("CT07", 4);
    stream.writeString(name_);
    WriteU16(stream, Truncated16(halfSize));
    // The pair carries the zoom as a ratio: halfSize 256 and zoom 1.5 store 256 and 384, which
    // read back as 384 / 256. The exact doubles follow in the tail.
    WriteU16(stream, Truncated16(halfSize * zoom));
    WriteI32(stream, status);
    // This is the point count of the older packed form. Zero makes the reader skip that block and
    // go straight to the object reference.
    WriteU16(stream, 0);
    stream.writeObjectRef(basis());
    WriteI32(stream, sourceFactor);
    for (int32_t edge : frame)
        WriteI32(stream, edge);
    const int count = static_cast<int>(points.size());
    // Only 16 bits, hence the limit on the number of points.
    WriteU16(stream, static_cast<uint32_t>(count));
    if (count > 0) {
        const std::vector<uint8_t> chain = EncodeContourChain(points.data(), count);
        WriteU32(stream, static_cast<uint32_t>(chain.size()));
        stream.write(chain.data(), static_cast<int>(chain.size()));
    }
    WriteU32(stream, static_cast<uint32_t>(subpixel.size()));
    if (!subpixel.empty())
        stream.write(subpixel.data(), static_cast<int>(subpixel.size()));
    // The sizes are listed from the oldest section, but the sections themselves follow newest
    // first: flags, edge offset, edge value, then halfSize and zoom. The reader depends on that
    // order.
    stream.writeSectionSizes(4, kTailSizes);
    WriteI32(stream, contourFlags);
    WriteF64(stream, edgeOffset);
    WriteF64(stream, edgeValue);
    WriteF64(stream, halfSize);
    WriteF64(stream, zoom);
}

void CONTOUR::read(STREAM& stream)
{
    // Everything is read into locals and assigned after the last read, so an error on the way
    // leaves the contour unchanged.
    RECORD_INPUT in(stream);
    const uint32_t tag = in.u32();
    char* text = nullptr;
    in.readString(text);
    // Owns the text at once, so that it is freed if a later read throws.
    std::unique_ptr<char[]> name(text);

    const uint16_t a = ReadU16(in);
    const uint16_t b = ReadU16(in);
    double newHalfSize = a;
    // A zero half size would divide by zero, so the zoom falls back to 1.
    double newZoom = a == 0 ? 1.0 : static_cast<double>(b) / a;
    const int32_t newStatus = in.i32();
    const uint16_t count = ReadU16(in);

    std::vector<PIXEL_POINT> newPoints;
    OBJECT* reference = nullptr;
    // The oldest records hold plain coordinates, four bytes a point, and two object references.
    // The first of these is read just to get past it.
    if (tag < Tag("CT02")) {
        in.items(newPoints, count, 4, [](const unsigned char* p) {
            return PIXEL_POINT{static_cast<int16_t>(p[0] | p[1] << 8), static_cast<int16_t>(p[2] | p[3] << 8)};
        });
        OBJECT* dropped = nullptr;
        in.readObjectRef(dropped);
        in.readObjectRef(reference);
    } else {
        // From "CT02" on the points are packed steps, and the number of words follows from the
        // point count.
        if (count > 0) {
            std::vector<uint32_t> words;
            in.items(words, static_cast<uint32_t>(PackedContourWords(count)), 4, [](const unsigned char* p) {
                return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
            });
            if (!DecodePackedContourSteps(words.data(), static_cast<int>(words.size()), count, newPoints))
                ThrowStreamError();
        }
        in.readObjectRef(reference);
    }

    const int32_t newFactor = tag >= Tag("CT03") ? in.i32() : 4;
    // Defaults for records without a frame. A trace starts on the bottom row of its region, so the
    // first point's y serves as the bottom edge.
    int32_t newFrame[4] = {0, 0, 511, newPoints.empty() ? 511 : newPoints[0].y};
    if (tag >= Tag("CT04"))
        for (int32_t& edge : newFrame)
            edge = in.i32();

    if (tag >= Tag("CT05")) {
        const uint16_t chainCount = ReadU16(in);
        // A chain replaces any points decoded above; a zero count leaves those as they are and has
        // no length word after it.
        if (chainCount > 0) {
            const uint32_t n = in.u32();
            const std::vector<uint8_t> chain = ReadBytes(in, n);
            if (!DecodeContourChain(chain.data(), n, chainCount, newPoints))
                ThrowStreamError();
        }
    }

    std::vector<uint8_t> newTable = subpixel;
    if (tag >= Tag("CT06")) {
        const uint32_t length = in.u32();
        // The test needs the final points, so it comes after the chain. With 100 points a table
        // needs at least 105 bytes; one that fails is dropped without an error.
        if (length > 0) {
            newTable = ReadBytes(in, length);
            // Kept only when it describes itself and covers every point.
            if (FirstWord(newTable) != length || length < newPoints.size() + 5)
                newTable.clear();
        }
    }

    // A record too old to hold these leaves the contour's present values in place.
    int32_t newFlags = contourFlags;
    double newOffset = edgeOffset, newValue = edgeValue;
    if (tag >= Tag("CT07")) {
        int sections = 0;
        in.readSectionSizes(sections, 4);
        // Newest section first, as written: a tail of two sections holds just the edge value, then
        // halfSize and zoom.
        if (sections >= 4)
            newFlags = in.i32();
        if (sections >= 3)
            newOffset = in.f64();
        if (sections >= 2)
            newValue = in.f64();
        if (sections >= 1) {
            newHalfSize = in.f64();
            newZoom = in.f64();
        }
    }

    // Nothing is read from the stream from here on.
    delete[] name_;
    // Ownership passes to the contour, whose destructor frees the name.
    name_ = name.release();
    halfSize = newHalfSize;
    zoom = newZoom;
    status = newStatus;
    points = std::move(newPoints);
    sourceFactor = newFactor;
    for (int k = 0; k < 4; ++k)
        frame[k] = newFrame[k];
    subpixel = std::move(newTable);
    contourFlags = newFlags;
    edgeOffset = newOffset;
    edgeValue = newValue;
    // The link is what basis() searches, so a record without a reference adds no placement.
    if (reference)
        LinkObjects(this, reference);
}

void CONTOUR::awake()
{
    if (gAwakeHook)
        gAwakeHook(this);
}

void SetContourAwakeHook(CONTOUR_AWAKE_HOOK hook)
{
    gAwakeHook = hook;
}

// The test looks at the pointer each time it is called, so it follows later changes of the hook.
const HookEntry kHookContourAwakeHook("ContourAwakeHook", [] { return gAwakeHook != nullptr; });

void RegisterContourType()
{
    RegisterObjectType([]() -> OBJECT* { return new CONTOUR; }, CONTOUR_TYPE, "Contour", 1);
}

int IsContour(const OBJECT* object)
{
    // Compares the type code itself, so an object reporting another code does not count.
    return object && object->getType() == CONTOUR_TYPE ? 1 : 0;
}

double ContourScale(const OBJECT* contour)
{
    if (!contour)
        return 1.0;
    const FULL_BASIS* basis = FindLinkedFullBasis(contour);
    // A scale of 128 gives 0.5.
    return basis ? basis->placement.scale / 256 : 1.0;
}

double ContourViewAngle(const CONTOUR* contour)
{
    const FULL_BASIS* basis = contour ? contour->basis() : nullptr;
    if (!basis)
        return 0;
    const SPIN& s = basis->placement.spin;
    // The two terms are the y and x parts of the x axis turned by the spin quaternion, so this is
    // the negated turn about z. A quarter turn gives -pi/2, which the next step lifts to 3 pi/2.
    double angle = -std::atan2(2 * (s.w * s.z + s.x * s.y), s.w * s.w + s.x * s.x - s.y * s.y - s.z * s.z);
    if (angle < 0)
        angle += kTwoPi;
    return angle;
}

double ContourAxisRow(const CONTOUR* contour, double row)
{
    const FULL_BASIS* basis = contour ? contour->basis() : nullptr;
    const double pixels = contour ? contour->halfSize * contour->zoom : 0;
    // Also protects the division by pixels below.
    if (!basis || std::fabs(pixels) < 1e-6)
        return 0;
    const BASIS& b = basis->placement;
    // Photo row 256 is height 0, and smaller rows lie higher: row 128 at 256 pixels gives 0.5.
    const DEVORU p = b(DEVORU(0, 0, (256 - row) / pixels));
    // Takes the point of the z axis at the height just found and undoes shift, spin and scale,
    // which brings it back into the photo's own coordinates.
    const DEVORU q = (~b.spin)(DEVORU(0, 0, p.z) - b.shift) / b.scale;
    return 256 * q.y;
}
