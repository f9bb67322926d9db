#include "scan/ContourNotches.h"

#include "Geometry/numeric/plane/PixelContour.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "document/Contour.h"
#include "platform/CodePage1251.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr double kNotchHeight = 10;
constexpr double kNotchDrop = 0.5;
constexpr double kNotchStep = 2;
constexpr double kNotchRise = 0.4;
constexpr int kNotchWindowMin = 6;
constexpr int kNotchStride = 7;
constexpr int kNotchMaxSpikes = 2;

// The spikes among the inner points of the window first..last; a spike on
// the rising side stands out to +x, on the falling side to -x (sign -1).
int NotchSpikes(int n, const DEVORU2* p, int first, int last, double sign)
{
    const auto x = [&](int i) { return sign * p[((i % n) + n) % n].x; };
    const auto y = [&](int i) { return sign * p[((i % n) + n) % n].y; };
    int spikes = 0;
    for (int i = first + 1; i < last; ++i) {
        const double x0 = x(i - 1), x1 = x(i), x2 = x(i + 1);
        if (x1 > x0 && x1 > x2 && x1 - x0 <= kNotchStep && x1 - x2 <= kNotchStep && y(i) - y(i - 1) <= kNotchStep &&
            y(i + 1) - y(i) <= kNotchStep && x1 - std::min(x0, x(i - 2)) > kNotchRise &&
            x1 - std::min(x2, x(i + 2)) > kNotchRise)
            ++spikes;
    }
    return spikes;
}

// One window from start: the points while their height stays within 10 of
// the start's (above it for sign 1, below for -1), up to end; a step back
// of more than 0.5 is followed to its turn and the window begins there.
// Answers the window's last point; start may move.
int NotchWindow(const DEVORU2* p, int& start, int end, double sign)
{
    int i = start + 1;
    while (i <= end && sign * p[i].y < sign * p[start].y + kNotchHeight) {
        if (sign * p[i].y < sign * p[i - 1].y - kNotchDrop) {
            while (i + 1 <= end && sign * p[i + 1].y < sign * p[i].y)
                ++i;
            start = i;
        }
        ++i;
    }
    return i - 1;
}

}  // namespace

void ContourPointsAsDoubles(const CONTOUR& contour, std::vector<DEVORU2>& out)
{
    const PIXEL_CONTOUR view = contour.view();
    out.resize(static_cast<size_t>(std::max(view.count, 0)));
    for (int i = 0; i < view.count; ++i) {
        double x = 0, y = 0;
        PIXEL_CONTOUR::point(&view, i, x, y);
        out[static_cast<size_t>(i)] = DEVORU2(x, -y);
    }
}

bool ScanContourNotches(int n, const DEVORU2* p)
{
    if (n <= 8 || !p)
        return false;
    int c = 0;
    for (int i = 1; i < n; ++i)
        if (p[i].y > p[c].y)
            c = i;
    // Rising side, from the bottom point up to c.
    for (int k = 0; k < c;) {
        int start = k;
        const int last = NotchWindow(p, start, c, 1);
        if (last - start + 1 > kNotchWindowMin && NotchSpikes(n, p, start, last, 1) > kNotchMaxSpikes)
            return true;
        k = std::max(start, k) + kNotchStride;
        if (c - k <= kNotchStride)
            break;
    }
    // Falling side, from c down to the last point.
    for (int k = c; k < n - 1;) {
        int start = k;
        const int last = NotchWindow(p, start, n - 1, -1);
        if (last - start + 1 > kNotchWindowMin && NotchSpikes(n, p, start, last, -1) > kNotchMaxSpikes)
            return true;
        if (last >= n - 1)
            return false;
        k = std::max(start, k) + kNotchStride;
    }
    return false;
}

bool ContourHasNotches(const CONTOUR* contour)
{
    if (!contour || contour->status != 1 || contour->points.size() <= 8)
        return false;
    std::vector<DEVORU2> points;
    ContourPointsAsDoubles(*contour, points);
    size_t bottom = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (0.001 * points[i].x - points[i].y > 0.001 * points[bottom].x - points[bottom].y)
            bottom = i;
    std::rotate(points.begin(), points.begin() + static_cast<long>(bottom), points.end());
    return ScanContourNotches(static_cast<int>(points.size()), points.data());
}

void PrintNotchedContours(const std::vector<CONTOUR*>& contours)
{
    TerminalTextOut << "begin" << endl;
    for (size_t i = 0; i < contours.size(); ++i)
        if (ContourHasNotches(contours[i]))
            TerminalTextOut << static_cast<int>(i) << contours[i]->getName() << endl;
    TerminalTextOut << "end" << endl;
}

void ContourTest()
{
    TerminalTextOut << "check building is not work now" << endl;
}

bool ContourTestHeader()
{
    static const char* const kHeads[] = {
        "Имя контура\t",
        "Отклонение внутрь контура(pix)\t",
        "Имя контура\t",
        "Отклонение вне контура(pix)\t",
        "Среднее абсолютное отклонение(pix)\t",
        "Среднее арифмет. отклонение(pix)\t",
        "К-во граней в модели\t",
        "Время обработки контуров(сек)\t",
        "К-во контуров\t",
        "Имя файла",
    };
    const std::string path = platform::dataFilePath("start2_test.txt");
    // Appending: an existing file is written at its end, a missing one made.
    auto out = std::make_unique<STDIO_STREAM>(path.c_str(), "r+");
    if (!out->isOpen())
        out = std::make_unique<STDIO_STREAM>(path.c_str(), "w");
    if (!out->isOpen() || !out->seekEnd(0))
        return false;
    std::string line;
    for (const char* head : kHeads)
        line += platform::utf8ToCp1251(head) + ' ';
    line += '\n';
    return out->write(line.data(), 1, static_cast<uint32_t>(line.size())) == line.size();
}
