// The viewer's first frame of a large project, through its headless road
// (viewerrun's first-frame check, VT_HEADLESS set, on the display the
// benchmarks run under): projects of 10 to 10,000 copies of the planning
// sample's irregular rough, each on its marking panel, or of its rough
// with 100 to 10,000 solutions, written by our own writer. Each row is one
// viewer process, its wall time and peak memory; a run over 30 s is
// stopped and its row reports that.

#include "HostRun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace first_frame_bench {

void FirstFrame(benchmark::State& state, const std::string& kind)
{
    const int n = static_cast<int>(state.range(0));
    const std::string project = bench_runs::LargeProject(VT_LARGE_PROJECT_WRITER, kind, n);
    if (project.empty()) {
        state.SkipWithError("the project was not written");
        return;
    }
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run (make bench does)");
        return;
    }
    ::setenv("VT_HEADLESS", "1", 1);
    bench_runs::HostRun run;
    for (auto _ : state) {
        run = bench_runs::Run({VT_VIEWER_RUN, "--check", "first-frame", project}, {});
        state.SetIterationTime(run.seconds);
    }
    if (run.overBound) {
        state.SkipWithError("the viewer took over 30 s");
        return;
    }
    if (!run.ok) {
        state.SkipWithError("the viewer showed no first frame");
        return;
    }
    state.counters["peak_MB"] = run.peakMegabytes;
}

void FirstFrameRoughs(benchmark::State& state)
{
    FirstFrame(state, "roughs");
}
void FirstFrameSolutions(benchmark::State& state)
{
    FirstFrame(state, "solutions");
}

BENCHMARK(FirstFrameRoughs)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstFrameSolutions)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace first_frame_bench
