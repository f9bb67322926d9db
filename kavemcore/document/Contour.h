#pragma once
// CONTOUR: the traced silhouette of the stone on one camera photo, an
// ordered chain of pixel points with the frame it was traced in, the
// camera placement of its photo (a linked FULL_BASIS) and the holder edge
// values of its last check. Records "CT02" to "CT07"; every write is
// "CT07", its points chain coded (ContourChainCode.h).

#include "KavemApi.h"
#include "Geometry/numeric/plane/PixelContour.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <vector>

class FULL_BASIS;

// A corner of the profile's polyline in picture coordinates and the
// inclination in degrees of the piece that ends at it (0 for the first).
struct CONTOUR_ANGLE {
    double x, y, angle;
};

enum : int {
    CONTOUR_TYPE = 0x0F00,
    CONTOUR_OPEN = 2,  // flags: the check found the outline open
    CONTOUR_POINT_LIMIT = 65535,
};

class KAVEM_API CONTOUR : public OBJECT {
public:
    // Empty: no points, halfSize 0, zoom 1, status 0, source factor 4,
    // frame (0, 0, 511, 511), edge value 0, factor 1, offset 0.
    CONTOUR();
    // The bright region of an 8-bit image (width x height, rows from the
    // top) traced inside the margins at the threshold (TraceImageRegion),
    // every point moved by the offsets; status is the trace's closed flag,
    // halfSize 256, zoom 1, and the frame the region moved by the offsets.
    // Without pixels the contour stays empty with status 0.
    CONTOUR(const uint8_t* pixels, int width, int height, int left, int right, int top, int bottom, int threshold,
            int offsetX, int offsetY, int sourceFactor);
    ~CONTOUR() override;

    int getType() const override;  // 0x0F00
    const char* getName() const override;
    void setName(const char* name) override;
    // Exactly the bytes write() puts out.
    int getSize(STREAM& stream) override;
    // Any tag from the oldest to "CT07". Short or malformed input throws
    // the stream error and leaves the contour as it was.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Hands the contour to the hook installed by the contour list.
    void awake() override;
    const char* getTypeName() const override;  // "CONTOUR"

    // The camera placement linked to the contour, or null.
    FULL_BASIS* basis() const;
    // The fields as the pixel-contour functions read them.
    PIXEL_CONTOUR view() const;

    double halfSize = 0;  // half the photo size in contour pixels
    double zoom = 1;
    int32_t status = 0;                   // 1: the trace closed
    uint8_t runtime[4] = {0, 255, 0, 0};  // run-time state, not stored
    int32_t contourFlags = 0;             // CONTOUR_OPEN
    std::vector<PIXEL_POINT> points;      // at most CONTOUR_POINT_LIMIT
    int32_t sourceFactor = 4;
    int32_t frame[4] = {0, 0, 511, 511};  // left, top, right, bottom
    // The sub-pixel table as stored, its first word its own length; empty
    // when there is none.
    std::vector<uint8_t> subpixel;
    double edgeValue = 0;
    double edgeFactor = 1;
    double edgeOffset = 0;
    // The holder-edge deviations of the last contour correction, read by
    // the flip correction; run-time only, not stored.
    std::vector<double> flipSamples;
    // Profile marks, one byte per point (255 unmarked), and the corner
    // polyline with its angles; run-time only, empty when there are none.
    std::vector<uint8_t> marks;
    std::vector<CONTOUR_ANGLE> angleList;

private:
    char* name_ = nullptr;
};

// The contour's awake hands it on through this (the contour list installs
// it); null: nothing.
using CONTOUR_AWAKE_HOOK = void (*)(CONTOUR* contour);
KAVEM_API void SetContourAwakeHook(CONTOUR_AWAKE_HOOK hook);

// Registers the type 0x0F00 as "Contour".
KAVEM_API void RegisterContourType();

// 1 for a non-null object of type exactly 0x0F00, else 0.
KAVEM_API int IsContour(const OBJECT* object);
// The linked basis's scale / 256; 1.0 for null or without a basis.
KAVEM_API double ContourScale(const OBJECT* contour);
// The camera's view angle in [0, 2 pi) from the basis spin; 0 without one.
KAVEM_API double ContourViewAngle(const CONTOUR* contour);
// 256 times the y of the basis axis point at the height of photo row row;
// 0 without a basis or when |halfSize zoom| < 1e-6.
KAVEM_API double ContourAxisRow(const CONTOUR* contour, double row);
