#pragma once
// The check of a traced contour (gaps, self-crossing, whether it closes),
// the holder measurement that sets its edge values and its camera basis's
// offsets, and the width listing.

#include "KavemApi.h"

class CONTOUR;
class DISTORTION_MAP;
class SampleStatistics;

// Receives the results of a holder measurement.
class KAVEM_API ContourMeasureSink {
public:
    virtual ~ContourMeasureSink() = default;
    // The trimmed deviations of the two holder sides; flag 1 when the edge
    // mixes both sides, value the edge.
    virtual void onEdges(CONTOUR* contour, const SampleStatistics* left, const SampleStatistics* right, int flag,
                         double value);
    // The default: edgeOffset 0, edgeValue edge, edgeFactor factor, and a
    // linked FULL_BASIS gets mode 2 with (edge + c1) / 256 and
    // (offset + c2) / 256, c1 and c2 the second and third value of the
    // "Contour correction" setting.
    virtual void apply(CONTOUR* contour, double edge, double offset, double factor);
    // The same statistics with the edge and factor applied.
    virtual void onDetail(CONTOUR* contour, const SampleStatistics* left, const SampleStatistics* right, int flag,
                          double edge, double factor);
};

// 1: closed, no gap and the ends within 9 rows; 2: open (the contour gets
// CONTOUR_OPEN); 256: fewer than 2 points, status 0 ("Incorrect contour")
// or a self-crossing while the "Check interlace" setting asks for the
// test ("Interlaced contour").
KAVEM_API int CheckContour(CONTOUR* contour);
// MeasureContourEdges with the default sink.
KAVEM_API void ApplyContourMeasure(CONTOUR* contour, double correction1, double correction2,
                                   DISTORTION_MAP* photoTransform);
// The correction of a contour by the "Contour correction" values
// (ApplyContourMeasure); the trimmed holder-edge deviations of both sides
// become its flip samples (none with the holder control off).
KAVEM_API void ApplyContourCorrection(CONTOUR* contour, double correction1, double correction2,
                                      DISTORTION_MAP* photoTransform);

// Receives the holder dust of a contour: the variance of the holder-edge
// deviations on the left and on the right (squared photo pixels).
class KAVEM_API ContourDustVisitor {
public:
    virtual ~ContourDustVisitor() = default;
    virtual void visit(CONTOUR* contour, double left, double right) = 0;
};
// Measures the dust on the holder beside the contour and calls the visitor
// once; both values 0 with the holder control off or nothing measured.
KAVEM_API void ScanHolderDust(CONTOUR* contour, double correction1, double correction2,
                              DISTORTION_MAP* photoTransform, ContourDustVisitor* visitor);

// The holder measurement through the zoom system (AcquireZoomSystem).
// photoTransform (may be null) corrects the measured points, as
// TransformPhotoPoint does.
// With the holder control off (no zoom system, no value 63 or 0) the sink
// applies edge 0, offset 0, factor 1 and edgeValue becomes correction1.
KAVEM_API void MeasureContourEdges(CONTOUR* contour, double correction1, double correction2,
                                   DISTORTION_MAP* photoTransform, ContourMeasureSink* sink);
// The left and right contour x on the photo rows of the holder heights
// (values 54, 55, 62 of the zoom system) into left and right, and their
// difference into widths (when given), each with the height attached
// (ContourSampleHeight); 0 without zoom system, values or basis.
KAVEM_API int CollectContourEdges(SampleStatistics* left, SampleStatistics* right, SampleStatistics* widths,
                                  CONTOUR* contour, double correction1, double correction2,
                                  DISTORTION_MAP* photoTransform);
// The height a collected sample carries as its object (a 32-bit float).
KAVEM_API void* ContourSampleObject(float value);
KAVEM_API float ContourSampleValue(const void* object);

// Prints "Contour %s has width:" and the contour's width on 11 rows across
// the second photo frame, after a check with edgeValue 0.
KAVEM_API void PrintContourWidth(CONTOUR* contour);
