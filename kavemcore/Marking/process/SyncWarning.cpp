/*
 * Puts a question before a run that lacks triggered scanning and asks for the folder that photos
 * come from. The question panel pulls items, texts and values from the warning object and reports
 * clicks back to it. Both requests settle in the same way: going on first marks the run as handed
 * over, so the refusal that comes with destruction is skipped. What silences the warning lives in
 * two places, an options word in memory and a machine registry value, and the check boxes read and
 * write these directly.
 */
#include "Marking/process/SyncWarning.h"

#include "Marking/solution/MarkingHost.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/RunChecks.h"
#include "mainlib/StationRoot.h"
#include "ui/desktop/FileBrowser.h"
#include "report/MachineRegistry.h"

namespace {

constexpr const char* kSyncMessageValue = "Show message for triggered synchronization";

class PHOTO_FOLDER_REQUEST : public FILE_DIALOG_CLIENT {
public:
    PHOTO_FOLDER_REQUEST(MARKING_HOST* panel, PHOTO_FOLDER_NEXT next) : panel_(panel->hostPanel()), next_(next) {}
    void setSite(FILE_DIALOG_SITE* site) override { site_ = site; }
    void describe() override
    {
        site_->setTitle("Select folder");
        site_->setButtonText("Select");
        site_->setFolderMode(true);
        site_->setListMode(true);
        site_->setMustExist(true);
        site_->setExtraField(false);
        site_->setTitle("Select folder with images");
        AddPhotoFileFilters(site_, true);
    }
    void run() override
    {
        std::string folder;
        MARKING_HOST* panel = this->panel();
        if (!site_->getFolder(folder) || folder.empty() || !panel) {
            site_->refuse();
            return;
        }
        SetPanelImageFolder(panel, folder.c_str());
        // Set before the continuation runs, so that the cancel() made by destroy() finds the
        // choice settled and does not refuse a run that has already gone on.
        chosen_ = true;
        if (next_)
            next_(new OBJECT_REF(panel->hostPanel()));
    }
    void cancel() override
    {
        if (MARKING_HOST* panel = this->panel(); panel && !chosen_) {
            // A cancel counts as settled too: when destroy() follows and calls cancel() again, no
            // second refusal is sent.
            chosen_ = true;
            OnRunRequestRefused(new OBJECT_REF(panel->hostPanel()));
        }
    }
    // Closed without a choice: refused as by cancel.
    void destroy() override
    {
        cancel();
        delete this;
    }
    void listFilled() override {}
    void selectionChanged() override {}
    void objectClicked() override {}

private:
    MARKING_HOST* panel()
    {
        OBJECT* p = panel_.get();
        return MarkingHostOf(p);
    }

    OBJECT_REF panel_;
    PHOTO_FOLDER_NEXT next_;
    FILE_DIALOG_SITE* site_ = nullptr;
    bool chosen_ = false;
};

}  // namespace

uint32_t& SyncWarningOptions()
{
    static uint32_t options = SYNC_WARNING_FIRST_SCAN;
    return options;
}

bool BuildUpgradeKeyPath(std::string& text)
{
    const char* root = GetRegistryRoot();
    // The path is appended, so callers start with an empty string; without a root it becomes
    // "\Hardware\Upgrade".
    text += root ? root : "";
    text += "\\Hardware\\Upgrade";
    return true;
}

bool IsSyncMessageEnabled()
{
    std::string key;
    BuildUpgradeKeyPath(key);
    uint32_t value = 1;
    return !ReadMachineRegistryValue(key.c_str(), kSyncMessageValue, &value) || value != 0;
}

void SetSyncMessageEnabled(bool enabled)
{
    std::string key;
    BuildUpgradeKeyPath(key);
    WriteMachineRegistryValue(key.c_str(), kSyncMessageValue, enabled ? 1 : 0);
}

