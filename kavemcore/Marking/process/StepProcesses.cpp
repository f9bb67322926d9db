/*
 * Runs the steps of a marking run as state machines: a step call does one small piece of work and
 * answers 0 to be called again, or 1 once the output is closed. Inputs come one at a time through
 * a spawned child task, and copies or newly built markings go on to the next step. Two of the
 * processes also run nested programs, whose results come back through callbacks given the process
 * as owner and are counted by taken_, so a growing list is not read twice. Line drawing is shared:
 * a process sets line count and current line, moves to state 10 and leaves the remaining states to
 * LINE_PRINTING. Console lines and the station query go through the main thread.
 */
#include "Marking/process/StepProcesses.h"

#include "Device/StationOutputs.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/Marking.h"
#include "Marking/programs/MethodProcess.h"
#include "Marking/programs/StepMethods.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Console.h"
#include "mainlib/HashTable.h"
#include "mainlib/LinkList.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/toolkit/TaskScheduler.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The text arrives as the caller's own pointer, not a copy, so it must stay valid until the main
// thread has run it.
void StepProcessesRunLine(void* text)
{
    RunCommandLine(static_cast<const char*>(text), 0);
}

void* StepProcessesOwner(const ProcessNode* node)
{
    return node->findObject("Owner");
}

void StepProcessesMessage(const ProcessNode* node, const char* text)
{
    // Without an "Owner" in the run context the message is dropped and the step goes on.
    if (void* owner = StepProcessesOwner(node))
        SendMainThreadMessage(owner, text);
}

void StepProcessesEvent(const ProcessNode* node, const char* event)
{
    if (void* owner = StepProcessesOwner(node))
        CallOnMainThread(owner, event, nullptr);
}

// Carries the station to the main thread and the model back; model is null when the station
// refuses the value.
struct StepProcessesStationModel {
    COUNTED_CALLBACK_LIST* station;
    OBJECT* model;
};

// Value 50 of the station: its model object.
void StepProcessesReadStationModel(void* argument)
{
    auto* q = static_cast<StepProcessesStationModel*>(argument);
    if (q->station->getValue(50, PROPERTY_POINTER, &q->model) != 0)
        q->model = nullptr;
}

// A reference input stands for its target.
OBJECT* StepProcessesTarget(OBJECT* input)
{
    // Type 1 is taken as an OBJECT_REF and followed one level; null and other types pass through
    // unchanged.
    if (input && input->getType() == 1)
        return static_cast<OBJECT_REF*>(input)->get();
    return input;
}

// Takes the polled input (state 2): status 2 leads to endState, any other
// to state 1; answers the input when one came.
OBJECT* StepProcessesTake(TASK*& child, int status, OBJECT* input, int& state, int endState)
{
    // The child has delivered its answer, so it is freed and the caller's pointer cleared; the
    // process destructors delete that pointer too. With endState 3, a finished status gives state
    // 3 and null, a ready one gives state 1 and the input, and any other gives state 1 and null,
    // which asks again.
    delete child;
    child = nullptr;
    state = status == PROCESS_FINISHED ? endState : 1;
    return status == PROCESS_READY ? StepProcessesTarget(input) : nullptr;
}

// Adapts the plain result callback to a member call. The void pointer must have been made from a
// NODE pointer, as startProgram does by passing this.
template <class NODE>
void StepProcessesFirstResults(HashTable*, PtrArray* results, void* node)
{
    static_cast<NODE*>(node)->takeFirstResults(results);
}

void StepProcessesDrawResults(HashTable*, PtrArray* results, void* node)
{
    static_cast<OptimizeAndDrawProcess*>(node)->takeResults(results);
}

void StepProcessesSecondResults(HashTable*, PtrArray* results, void* node)
{
    static_cast<OptimizeProcess*>(node)->takeSecondResults(results);
}

}  // namespace

void RunConsoleLine(const char* text)
{
    if (!text)
        return;
    GetPrintFunction()("%s\n", text);
    // The const is cast away just to fit the void pointer argument; StepProcessesRunLine reads the
    // text as const again.
    RunOnMainThread(&StepProcessesRunLine, const_cast<char*>(text));
}

OBJECT* CloneForPipeline(OBJECT* object)
{
    return MakeOptimiserItem(object);
}

