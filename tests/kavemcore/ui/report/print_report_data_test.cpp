// The print-report adapter: its property object, values bag and model.

#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/ParameterBag.h"
#include "document/PropertySet.h"
#include "report/ReportPicture.h"
#include "ui/report/PrintReportData.h"

#include "../../optimise/TerminalCapture.h"

#include "BagTetrahedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace print_report_data_test {

TEST(PrintReportData, WithoutId15ThereIsNoValuesBag)
{
    PROPERTY_SET properties;
    properties.addText(PRINT_REPORT_EXPERT, "Expert", "Ann");
    CReportDataImplPrintReport data(&properties);
    int i = 0;
    double d = 0;
    const int* ints = nullptr;
    const double* reals = nullptr;
    int count = 0;
    // Without a values bag each read reports false, so the caller learns that there is no value
    // and must not use the output.
    EXPECT_FALSE(data.getInt(4527, i));
    EXPECT_FALSE(data.getReal(4129, d));
    EXPECT_FALSE(data.getIntArray(4672, ints, count));
    EXPECT_FALSE(data.getRealArray(4573, reals, count));
    // Writing without a bag is allowed and does nothing: setReal answers 0, and no bag is made on
    // the way, as values() shows afterwards.
    EXPECT_EQ(data.setReal(4129, 1.0), 0);
    data.setInt(4527, 4);
    EXPECT_EQ(data.values(), nullptr);
    EXPECT_EQ(data.CreateModelPolyhedron(), nullptr);
    const char* text = nullptr;
    ASSERT_TRUE(data.GetExpertName(text));
    EXPECT_STREQ(text, "Ann");
    EXPECT_FALSE(data.GetReportDate(text));
    EXPECT_FALSE(data.GetWatermarkText(text));
    EXPECT_FALSE(data.GetModelName(text));

    // A null property set is accepted too and behaves like one without entries.
    CReportDataImplPrintReport none(nullptr);
    EXPECT_FALSE(none.GetExpertName(text));
    EXPECT_EQ(none.CreateModelPolyhedron(), nullptr);
}

TEST(PrintReportData, TheBagsPolyhedronComesBeforeTheModels)
{
    // The bag and the model are declared before the adapter and handed over by address, so they
    // must outlive it.
    PARAMETER_BAG bag;
    vt_test::PutBagTetrahedron(bag);
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(2));
    FIGURE_ENTRY model;
    model.placed = new PLACED_POLYHEDRON(cube.get(), BASIS());
    PROPERTY_SET properties;
    // A full pointer: the bag's address is not cut to an int.
    properties.addPointer(PRINT_REPORT_VALUES, "Values", &bag);
    properties.addPointer(PRINT_REPORT_MODEL, "Model", &model);
    CReportDataImplPrintReport data(&properties);
    EXPECT_EQ(data.values(), &bag);
    EXPECT_EQ(data.model(), &model);
    POLYHEDRON* fromBag = data.CreateModelPolyhedron();
    ASSERT_NE(fromBag, nullptr);
    // The vertex count tells the sources apart: 4 for the bag's tetrahedron, 8 for the model's
    // cube.
    EXPECT_EQ(fromBag->vertexCount, 4);
    // Bodies from CreateModelPolyhedron go back through DestroyModelPolyhedron, which also accepts
    // null, so a failed creation needs no check.
    data.DestroyModelPolyhedron(fromBag);
    data.DestroyModelPolyhedron(nullptr);

    // y short by one: the model's copy.
    vt_test::PutBagArray<double>(bag, 4574, {0, 0, 1});
    POLYHEDRON* fromModel = data.CreateModelPolyhedron();
    ASSERT_NE(fromModel, nullptr);
    EXPECT_EQ(fromModel->vertexCount, 8);
    // It must be a body of its own: destroying the cube itself here would free it a second time
    // when the unique_ptr ends.
    EXPECT_NE(fromModel, cube.get());
    data.DestroyModelPolyhedron(fromModel);
}

TEST(PrintReportData, SettersOnlyTrace)
{
    PROPERTY_SET properties;
    CReportDataImplPrintReport data(&properties);
    // The capture has to start before the setters run, since their trace text is compared as a
    // whole.
    polytest::TerminalCapture capture;
    data.SetExpertName("Bo");
    data.SetStoneID("7");
    EXPECT_EQ(capture.received,
              "CReportDataImplPrintReport::SetExpertName(Bo)\nCReportDataImplPrintReport::SetStoneID(7)\n");
    const char* text = nullptr;
    // The setter has stored nothing, so the name is still absent from the property set.
    EXPECT_FALSE(data.GetExpertName(text));
}

class LinePicture final : public METAFILE_PICTURE {
public:
    LinePicture() : METAFILE_PICTURE(100, 100) {}
    void drawLine(double x1, double y1, double x2, double y2) override { lines.push_back({x1, y1, x2, y2}); }
    std::vector<std::vector<double>> lines;
};

TEST(PrintReportData, RefractedOutlinesAreDrawnClosedAtThePicturePoints)
{
    PROPERTY_SET properties;
    CReportDataImplPrintReport data(&properties);
    LinePicture picture;
    // A null body is accepted and draws nothing.
    data.DrawDiamondRefract(&picture, 0, 0, 1, 1, nullptr, BASIS());
    EXPECT_TRUE(picture.lines.empty());

    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    // Scale 2 and the shift put the cube at y 3 to 7 and z 5 to 9.
    const BASIS placement(SPIN().setIdentity(), DEVORU(0, 5, 7), 2, 0);
    // A point is drawn at (10 + 3 * y, 20 - 3 * z), so the box is 19 to 31 across and -7 to 5
    // down; the negative step makes the largest z the smallest picture coordinate.
    data.DrawDiamondRefract(&picture, 10, 20, 3, -3, cube.get(), placement);
    ASSERT_FALSE(picture.lines.empty());
    // Each outline closes: every end point starts some line.
    for (const auto& l : picture.lines) {
        bool starts = false;
        for (const auto& m : picture.lines)
            starts = starts || (std::abs(m[0] - l[2]) < 1e-9 && std::abs(m[1] - l[3]) < 1e-9);
        EXPECT_TRUE(starts);
        // Inside the placed cube's picture box: y in 5 +- 2, z in 7 +- 2.
        EXPECT_GE(l[0], 10 + 3 * 3 - 1e-9);
        EXPECT_LE(l[0], 10 + 3 * 7 + 1e-9);
        EXPECT_LE(l[1], 20 - 3 * 5 + 1e-9);
        EXPECT_GE(l[1], 20 - 3 * 9 - 1e-9);
    }
}

}  // namespace print_report_data_test
