// The locate run over photo files written by our photo writer: the
// tracking lines, the rays of the photos with a camera placement, the
// located point and the pairwise estimate, and photos that give no ray.
#include "scan/defects/LocateRun.h"

#include "CubePolyhedron.h"
#include "PrintCapture.h"
#include "TempFolder.h"

#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "crystal/StoneRays.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/GroupDefect.h"
#include "glue_vc/Print.h"
#include "mainlib/Workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace locate_run_test {

// The print function and the refractive index are global, so the fixture saves both, sets its own
// and puts the old ones back. Each test gets a fresh cube as the stone; located points are found
// again through the objects linked to it.
class LocateRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = GetPrintFunction();
        SetPrintFunction(&vt_test::ThreadCapturePrint);
        // The captured text belongs to the thread and would otherwise still hold the output of an
        // earlier test.
        vt_test::ThreadCapturedPrint().clear();
        index_ = GetRefractiveIndex();
        SetRefractiveIndex(1.5);
        stone_ = std::make_unique<POLYHEDRON_ENTRY>(vt_test::MakeCube(1.0));
    }
    void TearDown() override
    {
        // The points are collected first and deleted afterwards, so that no object is deleted
        // while the walk still stands on its link.
        std::vector<OBJECT*> points;
        for (OBJECT_LINK* l = stone_->firstLink(); l; l = l->next())
            if (IsGroupDefect(l->target()))
                points.push_back(l->target());
        for (OBJECT* o : points)
            delete o;
        SetRefractiveIndex(index_);
        SetPrintFunction(saved_);
    }
    // A 512 x 512 black photo with a bright 4 x 4 spot at (column, row),
    // with the camera placement when given.
    std::string photo(const char* name, int column, int row, const BASIS* camera, int size = 512)
    {
        PHOTO_IMAGE image;
        image.resize(size, size);
        std::memset(image.getPixels(), 0, static_cast<size_t>(size) * size);
        // The spot covers 16 pixels, and its centre lies 1.5 pixels beyond its first column and
        // row: 280 to 283 gives 281.5.
        for (int y = row; y < row + 4; ++y)
            for (int x = column; x < column + 4; ++x)
                image.getPixels()[y * size + x] = 200;
        // Without a camera the photo can still be read and its spot tracked, but it gives no ray.
        if (camera)
            LinkObjects(&image, new FULL_BASIS(*camera));
        const std::string path = folder_.file(name);
        EXPECT_TRUE(WritePhotoBitmap(path.c_str(), &image));
        return path;
    }
    // Holds everything printed since SetUp, so a test with two runs finds the output of both in
    // it.
    std::string printed() const { return vt_test::ThreadCapturedPrint(); }
    // Other objects may be linked to the stone too, so only group defects are taken, each by its
    // first point, in link order.
    std::vector<DEVORU> points() const
    {
        std::vector<DEVORU> out;
        for (OBJECT_LINK* l = stone_->firstLink(); l; l = l->next())
            if (IsGroupDefect(l->target())) {
                auto* d = static_cast<GROUP_DEFECT*>(l->target());
                out.push_back(d->point(0));
            }
        return out;
    }

    vt_test::TempFolder folder_;
    std::unique_ptr<POLYHEDRON_ENTRY> stone_;
    PRINT_FUNCTION saved_ = nullptr;
    double index_ = 1;
};

// Looking along x (identity) and along y (a quarter turn about z), from 5
// units away.
BASIS AlongX()
{
    return BASIS(SPIN().setIdentity(), DEVORU(5, 0, 0), 1, 7);
}

BASIS AlongY()
{
    SPIN turn;
    // A quarter turn is half of pi. The position turns with the view, from (5, 0, 0) to (0, 5, 0).
    turn.setAxisAngle(DEVORU(0, 0, 1), 1.5707963267948966);
    return BASIS(turn, DEVORU(0, 5, 0), 1, 7);
}

// Two views at right angles fix one point. The run makes two defects, one for each way of
// locating, and as just two rays exist both ways must agree.
TEST_F(LocateRun, TwoViewsLocateTheSpotAndThePairwiseEstimateIsTheSamePoint)
{
    const BASIS x = AlongX();
    const BASIS y = AlongY();
    const std::vector<std::string> files = {photo("a.bmp", 280, 250, &x), photo("b.bmp", 280, 250, &y)};
    EXPECT_EQ(RunLocate(files, LOCATE_VALUES{}, stone_.get()), 1);
    const std::string text = printed();
    EXPECT_NE(text.find("Get photo 0 (" + files[0] + ")\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Get photo 1 (" + files[1] + ")\n"), std::string::npos);
    EXPECT_NE(text.find("Ndefs 1\n"), std::string::npos);
    // The first entry has no comma before it.
    EXPECT_NE(text.find("Center 0 (281.5 251.5; 16), (281.5 251.5; 16)\n"), std::string::npos) << text;
    ASSERT_NE(text.find("Locate ("), std::string::npos);
    ASSERT_NE(text.find("Alternate locate ("), std::string::npos);
    const std::vector<DEVORU> made = points();
    // Must hold before the two elements are compared below.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NEAR(made[0].x, made[1].x, 1e-9);
    EXPECT_NEAR(made[0].y, made[1].y, 1e-9);
    EXPECT_NEAR(made[0].z, made[1].z, 1e-9);
    // Inside the stone.
    EXPECT_LT(std::fabs(made[0].x), 1.0);
    EXPECT_LT(std::fabs(made[0].z), 1.0);
}