SYNC_WARNING::SYNC_WARNING(SYNC_WARNING_CALL continuation, SYNC_WARNING_CALL refusal, void* data)
    : continuation_(continuation), refusal_(refusal), data_(data)
{
}

SYNC_WARNING::~SYNC_WARNING()
{
    if (data_ && refusal_)
        refusal_(data_);
}

std::vector<int> SYNC_WARNING::questionItems()
{
    std::vector<int> items;
    // Line i gets the id 131072 + i. The check boxes start at 131172, so the ids stay distinct for
    // up to 100 lines.
    for (size_t i = 0; i < lines.size(); ++i)
        items.push_back(SYNC_WARNING_LINE + static_cast<int>(i));
    items.push_back(SYNC_WARNING_THIS_RUN);
    items.push_back(SYNC_WARNING_NEXT_START);
    return items;
}

const char* SYNC_WARNING::questionText(int item)
{
    // The pointer returned belongs to the string in lines and holds until that string changes.
    if (item >= SYNC_WARNING_LINE && item < SYNC_WARNING_LINE + static_cast<int>(lines.size()))
        return lines[item - SYNC_WARNING_LINE].c_str();
    switch (item) {
    case QUESTION_TITLE: return "Warning !";
    case QUESTION_FIRST_BUTTON: return "Continue";
    case QUESTION_FIRST_BUTTON + 1: return "Cancel";
    case SYNC_WARNING_THIS_RUN: return "Do not show this message during next scan";
    case SYNC_WARNING_NEXT_START: return "Do not show this message next time program start";
    default: return nullptr;
    }
}

int SYNC_WARNING::questionStyle(int item)
{
    return item == SYNC_WARNING_THIS_RUN || item == SYNC_WARNING_NEXT_START ? QUESTION_ITEM_CHECK
                                                                             : QUESTION_ITEM_TEXT;
}

bool SYNC_WARNING::questionValue(int item, int& value)
{
    switch (item) {
    case QUESTION_BUTTON_COUNT: value = 2; return true;
    // The box says "do not show" while the bit says "show", hence the negation. At program start
    // the word is 2, bit 0 is clear, and the box appears ticked.
    case SYNC_WARNING_THIS_RUN: value = !(SyncWarningOptions() & SYNC_WARNING_EVERY_SCAN); return true;
    case SYNC_WARNING_NEXT_START: value = !IsSyncMessageEnabled(); return true;
    default: return false;
    }
}

void SYNC_WARNING::questionAction(int item, int value)
{
    uint32_t& options = SyncWarningOptions();
    if (item == QUESTION_FIRST_BUTTON) {
        void* data = data_;
        // Given up before the call, because the destructor refuses whatever data is still held.
        // Cancel has no branch here, as it leaves data_ in place for that refusal.
        data_ = nullptr;
        options &= ~SYNC_WARNING_FIRST_SCAN;
        if (continuation_)
            continuation_(data);
    } else if (item == SYNC_WARNING_THIS_RUN) {
        // Ticking clears bit 0 and unticking sets it: 3 becomes 2, and 2 becomes 3 again.
        options = value ? options & ~SYNC_WARNING_EVERY_SCAN : options | SYNC_WARNING_EVERY_SCAN;
    } else if (item == SYNC_WARNING_NEXT_START) {
        SetSyncMessageEnabled(!value);
    }
}

void SetPanelImageFolder(MARKING_HOST* panel, const char* folder)
{
    if (panel)
        PanelRun(panel)->imageFolder = folder ? folder : "";
}

std::string PanelImageFolder(MARKING_HOST* panel)
{
    return panel && panel->runFields(false) ? panel->runFields(false)->imageFolder : std::string();
}

FILE_BROWSER* OpenPhotoFolderRequest(MARKING_HOST* panel, PHOTO_FOLDER_NEXT continuation)
{
    return panel ? OpenFileDialogForObject(new PHOTO_FOLDER_REQUEST(panel, continuation)) : nullptr;
}
