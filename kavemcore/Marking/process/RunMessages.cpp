/*
 * Handles the named messages a marking run sends, and lets console commands write out what the
 * last run left behind. HandleRunMessage is the hub: it finds the panel through the run's owner,
 * shows the message to the observer, then updates the panel and the run's own data (log, contours,
 * solutions). Compound messages are split by calling the hub again under simpler names.
 * KeepLastRunLists copies the log and solutions into static lists while the owner still has its
 * data; the output commands read those lists, never a live run. The load dialog goes the other way
 * and puts saved solutions back on the panel.
 */
#include "Marking/process/RunMessages.h"
#include "Marking/solution/Marking.h"
#include "Marking/solution/MarkingHost.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/process/RunObjects.h"
#include "Marking/programs/StepMethods.h"
#include "Marking/process/ProcessObserver.h"
#include "Marking/process/ProcessStatistics.h"

#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "Marking/placement/RestrictionBoxes.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "mainlib/ProcessTexts.h"
#include "document/DeleteObjects.h"
#include "document/PricePanels.h"
#include "document/Project.h"
#include "glue_vc/Clock.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/SystemServices.h"
#include "mainlib/ValueLists.h"
#include "platform/CodePage1251.h"
#include "platform/Paths.h"
#include "ui/toolkit/Buttons.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace {

// Every how many scan records a preview is shown; 0 or less shows each one.
int gRunPreviewPeriod = 0;

// The last run's lists; static objects for the program's lifetime.
std::vector<std::string>& RunMessagesLog()
{
    static std::vector<std::string> log;
    return log;
}

std::vector<std::unique_ptr<INTERMEDIATE_SOLUTION>>& RunMessagesSolutions()
{
    static std::vector<std::unique_ptr<INTERMEDIATE_SOLUTION>> solutions;
    return solutions;
}

// The marking is cloned, so the copy shares nothing with the source entry and outlives it. An
// entry without a marking gives a copy without one.
INTERMEDIATE_SOLUTION* RunMessagesCopy(const INTERMEDIATE_SOLUTION* e)
{
    auto* c = new INTERMEDIATE_SOLUTION;
    c->marking.reset(e->marking ? e->marking->clone() : nullptr);
    c->time = e->time;
    c->title = e->title;
    c->text = e->text;
    return c;
}

// Null when the owner, its panel reference or the object behind it is missing. HandleRunMessage
// then only prints "message" texts and drops the rest.
MARKING_HOST* RunMessagesPanel(RUN_OWNER* owner)
{
    OBJECT* p = owner && owner->panel ? owner->panel->get() : nullptr;
    return MarkingHostOf(p);
}

bool RunMessagesEndsWithLineEnd(const std::string& s)
{
    return !s.empty() && s.back() == '\n';
}

// The log line's text: the text, or "price list encoded" when prices show
// as differences.
std::string RunMessagesLogText(const char* text)
{
    if (IsPriceDifferenceMode())
        return "price list encoded";
    return text ? text : "";
}

// Kind 0 puts the time since the run's start before the text, kind 1 blanks of the same width,
// kind 2 nothing. At 12.3 seconds kind 0 gives "12.3: text" and kind 1 four blanks and ": text",
// so that continuation lines stay aligned under the timed one.
void RunMessagesAppendLog(RUN_DATA* data, const char* text, int kind)
{
    if (kind == 2) {
        data->internalLog.push_back(RunMessagesLogText(text));
        return;
    }
    char time[32];
    FormatDuration(time, (GetMicroseconds() - data->startTime) * 1e-6);
    std::string prefix = time;
    if (kind == 1)
        prefix.assign(prefix.size(), ' ');
    data->internalLog.push_back(prefix + ": " + RunMessagesLogText(text));
}

