#pragma once
// Sizes of a photo contour measured along equally spaced lines: rows give
// the left and right edges and the width, columns the top and bottom edges
// and the height. Trimmed means (the 30 % of samples farthest from the mean
// dropped) give the edges and the size; a robust line through the
// midpoints gives the inclination, and the size times its cosine is the
// inclined size. Millimetres come from the scale of the camera placement
// linked to the contour (none without one).
//
// Each output is a (flag, value) pair of pointers, any of them null; a
// value is written only when its flag is true. Edges are given relative to
// the image centre 256.

#include <vector>

class CONTOUR;
class DEVORU2;
class DISTORTION_MAP;
class SampleStatistics;
struct PIXEL_CONTOUR;

// The coordinates of n lines from first to last: n <= 0 one line per pixel
// (RoundToInt(last - first + 1)), n <= 1 (also after that rule) one line
// through the middle, else n lines evenly from first to last inclusive.
// At most as many as one line per pixel of the photo and a margin are laid
// out for a huge n.
int ContourLineCount(int lines, double first, double last);
double ContourLineAt(int k, int count, double first, double last);
// The contour's extent on the row (rows) or column at the coordinate, its
// integer index the coordinate truncated; with a transformation both edge
// points pass through it. False, outputs untouched, without points there.
bool ContourLineExtent(bool rows, const PIXEL_CONTOUR& contour, double at, DISTORTION_MAP* transform, double& low,
                       double& high);
// Stored-sample statistics, running ones when those cannot be had.
SampleStatistics* MakeLineStatistics();
// The mean of the source's samples after dropping the 30 % farthest from
// its mean; false when nothing is left.
bool TrimmedSampleMean(const SampleStatistics* source, double& mean);
// The angle of the robust line through the (midpoint, line index) points,
// atan2(dx, dy) of its direction with dy >= 0; false for fewer than two
// points or a failed fit.
bool MidlineAngle(const std::vector<DEVORU2>& midpoints, double& angle);

// Along rows first .. last. The answer carries nothing; callers read the
// flags. The angle is the midline's from the vertical in radians, positive
// when it leans toward larger x as y grows. With useTransformation the edge
// points pass through the current photo transformation.
int MeasureContourWidth(int lines, bool useTransformation, bool* leftValid, double* left, bool* rightValid,
                        double* right, bool* widthValid, double* width, bool* widthMMValid, double* widthMM,
                        bool* angleValid, double* angle, bool* inclinedValid, double* inclined,
                        bool* inclinedMMValid, double* inclinedMM, double first, double last, const CONTOUR* contour);
// Along columns first .. last: top, bottom and height; the angle is the
// midline's from the horizontal, positive when its y grows with x.
int MeasureContourHeight(int lines, bool useTransformation, bool* topValid, double* top, bool* bottomValid,
                         double* bottom, bool* heightValid, double* height, bool* heightMMValid, double* heightMM,
                         bool* angleValid, double* angle, bool* inclinedValid, double* inclined,
                         bool* inclinedMMValid, double* inclinedMM, double first, double last,
                         const CONTOUR* contour);
// The same with first and last given as fractions of the 512-pixel photo.
int MeasureContourWidthRel(int lines, bool useTransformation, bool* leftValid, double* left, bool* rightValid,
                           double* right, bool* widthValid, double* width, bool* widthMMValid, double* widthMM,
                           bool* angleValid, double* angle, bool* inclinedValid, double* inclined,
                           bool* inclinedMMValid, double* inclinedMM, double first, double last,
                           const CONTOUR* contour);
int MeasureContourHeightRel(int lines, bool useTransformation, bool* topValid, double* top, bool* bottomValid,
                            double* bottom, bool* heightValid, double* height, bool* heightMMValid,
                            double* heightMM, bool* angleValid, double* angle, bool* inclinedValid,
                            double* inclined, bool* inclinedMMValid, double* inclinedMM, double first,
                            double last, const CONTOUR* contour);
