#pragma once
// The "Motor system" panel: makes, edits, runs, saves and loads motor
// programs (Device/MotorProgram.h). The "Program" page edits the steps of
// the program chosen in "programName"; the "Process" page lists the
// programs the panel knows and runs, pauses, stops, saves and loads them.
// One list shows the steps on the "Program" page and the programs on the
// "Process" page. The panel owns the programs it made or loaded.
//
// A run is the process tree of a one-step program (a clone of the motor
// program) on the general task queue, built by the hook the optimisation
// programs install. The run reaches the panel only through a reference,
// so a panel closed mid-run is never touched by it; the close asks the run
// to stop.
//
// Main thread only.

#include "KavemApi.h"
#include "optimise/ProcessNode.h"
#include "ui/toolkit/NamedPanel.h"

#include <vector>

class HashTable;
class LIST_CONTROL;
class LIST_MODEL;
class MOTOR_PROGRAM;
class MOTOR_PROGRAM_STEP;
class OBJECT_COMBO;
class OBJECT_REF;
class TASK_SCHEDULER;

enum : int {
    MOTOR_SYSTEM_PANEL_TYPE = 1114,
    MOTOR_SYSTEM_PROCESS_PAGE = 1,
    MOTOR_SYSTEM_PROGRAM_PAGE = 2,
};

// Builds the run of a motor program (a clone goes into a new one-step
// program); null when it cannot. onFinish gets data when the run ends.
typedef TASK_SCHEDULER* (*MOTOR_PROGRAM_PROCESS_BUILDER)(MOTOR_PROGRAM* program, HashTable* environment,
                                                         PROCESS_RESULTS onFinish, void* data);
KAVEM_API void SetMotorProgramProcessBuilder(MOTOR_PROGRAM_PROCESS_BUILDER builder);

class KAVEM_API MOTOR_SYSTEM_PANEL : public NAMED_PANEL {
public:
    // The fields of a step, in the order of the edits.
    enum FIELD : int {
        MOTOR_1,
        MOTOR_2,
        MOTOR_3,
        VALUE_1,
        VALUE_2,
        VALUE_3,
        COUNT,
        SMALL_PAUSE,
        LARGE_PAUSE,
        PHOTO,
        CRYSTAL,
    };

    // Every control in place, on the "Process" page; not placed or shown.
    MOTOR_SYSTEM_PANEL();
    // Deletes the programs it owns; a run asked to stop ends its pass
    // without the panel.
    ~MOTOR_SYSTEM_PANEL() override;

    int getType() const override { return MOTOR_SYSTEM_PANEL_TYPE; }

    // The program chosen in "programName"; null when it is no motor program.
    MOTOR_PROGRAM* program() const;
    // A new step from the fields (the caller's).
    MOTOR_PROGRAM_STEP* stepFromFields() const;
    // Add: a step from the fields into the chosen program (a new "Program"
    // when none is chosen).
    void addStep();
    // Copies one field into every selected step.
    void editField(FIELD field);
    // The list's selection changed.
    void listChosen();
    // The chosen program changed: steps listed, circle toggle set.
    void programChosen();
    // The circle toggle into every selected program's circle word.
    void circleChanged();
    // A run of the chosen program; false when none was started.
    bool run();
    void stop();
    void pause(bool on);
    // Ends the running state (the run's completion).
    void runEnded();
    void save();
    void load();
    // A program the panel now owns: listed and chosen.
    void adopt(MOTOR_PROGRAM* program);
    // The list shows the page's model.
    void pageShown(int page);
    // Refills the steps from the chosen program.
    void fillSteps();

    std::vector<MOTOR_PROGRAM_STEP*> selectedSteps() const;
    std::vector<MOTOR_PROGRAM*> selectedPrograms() const;
    OBJECT_COMBO* combo() const;
    TASK_SCHEDULER* process() const { return process_; }

    LIST_MODEL* steps;
    LIST_MODEL* programs;
    LIST_CONTROL* list;

private:
    void setRunning(bool on);

    std::vector<OBJECT_REF*> owned_;
    TASK_SCHEDULER* process_ = nullptr;
    OBJECT_REF* self_ = nullptr;  // the reference the run holds; null when idle
};

// A new panel at the stored centre of id 0, 256 x 256, "Motor system".
KAVEM_API MOTOR_SYSTEM_PANEL* OpenMotorSystemTest();
// Main submenu "Motor test panel", panel kind 1114, the run's photo.
KAVEM_API void InstallMotorSystemPanel();
