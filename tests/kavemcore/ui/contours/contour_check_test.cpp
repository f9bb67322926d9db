// The contour check, the holder measurement through the zoom system, the
// contour list and contours traced from photo objects.
#include "LoopTestSupport.h"

#include "Diamond/SampleStatistics.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoContours.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "Photo/PhotoImage.h"
#include "mainlib/StationSettings.h"
#include "scan/ContourInterlace.h"
#include "ui/contours/ContourCheck.h"
#include "ui/contours/ContourList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace contour_check_test {

using loop_test::TerminalTexts;

double* CorrectionSetting()
{
    for (int i = 0; i < RegistryRowCount; ++i)
        if (RegistryRows[i].displayName && std::strcmp(RegistryRows[i].displayName, "Contour correction") == 0)
            return static_cast<double*>(RegistryRows[i].storage);
    return nullptr;
}

// Sets the "Contour correction" values while it lives.
class CorrectionScope {
public:
    CorrectionScope(double c1, double c2)
    {
        double* v = CorrectionSetting();
        for (int k = 0; k < 3; ++k)
            saved_[k] = v[k];
        v[1] = c1;
        v[2] = c2;
    }
    ~CorrectionScope()
    {
        double* v = CorrectionSetting();
        for (int k = 0; k < 3; ++k)
            v[k] = saved_[k];
    }

private:
    double saved_[3];
};

// A contour with its own camera basis (deleted with its last link).
FULL_BASIS* LinkBasis(CONTOUR& c, const BASIS& placement)
{
    FULL_BASIS* basis = new FULL_BASIS(placement);
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(&c, basis);
    return basis;
}

// A closed chain: up the right side x = 20 from y = 40 to 10, across the
// top, down the left side x = 10 to y = 40 + endShift.
std::vector<PIXEL_POINT> Chain(int endShift)
{
    std::vector<PIXEL_POINT> p;
    for (int y = 40; y >= 10; --y)
        p.push_back({20, static_cast<int16_t>(y)});
    for (int x = 19; x > 10; --x)
        p.push_back({static_cast<int16_t>(x), 10});
    for (int y = 10; y <= 40 + endShift; ++y)
        p.push_back({10, static_cast<int16_t>(y)});
    return p;
}

class ContourCheck : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SetZoomSystem(nullptr);
    }
};

TEST_F(ContourCheck, TooFewPointsAnswer256)
{
    for (int n : {0, 1}) {
        CONTOUR c;
        c.status = 1;
        c.points.assign(static_cast<size_t>(n), PIXEL_POINT{5, 5});
        EXPECT_EQ(CheckContour(&c), 256) << n;
        EXPECT_EQ(c.contourFlags, 0);
    }
}

TEST_F(ContourCheck, IncorrectAndInterlacedContours)
{
    CONTOUR incorrect;
    incorrect.setName("bad");
    incorrect.points = Chain(0);
    EXPECT_EQ(CheckContour(&incorrect), 256);

    // The chain's segment (6, 1) - (4, 3) crosses (4, 2) - (8, 4) at
    // (14/3, 7/3); with eight points the test is not made.
    CONTOUR crossing;
    crossing.setName("crossing");
    crossing.status = 1;
    crossing.points = {{0, 0}, {4, 2}, {8, 4}, {8, 0}, {6, 1}, {4, 3}, {4, 4}, {4, 5}};
    EXPECT_FALSE(IsContourInterlaced(&crossing));
    crossing.points.push_back({4, 6});
    EXPECT_TRUE(IsContourInterlaced(&crossing));
    EXPECT_EQ(CheckContour(&crossing), 256);
    RunTurns(10);
    const std::vector<std::string> lines = TerminalTexts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Incorrect contour bad"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Interlaced contour crossing"), lines.end());

    crossing.status = 0;
    EXPECT_FALSE(IsContourInterlaced(&crossing));
    EXPECT_FALSE(IsContourInterlaced(nullptr));
    // Revisiting a pixel touches without crossing.
    CONTOUR touching;
    touching.status = 1;
    touching.points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 2}, {3, 1}, {2, 1}, {2, 2}, {1, 3}, {0, 4}};
    EXPECT_FALSE(IsContourInterlaced(&touching));
}

