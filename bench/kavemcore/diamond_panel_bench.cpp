// Opening the paged "Full" view of the general diamond panel (every
// parameter id 1 to 4095 probed through getValue) for the default
// brilliant and for a user diamond of about 80 sides. One thread.
#include "Diamond/CuttingFigures.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Figures.h"
#include "mainlib/EngineFonts.h"
#include "ui/diamond/GeneralDiamondPanel.h"
#include "mainlib/ScreenOutput.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

DIAMOND_ENTRY* UserFigure()
{
    std::unique_ptr<POLYHEDRON> shape(MakeEllipsoidPolyhedron(1.0, 0.8, 0.6, 42));
    auto* m = new USERDIAMOND();
    m->setFromPolyhedron(shape.get(), nullptr, true, false, false);
    m->setSizeSingle(6.0f);
    m->recalculate();
    return new DIAMOND_ENTRY(m);
}

void OpenFullView(benchmark::State& state)
{
    SetScreenSize(1024, 768);
    CreateEngineFonts();
    InstallGeneralDiamondPanel();
    std::unique_ptr<DIAMOND_ENTRY> figure(state.range(0) ? UserFigure() : MakeDefaultBrilliantFigure());
    const int full = figure->model->findViewFormat("Full") + 1;
    int rows = 0;
    for (auto _ : state) {
        GENERAL_DIAMOND_PANEL* panel = OpenDiamondView(figure.get(), 400, 300, full);
        rows = 0;
        for (FIELD_LINK* l = panel ? panel->fieldLinks : nullptr; l; l = l->next)
            ++rows;
        PANEL::destroy(panel);
    }
    state.counters["rows"] = rows;
    state.counters["sides"] = figure->model->sideCount;
}

}  // namespace

BENCHMARK(OpenFullView)->Arg(0)->Arg(1)->ArgName("user_diamond");