// Prints from the first line not yet printed, or from the start with all. With 5 lines and
// logPrinted at 3, the lines at index 3 and 4 go out and logPrinted becomes 5, so the next call
// prints only what was added since.
void RunMessagesPrintLog(RUN_DATA* data, bool all)
{
    const int n = static_cast<int>(data->internalLog.size());
    for (int i = all ? 0 : data->logPrinted; i < n; ++i) {
        const std::string& line = data->internalLog[static_cast<size_t>(i)];
        if (RunMessagesEndsWithLineEnd(line))
            GetPrintFunction()("%s", line.c_str());
        else
            GetPrintFunction()("%s\n", line.c_str());
    }
    data->logPrinted = n;
}

int RunMessagesInt(MARKING_HOST* panel, int id, int fallback)
{
    int v = fallback;
    // getValue answers 0 on success. The fallback is set again on failure, so that nothing the
    // failed call may have left in v is used.
    if (panel->processValues()->getValue(id, PROPERTY_INT, &v) != 0)
        v = fallback;
    return v;
}

// A control that is missing or is no toggle button counts as unchecked.
bool RunMessagesChecked(MARKING_HOST* panel, const char* name)
{
    auto* b = dynamic_cast<TOGGLE_BUTTON*>(panel->hostPanel()->findControl(name));
    return b && b->isChecked();
}

void RunMessagesWake()
{
    WAKEUP_EVENTS[WAKE_INPUT].SetEvent();
}

// Swaps the contour shown in the current scene view for a new one; a null contour just takes the
// old one off. During a run the contours are collected in the run's data and become panel rows
// only with "freeContoursCache"; without run data the row is added at once.
void RunMessagesContourPreview(MARKING_HOST* panel, RUN_DATA* data, OBJECT* contour)
{
    if (data) {
        // Collected before the preview flag is tested, so a contour whose preview is skipped still
        // reaches the panel's rows later.
        data->contours.push_back(std::make_unique<OBJECT_REF>(contour));
        if (!data->previewFlag)
            return;
    } else {
        panel->addContourRow(contour);
    }
    OBJECT_REF& previous = panel->previewedContour();
    if (RunMessagesChecked(panel, "useCurrentPhoto") && !RunMessagesInt(panel, 87, 0)) {
        if (SCENE_PANEL* view = AsScenePanel(GetCurrentObject())) {
            // One refresh covers both the removal and the addition, and none is made when the view
            // did not change.
            bool changed = false;
            if (OBJECT* shown = previous.get())
                changed = view->removeObject(shown) != 0;
            if (contour && view->addObject(contour))
                changed = true;
            if (changed) {
                view->refresh();
                RunMessagesWake();
            }
        }
    }
    // Set only after the swap, because the removal above still needs the old contour. It is set
    // even when nothing was drawn, so the reference names the latest contour that passed the flag
    // test.
    previous.set(contour);
}

// The photo is copied into the picture the scene view already has, so the view keeps its own image
// object. Showing is on and saving off when their process values cannot be read.
void RunMessagesPhotoPreview(MARKING_HOST* panel, RUN_DATA* data, OBJECT* photo)
{
    if (data && !data->previewFlag)
        return;
    if (SCENE_PANEL* view = AsScenePanel(GetCurrentObject())) {
        const int show = RunMessagesInt(panel, 88, 1), save = RunMessagesInt(panel, 87, 0);
        if (OBJECT* image = view->getPicture(); image && photo && show) {
            CopyImage(image, photo);
            view->refresh();
        }
        // Scene views cannot save their picture: the name is taken, the
        // failure told.
        if (save)
            GetPrintFunction()("Can not save scene image %s.\n", NextSceneImageName(panel).c_str());
    }
    // Reached without a scene view too; only a preview held back by the run's flag skips the
    // wake-up.
    RunMessagesWake();
}

// The model's side count: "%i" of its polyhedron's sides, 0 for none.
void RunMessagesSideText(const char* name, OBJECT* model)
{
    const POLYHEDRON* p = model && IsFigure(model) ? FigurePolyhedron(model) : nullptr;
    char text[16];
    std::snprintf(text, sizeof text, "%i", p ? p->sideCount : 0);
    SetNamedText(name, text);
}

