#include "ui/contours/ContourCheck.h"

#include "Diamond/SampleStatistics.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "glue_vc/Numbers.h"
#include "glue_vc/Print.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "scan/ContourInterlace.h"
#include "scan/PhotoTransformRef.h"
#include "ui/contours/ContourList.h"
#include "ui/contours/ContourRange.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

enum : int {
    HOLDER_LEVEL = 54,
    HOLDER_HEIGHT = 55,
    HOLDER_LINES = 62,
    USE_HOLDER_CONTROL = 63,
    HOLDER_EDGES = 75,
};

// Value k of "Contour correction" (three doubles).
double Correction(int k)
{
    const REGISTRY_ROW* row = FindRegistryRowByName("Contour correction");
    if (!row || row->size < static_cast<int>(sizeof(double)) * (k + 1))
        return 0;
    return static_cast<const double*>(row->storage)[k];
}

bool CheckInterlace()
{
    const REGISTRY_ROW* row = FindRegistryRowByName("Check interlace");
    return !row || row->size < 4 || (*static_cast<const int32_t*>(row->storage) & 1);
}

const char* NameOf(const CONTOUR* contour)
{
    const char* name = GetObjectName(contour);
    return name ? name : "";
}

// A 16-bit value of the zoom system.
bool Value16(COUNTED_CALLBACK_LIST* zoom, int id, int& out)
{
    int32_t v = 0;
    if (!zoom || zoom->getValue(id, PROPERTY_INT, &v) != 0)
        return false;
    out = static_cast<int16_t>(v);
    return true;
}

bool ValueDouble(COUNTED_CALLBACK_LIST* zoom, int id, double& out)
{
    return zoom && zoom->getValue(id, PROPERTY_DOUBLE, &out) == 0;
}

// The inverse of the basis placement: v -> R^-1 (v - shift) / scale.
DEVORU InversePlaced(const BASIS& b, const DEVORU& v)
{
    return (~b.spin)(v - b.shift) / b.scale;
}

SampleStatistics* MakeKeeping()
{
    SampleStatistics* s = MakeObjectSampleStatistics();
    return s ? s : MakeSampleStatistics();
}

void Release(SampleStatistics* s)
{
    if (s)
        s->release();
}

struct SAMPLE {
    double value;
    const void* object;
};

std::vector<SAMPLE> Samples(const SampleStatistics* s)
{
    std::vector<SAMPLE> out;
    if (s)
        s->enumerate(
            [](double value, void* object, void* data) {
                static_cast<std::vector<SAMPLE>*>(data)->push_back({value, object});
                return 1;
            },
            &out);
    return out;
}

// The deviation of each collected edge x from the holder's edge there
// (zoom value 75), each with its x as the object.
void CollectEdgeDeviations(COUNTED_CALLBACK_LIST* zoom, CONTOUR* contour, SampleStatistics* const raw[2],
                           SampleStatistics* const deviations[2])
{
    const double angle = ContourViewAngle(contour);
    const BASIS& placement = contour->basis()->placement;
    for (int side = 0; side < 2; ++side)
        for (const SAMPLE& sample : Samples(raw[side])) {
            const double h = ContourSampleValue(sample.object);
            double edges[5] = {0, 0, h, angle, 0};
            if (zoom->getValue(HOLDER_EDGES, PROPERTY_POINTER, edges) != 0)
                continue;
            const double axisY = InversePlaced(placement, DEVORU(0, 0, h)).y;
            const double d = edges[side] * contour->halfSize / placement.scale + (axisY + 1) * contour->halfSize -
                             sample.value;
            deviations[side]->addWithObject(d, ContourSampleObject(static_cast<float>(sample.value)));
        }
}

// Keeps the trimmed deviations of both sides as the contour's flip samples.
class FlipSampleSink : public ContourMeasureSink {
public:
    void onDetail(CONTOUR* contour, const SampleStatistics* left, const SampleStatistics* right, int, double,
                  double) override
    {
        for (const SampleStatistics* side : {left, right})
            for (const SAMPLE& sample : Samples(side))
                contour->flipSamples.push_back(sample.value);
    }
};

}  // namespace

void* ContourSampleObject(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(bits));
}

