#pragma once
// "Autodelete objects": before a run, what the previous scan left behind
// (contours, models, solutions and other models) is gathered and offered
// for deletion. "OK" deletes what the options say and runs, "Run" deletes
// only the contours (option bit 0) and runs, "Cancel" refuses the run.
// The options live for the program's lifetime; bit 2 suppresses the
// dialog, which then acts as "OK" at once.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/QuestionPanel.h"

#include <cstdint>
#include <memory>
#include <string>

class MARKING_HOST;
class OBJECT;
class OBJECT_REF;

enum : uint32_t {
    AUTO_DELETE_CONTOURS = 1u << 0,
    AUTO_DELETE_MODELS = 1u << 1,
    AUTO_DELETE_NO_DIALOG = 1u << 2,
    AUTO_DELETE_OTHERS = 1u << 3,
};
KAVEM_API uint32_t AutoDeleteOptions();
KAVEM_API void SetAutoDeleteOptions(uint32_t options);

class KAVEM_API PREVIOUS_OBJECTS_DIALOG : public QUESTION_SOURCE {
public:
    // Gathers for the panel (null: an empty dialog).
    explicit PREVIOUS_OBJECTS_DIALOG(MARKING_HOST* panel);
    // The holders go; their objects stay. A dialog of a run that closes
    // without a button refuses the run.
    ~PREVIOUS_OBJECTS_DIALOG() override;

    std::vector<int> questionItems() override;
    const char* questionText(int item) override;
    int questionStyle(int item) override;
    bool questionValue(int item, int& value) override;
    void questionAction(int item, int value) override;

    int contourCount = 0, modelCount = 0, otherCount = 0;
    std::string header, others;
    bool forRun = false;   // opened by the checks before a run
    bool answered = false;  // a button was pressed

private:
    MARKING_HOST* panel();
    void deleteHeld(OBJECT* holder);

    std::unique_ptr<OBJECT> contours_;
    std::unique_ptr<OBJECT> models_;
    std::unique_ptr<OBJECT> others_;
    std::unique_ptr<OBJECT_REF> panel_;
};

// The last link of the checks before a run: the dialog opened, or, when
// it is not to be shown, its "OK" performed at once; the request deleted.
KAVEM_API void OpenPreviousObjectsDialog(OBJECT_REF* request);