void RunMessagesStepComplete(MARKING_HOST* panel, int keepId, const char* box)
{
    UncheckFinishedStep(panel, keepId, box);
}

}  // namespace

RUN_DATA::RUN_DATA() = default;

RUN_DATA::~RUN_DATA()
{
    // Clearing by hand fixes the order, solutions before contours, whatever order the members are
    // declared in.
    solutions.clear();
    contours.clear();
}

void SetRunPreviewPeriod(int period)
{
    gRunPreviewPeriod = period;
}

int RunPreviewPeriod()
{
    return gRunPreviewPeriod;
}

// The name comes from the panel's own format and counter when both can be read: with "Img%03i.bmp"
// and counter 7 it is "Img007.bmp", and 8 is stored for the next call. The format has to pass
// IsCounterFormat because it is handed to snprintf with a single int as its argument.
std::string NextSceneImageName(MARKING_HOST* panel)
{
    static int lifetime = 0;
    PROCESS_VALUES* values = panel->processValues();
    const char* format = nullptr;
    int counter = 0;
    char name[512];
    if (values->getValue(122, PROPERTY_TEXT, &format) == 0 && format && IsCounterFormat(format) &&
        values->getValue(125, PROPERTY_INT, &counter) == 0) {
        std::snprintf(name, sizeof name, format, counter);
        ++counter;
        values->setValue(125, PROPERTY_INT, &counter);
    } else {
        // The fallback counts from "Scene000.bmp" through the program's lifetime; a new run does
        // not start it again.
        std::snprintf(name, sizeof name, "Scene%03i.bmp", lifetime++);
    }
    return name;
}

void FormatDuration(char* out, double x)
{
    const int h = static_cast<int>(x / 3600);
    const int m = static_cast<int>((x - 3600.0 * h) / 60);
    const double rest = x - 3600.0 * h - 60.0 * m;
    const int s = static_cast<int>(rest);
    const int t = static_cast<int>((rest - s) * 10);
    if (h > 0)
        std::snprintf(out, 32, "%i:%02i:%02i", h, m, s);
    else if (m >= 2)
        std::snprintf(out, 32, "%i:%02i", m, s);
    else if (m == 1)
        std::snprintf(out, 32, "%i:%02i.%i", m, s, t);
    else
        std::snprintf(out, 32, "%i.%i", s, t);
}

// Unticks the box of a step that is done, unless the process value keepId asks to keep it. A value
// that cannot be read counts as not set.
void UncheckFinishedStep(MARKING_HOST* panel, int keepId, const char* box)
{
    int keep = 0;  // a bool value is an int's four bytes
    if (panel->processValues()->getValue(keepId, PROPERTY_BOOL, &keep) == 0 && keep)
        return;
    // The state is tested first because a click toggles: clicking an unticked box would tick it.
    if (auto* b = dynamic_cast<TOGGLE_BUTTON*>(panel->hostPanel()->findControl(box)))
        if (b->isChecked())
            b->click();
}