TASK* BuildNestedProgram(HashTable* environment, OPTIMIZATION_METHOD* program, const PtrArray* inputs,
                         PROCESS_RESULTS onItem, void* owner)
{
    if (!program)
        return nullptr;
    // A full program gets an environment of its own, empty when the caller has none. Once a task
    // is built the copy is left to it; when building fails nothing has taken it, so it is freed
    // here.
    if (IsFullOptimizationMethod(program)) {
        auto* own = environment ? environment->clone() : new HashTable;
        TASK* task = BuildMethodProcess(own, inputs, static_cast<FULL_OPTIMIZATION_METHOD*>(program), onItem,
                                        nullptr, owner);
        if (!task)
            delete own;
        return task;
    }
    return BuildSingleMethodProcess(environment, inputs, program, onItem, nullptr, owner);
}

// ---- Printing sequence ----------------------------------------------------------------------

int LINE_PRINTING::step(ProcessNode* node, int& state, OBJECT* layer)
{
    // The states run 10, then 11 to 14 for a line, back to 11, then 15 and 100. Two lines take 11
    // calls: one for state 10, eight for the lines, one in state 11 that finds none left, and one
    // in state 15 that also ends the output.
    switch (state) {
    case 10:
        // With no lines RS_Push is skipped, and going straight to 100 skips RS_Pop as well, so the
        // pair stays balanced.
        if (lineCount <= 0) {
            state = 100;
            return 0;
        }
        RunConsoleLine("RS_Push");
        state = 11;
        return 0;
    case 11:
        if (currentLine < lineCount) {
            StepProcessesMessage(node, "Draw line");
            RunConsoleLine("Run System\\Prline1.bat");
            state = 12;
        } else {
            state = 15;
        }
        return 0;
    case 12:
        // The line index counts from 0 and is used before the increment; from here on currentLine
        // is the number of lines set up.
        PrepareLayerLine(layer, currentLine);
        RunConsoleLine("Run System\\Prline2.bat");
        ++currentLine;
        state = 13;
        return 0;
    case 13:
        // currentLine was already raised in state 12, so 1 means the first line has just been set
        // up.
        if (currentLine == 1)
            RunConsoleLine("DS_Paper YES");
        state = 14;
        return 0;
    case 14:
        RunConsoleLine("Run System\\Prline3.bat");
        state = 11;
        return 0;
    case 15:
        if (lineCount > 0) {
            RunConsoleLine("Run System\\Prline4.bat");
            RunConsoleLine("RS_Pop");
        }
        // Falling through closes the output in this same call, while state 100 makes a further
        // call end in the default branch too.
        state = 100;
        [[fallthrough]];
    default:
        node->closeOutput();
        return 1;
    }
}

// ---- PRINT_LINES_METHOD ---------------------------------------------------------------------

ProcessNode* PRINT_LINES_METHOD::makeProcess() const
{
    return new PrintLinesProcess;
}

PrintLinesProcess::~PrintLinesProcess()
{
    delete child_;
}

int PrintLinesProcess::isReady()
{
    // Readies the process for a run. layer_ is just dropped, since it points at an input the
    // process does not own.
    state_ = 1;
    layer_ = nullptr;
    stopped_ = 0;
    return 1;
}

int PrintLinesProcess::step()
{
    switch (state_) {
    case 1:
        child_ = spawnChild(&input_, &inputStatus_);
        state_ = 2;
        return 0;
    case 2: {
        // The first layer among the inputs is kept and later ones are ignored, but input is still
        // drawn until it ends, and only then does state 3 begin.
        OBJECT* in = StepProcessesTake(child_, inputStatus_, input_, state_, 3);
        if (!layer_ && IsLayer(in))
            layer_ = in;
        return 0;
    }
    case 3:
        // The stop flag set by notify is tested at this point, before the first line; a stopped
        // run, or one without a layer, goes to 100 and closes its output without printing.
        if (layer_ && !stopped_) {
            printing_.lineCount = LayerLineCount(layer_);
            printing_.currentLine = 0;
            state_ = 10;
        } else {
            state_ = 100;
        }
        return 0;
    default:
        // The sequence moves state_ through the reference, so states 10 to 15 and 100 need no case
        // here.
        return printing_.step(this, state_, layer_);
    }
}

// ---- LINE_METHOD ----------------------------------------------------------------------------

ProcessNode* LINE_METHOD::makeProcess() const
{
    return new LineProcess(station(), options);
}

// Holds a reference on the station for the life of the process, given back in the destructor; a
// null station is allowed.
LineProcess::LineProcess(COUNTED_CALLBACK_LIST* station, uint32_t options) : station_(station), options_(options)
{
    if (station_)
        station_->addRef();
}

LineProcess::~LineProcess()
{
    delete child_;
    if (station_)
        station_->release();
}

int LineProcess::isReady()
{
    stopped_ = 0;
    state_ = 1;
    return 1;
}