float ContourSampleValue(const void* object)
{
    const uint32_t bits = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void ContourMeasureSink::onEdges(CONTOUR*, const SampleStatistics*, const SampleStatistics*, int, double) {}

void ContourMeasureSink::apply(CONTOUR* contour, double edge, double offset, double factor)
{
    if (!contour)
        return;
    contour->edgeOffset = 0;
    contour->edgeValue = edge;
    contour->edgeFactor = factor;
    if (FULL_BASIS* basis = contour->basis())
        basis->setMode(2, (edge + Correction(1)) / 256, (offset + Correction(2)) / 256);
}

void ContourMeasureSink::onDetail(CONTOUR*, const SampleStatistics*, const SampleStatistics*, int, double, double) {}

int CollectContourEdges(SampleStatistics* left, SampleStatistics* right, SampleStatistics* widths, CONTOUR* contour,
                        double correction1, double correction2, DISTORTION_MAP* photoTransform)
{
    if (!contour)
        return 0;
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    double level = 0, height = 0;
    int lines = 0;
    const FULL_BASIS* basis = contour->basis();
    const bool ready = ValueDouble(zoom, HOLDER_LEVEL, level) && ValueDouble(zoom, HOLDER_HEIGHT, height) &&
                       Value16(zoom, HOLDER_LINES, lines) && basis;
    if (zoom)
        zoom->release();
    if (!ready)
        return 0;
    const int n = std::abs(lines);
    const PIXEL_CONTOUR view = contour->view();
    for (int i = n < 1 ? 0 : -n; i <= (n < 1 ? 0 : n); ++i) {
        const double h = n < 1 ? level : level + i * height / n;
        const double v = InversePlaced(basis->placement, DEVORU(0, 0, h)).z;
        const int row = RoundNearest(contour->halfSize * (1 - v * contour->zoom));
        double l = 0, r = 0;
        if (!ContourRowRange(l, r, &view, row))
            continue;
        l += correction1;
        r += correction1;
        if (photoTransform) {
            double yl = row + correction2, yr = row + correction2;
            TransformPhotoPoint(photoTransform, l, yl);
            TransformPhotoPoint(photoTransform, r, yr);
        }
        void* attached = ContourSampleObject(static_cast<float>(h));
        if (left)
            left->addWithObject(l, attached);
        if (right)
            right->addWithObject(r, attached);
        if (widths)
            widths->addWithObject(r - l, attached);
    }
    return 1;
}

void MeasureContourEdges(CONTOUR* contour, double correction1, double correction2,
                         DISTORTION_MAP* photoTransform, ContourMeasureSink* sink)
{
    if (!contour)
        return;
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    int control = 0;
    const bool on = Value16(zoom, USE_HOLDER_CONTROL, control) && control != 0;
    SampleStatistics* raw[2] = {MakeKeeping(), MakeKeeping()};
    SampleStatistics* deviations[2] = {MakeKeeping(), MakeKeeping()};
    SampleStatistics* trimmed[2] = {MakeKeeping(), MakeKeeping()};
    SampleStatistics* keptX[2] = {MakeSampleStatistics(), MakeSampleStatistics()};
    auto finish = [&]() {
        for (SampleStatistics** group : {raw, deviations, trimmed, keptX})
            for (int s = 0; s < 2; ++s)
                Release(group[s]);
        if (zoom)
            zoom->release();
    };
    if (!on) {
        if (sink)
            sink->apply(contour, 0, 0, 1.0);
        contour->edgeValue = correction1;
        finish();
        return;
    }
    const FULL_BASIS* basis = contour->basis();
    if (!raw[0] || !raw[1] || !deviations[0] || !deviations[1] || !trimmed[0] || !trimmed[1] || !keptX[0] ||
        !keptX[1] || !basis ||
        !CollectContourEdges(raw[0], raw[1], nullptr, contour, correction1, correction2, photoTransform)) {
        finish();
        return;
    }
    CollectEdgeDeviations(zoom, contour, raw, deviations);
    for (int side = 0; side < 2; ++side) {
        TrimSampleStatistics(trimmed[side], deviations[side], 0.3);
        for (const SAMPLE& sample : Samples(trimmed[side]))
            keptX[side]->add(ContourSampleValue(sample.object));
    }

    const double mL = trimmed[0]->mean(), mR = trimmed[1]->mean();
    const double vL = trimmed[0]->variance(), vR = trimmed[1]->variance();
    double edge;
    bool mixed = false;
    if (std::fabs(raw[0]->mean() - raw[1]->mean()) >= 1) {
        const double s = vL + vR;
        if (std::fabs(s) <= 1e-6) {
            edge = (mL + mR) / 2;
        } else {
            const double q = vL / s;
            if (q < 0.2) {
                edge = mL;
            } else if (q > 0.8) {
                edge = mR;
            } else {
                edge = mL * (1 - q) + mR * q;
                mixed = true;
            }
        }
    } else {
        edge = std::fabs(mL) < std::fabs(mR) ? mL : mR;
    }
    double factor = 1.0;
    const double spread = keptX[1]->mean() - keptX[0]->mean();
    if (mixed && std::fabs(spread) > 1e-6)
        factor = 1 - (mR - mL) / spread;

    if (sink) {
        sink->apply(contour, edge - 0.5, contour->edgeOffset, factor);
        sink->onEdges(contour, trimmed[0], trimmed[1], mixed ? 1 : 0, edge - 0.5);
        sink->onDetail(contour, trimmed[0], trimmed[1], mixed ? 1 : 0, edge - 0.5, factor);
    }
    finish();
}

void ApplyContourMeasure(CONTOUR* contour, double correction1, double correction2,
                         DISTORTION_MAP* photoTransform)
{
    ContourMeasureSink sink;
    MeasureContourEdges(contour, correction1, correction2, photoTransform, &sink);
}

void ApplyContourCorrection(CONTOUR* contour, double correction1, double correction2,
                            DISTORTION_MAP* photoTransform)
{
    if (!contour)
        return;
    contour->flipSamples.clear();
    FlipSampleSink sink;
    MeasureContourEdges(contour, correction1, correction2, photoTransform, &sink);
}

void ScanHolderDust(CONTOUR* contour, double correction1, double correction2, DISTORTION_MAP* photoTransform,
                    ContourDustVisitor* visitor)
{
    if (!contour || !visitor)
        return;
    double values[2] = {0, 0};
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    int control = 0;
    if (Value16(zoom, USE_HOLDER_CONTROL, control) && control != 0 && contour->basis()) {
        SampleStatistics* raw[2] = {MakeKeeping(), MakeKeeping()};
        SampleStatistics* deviations[2] = {MakeKeeping(), MakeKeeping()};
        if (raw[0] && raw[1] && deviations[0] && deviations[1] &&
            CollectContourEdges(raw[0], raw[1], nullptr, contour, correction1, correction2, photoTransform)) {
            CollectEdgeDeviations(zoom, contour, raw, deviations);
            for (int side = 0; side < 2; ++side)
                values[side] = deviations[side]->variance();
        }
        for (SampleStatistics** group : {raw, deviations})
            for (int side = 0; side < 2; ++side)
                Release(group[side]);
    }
    if (zoom)
        zoom->release();
    visitor->visit(contour, values[0], values[1]);
}

int CheckContour(CONTOUR* contour)
{
    if (!contour)
        return 256;
    const std::vector<PIXEL_POINT>& p = contour->points;
    const int count = static_cast<int>(p.size());
    debug_printf("nverts: %i.", count);
    bool gap = false;
    if (count > 0) {
        double length = 0;
        for (int i = 1; i < count; ++i) {
            const int dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y;
            length += std::sqrt(double(dx) * dx + double(dy) * dy);
            if (std::abs(dx) > 3 || std::abs(dy) > 3)
                gap = true;
        }
        debug_printf("Size %.3f (%i,%i) -> (%i,%i)\n", length, p[0].x, p[0].y, p[count - 1].x, p[count - 1].y);
    } else {
        debug_printf("\n");
    }
    if (contour->status == 0) {
        GetPrintFunction()("Incorrect contour %s\n", NameOf(contour));
        return 256;
    }
    if (CheckInterlace() && IsContourInterlaced(contour)) {
        message_printf("Interlaced contour %s\n", NameOf(contour));
        return 256;
    }
    ApplyContourMeasure(contour, Correction(1), Correction(2), GetContourPhotoTransform());
    if (count < 2)
        return 256;
    if (!gap && std::abs(p[count - 1].y - p[0].y) <= 9)
        return 1;
    contour->contourFlags |= CONTOUR_OPEN;
    return 2;
}

void PrintContourWidth(CONTOUR* contour)
{
    if (!contour)
        return;
    contour->edgeValue = 0;
    CheckContour(contour);
    const PhotoFrameSettings* settings = GetPhotoFrameSettings();
    if (!settings)
        return;
    const double top = settings->frame2.top, bottom = settings->frame2.bottom;
    PRINT_FUNCTION print = GetPrintFunction();
    print("Contour %s has width:", NameOf(contour));
    const PIXEL_CONTOUR view = contour->view();
    for (int i = 0; i <= 10; ++i) {
        const int row = static_cast<int>((top + i * (bottom - top) / 10) * 512);
        double left = 0, right = 0;
        print(" %.4f", ContourRowRange(left, right, &view, row) ? right - left : 0.0);
    }
    print("\n");
}