// The key is the run's RUN_OWNER, and what data points at depends on the name: a text, an object,
// a record or just a non-null mark. Names are compared without regard to case. Without a panel
// only "message" has an effect; messages that work on the log, solutions or contour cache also
// need the owner's run data.
void HandleRunMessage(void* key, const char* name, void* data)
{
    auto* owner = static_cast<RUN_OWNER*>(key);
    MARKING_HOST* panel = RunMessagesPanel(owner);
    // The observer is told before the message is handled, and so also hears names that no branch
    // below knows. Messages sent on from here pass through again, so it hears a scan record first
    // and then its parts.
    if (panel)
        if (RUN_OBSERVER* observer = PanelRun(panel)->observer)
            observer->runMessage(name, data);
    auto is = [name](const char* n) { return strcasecmp(name, n) == 0; };
    if (is("message")) {
        if (panel)
            panel->setProcessStatus(static_cast<const char*>(data));
        else
            GetPrintFunction()("Message: %s\n", data ? static_cast<const char*>(data) : "");
        return;
    }
    if (!panel)
        return;
    RUN_DATA* run = owner->data.get();
    if (is("photoPreview")) {
        RunMessagesPhotoPreview(panel, run, static_cast<OBJECT*>(data));
    } else if (is("contourPreview")) {
        RunMessagesContourPreview(panel, run, static_cast<OBJECT*>(data));
    } else if (is("scanProcessData")) {
        auto* r = static_cast<RUN_SCAN_RECORD*>(data);
        if (run) {
            const int period = gRunPreviewPeriod;
            // With period 3 the counts 0 and 1 give no preview and count 2 does, as (2 + 1) % 3 is
            // 0: every third record is shown. The test for period <= 0 must come first, as it also
            // keeps the remainder from dividing by zero.
            run->previewFlag = period <= 0 || (run->previewCount + 1) % period == 0;
            ++run->previewCount;
        }
        HandleRunMessage(key, "photoPreview", r->photo);
        // A null contour sent on would take the shown one off the view and add an empty reference
        // to the run's contours, so a record without contour leaves both alone.
        if (r->contour)
            HandleRunMessage(key, "contourPreview", r->contour);
        HandleRunMessage(key, "message", const_cast<char*>(r->text));
        // The flag holds for this record's parts only. Set back to 1, it lets previews that arrive
        // on their own be shown.
        if (run)
            run->previewFlag = 1;
    } else if (is("ScanProcessStatistic")) {
        // The data must point at two ints in a row; both are read without a test for null.
        const auto* pair = static_cast<const int*>(data);
        panel->processValues()->setValue(126, PROPERTY_INT, &pair[0]);
        panel->processValues()->setValue(127, PROPERTY_INT, &pair[1]);
    } else if (is("InternalLog") || is("InternalText") || is("InternalText0")) {
        if (!run)
            return;
        RunMessagesAppendLog(run, static_cast<const char*>(data), is("InternalLog") ? 0 : is("InternalText") ? 1 : 2);
        if (run->printImmediately)
            HandleRunMessage(key, "OutputInternalLog", nullptr);
    } else if (is("OutputInternalLog")) {
        if (!run)
            return;
        // Non-null data prints the log again from its first line and then turns on immediate
        // printing, so each later line goes out as soon as it is appended. Null data prints only
        // the lines still waiting.
        RunMessagesPrintLog(run, data != nullptr);
        if (data)
            run->printImmediately = true;
    } else if (is("InternalSolution")) {
        if (!run)
            return;
        const auto* r = static_cast<const RUN_SOLUTION_MESSAGE*>(data);
        INTERMEDIATE_SOLUTION_LIST split;
        // The one-entry local list is used for its add, which makes the entry from the marking,
        // the seconds since the run's start and the text. The entry is then moved into the run's
        // data before the list goes. A message without data still makes an entry.
        split.add(r ? r->marking : nullptr, (GetMicroseconds() - run->startTime) * 1e-6, r ? r->text : nullptr);
        run->solutions.push_back(std::make_unique<INTERMEDIATE_SOLUTION>(std::move(*split.entry(0))));
        if (run->reportImmediately)
            HandleRunMessage(key, "OutputInternalSolution", nullptr);
    } else if (is("OutputInternalSolution")) {
        if (!run)
            return;
        // Reporting here only notes how many solutions there are so far; nothing is printed.
        run->solutionsReported = static_cast<int>(run->solutions.size());
        if (data)
            run->reportImmediately = true;
    } else if (is("makeSimple") || is("makeMedium") || is("lastModel")) {
        // The model takes the fields from its own on.
        static const char* const kFields[3] = {"simpleObject", "modelObject", "model3Object"};
        static const char* const kSides[3] = {"Simple side", "Medium side", "Last side"};
        // "makeMedium" gives first = 1, so modelObject and model3Object take the model and
        // simpleObject stays. Only the side text of the first field is rewritten, here "Medium
        // side".
        const int first = is("makeSimple") ? 0 : is("makeMedium") ? 1 : 2;
        for (int i = first; i < 3; ++i)
            panel->chooseFieldObject(kFields[i], static_cast<OBJECT*>(data));
        RunMessagesSideText(kSides[first], static_cast<OBJECT*>(data));
    } else if (is("setBaseContour")) {
        OBJECT* contour = static_cast<OBJECT*>(data);
        // An object that is not a contour clears the base contour instead of being refused.
        panel->setBaseContour(IsContour(contour) ? contour : nullptr);
    } else if (is("freeContoursCache")) {
        if (!run)
            return;
        for (const std::unique_ptr<OBJECT_REF>& c : run->contours)
            panel->addContourRow(c->get());  // a contour gone since is skipped
        // Emptied once the rows are made, so a repeated message adds no row twice.
        run->contours.clear();
    } else if (is("freeContoursList")) {
        // Unlike "freeContoursCache", this drops the collected contours without making rows and
        // clears the panel's rows as well.
        if (run)
            run->contours.clear();
        panel->clearContourRows();
    } else if (is("dataProcessComplete")) {
        RunMessagesStepComplete(panel, 12, "useProcessPCM");
        OBJECT_REF& previous = panel->previewedContour();
        if (SCENE_PANEL* view = AsScenePanel(GetCurrentObject()))
            if (OBJECT* shown = previous.get(); shown && view->removeObject(shown))
                view->refresh();
        // Cleared after the removal, which reads the shown contour from this same reference.
        previous.set(nullptr);
        if (RunMessagesInt(panel, 85, 0))
            AutosaveProject(nullptr, "Conts", 100, 0, 0);
    } else if (is("modelProcessComplete")) {
        RunMessagesStepComplete(panel, 13, "useProcessModel");
        if (RunMessagesInt(panel, 86, 0))
            AutosaveProject(nullptr, "Model", 100, 0, 0);
        if (run && (run->flags & 1))
            if (SCENE_PANEL* view = AsScenePanel(GetCurrentObject())) {
                // The type is tested before the cast, so only a real photo image is emptied to 0
                // by 0; another kind of picture is left as it is and the view is just refreshed.
                if (OBJECT* image = view->getPicture(); image && image->getType() == PHOTO_IMAGE_TYPE)
                    static_cast<PHOTO_IMAGE*>(image)->resize(0, 0);
                view->refresh();
            }
    } else if (is("optimizeProcessComplete")) {
        RunMessagesStepComplete(panel, 14, "useProcessOptimize");
        SetCorvaneTexts();
    } else if (ForwardProcessMessage(panel, name, data)) {
    } else if (is("lineProcessComplete")) {
        // Reached only when ForwardProcessMessage did not take the message.
        RunMessagesStepComplete(panel, 49, "useProcessLine");
    }
}