int LineProcess::step()
{
    switch (state_) {
    case 1:
        child_ = spawnChild(&input_, &inputStatus_);
        state_ = 2;
        return 0;
    case 2:
        // Inputs of any type are collected as plain pointers that the process does not own; state
        // 3 skips those that are not markings.
        if (OBJECT* in = StepProcessesTake(child_, inputStatus_, input_, state_, 3)) {
            markings_.push_back(in);
            if (options_ & LINE_METHOD::LINES_PASS_INPUTS)
                postResult(CloneForPipeline(in));
        }
        return 0;
    case 3: {
        // Set before the early return, so a stopped run or one without input still reaches the
        // closing branch on the next call.
        state_ = 10;
        if (stopped_ || markings_.empty())
            return 0;
        // A negative comparison puts the better solution first; the stable sort keeps equal ones
        // in order of arrival.
        std::stable_sort(markings_.begin(), markings_.end(),
                         [](OBJECT* a, OBJECT* b) { return CompareSolutions(a, b) < 0; });
        // Keeps the best after sorting. The list is known to hold at least one entry here, so
        // resizing can only shorten it and never adds a null.
        if (options_ & LINE_METHOD::LINES_BEST_ONLY)
            markings_.resize(1);
        // The station's values belong to the main thread.
        StepProcessesStationModel query{station_, nullptr};
        // The query lives on this stack frame and its model is read right after, which relies on
        // RunOnMainThread finishing the call before it returns.
        if (station_)
            RunOnMainThread(&StepProcessesReadStationModel, &query);
        OBJECT* found = query.model;
        const char* foundName = found ? found->getName() : nullptr;
        GetPrintFunction()("Found model %s\n", foundName ? foundName : "");
        // The line flags of a marking come from a station query that
        // answers 0 here: no lines are built, and no drawing starts.
        for (OBJECT* m : markings_) {
            if (!IsMarking(m))
                continue;
            const char* name = m->getName();
            GetPrintFunction()("Analize %s", name ? name : "");
            GetPrintFunction()(" (+%i)\n", 0);
        }
        return 0;
    }
    default:
        closeOutput();
        StepProcessesMessage(this, "Draw line complete");
        StepProcessesEvent(this, "lineProcessComplete");
        return 1;
    }
}

// ---- OPTIMIZE_AND_DRAW_METHOD ---------------------------------------------------------------

ProcessNode* OPTIMIZE_AND_DRAW_METHOD::makeProcess() const
{
    return new OptimizeAndDrawProcess(programs);
}

OptimizeAndDrawProcess::~OptimizeAndDrawProcess()
{
    // The nested task goes first, because it was given this object as owner of its result
    // callback. The references, the best marking and the drawing layer were created here and are
    // owned.
    delete child_;
    for (OBJECT_REF* r : models_)
        delete r;
    delete best_;
    delete drawLayer_;
}

int OptimizeAndDrawProcess::isReady()
{
    runFlags_ = 0;
    state_ = 1;
    return 1;
}

void OptimizeAndDrawProcess::takeResults(PtrArray* results)
{
    // taken_ is kept between calls: if the list holds 2 results at the first call and 3 at the
    // next, the second call handles index 2 alone.
    for (; results && taken_ < results->getCount(); ++taken_) {
        auto* result = static_cast<OBJECT*>(results->get(taken_));
        // With option bit 0 the best marking so far is kept as a clone. The first marking is
        // always taken, and on a tie the earlier one stays.
        if ((programs_.options & 1) && IsMarking(result) &&
            (!best_ || CompareSolutions(best_, result) > 0)) {
            delete best_;
            best_ = static_cast<MARKING*>(result)->clone();
        }
        // The nested run frees its results: the next step gets a copy.
        postResult(CloneForPipeline(result));
    }
}