TEST_F(ContourCheck, ClosedWithinNineRowsOtherwiseOpen)
{
    struct CASE {
        int endShift;
        int answer;
    };
    for (const CASE& t : {CASE{0, 1}, CASE{-9, 1}, CASE{-10, 2}}) {
        CONTOUR c;
        c.status = 1;
        c.points = Chain(t.endShift);
        ASSERT_FALSE(IsContourInterlaced(&c));
        EXPECT_EQ(CheckContour(&c), t.answer) << t.endShift;
        EXPECT_EQ(c.contourFlags & CONTOUR_OPEN, t.answer == 2 ? CONTOUR_OPEN : 0) << t.endShift;
    }
    // A jump of more than 3 pixels is a gap.
    CONTOUR gap;
    gap.status = 1;
    gap.points = Chain(0);
    gap.points.erase(gap.points.begin() + 3, gap.points.begin() + 8);
    EXPECT_EQ(CheckContour(&gap), 2);
}

// Without a zoom system the holder control is off: the default sink
// stores edge 0 and factor 1, the basis gets mode 2 with the corrections,
// and then edgeValue becomes the first correction.
TEST_F(ContourCheck, MeasurementWithoutZoomSystem)
{
    CorrectionScope corrections(3, -5);
    CONTOUR c;
    c.status = 1;
    c.points = Chain(0);
    c.edgeValue = 9;
    c.edgeFactor = 0.5;
    c.edgeOffset = 4;
    FULL_BASIS* basis = LinkBasis(c, BASIS());
    EXPECT_EQ(CheckContour(&c), 1);
    EXPECT_EQ(c.edgeValue, 3);
    EXPECT_EQ(c.edgeFactor, 1);
    EXPECT_EQ(c.edgeOffset, 0);
    EXPECT_EQ(basis->mode & 3, 2);
    EXPECT_EQ(basis->offset1, 3.0 / 256);
    EXPECT_EQ(basis->offset2, -5.0 / 256);
}

// A zoom system whose holder edges at each height are chosen so that the
// deviations of the two sides are known.
class TEST_ZOOM_SYSTEM : public COUNTED_CALLBACK_LIST {
public:
    double level = 100, height = 40;
    int lines = 2, control = 1;
    double leftX = 200, rightX = 300;
    double axis = 0;  // the photo-axis term (y(h) + 1) x halfSize - halfSize
    double left[5] = {}, right[5] = {};
    int asked = 0;

    int getValue(int id, int type, void* out) override
    {
        switch (id) {
        case 54:
            return Double(type, out, level);
        case 55:
            return Double(type, out, height);
        case 62:
            return Int(type, out, lines);
        case 63:
            return Int(type, out, control);
        case 75: {
            if (type != PROPERTY_POINTER)
                return 1;
            double* b = static_cast<double*>(out);
            const int k = static_cast<int>((b[2] - 60) / 20 + 0.5);
            if (k < 0 || k > 4)
                return 1;
            ++asked;
            // d = out x halfSize / scale + (y(h) + 1) halfSize - x with
            // halfSize = scale = 256.
            b[0] = leftX + left[k] - 256 - axis;
            b[1] = rightX + right[k] - 256 - axis;
            return 0;
        }
        default:
            return 1;
        }
    }

private:
    static int Double(int type, void* out, double v)
    {
        if (type != PROPERTY_DOUBLE)
            return 1;
        *static_cast<double*>(out) = v;
        return 0;
    }
    static int Int(int type, void* out, int v)
    {
        if (type != PROPERTY_INT)
            return 1;
        *static_cast<int32_t*>(out) = v;
        return 0;
    }
};

// Points at x = leftX and x = rightX on every row the holder heights map
// to (rows 256 - h for heights 60 .. 140 under an unturned basis of scale
// 256).
CONTOUR* HolderContour(int leftX, int rightX)
{
    CONTOUR* c = new CONTOUR;
    c->status = 1;
    c->halfSize = 256;
    for (int y = 100; y <= 200; ++y) {
        c->points.push_back({static_cast<int16_t>(leftX), static_cast<int16_t>(y)});
        c->points.push_back({static_cast<int16_t>(rightX), static_cast<int16_t>(y)});
    }
    return c;
}

struct MEASURE_CASE {
    const char* name;
    int rightX;
    double left[5], right[5];
    double edge, factor;  // before the half-pixel shift
};