// Answers 1 when the request was passed to the main thread, 0 when the panel has no running
// process or no owner to address.
int RequestInternalLogOutput(MARKING_HOST* panel, bool full)
{
    MARKING_PANEL_RUN* run = PanelRun(panel);
    if (!run->process || !run->owner)
        return 0;
    // Only the address counts, as the non-null mark for the full log. Being static, it stays valid
    // even if the main thread handles the call after this function has returned.
    static int fullMark = 1;
    CallOnMainThread(run->owner, "OutputInternalLog", full ? &fullMark : nullptr);
    return 1;
}

const std::vector<std::string>& LastRunLog()
{
    return RunMessagesLog();
}

const std::vector<std::unique_ptr<INTERMEDIATE_SOLUTION>>& LastRunSolutions() { return RunMessagesSolutions(); }

// Replaces the kept lists by copies, with cloned markings, so they stay usable after the owner is
// gone. Without an owner or its data the lists of the run before are kept.
void KeepLastRunLists(const RUN_OWNER* owner)
{
    if (!owner || !owner->data)
        return;
    ClearLastRunLists();
    RunMessagesLog() = owner->data->internalLog;
    for (const std::unique_ptr<INTERMEDIATE_SOLUTION>& e : owner->data->solutions)
        RunMessagesSolutions().emplace_back(RunMessagesCopy(e.get()));
}

