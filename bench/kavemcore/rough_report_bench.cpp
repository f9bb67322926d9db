// A full rough report on one thread: a 10 mm cube rough with eight
// brilliants, eight saw slabs in general position (up to 64 pieces
// reported) and 100 small inclusions, computed, then sent to the
// outside-program printer with five 800 x 800 pictures (the rough, a piece,
// two diamonds and a diamond's piece, two reflections each) written as BMP
// and EMF files.

#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "GeometryModels/BrilliantCut.h"
#include "document/Figures.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/ParameterBag.h"
#include "document/ReportParameters.h"
#include "document/RoughReport.h"
#include "document/RoughReportParameters.h"
#include "glue_vc/PtrArray.h"
#include "report/ReportPrinter.h"
#include "ui/report/RoughReportOutput.h"

#include "platform/Paths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The definition of the five pictures in a fresh folder.
std::string RoughReportBenchDefinition()
{
    const std::filesystem::path folder = std::filesystem::path(platform::tempDir()) / "rough_report_bench";
    std::filesystem::create_directories(folder);
    // The stream closes as this function returns, so the definition is complete on disk before the
    // caller names it as a template.
    std::ofstream out(folder / "bench.ini");
    out << "[General]\nReportType=ROUGHEXPORT\nVisibleName=Bench\n"
        << "[FileNames]\nParameterValues=values.ini\n"
        << "[DefaultPictureParameters]\nReflectionCount=3\n";
    const char* kinds[5] = {"ROUGH_REPORT_MODEL", "PIECE_REPORT_MODEL", "DIAMOND_REPORT_MODEL",
                            "DIAMOND_REPORT_MODEL", "DIAMOND_PIECE_REPORT_MODEL"};
    // Sections and file names count from 1 while kinds and DiamondNumber count from 0. For i = 2
    // this writes [Picture3] with DIAMOND_REPORT_MODEL, DiamondNumber=2 and p3.bmp.
    for (int i = 0; i < 5; ++i)
        out << "[Picture" << i + 1 << "]\nPictureID=" << kinds[i] << "\nPieceNumber=1\nDiamondNumber=" << i
            << "\nWidth=800\nHeight=800\nFileNameBMP=p" << i + 1 << ".bmp\nFileNameEMF=p" << i + 1 << ".emf\n"
            << "X=20\nY=30\nZ=10\n";
    return (folder / "bench.ini").string();
}

// Builds a new report on the heap and gives it to the caller, who has to delete it.
ROUGH_REPORT* RoughReportBenchReport()
{
    // The reference taken here covers the filling of the bag and the constructor call. After
    // release() this function must not touch the bag again.
    auto* bag = new PARAMETER_BAG;
    bag->addRef();
    const double rough = 1.5;
    bag->setValue(RP_ROUGH_WEIGHT2_TOTAL, PROPERTY_DOUBLE, &rough);
    bag->setValue(RP_ROUGH_WEIGHT4_TOTAL, PROPERTY_DOUBLE, &rough);
    auto* report = new ROUGH_REPORT({bag}, MakeBoxPolyhedron(10, 10, 10), BASIS(), PLANE(DEVORU(0, 0, 1), 5));
    bag->release();

    BRILLIANT_CUT prototype;
    for (int i = 0; i < 8; ++i) {
        auto* diamond = new DIAMOND_ENTRY(prototype.cloneSelf());
        // The three low bits of i choose the signs of x, y and z, so the eight stones take the
        // eight octants. For i = 5 (binary 101) the shift is (2.5, -2.5, 2.5).
        diamond->placed->placement.shift = DEVORU(i & 1 ? 2.5 : -2.5, i & 2 ? 2.5 : -2.5, i & 4 ? 2.5 : -2.5);
        diamond->placed->placement.scale = 1.2;
        report->addDiamond(0, diamond);
    }
    // Slabs of 0.1 mm through points near the centre, turned apart.
    for (int i = 0; i < 8; ++i) {
        // a is the azimuth and b the polar angle of the slab's normal. Both change with i, so no
        // two slabs are parallel.
        const double a = 0.7 * i, b = 0.3 + 0.45 * i;
        const DEVORU n = DEVORU(std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)).fix(1);
        // The offsets run from 1.4 at i = 0 down to -1.4 at i = 7 in steps of 0.4. With a unit
        // normal, 0.05 to either side of d gives the 0.1 mm thickness.
        const double d = -0.4 * (i - 3.5);
        auto* slab = new OBJECT_LAYER(nullptr);
        slab->plane1 = PLANE(n, d - 0.05);
        slab->plane2 = PLANE(n, d + 0.05);
        report->addSawPlane(0, slab);
    }
    PtrArray inclusions;
    // Owns the inclusions, since the array above is filled with plain pointers. They and the
    // shared cube are destroyed on return, so addInclusions has to take what the report needs
    // during its call.
    std::vector<std::unique_ptr<INCLUSION_3D>> kept;
    std::unique_ptr<POLYHEDRON> cube(MakeBoxPolyhedron(0.2, 0.2, 0.2));
    for (int i = 0; i < 100; ++i) {
        auto inclusion = std::make_unique<INCLUSION_3D>();
        IInclusion* convex = MakeConvexInclusion();
        AsPolyhedronInclusion(convex)->setPolyhedron(cube.get());
        inclusion->setGeometry(convex);
        BASIS at;
        // A 10 x 10 grid with a step of 0.9, from -4.5 to 3.6 in x and y, with z within 0.8 of
        // zero. For i = 37 the place is x = 1.8, y = -1.8.
        at.shift = DEVORU(-4.5 + 0.9 * (i % 10), -4.5 + 0.9 * (i / 10), 0.8 * std::sin(i));
        inclusion->setPlacement(at);
        // Multiples of 3 get SI2, which makes 34 of the 100, and the other 66 get VS1.
        inclusion->setGradeText(i % 3 ? "VS1" : "SI2");
        inclusions.add(inclusion.get());
        kept.push_back(std::move(inclusion));
    }
    report->addInclusions(&inclusions);
    return report;
}

void RoughReportToFiles(benchmark::State& state)
{
    // Written once, outside the timed loop. Building and deleting the report happen inside it and
    // count in the time.
    const std::string definition = RoughReportBenchDefinition();
    int pieces = 0;
    for (auto _ : state) {
        std::unique_ptr<ROUGH_REPORT> report(RoughReportBenchReport());
        // The pieces are counted and the report printed only after this succeeds. On failure the
        // loop has to be left with break, because SkipWithError does not leave it.
        if (!ComputeRoughReportParameters(*report)) {
            state.SkipWithError("the report could not be computed");
            break;
        }
        pieces = static_cast<int>(report->getPieces(0).size());
        report->setTemplateName(definition.c_str());
        report->setPrinter(CreateNumericalParametersPrinter(nullptr));
        PrintRoughReport(report.get());
    }
    state.counters["pieces"] = pieces;
    // With an error code remove_all reports a failure instead of throwing, so a folder that cannot
    // be removed does not end the run.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(definition).parent_path(), ignored);
}

}  // namespace

BENCHMARK(RoughReportToFiles)->Unit(benchmark::kMillisecond);