TEST_F(ContourCheck, MeasurementChoosesTheEdgeAndFactor)
{
    // Variances: spread 1 about 0 gives 0.8; 1.5 about 3 gives 1.8; 3 about
    // 3 gives 7.2. The raw edges lie 100 pixels apart unless rightX = 200.
    const double q = 0.8 / (0.8 + 1.8);
    const MEASURE_CASE cases[] = {
        {"mixed", 300, {-1, 1, -1, 1, 0}, {4.5, 1.5, 4.5, 1.5, 3}, 3 * q, 1 - 3.0 / 100},
        {"left steadier", 300, {-1, 1, -1, 1, 0}, {6, 0, 6, 0, 3}, 0, 1},
        {"right steadier", 300, {6, 0, 6, 0, 3}, {-1, 1, -1, 1, 0}, 0, 1},
        {"no spread", 300, {1, 1, 1, 1, 1}, {3, 3, 3, 3, 3}, 2, 1},
        {"one edge: smaller magnitude", 200, {2, 2, 2, 2, 2}, {-1, -1, -1, -1, -1}, -1, 1},
        {"one edge: tie goes right", 200, {1, 1, 1, 1, 1}, {-1, -1, -1, -1, -1}, -1, 1},
    };
    CorrectionScope corrections(2, 6);
    for (const MEASURE_CASE& t : cases) {
        SCOPED_TRACE(t.name);
        auto* zoom = new TEST_ZOOM_SYSTEM;
        // The collected x carry the first correction.
        zoom->leftX = 200 + 2;
        zoom->rightX = t.rightX + 2;
        // The basis is shifted by -32 in y: y(h) = 0.125.
        zoom->axis = 0.125 * 256;
        for (int k = 0; k < 5; ++k) {
            zoom->left[k] = t.left[k];
            zoom->right[k] = t.right[k];
        }
        SetZoomSystem(zoom);
        CONTOUR* c = HolderContour(200, t.rightX);
        c->edgeOffset = 8;
        FULL_BASIS* basis = LinkBasis(*c, BASIS(SPIN().setIdentity(), DEVORU(0, -32, 0), 256, 0));
        ApplyContourMeasure(c, 2, 6, nullptr);
        EXPECT_EQ(zoom->asked, 10);
        EXPECT_NEAR(c->edgeValue, t.edge - 0.5, 1e-9);
        EXPECT_NEAR(c->edgeFactor, t.factor, 1e-9);
        EXPECT_EQ(c->edgeOffset, 0);
        EXPECT_EQ(basis->mode & 3, 2);
        EXPECT_NEAR(basis->offset1, (t.edge - 0.5 + 2) / 256, 1e-12);
        EXPECT_NEAR(basis->offset2, (8 + 6) / 256.0, 1e-12);
        delete c;
        SetZoomSystem(nullptr);
    }
}

struct DUST_SEEN : ContourDustVisitor {
    void visit(CONTOUR* contour, double l, double r) override
    {
        seen = contour;
        left = l;
        right = r;
        ++calls;
    }
    CONTOUR* seen = nullptr;
    double left = -1, right = -1;
    int calls = 0;
};

// The correction keeps the trimmed holder-edge deviations as flip samples;
// the dust is each side's variance of them. Without the holder control
// neither is measured.
TEST_F(ContourCheck, CorrectionKeepsFlipSamplesAndDustIsTheEdgeVariance)
{
    CorrectionScope corrections(2, 6);
    for (int control : {1, 0}) {
        auto* zoom = new TEST_ZOOM_SYSTEM;
        zoom->control = control;
        zoom->leftX = 202;
        zoom->rightX = 302;
        zoom->axis = 0.125 * 256;
        const double left[5] = {-1, 1, -1, 1, 0}, right[5] = {4.5, 1.5, 4.5, 1.5, 3};
        for (int k = 0; k < 5; ++k) {
            zoom->left[k] = left[k];
            zoom->right[k] = right[k];
        }
        SetZoomSystem(zoom);
        CONTOUR* c = HolderContour(200, 300);
        LinkBasis(*c, BASIS(SPIN().setIdentity(), DEVORU(0, -32, 0), 256, 0));
        c->flipSamples = {99};
        ApplyContourCorrection(c, 2, 6, nullptr);
        DUST_SEEN dust;
        ScanHolderDust(c, 2, 6, nullptr, &dust);
        EXPECT_EQ(dust.calls, 1);
        EXPECT_EQ(dust.seen, c);
        if (control) {
            EXPECT_FALSE(c->flipSamples.empty());
            for (double v : c->flipSamples)
                EXPECT_TRUE(std::count(left, left + 5, v) || std::count(right, right + 5, v)) << v;
            EXPECT_NEAR(dust.left, 0.8, 1e-9);
            EXPECT_NEAR(dust.right, 1.8, 1e-9);
        } else {
            EXPECT_TRUE(c->flipSamples.empty()) << "emptied, none measured";
            EXPECT_EQ(dust.left, 0);
            EXPECT_EQ(dust.right, 0);
        }
        delete c;
        SetZoomSystem(nullptr);
    }
}