int OptimizeAndDrawProcess::step()
{
    switch (state_) {
    case 1:
        child_ = spawnChild(&input_, &inputStatus_);
        state_ = 2;
        return 0;
    case 2:
        // Figures are kept in order of arrival, which decides their model names in state 3; other
        // inputs are dropped.
        if (OBJECT* in = StepProcessesTake(child_, inputStatus_, input_, state_, 3))
            if (IsFigure(in))
                models_.push_back(new OBJECT_REF(in));
        return 0;
    case 3:
        // Set first, so a missing program or a failed build still goes on to the completion
        // messages. State 4 deletes child_, so the next step must not come before the nested run
        // has ended.
        state_ = 4;
        if (programs_.second()) {
            std::unique_ptr<HashTable> env(environment() ? environment()->clone() : new HashTable);
            // All three names are stored before a pointer to one is taken, because growing the
            // vector could move the strings. They are members since the environment keys point
            // into them after this call.
            for (int i = 1; i <= 3; ++i)
                modelNames_.push_back("Model" + std::to_string(i));
            const int n = static_cast<int>(models_.size());
            // Later models overwrite the tail, so unfilled names repeat the last model: one model
            // A gives A, A, A; two give A, B, B; three give A, B, C. A fourth model gets no name.
            // This needs insert to replace the value under an existing key.
            for (int j = 0; j < n; ++j)
                for (int k = j; k < 3; ++k)
                    env->insert(reinterpret_cast<uintptr_t>(modelNames_[k].c_str()),
                                reinterpret_cast<uintptr_t>(models_[j]->get()));
            // No input list is passed; the nested program finds its models through the
            // environment.
            child_ = BuildNestedProgram(env.get(), programs_.second(), nullptr, &StepProcessesDrawResults, this);
            if (child_)
                RunTask(this, child_);
        }
        return 0;
    case 4: {
        delete child_;
        child_ = nullptr;
        StepProcessesMessage(this, "Optimization complete");
        StepProcessesEvent(this, "optimizeProcessComplete");
        state_ = 100;
        // Drawing needs option bit 0, a best marking and no stop request. State 100 is already
        // set, so returning here ends the run on the next step.
        if (!(programs_.options & 1) || !best_ || (runFlags_ & 1))
            return 0;
        // The second model is preferred, then the first; with no model there is nothing to draw
        // on.
        OBJECT* model = models_.size() >= 2 ? models_[1]->get() : models_.empty() ? nullptr : models_[0]->get();
        OBJECT_LAYER* layer = best_->getLayer(0);
        if (!model || !layer)
            return 0;
        if (!drawLayer_)
            drawLayer_ = new OBJECT_LAYER(model);
        // Both planes of the best marking's first layer are copied before update(), and the lines
        // are counted after it, so the count belongs to the new planes.
        drawLayer_->setPlane1(layer->plane1);
        drawLayer_->setPlane2(layer->plane2);
        drawLayer_->update();
        printing_.lineCount = LayerLineCount(drawLayer_);
        printing_.currentLine = 0;
        const char* name = best_->getName();
        GetPrintFunction()("Draw line per %s\n", name ? name : "");
        state_ = 10;
        return 0;
    }
    default:
        return printing_.step(this, state_, drawLayer_);
    }
}

// ---- OPTIMIZE_METHOD ------------------------------------------------------------------------

ProcessNode* OPTIMIZE_METHOD::makeProcess() const
{
    return new OptimizeProcess(programs);
}

OptimizeProcess::~OptimizeProcess()
{
    delete child_;
    delete firstResult_;
}

bool OptimizeProcess::startProgram(OPTIMIZATION_METHOD* program, OBJECT* input, bool second)
{
    PtrArray list;
    if (input)
        list.add(input);
    // A nested run brings its own result list, so counting restarts at 0, before the program can
    // deliver anything.
    taken_ = 0;
    child_ = BuildNestedProgram(environment(), program, &list,
                                second ? &StepProcessesSecondResults : &StepProcessesFirstResults<OptimizeProcess>,
                                this);
    if (child_)
        RunTask(this, child_);
    return child_ != nullptr;
}

void OptimizeProcess::postCurrent(DIAMOND_STORAGE* with)
{
    if (!IsDiamondStorage(current_))
        return;
    // The marking is built from clones, leaving the input and the first result usable for further
    // markings of the same diamond. The name is updated after all parts are in.
    auto* marking = new MARKING;
    marking->addDiamond(static_cast<DIAMOND_STORAGE*>(current_)->clone());
    if (with)
        marking->addDiamond(with->clone());
    if (firstResult_)
        marking->addLayer(firstResult_->cloneForOwner(FindOwnerFigure(firstResult_)));
    marking->updateName();
    postResult(marking);
}

void OptimizeProcess::takeFirstResults(PtrArray* results)
{
    // Skipped results are counted as well. When several layers arrive the last one wins, and it is
    // copied because the process keeps it beyond the nested run.
    for (; results && taken_ < results->getCount(); ++taken_) {
        auto* result = static_cast<OBJECT*>(results->get(taken_));
        if (!IsLayer(result))
            continue;
        auto* from = static_cast<OBJECT_LAYER*>(result);
        delete firstResult_;
        firstResult_ = from->cloneForOwner(FindOwnerFigure(from));
    }
}