// The second photo has no placement, so a single ray is left and no point follows from it. The run
// still returns 1: a missing point is not a failure.
TEST_F(LocateRun, OnePhotoGivesNoLocateLineAndNoDefect)
{
    const BASIS x = AlongX();
    const std::vector<std::string> files = {photo("a.bmp", 280, 250, &x), photo("b.bmp", 280, 250, nullptr)};
    EXPECT_EQ(RunLocate(files, LOCATE_VALUES{}, stone_.get()), 1);
    EXPECT_EQ(printed().find("Locate ("), std::string::npos) << printed();
    EXPECT_TRUE(points().empty());
}

// Both full-sized photos share one camera, so any point found would have to come from the faulty
// third photo. Its spot at (10, 10) lies well inside the 64 pixels, which leaves the size as the
// reason for the refusal.
TEST_F(LocateRun, UnreadAndWrongSizedPhotosAreReportedAndGiveNoRay)
{
    const BASIS x = AlongX();
    const BASIS y = AlongY();
    const std::string small = photo("small.bmp", 10, 10, &y, 64);
    const std::string missing = folder_.file("missing.bmp");
    const std::string a = photo("a.bmp", 280, 250, &x);
    const std::string b = photo("b.bmp", 280, 250, &x);
    // The series ends at a photo without spots: each is the last here.
    RunLocate({a, b, small}, LOCATE_VALUES{}, stone_.get());
    RunLocate({a, b, missing}, LOCATE_VALUES{}, stone_.get());
    const std::string text = printed();
    EXPECT_NE(text.find("Photo " + small + " is 64 x 64, not 512 x 512.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Cannot read photo " + missing + ".\n"), std::string::npos) << text;
    // Two parallel views of one direction: no point.
    EXPECT_EQ(text.find("Locate ("), std::string::npos) << text;
}

// An empty list returns -1 before anything is printed. A missing stone returns 1, with the locate
// lines left out, although the two photos would be enough for a point.
TEST_F(LocateRun, WithoutPhotosOrModelItStopsAfterWhatItCouldPrint)
{
    EXPECT_EQ(RunLocate({}, LOCATE_VALUES{}, stone_.get()), -1);
    EXPECT_EQ(printed(), "");
    const BASIS x = AlongX();
    const BASIS y = AlongY();
    const std::vector<std::string> files = {photo("a.bmp", 280, 250, &x), photo("b.bmp", 280, 250, &y)};
    EXPECT_EQ(RunLocate(files, LOCATE_VALUES{}, nullptr), 1);
    EXPECT_EQ(printed().find("Locate"), std::string::npos);
}

// The distance is measured at right angles to the line. The first line is the x axis, which the
// point (5, 1, 0) misses by 1; the second runs along z through (0, 3, 0), leaving the offset (5,
// -2) and so the root of 29.
TEST(LocateMeasures, DistancesMeanAndVariance)
{
    const RAY_LINE rays[2] = {{DEVORU(0, 0, 0), DEVORU(1, 0, 0)}, {DEVORU(0, 3, 0), DEVORU(0, 0, 1)}};
    double d[2];
    PointToRayDistances(d, DEVORU(5, 1, 0), rays, 2);
    EXPECT_DOUBLE_EQ(d[0], 1.0);
    EXPECT_DOUBLE_EQ(d[1], std::sqrt(25.0 + 4.0));
    const double values[] = {1, 3};
    double mean = -1;
    double variance = -1;
    MeanAndVariance(&mean, &variance, values, 2);
    EXPECT_DOUBLE_EQ(mean, 2);
    // The squared deviations 1 and 1 are divided by the count 2, not by the count less one, which
    // would give 2.
    EXPECT_DOUBLE_EQ(variance, 1);
    MeanAndVariance(&mean, &variance, values, 1);
    EXPECT_DOUBLE_EQ(mean, 1);
    EXPECT_DOUBLE_EQ(variance, 0);
    // No values give a mean of 0 instead of a division by zero; the 1 from the call before is
    // overwritten.
    MeanAndVariance(&mean, &variance, values, 0);
    EXPECT_DOUBLE_EQ(mean, 0);
}

}  // namespace locate_run_test
