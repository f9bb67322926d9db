// The station's model export, reached through the web report's exportModel.

#include "CubePolyhedron.h"
#include "Diamond/CalculatorRecords.h"
#include "devoru/Devoru.h"
#include "document/DiamondPrice.h"
#include "report/ReportPrinter.h"
#include "report/WebReportPrinter.h"
#include "scan/StationModelExport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

TEST(StationModelExport, WebReportWritesThePlacedModelThatReadsBack)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "station_model_export_test";
    // Clears what an earlier run may have left, since a failed ASSERT returns before the removal
    // at the end. An old model file could otherwise be read back as this run's result.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "page.html") << "<html><body><a name=\"STONE_ID\">?</a></body></html>\n";
    // The result folder's name is the prefix followed by the named parameter's value: R_ and 12
    // give R_12 below.
    std::ofstream(folder / "web.ini") << "[FileNames]\nTemplateHtml=page.html\nAutoResultPathParam=STONE_ID\n"
                                         "AutoResultPathPrefix=R_\n";
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(0.5));
    // A shift of 3 along x and a scale of 2. The shift cannot change the mass; the scale
    // multiplies it by 2^3 = 8.
    const BASIS placement(getIdentitySpin(), DEVORU(3, 0, 0), 2, 0);

    WEB_REPORT_PRINTER printer(nullptr);
    ASSERT_EQ(printer.load((folder / "web.ini").c_str()), 0);
    printer.setParameter("STONE_ID", "12");
    ASSERT_EQ(printer.exportModel(cube.get(), placement), 0);
    // The test does not create R_12 itself, so the export has to.
    const std::string file = (folder / "R_12" / "model.gvn").string();
    std::unique_ptr<DIAMOND_PRICE> loaded(LoadCutFile(file.c_str()));
    ASSERT_NE(loaded, nullptr);
    // The placement doubles the cube: eight times the mass of the cube
    // written as it is.
    const std::string plain = (folder / "plain.gvn").string();
    ASSERT_TRUE(ExportStationModel(cube.get(), BASIS(), plain.c_str()));
    std::unique_ptr<DIAMOND_PRICE> unplaced(LoadCutFile(plain.c_str()));
    ASSERT_NE(unplaced, nullptr);
    const double mass = std::unique_ptr<DIAMOND_PRICE>(loaded->cloneSelf())->mass();
    const double unit = std::unique_ptr<DIAMOND_PRICE>(unplaced->cloneSelf())->mass();
    // Guards the division below against a zero mass.
    ASSERT_GT(unit, 0);
    EXPECT_NEAR(mass / unit, 8, 1e-6);

    EXPECT_FALSE(ExportStationModel(nullptr, placement, file.c_str()));
    POLYHEDRON empty;
    EXPECT_FALSE(ExportStationModel(&empty, placement, file.c_str()));
    // The folders none and x do not exist, and the direct export reports false instead of creating
    // them.
    EXPECT_FALSE(ExportStationModel(cube.get(), placement, (folder / "none" / "x" / "model.gvn").c_str()));
    std::filesystem::remove_all(folder);
}

}  // namespace