void OptimizeProcess::takeSecondResults(PtrArray* results)
{
    // Makes one marking per stored diamond that arrives; secondResults_ lets state 3 see whether
    // there was any.
    for (; results && taken_ < results->getCount(); ++taken_) {
        auto* result = static_cast<OBJECT*>(results->get(taken_));
        if (!IsDiamondStorage(result) || !IsDiamondStorage(current_))
            continue;
        postCurrent(static_cast<DIAMOND_STORAGE*>(result));
        ++secondResults_;
    }
}

void OptimizeProcess::endOfInput()
{
    const uint32_t o = programs_.options;
    // Bits 1 to 4 each name an object of the run context to gather into one extra marking. With
    // options 0x0A it holds a copy of DiamondStorage1 and of MediumLayer, as far as they are
    // found.
    if (o & 0x1E) {
        auto* d1 = (o & 0x2) ? static_cast<OBJECT*>(findObject("DiamondStorage1")) : nullptr;
        auto* d2 = (o & 0x4) ? static_cast<OBJECT*>(findObject("DiamondStorage2")) : nullptr;
        auto* layer = (o & 0x8) ? static_cast<OBJECT*>(findObject("MediumLayer")) : nullptr;
        auto* fixed = (o & 0x10) ? static_cast<OBJECT*>(findObject("FixedMarking")) : nullptr;
        if (d1 || d2 || layer || fixed) {
            auto* marking = new MARKING;
            for (OBJECT* d : {d1, d2})
                if (IsDiamondStorage(d))
                    marking->addDiamond(static_cast<DIAMOND_STORAGE*>(d)->clone());
            if (IsLayer(layer))
                marking->addLayer(static_cast<OBJECT_LAYER*>(layer)->cloneForOwner(FindOwnerFigure(layer)));
            // A fixed marking gives its diamonds but not its layers; the loop ends at the first
            // null diamond.
            if (IsMarking(fixed))
                for (int i = 0; DIAMOND_STORAGE* d = static_cast<MARKING*>(fixed)->getDiamond(i); ++i)
                    marking->addDiamond(d->clone());
            marking->updateName();
            postResult(marking);
        }
    }
    // Earlier markings go on after the gathered one. The key must match, spelling included, the
    // one the list was stored under.
    if (o & 0x20)
        if (auto* list = static_cast<LinkList*>(findObject("PreviuosMarkingArray")))
            for (int i = 0; i < list->getCount(); ++i)
                if (OBJECT* m = list->get(i))
                    postResult(CloneForPipeline(m));
    // Comes last, after the extra results have been posted.
    closeOutput();
}

int OptimizeProcess::step()
{
    // A stored diamond goes through states 1, 2, 4 and 3, in that order, then back to 1; without a
    // second program state 4 returns to 1 directly.
    switch (state_) {
    case 1:
        child_ = spawnChild(&input_, &inputStatus_);
        state_ = 2;
        return 0;
    case 2: {
        delete child_;
        child_ = nullptr;
        state_ = 1;
        current_ = nullptr;
        if (inputStatus_ == PROCESS_FINISHED) {
            endOfInput();
            return 1;
        }
        OBJECT* in = inputStatus_ == PROCESS_READY ? StepProcessesTarget(input_) : nullptr;
        if (IsDiamondStorage(in)) {
            // current_ points at the input and is not owned; it stays in use through states 4 and
            // 3. The old layer is dropped so that it cannot end up in this diamond's markings.
            current_ = in;
            delete firstResult_;
            firstResult_ = nullptr;
            // A missing or failed first program is no error: state 4 then hands the diamond itself
            // to the second program.
            if (programs_.first())
                startProgram(programs_.first(), in, false);
            state_ = 4;
        } else if (in && in->getType() == 0x2009) {
            // Objects of type 0x2009 go on as copies without running a program; other inputs are
            // dropped.
            postResult(CloneForPipeline(in));
        }
        return 0;
    }
    case 4:
        delete child_;
        child_ = nullptr;
        // Cleared before the second program starts, because its results raise the count while it
        // runs.
        secondResults_ = 0;
        // Without a second program the first one's layer (or the input)
        // goes on as a marking and the step takes the next input.
        if (!programs_.second() || !startProgram(programs_.second(), firstResult_ ? firstResult_ : current_, true)) {
            postCurrent(nullptr);
            delete firstResult_;
            firstResult_ = nullptr;
            state_ = 1;
            return 0;
        }
        state_ = 3;
        return 0;
    case 3:
        delete child_;
        child_ = nullptr;
        // When the second program delivered no stored diamond, the current one still goes on with
        // the first result's layer: three results give three markings, none gives one.
        if (secondResults_ == 0)
            postCurrent(nullptr);
        delete firstResult_;
        firstResult_ = nullptr;
        state_ = 1;
        return 0;
    default:
        closeOutput();
        return 1;
    }
}
