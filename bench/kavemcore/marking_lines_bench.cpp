// The burn lines of a generated marking (an ellipsoid rough of about 500
// facets, two brilliants, two layers, a bag with an inclusion, a group
// defect and a bound, every form of the template) per head on the
// simulated station: time per marking, per burned millimetre, and the
// section tracing of the layer planes alone (its share of the marking's
// time); and the line drawer burning 100 fixed lines of 1-10 mm with
// zero-time moves: solves per second and CPU time; the path-fitting
// recorder taking 100 000 streamed points. One thread, no outside peer.
#include "Device/DrawLineTemplate.h"
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/LineDrawer.h"
#include "Marking/lines/LineSets.h"
#include "Marking/lines/MarkingLines.h"
#include "Marking/lines/MotionProgram.h"
#include "Marking/lines/PathFitRecorder.h"
#include "Marking/lines/PlaneLines.h"
#include "Marking/solution/Marking.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Terminal.h"
#include "mainlib/TerminalOutput.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Loads the simulated station once, with ranges wide enough for the rough.
bool MarkingLinesBenchStation()
{
    static const bool loaded = [] {
        ::setenv("VT_PROGRAM_DIR", VT_BIN_DIR, 0);
        SetMainThreadForOutput();
        InstallStationDrivers();
        const std::string file = (std::filesystem::temp_directory_path() / "marking_lines_bench_Drivers.ini").string();
        if (FILE* f = std::fopen(file.c_str(), "w")) {
            std::fputs("Device= Engine Sim\nBeginData\nModule= SimStation.dll\n"
                       "Rx.Converter= 0 0.01 0\nRx.WorkArea= -400 400\nRy.Converter= 0 0.01 0\nRy.WorkArea= -100 100\n"
                       "Hx.Converter= 0 0.001 0\nHx.WorkArea= -50 50\nHz.Converter= 0 0.001 0\nHz.WorkArea= -20 20\n"
                       "Ox.Converter= 0 0.001 0\nOx.WorkArea= -20 20\nOy.Converter= 0 0.001 0\nOy.WorkArea= -20 20\n"
                       "Oz.Converter= 0 0.001 0\nOz.WorkArea= -20 20\nEndData\nEndDevice\n",
                       f);
            std::fclose(f);
        }
        std::string path = file;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
        std::filesystem::remove(file);
        return GetEngineSystem() != nullptr;
    }();
    return loaded;
}

struct MarkingLinesBenchScene {
    std::unique_ptr<POLYHEDRON> body{MakeEllipsoidPolyhedron(4, 4, 3.5, 260)};
    FIGURE_ENTRY rough;
    MARKING marking;
    std::unique_ptr<OBJECT_LAYER> bound;
    std::unique_ptr<POLYHEDRON> inclusionBody{MakeBoxPolyhedron(DEVORU(-0.2, 2.8, -1.9), DEVORU(0.2, 3.1, -1.6))};
    std::unique_ptr<INCLUSION_3D> inclusion = std::make_unique<INCLUSION_3D>();
    GROUP_DEFECT defect;
    BAG bag;
    DRAW_LINE_TEMPLATE record;
    COUNTED_CALLBACK_LIST* values = nullptr;

    MarkingLinesBenchScene()
    {
        rough.placed = new PLACED_POLYHEDRON(body.get(), BASIS());
        for (const DEVORU& at : {DEVORU(-1.5, 0, 0.1), DEVORU(1.5, 0, 0.1)}) {
            auto* diamond = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
            diamond->placement = BASIS(getIdentitySpin(), at, 0.3, 7);
            marking.addDiamond(diamond);
        }
        for (double d : {2.0, -2.2}) {
            auto* layer = new OBJECT_LAYER(&rough);
            layer->setPlane1(PLANE(DEVORU(0, 0, 1), d));
            layer->setPlane2(PLANE(DEVORU(0, 0, 1), d + 0.4));
            marking.addLayer(layer);
        }
        bound = std::make_unique<OBJECT_LAYER>(&rough);
        bound->setPlane1(PLANE(DEVORU(0, 0, 1), -1));
        bound->setPlane2(PLANE(DEVORU(0, 0, 1), -1.3));
        IInclusion* node = MakeNonConvexInclusion();
        AsPolyhedronInclusion(node)->setPolyhedron(inclusionBody.get());
        inclusion->setGeometry(node);
        defect.addPoint(DEVORU(2, 2, 2));
        defect.addPoint(DEVORU(-2, 1, -1));
        bag.add(inclusion.get(), 0);
        bag.add(&defect, 0);
        bag.add(bound.get(), 0);
        values = record.runtimeObject();
        const int on = 1;
        for (int id = 2; id <= 39; ++id)  // every form of every target
            values->setValue(id, PROPERTY_INT, &on);
        TEMPLATE_LINE line;
        line.enabled = 1;
        line.targetKind = 2;
        line.kind = 112;
        line.andFollowing = 1;
        record.lines.push_back(line);
    }
    ~MarkingLinesBenchScene()
    {
        values->release();
        delete rough.placed;
        rough.placed = nullptr;
    }
};

double BurnedLength(const LINE_SET_LIST& sets)
{
    double length = 0;
    for (int s = 0; s < sets.count(); ++s)
        for (int i = 0; i < sets.set(s)->lines.getCount(); ++i) {
            const auto& line = *static_cast<BURN_LINE*>(sets.set(s)->lines.get(i));
            if (!(line.flags & 1))
                length += abs(line.end - line.start);
        }
    return length;
}

