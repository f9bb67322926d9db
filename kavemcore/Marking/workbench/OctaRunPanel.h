#pragma once
// "Octa test panel": the open marking panel's program run over a family of
// synthetic rough stones, one result line per stone and cut appended to a
// text file (by default "octatest.txt" in the data folder). The stones are
// octahedra whose four pairs of face distances run through a grid, plain or
// rounded into oval crystals of three strengths, scaled to a fixed mass;
// the cuts are Brilliant and, with "Bril cycle", Marquise, Pear, Emerald
// and Prince.
//
// The run goes on a worker thread, which only walks the grid, writes the
// file and reads the stop flag; every creation or change of figures,
// stored diamonds, markings and groups and each run of the program happens
// on the main thread (RunOnMainThread). Stop ends the run at the next cut;
// closing the panel cancels it.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <memory>
#include <string>

class BITMAP_CONTROL;
class CHECK_BOX;
class EDIT;
class HashTable;
class MARKING;
class NUMBER_EDIT;
class Thread;
class TOGGLE_BUTTON;

// The face-distance grid: every 0 <= D <= C <= B <= A with 1 <= A <= n, in
// that order; values v[k] = k (2/3) / n + 1/3.
struct KAVEM_API OCTA_GRID {
    // Valid when n > 0; A = 1, B = C = D = 0.
    void start(int n);
    // The next point; false (the grid exhausted) after the last.
    bool advance();
    double value(int k) const { return k * step + 1.0 / 3.0; }

    int n = 0, A = 0, B = 0, C = 0, D = 0;
    double step = 0;
    bool valid = false;
};

// The header line of the result file.
KAVEM_API extern const char OCTA_HEADER[];

// One result line's values.
struct KAVEM_API OCTA_RESULT {
    int number = 0;    // grid point number, from 1
    int strength = 0;  // 0 none, 1 litl, 2 midl, 3 big
    const char* cut = "";
    double scale = 0;
    double v[4] = {0, 0, 0, 0};  // v[A], v[D], v[C], v[B]
    double diameter[2] = {0, 0}, price[2] = {0, 0}, mass[2] = {0, 0};
    bool layer = false;
    double half[2] = {0, 0};
};
KAVEM_API std::string FormatOctaResult(const OCTA_RESULT& result);

// Runs the environment's program "MainProgram" on a clone of the
// environment to its end and answers a clone of the result marking whose
// first diamond has the greatest price above 0 (the first of equals), or
// null. Main thread.
KAVEM_API MARKING* RunMainProgram(HashTable* environment);

class KAVEM_API OCTA_RUN_PANEL : public EDIT_PANEL {
public:
    // At (650, 150), 256 x 256, not shown.
    OCTA_RUN_PANEL();
    // Cancels a run going on.
    ~OCTA_RUN_PANEL() override;

    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;

    // Run: the fields read, Run disabled, the task started on the worker
    // thread (threaded) or here to its end.
    void run(bool threaded = true);
    // Stop: Run enabled and released; the task ends at the next cut.
    void stop();
    bool running() const;
    // Whether the last run's task has ended (also before any run).
    bool taskDone() const;

    EDIT* file;
    NUMBER_EDIT* mass;
    NUMBER_EDIT* from;
    NUMBER_EDIT* to;
    NUMBER_EDIT* intervals;
    CHECK_BOX* ovalCycle;
    CHECK_BOX* brilCycle;
    TOGGLE_BUTTON* runButton;
    BITMAP_CONTROL* stopButton;

    struct Run;

private:
    std::shared_ptr<Run> run_;
    std::unique_ptr<Thread> thread_;
};

// Runs whose task has not ended yet, also those of closed panels.
KAVEM_API int LiveOctaRuns();

KAVEM_API OCTA_RUN_PANEL* MakeOctaRunPanel();
// MakeOctaRunPanel, the desktop repainted, the panel shown; 1.
KAVEM_API int OpenOctaRunPanel(void* data = nullptr);
// Start-up: the "init" row of type 9440 and the "Octa panel" kind.
KAVEM_API void InstallOctaRunPanel();