void ClearLastRunLists()
{
    RunMessagesLog().clear();
    RunMessagesSolutions().clear();
}

// ---- The commands -------------------------------------------------------------------------

namespace {

// argv[1], or the console value named argv[2] after "-p"; the default
// without arguments. Empty when the named value is unset.
std::string RunMessagesFileName(int argc, char** argv, const char* fallback, bool valueForm)
{
    if (valueForm && argc >= 3 && strcasecmp(argv[1], "-p") == 0) {
        // After "-p" the argument is the name of a console value, not of a file: "-p OutFile"
        // takes the file name from the value OutFile.
        const char* v = GetScriptValue(argv[2]);
        return v ? v : "";
    }
    return argc >= 2 && argv[1] && *argv[1] ? argv[1] : fallback;
}

const char* const kRunMessagesModules[10] = {"Ombrel.dll", "Kestrin.dll", "Pomarel.dll", "Vorn.dll",
                                             "Soventa.dll", "Ledrin.dll", "KavemRP.dll", "sysdeck.dll",
                                             "KavemHWS.dll", "Devoru.dll"};

// The reading guide written after the log, as UTF-8 (code page 1251 in
// the file).
const char* const kRunMessagesAppendix[] = {
    "\n",
    "Расшифровка лога в виде ответов на вопросы согласно сообщению #45 в задаче TQ-4183906 от 9 марта 2012 года 15:54\n",
    "Если постоянно пополнять эту документацию, хотя бы как ответы на мои вопросы, то в итоге получится вполне приличная документация\n",
    "\n",
    "Вопрос 1. Что означают числа в строке о перспективности решения:\n",
    "    perspective 16 140206.99 (295142.92, 311365.60: 311365.60) w.e (4.5502: 4.5502 per 0) ?\n",
    "Ответ. Указанные 8 чисел означают следующее:\n",
    "    16 - порядковый номер решения. Нумерация локальная для каждого первого камня и начинается с 1.\n",
    "    140206.99 - умноженный на синус корень из исходной стоимости бриллианта и оценочной стоимости (сортировочная оценка стоимости)\n",
    "    295142.92 - умноженная на синус оценочная стоимость в момент принятия решения о запуске (рабочая оценка стоимости)\n",
    "    311365.60 - оценочная стоимость в момент принятия решения о запуске\n",
    "    311365.60 - первичная оценочная стоимость\n",
    "    4.5502 - оценочная масса в момент принятия решения о запуске\n",
    "    4.5502 - первичная оценочная масса\n",
    "    0 - количество ранее обработанных бриллиантов, которые влияли на оценочную массу данного решения в момент принятия решения о запуске\n",
    "Указанную строку нужно читать так: данное решение являясь 16-м по сортировочной стоимости 140206.99 имело рабочую стоимость 295142.92\n",
    "(до умножения на синус от других решений оценочная стоимость составляла 311365.60). При этом первичная оценочная стоимость была 311365.60.\n",
    "Оценка массы в момент принятия решения о запуске была 4.5502, а первичная оценка массы составляла 4.5502.\n",
    "В момент принятия решения о запуске на оценку массы влияло 0 ранее посчитанных решений этой же огранки.\n",
    "\n",
    "Вопрос 2. Там была Сложная формула, оценки стоимости решения, где её сейчас можно прочитать?\n",
    "Ответ. Например, здесь.\n",
    "В дополнение к ответу на вопрос №1 стоит добавить, что синус влияет как минимальное значение до всех ранее запущенных решений, расположенных\n",
    "ближе 18 градусов, как sin(5x). Влияние на оценку синуса оказывают только решения этой же огранки и этой же дефектности.\n",
    "Синус начинает влиять сразу же в момент запуска на оставшиеся и пока не запущенные решения.\n",
    "Влияние на оценку массы оказывают только решения этой же дефектности.\n",
    "Переоценка массы пока не запущенных решений происходит после того как данное решение найдено.\n",
    "\n",
    "Вопрос 3. Где в этих логах список лучших решений из одного бриллианта, перед тем как начинается искаться второй? перед запуском D1?\n",
    "Ответ.\n",
    "В алгоритме 12. Complex 1 отсутствует отдельный блок D1. Запуски D1 интергрированы в поиск второго камня.\n",
    "Список лучших решений из одного бриллианта находится там же где и раньше, т.е. перед поиском второго. Например:\n",
    "16:07\n  Result in Middle\n    1. ...\n16:08\n  Vorn in Complex\n    1. ...\n16:08\n  Start second diamond\n",
    "\n",
    "Вопрос 4. Как из лога понять, где ответ в Middle, а где в Complex\n",
    "Ответ.\n",
    "Для алгоритма 08.Single все действия вплоть до \"45.6: Last Vorn Input\" проводятся в модели Simple или Middle. И только \"Last Vorn\" в модели Complex.\n",
};

// A module's name as the file here ("Name.dll" is "Name.so").
std::string RunMessagesModuleFile(const char* name)
{
    std::string s = name;
    // Only an ending is replaced: "Name.dll" becomes "Name.so", while a name with ".dll" further
    // inside stays unchanged.
    const size_t dot = s.rfind(".dll");
    if (dot != std::string::npos && dot + 4 == s.size())
        s.replace(dot, 4, ".so");
    return s;
}

// Answers 0 when saved and 1 when not. The folder is made first, since the output path may lie in
// one that does not exist yet.
int RunMessagesSave(OBJECT* object, const std::string& name)
{
    const std::string path = platform::outputFilePath(name);
    CreateFolderOfPath(path.c_str());
    return SaveProjectObjectsAs(object, path.c_str(), 0) ? 0 : 1;
}

}  // namespace

