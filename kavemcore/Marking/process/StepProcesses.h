#pragma once
// The processes of the optimisation-program and line steps of a marking
// run. Each keeps the step protocol: state 1 asks its controller for an
// input, state 2 takes it (status 2: the input has ended). Steps raise
// their messages on the run context's "Owner" (SendMainThreadMessage).
//
// The printing sequence (states 10-15, 100) runs the line scripts for the
// lines of one layer: RS_Push, then per line "Run System\Prline1.bat",
// the line set up, "Run System\Prline2.bat" ("DS_Paper YES" after the
// first), "Run System\Prline3.bat", then "Run System\Prline4.bat" and
// RS_Pop.

#include "KavemApi.h"
#include "Marking/programs/OptimizeMethod.h"
#include "optimise/ProcessNode.h"

#include <cstdint>
#include <string>
#include <vector>

class COUNTED_CALLBACK_LIST;
class DIAMOND_STORAGE;
class MARKING;
class OBJECT_LAYER;
class TASK;

// Prints the text and a line feed, then runs it as a console line at
// once on the main thread (RunOnMainThread).
KAVEM_API void RunConsoleLine(const char* text);
// A copy of an object for passing on (the working copy of
// ConvertProcessInputs).
KAVEM_API OBJECT* CloneForPipeline(OBJECT* object);

// The state of the printing sequence over one layer.
struct KAVEM_API LINE_PRINTING {
    int lineCount = 0;
    int currentLine = 0;
    // One call per state; answers 1 at state 100 (the output ended).
    int step(ProcessNode* node, int& state, OBJECT* layer);
};

class KAVEM_API PrintLinesProcess : public ProcessNode {
public:
    int isReady() override;
    int step() override;
    void notify() override { stopped_ = 1; }
    ~PrintLinesProcess() override;

private:
    OBJECT* input_ = nullptr;
    int inputStatus_ = PROCESS_WAIT;
    int state_ = 1;
    TASK* child_ = nullptr;
    OBJECT* layer_ = nullptr;
    LINE_PRINTING printing_;
    int stopped_ = 0;
};

class KAVEM_API LineProcess : public ProcessNode {
public:
    LineProcess(COUNTED_CALLBACK_LIST* station, uint32_t options);
    ~LineProcess() override;
    int isReady() override;
    int step() override;
    void notify() override { stopped_ = 1; }

private:
    OBJECT* input_ = nullptr;
    int inputStatus_ = PROCESS_WAIT;
    TASK* child_ = nullptr;
    int state_ = 1;
    int stopped_ = 0;
    std::vector<OBJECT*> markings_;
    COUNTED_CALLBACK_LIST* station_;
    uint32_t options_;
};

class KAVEM_API OptimizeAndDrawProcess : public ProcessNode {
public:
    explicit OptimizeAndDrawProcess(const PROGRAM_PAIR& programs) : programs_(programs) {}
    ~OptimizeAndDrawProcess() override;
    int isReady() override;
    int step() override;
    void notify() override { runFlags_ |= 1; }

    // The nested program's result list after each arrival.
    void takeResults(PtrArray* results);
    MARKING* best() const { return best_; }

private:
    PROGRAM_PAIR programs_;
    OBJECT* input_ = nullptr;
    int inputStatus_ = PROCESS_WAIT;
    int state_ = 1;
    TASK* child_ = nullptr;
    std::vector<OBJECT_REF*> models_;
    std::vector<std::string> modelNames_;
    MARKING* best_ = nullptr;
    OBJECT_LAYER* drawLayer_ = nullptr;
    LINE_PRINTING printing_;
    uint32_t runFlags_ = 0;
    int taken_ = 0;
};

class KAVEM_API OptimizeProcess : public ProcessNode {
public:
    explicit OptimizeProcess(const PROGRAM_PAIR& programs) : programs_(programs) {}
    ~OptimizeProcess() override;
    int isReady() override { return 1; }
    int step() override;

    void takeFirstResults(PtrArray* results);
    void takeSecondResults(PtrArray* results);

private:
    // Starts the program on the list (the environment cloned); false when
    // no process could be built.
    bool startProgram(OPTIMIZATION_METHOD* program, OBJECT* input, bool second);
    void endOfInput();
    // A marking of the current stored diamond, a copy of with (when
    // given) and the first result's layer goes on.
    void postCurrent(DIAMOND_STORAGE* with);

    PROGRAM_PAIR programs_;
    OBJECT* current_ = nullptr;
    OBJECT_LAYER* firstResult_ = nullptr;
    OBJECT* input_ = nullptr;
    int inputStatus_ = PROCESS_WAIT;
    int state_ = 1;
    TASK* child_ = nullptr;
    int taken_ = 0;
    int secondResults_ = 0;
};

// A process tree of the program (a full program, else the method alone)
// over a clone of the environment (freed with the run), no inputs but
// those given; null when it cannot be built.
KAVEM_API TASK* BuildNestedProgram(HashTable* environment, OPTIMIZATION_METHOD* program, const PtrArray* inputs,
                                   PROCESS_RESULTS onItem, void* owner);
