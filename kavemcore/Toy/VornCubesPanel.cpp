#include "Toy/VornCubesPanel.h"

#include "Geometry/numeric/streams/TextStream.h"
#include "Toy/Workbench.h"
#include "Toy/WorkbenchTypes.h"
#include "mainlib/Desktop.h"
#include "mainlib/Stream.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int kWidth = 180;
constexpr int kHeight = 290;
constexpr int kRecordSize = 120;

// Field, page, position, width, initial value and decimals; the labels
// beside them.
struct FieldSpec {
    int page, x, y, width;
    double value;
    int decimals;
    const char* name;
};

constexpr FieldSpec kFields[VORN_FIELD_COUNT] = {
    {1, 70, 36, 48, -10.0, 2, "low"},         {1, 122, 36, 48, 10.0, 2, "high"},
    {1, 70, 66, 100, 16, 0, "maxStep"},       {1, 70, 96, 100, 0.00001, 6, "minSize"},
    {1, 70, 126, 48, 22, 0, "firstDivision"}, {1, 122, 126, 48, 5, 0, "laterDivision"},
    {1, 70, 156, 100, 6, 0, "select"},        {1, 70, 186, 100, 0, 2, "lowLevel"},
    {2, 70, 126, 100, 0.5, 3, "a"},           {2, 70, 156, 100, 0.025, 3, "b"},
    {3, 70, 156, 100, 1.0, 3, "parK"},        {3, 70, 186, 100, 1.5, 3, "parP"},
};

struct LabelSpec {
    int page, x, y;
    const char* text;
};

constexpr LabelSpec kLabels[] = {
    {1, 10, 40, "Interval"},
    {1, 10, 70, "Max step"},
    {1, 10, 100, "Min size"},
    {1, 10, 130, "Divide"},
    {1, 10, 160, "Select"},
    {1, 10, 190, "Low level"},
    {2, 10, 40, "Research function ="},
    {2, 10, 70, "sin2(a*PI*x) *"},
    {2, 10, 100, "   exp(-b*x*x)"},
    {2, 10, 130, "   a ="},
    {2, 10, 160, "   b ="},
    {3, 10, 40, "y = 1 - exp(-(a*x)2)"},
    {3, 10, 160, "ParK ="},
    {3, 10, 190, "ParP ="},
};

int PressVornRun(void* panel)
{
    static_cast<VORN_CUBES_PANEL*>(panel)->run();
    return 1;
}

OBJECT* NewVornCubesPanel() { return MakeVornCubesPanel(); }

}  // namespace

double RESEARCH_FUNCTION::at(double x) const
{
    const double s = std::sin(a * x * M_PI);
    return s * s * std::exp(-b * x * x);
}

void RESEARCH_FUNCTION::compute(VornCubes::Evaluation& evaluation) { evaluation.setValue(at(evaluation.point()[0])); }

RESEARCH_FUNCTION* MakeResearchFunction(double a, double b) { return new RESEARCH_FUNCTION(a, b); }

int RunVornCubesSearch(const VORN_CUBES_RUN& run)
{
    RESEARCH_FUNCTION function(run.a, run.b);
    return RunVornCubesSearch(run, function);
}

int RunVornCubesSearch(const VORN_CUBES_RUN& run, VornCubes::Objective& function)
{
    // Without a round limit only the size rule ends the search, and cubes
    // divided in 1 never shrink below the min size.
    const double firstWidth = std::fabs(run.high - run.low) / std::max(run.firstDivision, 1);
    if (run.maxStep < 1 && run.laterDivision == 1 && !(firstWidth <= run.minSize)) {
        TerminalTextOut << "error: no step limit and a later division of 1: the search would not end" << endl;
        TerminalTextOut << "end" << endl;
        return 0;
    }
    const SELECTION_WEIGHT weight(run.dravik ? 0 : 1, 0.1, run.parP, run.parK);
    int rounds = 0;
    VornCubes::CubeAllocator* store = nullptr;
    VornCubes::Initializer* start = nullptr;
    VornCubes::StopRule* stop = nullptr;
    VornCubes::Splitter* divider = nullptr;
    VornCubes::Evaluator* evaluator = nullptr;
    VornCubes::Selector* selector = nullptr;
    VornCubes::Narrower* bounds = nullptr;
    VornCubes::Reporter* reporter = nullptr;
    try {
        VornCubes::Point centre(1), halfWidth(1);
        centre[0] = (run.low + run.high) / 2;
        halfWidth[0] = (run.high - run.low) / 2;
        store = new VornCubes::CubeAllocator(1);
        start = new VornCubes::Initializer(centre, halfWidth);
        stop = new VornCubes::StopRule(run.maxStep, run.minSize);
        divider = new VornCubes::Splitter(run.firstDivision, run.laterDivision, run.minSize);
        evaluator = new VornCubes::Evaluator(function);
        selector = new VornCubes::Selector(run.select, run.lowLevel, &weight);
        bounds = new VornCubes::Narrower(run.low, run.high);
        reporter = new VornCubes::Reporter;
        rounds = VornCubes::search(*store, *start, *stop, *divider, *evaluator, *selector, *bounds, reporter);
    } catch (...) {
        TerminalTextOut << "error" << endl;
        rounds = 0;
    }
    if (reporter)
        reporter->release();
    if (bounds)
        bounds->release();
    if (selector)
        selector->release();
    if (evaluator)
        evaluator->release();
    if (divider)
        divider->release();
    if (stop)
        stop->release();
    if (start)
        start->release();
    if (store)
        store->release();
    TerminalTextOut << "end" << endl;
    return rounds;
}

