#pragma once
// The warning before a scan that the station lacks triggered ("Hardware
// synchronization") scanning: "Continue" goes on with the run, closing
// the warning otherwise refuses it. Two check boxes silence it for the
// later scans of this program run (bit 0 of the warning options word) or
// for later program starts (a machine-wide registry switch). By default
// it shows at the first scan after the start only (bit 1, cleared by
// "Continue").
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/QuestionPanel.h"

#include <cstdint>

class FILE_BROWSER;
class OBJECT_REF;
#include <string>
#include <vector>

enum : uint32_t {
    SYNC_WARNING_EVERY_SCAN = 1u << 0,
    SYNC_WARNING_FIRST_SCAN = 1u << 1,
};
// The station's warning options word (starts with bit 1 set).
KAVEM_API uint32_t& SyncWarningOptions();

// The machine key: the station's registry root + "\Hardware\Upgrade"
// appended to text; always true.
KAVEM_API bool BuildUpgradeKeyPath(std::string& text);
// "Show message for triggered synchronization": true when it cannot be
// read.
KAVEM_API bool IsSyncMessageEnabled();
KAVEM_API void SetSyncMessageEnabled(bool enabled);

typedef void (*SYNC_WARNING_CALL)(void* data);

class KAVEM_API SYNC_WARNING : public QUESTION_SOURCE {
public:
    SYNC_WARNING(SYNC_WARNING_CALL continuation, SYNC_WARNING_CALL refusal, void* data);
    // The refusal with the data when the operator did not continue.
    ~SYNC_WARNING() override;

    std::vector<int> questionItems() override;
    const char* questionText(int item) override;
    int questionStyle(int item) override;
    bool questionValue(int item, int& value) override;
    void questionAction(int item, int value) override;

    std::vector<std::string> lines;

private:
    SYNC_WARNING_CALL continuation_;
    SYNC_WARNING_CALL refusal_;
    void* data_;
};

// The folder photos are loaded from for the panel's runs ("" until one is
// chosen).
class MARKING_HOST;
KAVEM_API void SetPanelImageFolder(MARKING_HOST* panel, const char* folder);
KAVEM_API std::string PanelImageFolder(MARKING_HOST* panel);

// Asks for the folder of the photos to load ("Select folder with images",
// "Select"): a chosen folder becomes the panel's image folder and the
// continuation goes on with a new reference to the panel; cancelling
// refuses the run. The browser owns it.
typedef void (*PHOTO_FOLDER_NEXT)(OBJECT_REF* request);
KAVEM_API FILE_BROWSER* OpenPhotoFolderRequest(MARKING_HOST* panel, PHOTO_FOLDER_NEXT continuation);

enum : int {
    SYNC_WARNING_LINE = 0x20000,
    SYNC_WARNING_THIS_RUN = 131172,
    SYNC_WARNING_NEXT_START = 131173,
};
