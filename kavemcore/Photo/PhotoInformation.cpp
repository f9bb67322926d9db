/*
 * Samples grey levels of a photo relative to its frame, sizes the profile graph, and turns frame
 * reports into counts and rates for one sink. Reports share a single record that is touched on the
 * main thread; a report from another thread is timed first and then posted there.
 */
#include "Photo/PhotoInformation.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "glue_vc/Clock.h"
#include "mainlib/MainLoop.h"

#include <algorithm>
#include <cmath>

double SamplePhotoInFrame(double x, double y, const OBJECT* photo)
{
    if (!photo || photo->getType() != PHOTO_IMAGE_TYPE)
        return 0.0;
    const auto* image = static_cast<const PHOTO_IMAGE*>(photo);
    int left = 0, top = 0, right = 0, bottom = 0;
    GetPhotoFrameRect(&left, &top, &right, &bottom, image);
    const double cx = (image->width - left - right) * x + left;
    const double cy = (image->height - top - bottom) * y + top;
    // The lower bound is -1 because truncation moves values between -1 and 0 to column or row 0.
    // Written as negated tests, the check also rejects NaN.
    if (!(cx > -1 && cx < image->width) || !(cy > -1 && cy < image->height))
        return 0.0;
    return image->getPixel(static_cast<int>(cx), static_cast<int>(cy)) / 255.0;
}

void PhotoInformationGraphSize(double zoomX, double zoomY, const PHOTO_FRAME& frame, int& width, int& height)
{
    const auto size = [](double v) {
        v = std::floor(v);
        return v > 0 ? (v < 1e6 ? static_cast<int>(v) : 1000000) : 0;
    };
    // A frame from 0.25 to 0.75 at zoom 2 gives 2 * 0.5 * 512 = 512. NaN and negative products
    // become 0.
    width = size(zoomX * (frame.right - frame.left) * 512);
    height = size(zoomY * 256);
}

namespace {

constexpr int kPhotoFrameRing = 100;

struct PhotoFrameReports {
    PHOTO_FRAME_SINK sink = nullptr;
    void* data = nullptr;
    uint32_t counter = 0;
    double times[kPhotoFrameRing] = {};
};

PhotoFrameReports& FrameReports()
{
    static auto* reports = new PhotoFrameReports;
    return *reports;
}

void CountPhotoFrame(double value1, double value2, double now)
{
    PhotoFrameReports& r = FrameReports();
    if (!r.sink)
        return;
    PHOTO_FRAME_READOUTS out{value1, value2, ++r.counter, 0, 0};
    const int i = static_cast<int>(r.counter % kPhotoFrameRing);
    // The slot still holds the time of the report 100 earlier, so it must be read before it is
    // overwritten. Report 205 uses slot 5 and finds its predecessor in slot 4.
    out.rate100 = kPhotoFrameRing / (now - r.times[i]);
    r.times[i] = now;
    out.rate = 1 / (now - r.times[(i + kPhotoFrameRing - 1) % kPhotoFrameRing]);
    r.sink(out, r.data);
}

struct PostedPhotoFrame {
    double value1, value2, now;
};

void PostedPhotoFrameRun(void* data)
{
    auto* p = static_cast<PostedPhotoFrame*>(data);
    CountPhotoFrame(p->value1, p->value2, p->now);
    delete p;
}

}  // namespace

void SetPhotoFrameSink(PHOTO_FRAME_SINK sink, void* data)
{
    FrameReports().sink = sink;
    FrameReports().data = data;
}

void ReportPhotoFrame(double value1, double value2)
{
    const double now = GetMicroseconds() * 1e-6;
    if (IsMainThread())
        CountPhotoFrame(value1, value2, now);
    else
        PostCallEx(&PostedPhotoFrameRun, nullptr, new PostedPhotoFrame{value1, value2, now}, 0);
}