int OutProcessLogCommand(int argc, char** argv)
{
    const std::string name = RunMessagesFileName(argc, argv, "Log.txt", true);
    // Only the "-p" form can give an empty name, as the fallback is not empty; argv[2] therefore
    // exists for the message.
    if (name.empty()) {
        GetPrintFunction()("OutProcessLog: the value %s is not set\n", argv[2]);
        return 0;
    }
    const std::string path = platform::outputFilePath(name);
    CreateFolderOfPath(path.c_str());
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        GetPrintFunction()("OutProcessLog: cannot write %s\n", path.c_str());
        return 0;
    }
    const char* out = GetScriptValue("OutFile");
    const char* in = GetScriptValue("InFile");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fprintf(f, "Statistic for %s (source %s)\nDate: %4i-%02i-%02i %02i:%02i\n", out ? out : "unknown",
                 in ? in : "unknown", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                 local.tm_min);
    for (const char* module : kRunMessagesModules) {
        // The .so name is only for the printed line; the version is looked up under the table's
        // own .dll name.
        const std::string file = RunMessagesModuleFile(module);
        uint32_t v = 0;
        // The version is four bytes packed highest first and printed in hex: 0x01020A05 reads
        // "1.2.a.5".
        if (GetModuleVersionNumber(&v, module))
            std::fprintf(f, "  %20s: build %x.%x.%x.%x\n", file.c_str(), v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF,
                         v & 0xFF);
        else
            std::fprintf(f, "  %20s: unknown or not loaded\n", file.c_str());
    }
    // A line end is added only where a line lacks one; an empty entry writes nothing at all.
    for (const std::string& line : RunMessagesLog())
        std::fprintf(f, "%s%s", line.c_str(), line.empty() || RunMessagesEndsWithLineEnd(line) ? "" : "\n");
    for (const char* line : kRunMessagesAppendix)
        std::fputs(platform::utf8ToCp1251(line).c_str(), f);
    // The error state must be read before fclose, after which the stream may not be touched.
    // fclose stands first in the test below so that the file is closed even when writing had
    // already failed.
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed)
        GetPrintFunction()("OutProcessLog: cannot write %s\n", path.c_str());
    return 0;
}

