// The validity report: what the face-set check finds, printed line by line.
#include "Geometry/formats/PolyhedronValidityReport.h"

#include "../BodyTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace validity_report_test {

using body_test::PrintCapture;

std::vector<std::string> Report(const FACE_SET& set)
{
    // The capture is set up before the check runs, so that it collects the lines the report
    // prints.
    PrintCapture capture;
    PolyhedronValidityReport report(1e-4, 1e-6);
    set.check(report);
    return capture.texts();
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    // The whole line must match, including the blank and line feed at its end.
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}


TEST(PolyhedronValidityReport, SoundCubePrintsNothing)
{
    FACE_SET cube;
    cube.makeBox(1, 1, 1);
    EXPECT_TRUE(Report(cube).empty());
}

TEST(PolyhedronValidityReport, FaceOfTwoCornersIsCounted)
{
    FACE_SET set;
    set.makeBox(1, 1, 1);
    FACE& face = set.faces.data[0];
    // Both indices are read before setCount and written back after it, so the test does not depend
    // on what setCount leaves in the array.
    const int a = face.indices.data[0], b = face.indices.data[1];
    face.setCount(2);
    face.indices.data[0] = a;
    face.indices.data[1] = b;
    // The first corner is repeated after the last to close the ring, and the following entries are
    // set to -1.
    face.indices.data[2] = a;
    for (int k = 3; k < 7; ++k)
        face.indices.data[k] = -1;
    const std::vector<std::string> lines = Report(set);
    EXPECT_TRUE(Has(lines, "nVertexNumIsTooSmall 1 \n")) << ::testing::PrintToString(lines);
}

TEST(PolyhedronValidityReport, DeviationAreaAndVolumeLines)
{
    PolyhedronValidityReport report(1e-4, 1e-6);
    PrintCapture capture;
    report.begin(8, 6);
    // The deviation largest in size is kept with its sign, so -3e-4 wins over 2e-4.
    report.vertexOffPlane(0, 1, -3e-4);
    report.vertexOffPlane(1, 2, 2e-4);
    report.smallArea(2, 5e-7);
    // Both areas are counted, and the smaller, 2e-8, is printed with a three-digit exponent.
    report.smallArea(3, 2e-8);
    report.neighbourIsBad(0, 0, 1);
    report.neighbourIsBad(1, 0, 1);
    report.vertexIndexIsEqual(4, 2);
    report.volumeNegative(-1);
    report.end();
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"nVertexIndexIsEqual 1 \n", "nNeighbourIsBad 2 \n",
                                                        "nMinArea 2 2.000e-008 \n", "volume < 0 \n",
                                                        "maxDev =  -3.000e-004 \n"}));
    EXPECT_EQ(report.maxDev, -3e-4);

    // A new check starts from nothing.
    report.begin(8, 6);
    report.end();
    EXPECT_EQ(capture.texts().size(), 5u);
    // begin puts this back to the area limit given to the constructor.
    EXPECT_EQ(report.smallestArea, 1e-6);
}

}  // namespace validity_report_test