// Argument: 0 the standard head, 1 the external head.
void BM_CollectMarkingLines(benchmark::State& state)
{
    if (!MarkingLinesBenchStation()) {
        state.SkipWithError("the simulated station did not load");
        return;
    }
    static MarkingLinesBenchScene scene;
    MARKING_LINE_OPTIONS options;
    options.useExternalHead = static_cast<int>(state.range(0));
    double length = 0;
    int lines = 0;
    for (auto _ : state) {
        LINE_SET_LIST sets;
        StringArray names;
        CollectMarkingLines(sets, names, scene.marking, &scene.bag, scene.rough, *scene.values, options);
        state.PauseTiming();
        length = BurnedLength(sets);
        lines = 0;
        for (int s = 0; s < sets.count(); ++s)
            lines += sets.set(s)->lines.getCount();
        sets.freeAll();
        ClearTerminal();
        state.ResumeTiming();
    }
    state.counters["facets"] = scene.body->sideCount;
    state.counters["lines"] = lines;
    state.counters["mm"] = length;
    if (length > 0)  // the external head on these ranges reaches none of the lines
        state.counters["s_per_mm"] =
            benchmark::Counter(length, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The plane sections of the scene's layers and bound alone (three planes
// each: middle, top, bottom).
void BM_MarkingLinesTracePlaneSection(benchmark::State& state)
{
    static MarkingLinesBenchScene scene;
    const double planes[] = {2.0, 2.2, 2.4, -2.2, -2.0, -1.8, -1.0, -1.15, -1.3};
    PLANE_LINE_OPTIONS options;
    for (auto _ : state) {
        PtrArray list;
        for (double d : planes)
            TracePlaneSection(list, scene.rough, PLANE(DEVORU(0, 0, 1), d), options);
        benchmark::DoNotOptimize(list.getCount());
        FreeLines(list);
    }
}

// The standard head on the station, moves counted but not made (they
// would take engine time), the solves counted.
struct MarkingLinesBenchDevice : LINE_MOTION_DEVICE {
    long long solves = 0, moves = 0;
    int solve(MotorTarget* list, int* count, int capacity, const DEVORU& beam, const DEVORU& normal,
              const DEVORU& point, const BASIS& frame, bool exact) override
    {
        ++solves;
        return LINE_MOTION_DEVICE::solve(list, count, capacity, beam, normal, point, frame, exact);
    }
    bool moveTo(const MotorTarget*, int) override
    {
        ++moves;
        return true;
    }
};

// drawAll of 100 fixed lines of 1-10 mm in the station's reach.
void BM_DrawAllHundredLines(benchmark::State& state)
{
    if (!MarkingLinesBenchStation()) {
        state.SkipWithError("the simulated station did not load");
        return;
    }
    LINE_SET_LIST list;
    auto* set = new LINE_SET(0);
    for (int i = 0; i < 100; ++i) {
        const double length = 1 + (i % 10);
        const double angle = i * 0.37;
        const DEVORU start(0, 0.05 * (i % 7) - 0.15, 0.05 * (i % 5) - 0.1);
        const DEVORU end = start + DEVORU(0, std::cos(angle), std::sin(angle)) * length;
        set->lines.add(new BURN_LINE(start, end, DEVORU(1, 0, 0), DEVORU(1, 0, 0)));
    }
    list.add(set);
    LINE_DRAWER drawer;
    MarkingLinesBenchDevice device;
    for (auto _ : state)
        drawer.drawAll(list, device);
    state.counters["solves_per_s"] = benchmark::Counter(static_cast<double>(device.solves), benchmark::Counter::kIsRate);
    state.counters["moves"] = static_cast<double>(device.moves) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_DrawAllHundredLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectMarkingLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkingLinesTracePlaneSection)->Unit(benchmark::kMillisecond);

namespace {

// The path-fitting recorder in its program form taking 10 lines of 10 mm
// streamed as the drawer streams them (a point every 0.001 mm, about
// 100 000 points; Rx bends along each line as the external head's does),
// without an engine: time per point and the share of comparing points
// with ideal motions.
void BM_PathFitRecordTenLines(benchmark::State& state)
{
    long long points = 0;
    double fitting = 0, total = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        MOTION_PROGRAM program;
        PATH_FIT_RECORDER recorder(nullptr, &program, false);
        recorder.setStyle(0);
        for (int line = 0; line < 10; ++line) {
            const double angle = line * 0.61, rx0 = 20.0 * line - 90, hx0 = 0.3 * line - 1.5;
            auto at = [&](double c, MotorTarget* out) {
                out[0] = {1, rx0 + 2 * c + 0.05 * c * c};
                out[1] = {7, hx0 + std::cos(angle) * c};
                out[2] = {9, std::sin(angle) * c};
            };
            MotorTarget p[3];
            at(0, p);
            recorder.moveTo(p, 3);
            recorder.laserOn(p, 3, p, 3);
            for (int i = 0; i <= 10000; ++i) {
                at(i * 0.001, p);
                recorder.streamPoint(p, 3, 4.0, i * 0.001);
                ++points;
            }
            recorder.moveTo(p, 3);
            recorder.laserOff();
        }
        recorder.fitQueue(1);
        program.close();
        benchmark::DoNotOptimize(program.count());
        fitting += recorder.fitCountSeconds;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    state.counters["ns_per_point"] = total > 0 ? total * 1e9 / static_cast<double>(points) : 0;
    state.counters["fitCount_share"] = total > 0 ? fitting / total : 0;
}

}  // namespace

BENCHMARK(BM_PathFitRecordTenLines)->Unit(benchmark::kMillisecond);