int OutIntermediateDataCommand(int argc, char** argv)
{
    const std::string name = RunMessagesFileName(argc, argv, "Intermediate.imd", true);
    if (name.empty()) {
        GetPrintFunction()("OutIntermediateData: the value %s is not set\n", argv[2]);
        return 0;
    }
    auto* list = new INTERMEDIATE_SOLUTION_LIST;
    // Copies go into the list, so deleting it leaves the last run's solutions in place and the
    // command can be repeated.
    for (const std::unique_ptr<INTERMEDIATE_SOLUTION>& e : RunMessagesSolutions())
        list->add(RunMessagesCopy(e.get()));
    RunMessagesSave(list, name);
    delete list;
    return 0;
}

int OutFinishResultCommand(int argc, char** argv)
{
    const std::string name = argc >= 2 && argv[1] && *argv[1] ? argv[1] : "Result.mmd";
    // A bare object serves as the root of the saved file, with the marking panel and its solutions
    // linked to it. Without a marking host the file is still written, with nothing linked.
    auto* holder = new OBJECT;
    std::vector<OBJECT*> linked;
    if (MARKING_HOST* panel = GetMarkingHost()) {
        linked.push_back(panel->hostPanel());
        std::vector<MARKING*> all;
        panel->collectSolutions(all, false);
        linked.insert(linked.end(), all.begin(), all.end());
    }
    for (OBJECT* o : linked)
        LinkObjects(holder, o);
    RunMessagesSave(holder, name);
    // The links exist only for the save. They are undone before the holder is deleted because the
    // panel and its solutions stay in use.
    for (OBJECT* o : linked)
        UnlinkObjects(holder, o);
    delete holder;
    return 0;
}

int ClearMemCommand(int, char**)
{
    // From here until another run's lists are kept, OutProcessLog writes only its header, the
    // module versions and the reading guide.
    ClearLastRunLists();
    RunCommandLine("clean", 0);
    RunCommandLine("clearstatistic", 0);
    RunCommandLine("clearstatisticheader", 0);
    return 0;
}

void BindRunFileCommands()
{
    BindCommandHandler("OutProcessLog", &OutProcessLogCommand);
    BindCommandHandler("OutIntermediateData", &OutIntermediateDataCommand);
    BindCommandHandler("OutFinishResult", &OutFinishResultCommand);
    BindCommandHandler("ClearMem", &ClearMemCommand);
}

// The file browser's callback, called once to describe the dialog and again to run it; other
// kinds, or a run without a path, do nothing. A file that cannot be read makes the dialog refuse
// the choice.
int LoadIntermediateSolutions(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Load Intermediate Solution");
        site.setButtonText("Open");
        char filter[64];
        std::snprintf(filter, sizeof filter, "Intermediate solution (*.imd)\n*.imd\nimd\n%i\n", 2);
        site.addFileType(filter);
        site.setListMode(true);
        site.setMustExist(true);
        return 0;
    }
    std::string path;
    if (kind != BROWSER_RUN || !site.getPath(path))
        return 0;
    if (!LoadIntermediateSolutionsFile(path.c_str()))
        site.refuse();
    return 0;
}

FILE_BROWSER* OpenLoadIntermediateDialog()
{
    return OpenFileDialog(&LoadIntermediateSolutions, nullptr);
}

// False means only that the file could not be read. Without a marking host the answer is still
// true, though nothing is added or printed.
bool LoadIntermediateSolutionsFile(const char* path)
{
    INTERMEDIATE_SOLUTION_LIST list;
    if (!ReadProjectObject(path, &list))
        return false;
    MARKING_HOST* panel = GetMarkingHost();
    if (!panel)
        return true;
    for (int i = 0; i < list.count(); ++i) {
        INTERMEDIATE_SOLUTION* e = list.entry(i);
        // An entry without a marking adds no solution, but its time, title and text are printed
        // all the same.
        if (e->marking)
            panel->addSolution(e->marking.get(), 7312, 0);
        char time[32];
        FormatDuration(time, e->time);
        GetPrintFunction()("%s: %s [%s]\n", time, e->title.c_str(), e->text.c_str());
    }
    return true;
}