// The rows sampled are those of the holder heights; a contour without a
// basis is left alone.
TEST_F(ContourCheck, CollectedEdgesCarryTheirHeights)
{
    auto* zoom = new TEST_ZOOM_SYSTEM;
    zoom->lines = -2;  // |Lines|
    SetZoomSystem(zoom);
    CONTOUR* c = HolderContour(200, 300);
    SampleStatistics* left = MakeObjectSampleStatistics();
    SampleStatistics* right = MakeObjectSampleStatistics();
    SampleStatistics* widths = MakeObjectSampleStatistics();
    EXPECT_EQ(CollectContourEdges(left, right, widths, c, 0.5, 0, nullptr), 0);
    LinkBasis(*c, BASIS(SPIN().setIdentity(), DEVORU(0, 0, 0), 256, 0));
    ASSERT_EQ(CollectContourEdges(left, right, widths, c, 0.5, 0, nullptr), 1);
    EXPECT_EQ(left->count(), 5);
    EXPECT_EQ(left->mean(), 200.5);
    EXPECT_EQ(right->mean(), 300.5);
    EXPECT_EQ(widths->mean(), 100);
    std::vector<float> heights;
    left->enumerate(
        [](double, void* object, void* data) {
            static_cast<std::vector<float>*>(data)->push_back(ContourSampleValue(object));
            return 1;
        },
        &heights);
    EXPECT_EQ(heights, (std::vector<float>{60, 80, 100, 120, 140}));

    // Rows beyond the contour give no samples; no zoom system, no edges.
    zoom->level = 1000;
    EXPECT_EQ(CollectContourEdges(left, right, nullptr, c, 0, 0, nullptr), 1);
    EXPECT_EQ(left->count(), 5);
    SetZoomSystem(nullptr);
    EXPECT_EQ(CollectContourEdges(left, right, nullptr, c, 0, 0, nullptr), 0);
    for (SampleStatistics* s : {left, right, widths})
        s->release();
    delete c;
}

TEST_F(ContourCheck, ContoursJoinTheListWhenTheyAwake)
{
    InstallContourList();
    CONTOUR* a = new CONTOUR;
    CONTOUR* b = new CONTOUR;
    a->awake();
    b->awake();
    a->awake();
    CONTOUR* listed[4] = {};
    ASSERT_EQ(ListedContours(listed, 4), 2);
    EXPECT_EQ(listed[0], a);
    EXPECT_EQ(listed[1], b);
    delete a;
    ASSERT_EQ(ListedContours(listed, 4), 1);
    EXPECT_EQ(listed[0], b);
    delete b;
    SetContourAwakeHook(nullptr);
    EXPECT_EQ(GetContourPhotoTransform(), nullptr);
}

