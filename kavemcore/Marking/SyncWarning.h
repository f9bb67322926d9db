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
#include "ui/QuestionPanel.h"

#include <cstdint>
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

enum : int {
    SYNC_WARNING_LINE = 0x20000,
    SYNC_WARNING_THIS_RUN = 131172,
    SYNC_WARNING_NEXT_START = 131173,
};