VORN_CUBES_PANEL::VORN_CUBES_PANEL()
{
    setRect(650, 150, kWidth, kHeight);
    setTitle("VORN CUBES");
    createTabBar(8, kHeight - 28, kWidth - 16);
    const char* const pages[3] = {" Page 1", " Page 2", " Page 3"};
    for (int page = 1; page <= 3; ++page) {
        selectPage(addPage(pages[page - 1]));
        int label = 0;
        for (const LabelSpec& l : kLabels) {
            ++label;
            if (l.page != page)
                continue;
            char name[16];
            std::snprintf(name, sizeof name, "s_label%d", label);
            AddNamedLabel(this, name, l.x, l.y, l.text);
        }
        for (int i = 0; i < VORN_FIELD_COUNT; ++i) {
            const FieldSpec& f = kFields[i];
            if (f.page != page)
                continue;
            fields[i] = new NUMBER_EDIT(this, f.x, f.y, f.width);
            fields[i]->setDecimals(f.decimals);
            fields[i]->setValue(f.value);
            fields[i]->attach();
            addValueField(fields[i], f.name);
        }
        if (page == 3) {
            dravik = new CHECK_BOX(getWindow(), 10, 130, nullptr, nullptr, this, " Dravik function");
            dravik->attach();
            addControl(dravik, "dravik");
        }
    }
    selectPage(0);
    runButton = MakeCaptionButton(getWindow(), 105, 220, 60, 28, "Run", &PressVornRun, this,
                                  "Search the research function's maxima");
    showPage(1);
}

VORN_CUBES_PANEL::~VORN_CUBES_PANEL() = default;

int VORN_CUBES_PANEL::getType() const { return VORN_CUBES_PANEL_TYPE; }

int VORN_CUBES_PANEL::getSize(STREAM& stream) { return NAMED_PANEL::getSize(stream) + kRecordSize; }

void VORN_CUBES_PANEL::write(STREAM& stream)
{
    NAMED_PANEL::write(stream);
    WriteU32(stream, 0);
    double values[14];
    for (int i = 0; i < VORN_PAR_K; ++i)
        values[i] = fields[i]->getValue();
    values[10] = values[11] = 0;
    values[12] = fields[VORN_PAR_K]->getValue();
    values[13] = fields[VORN_PAR_P]->getValue();
    stream.write(values, sizeof values);
    WriteU32(stream, static_cast<uint32_t>(dravik->getState()));
}

void VORN_CUBES_PANEL::read(STREAM& stream)
{
    NAMED_PANEL::read(stream);
    ReadU32(stream);
    double values[14];
    stream.read(values, sizeof values);
    const uint32_t state = ReadU32(stream);
    for (int i = 0; i < VORN_PAR_K; ++i)
        fields[i]->setValue(values[i]);
    fields[VORN_PAR_K]->setValue(values[12]);
    fields[VORN_PAR_P]->setValue(values[13]);
    dravik->setState(static_cast<int>(state));
}

VORN_CUBES_RUN VORN_CUBES_PANEL::parameters() const
{
    VORN_CUBES_RUN run;
    run.low = fields[VORN_INTERVAL_LOW]->getValue();
    run.high = fields[VORN_INTERVAL_HIGH]->getValue();
    if (run.low > run.high)
        std::swap(run.low, run.high);
    // Truncated toward zero; beyond the int range the nearest int.
    const auto whole = [this](int i) {
        const double v = fields[i]->getValue();
        if (!(v > INT_MIN))
            return v != v ? 0 : INT_MIN;
        return v < INT_MAX ? static_cast<int>(v) : INT_MAX;
    };
    run.maxStep = whole(VORN_MAX_STEP);
    run.firstDivision = whole(VORN_FIRST_DIVISION);
    run.laterDivision = whole(VORN_LATER_DIVISION);
    run.select = whole(VORN_SELECT);
    run.minSize = fields[VORN_MIN_SIZE]->getValue();
    run.lowLevel = fields[VORN_LOW_LEVEL]->getValue();
    run.a = fields[VORN_A]->getValue();
    run.b = fields[VORN_B]->getValue();
    run.parK = fields[VORN_PAR_K]->getValue();
    run.parP = fields[VORN_PAR_P]->getValue();
    run.dravik = dravik->isChecked();
    return run;
}

void VORN_CUBES_PANEL::run() { RunVornCubesSearch(parameters()); }

VORN_CUBES_PANEL* MakeVornCubesPanel() { return new VORN_CUBES_PANEL; }

int OpenVornCubesPanel(void*)
{
    VORN_CUBES_PANEL* panel = MakeVornCubesPanel();
    RepaintDesktop();
    panel->show(1);
    return 1;
}

void InstallVornCubesPanel()
{
    SetWorkbenchPanelType(VORN_CUBES_PANEL_TYPE, &NewVornCubesPanel);
    SetWorkbenchPanelKind("VornCubes panel", &OpenVornCubesPanel);
}