// A bright block on a photo: the frame is the region moved by the
// offsets, the photo's basis is linked, and other objects give nothing.
TEST_F(ContourCheck, ContourFromPhotoObjects)
{
    PHOTO photo;
    for (int y = 300; y < 512; ++y)
        for (int x = 100; x < 400; ++x)
            photo.pixels[y * 512 + x] = 200;
    for (int y = 500; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            photo.pixels[y * 512 + x] = 200;
    FULL_BASIS* basis = new FULL_BASIS(BASIS());
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(&photo, basis);
    CONTOUR* c = NewContourFromImage(&photo, 4, 6, 8, 2, 100, 10, -3);
    EXPECT_EQ(c->status, 1);
    EXPECT_EQ(c->sourceFactor, 4);
    const int32_t frame[4] = {10 + 4, -3 + 8, 10 + 511 - 6, -3 + 511 - 2};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(c->frame[k], frame[k]) << k;
    EXPECT_EQ(c->basis(), basis);
    ASSERT_FALSE(c->points.empty());
    EXPECT_EQ(c->points[0].x, 10 + 511 - 6);
    EXPECT_EQ(c->points[0].y, -3 + 511 - 2);
    delete c;

    PHOTO_IMAGE image;
    ASSERT_TRUE(image.resize(64, 32));
    std::memset(image.getPixels(), 220, 64 * 32);
    image.resolution = 7;
    c = NewContourFromImage(&image, 0, 0, 0, 0, 100, 0, 0);
    EXPECT_EQ(c->sourceFactor, 7);
    EXPECT_EQ(c->frame[2], 63);
    EXPECT_EQ(c->frame[3], 31);
    EXPECT_EQ(c->basis(), nullptr);
    delete c;

    FULL_BASIS other{BASIS()};
    for (const OBJECT* o : {static_cast<const OBJECT*>(&other), static_cast<const OBJECT*>(nullptr)}) {
        c = NewContourFromImage(o, 0, 0, 0, 0, 100, 0, 0);
        EXPECT_TRUE(c->points.empty());
        EXPECT_EQ(c->status, 0);
        delete c;
    }
}

// The width on 11 rows across the second photo frame, 0 where the contour
// has no point on the row.
TEST_F(ContourCheck, WidthListing)
{
    PhotoFrameSettings* settings = GetPhotoFrameSettings();
    const PHOTO_FRAME saved = settings->frame2;
    settings->frame2.top = 0.25;
    settings->frame2.bottom = 0.5;
    CONTOUR c;
    c.setName("w");
    c.status = 1;
    c.edgeValue = 5;
    // Rows 128 .. 243 hold a pair 12.25 apart (the fraction block puts the
    // right point a quarter pixel further); rows 128 + 12.8 i are listed.
    for (int y = 128; y < 244; ++y) {
        c.points.push_back({100, static_cast<int16_t>(y)});
        c.points.push_back({112, static_cast<int16_t>(y)});
    }
    const uint32_t length = static_cast<uint32_t>(c.points.size()) + 5;
    c.subpixel.assign(length, 0);
    for (int k = 0; k < 4; ++k)
        c.subpixel[k] = static_cast<uint8_t>(length >> 8 * k);
    c.subpixel[4] = 2;
    for (size_t i = 1; i < c.points.size(); i += 2)
        c.subpixel[5 + i] = 1;  // + 1/4 in x
    PrintContourWidth(&c);
    RunTurns(10);
    settings->frame2 = saved;
    // Rows 128, 140, 153, ..., 256: the last two lie below the points.
    std::string expected = "Contour w has width:";
    for (int i = 0; i <= 10; ++i)
        expected += i < 10 && static_cast<int>((0.25 + i * 0.025) * 512) < 244 ? " 12.2500" : " 0.0000";
    const std::vector<std::string> lines = TerminalTexts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    EXPECT_EQ(c.edgeValue, 0);  // the check ran without a zoom system, no correction
}

TEST(PhotoEdges, RiseAndFallAlongRowsAndColumns)
{
    PHOTO photo;
    // Row 10: bright from x = 100 to 199; column 300: bright from y = 50.
    for (int x = 100; x < 200; ++x)
        photo.pixels[10 * 512 + x] = 90;
    for (int y = 50; y < 512; ++y)
        photo.pixels[y * 512 + 300] = 90;
    const int rows[2] = {10, 600};
    double out[2];
    int first[2], second[2];
    ASSERT_EQ(FindRowEdges(out, first, second, &photo, rows, 2, 0, 0), 1);
    // d = p[i - 1] - p[i + 1] is most positive first at 199 (90 - 0) and
    // most negative first at 99 (0 - 90).
    EXPECT_EQ(first[0], 199);
    EXPECT_EQ(second[0], 99);
    EXPECT_EQ(out[0], 149);
    EXPECT_EQ(out[1], 0);  // a row outside the photo
    const int columns[1] = {300};
    ASSERT_EQ(FindColumnEdges(out, first, second, &photo, columns, 1, 0, 0), 1);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(second[0], 49);
    // The scan range stops short of the edge: from 60 on nothing is found.
    ASSERT_EQ(FindColumnEdges(out, first, second, &photo, columns, 1, 58, 0), 1);
    EXPECT_EQ(second[0], 0);

    ASSERT_EQ(FindRowEdgesMarked(out, first, second, &photo, rows, 1, 0, 512), 1);
    EXPECT_EQ(photo.pixels[10 * 512 + 199], 255);
    EXPECT_EQ(photo.pixels[10 * 512 + 99], 255);
    EXPECT_EQ(photo.pixels[10 * 512 + 149], 255);
    FULL_BASIS other{BASIS()};
    EXPECT_EQ(FindRowEdges(out, first, second, &other, rows, 1, 0, 0), 0);
    EXPECT_EQ(FindColumnEdgesMarked(out, first, second, &other, columns, 1, 0, 512), 0);
}

}  // namespace contour_check_test
