/*
 * Runs the save, open and event list dialogs as callbacks that the file browser calls step by
 * step: describe sets title, name and types, run acts on the accepted path, destroy frees the
 * dialog's data. Project saves go through RunProjectSave, which can also be given another save
 * function. An unsuitable type or a failed write warns and calls refuse, which keeps the browser
 * open for another try. The two counters number the proposed names, and the dialogs raise them
 * after a success only.
 */
#include "ui/desktop/ProjectDialogs.h"

#include "mainlib/EventLog.h"
#include "document/Project.h"
#include "mainlib/MainLoop.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/ProjectState.h"

#include <cstdio>
#include <string>

namespace {

int gSaveCounter = 0;
int gEventListCounter = 0;

constexpr const char* kProjectDialogsWarning = "Warning !";

void Warn(const char* text)
{
    ShowMessage(kProjectDialogsWarning, text, "OK", nullptr, nullptr);
}

// The accepted file's path on a run; false for any other kind or when the
// path cannot be read (the run then ends).
bool RunPath(int kind, FILE_DIALOG_SITE& site, std::string& path)
{
    return kind == BROWSER_RUN && site.getPath(path);
}

// The type number of the accepted file; fallback when the request fails.
int ChosenType(FILE_DIALOG_SITE& site, int fallback)
{
    int number = fallback;
    return site.getTypeNumber(number) ? number : fallback;
}

// What runs after a save that the dialog made.
struct AFTER_SAVE {
    void (*then)(void* argument);
    void* argument;
};

// Takes ownership of data, the copy that SaveCallback posted; the dialog's own AFTER_SAVE is freed
// on BROWSER_DESTROY. Neither owns argument, which has to stay valid until this call.
void RunAfterSave(void* data)
{
    const AFTER_SAVE* after = static_cast<const AFTER_SAVE*>(data);
    after->then(after->argument);
    delete after;
}

int SaveCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    FILE_DIALOG_SITE site(request, browser);
    AFTER_SAVE* after = static_cast<AFTER_SAVE*>(data);
    if (kind == BROWSER_DESTROY) {
        // data is null for SaveProjectAsDialog, where the delete does nothing.
        delete after;
        return 0;
    }
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Save project data");
        AddProjectFileFilters(&site);
        char name[32];
        // Starts at Proj0; after two saves the next dialog proposes Proj2.
        std::snprintf(name, sizeof name, "Proj%i", gSaveCounter);
        site.setDefaultName(name);
        site.setListMode(true);
        site.setExtraField(true);
        FILE_BROWSER_VALUE v;
        v.text = GetProjectFolder();
        request(BROWSER_SET_EXTRA, browser, &v, BROWSER_TEXT);
        return 0;
    }
    if (kind != BROWSER_RUN || !RunProjectSave(site, nullptr, nullptr))
        return 0;
    if (after) {
        // Runs once the browser is gone (which frees its own copy).
        PostCallEx(&RunAfterSave, nullptr, new AFTER_SAVE(*after), 0);
    }
    return 0;
}

int OpenCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    // Only the run step is handled here; the others go to OpenProjectDialogCallback.
    if (kind != BROWSER_RUN)
        return OpenProjectDialogCallback(kind, data, request, browser);
    FILE_DIALOG_SITE site(request, browser);
    std::string path;
    if (RunPath(kind, site, path))
        OpenProjectLater(path.c_str());
    return 0;
}

int EventLogCallback(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Write event list");
        char text[64];
        // Four lines: caption, pattern, extension and type number. The same number is ChosenType's
        // fallback at the run step.
        std::snprintf(text, sizeof text, "Text file (*.txt)\n*.txt\ntxt\n%i\n", EVENT_LIST_FILE_TYPE);
        site.addFileType(text);
        std::snprintf(text, sizeof text, "EventList%i", gEventListCounter);
        site.setDefaultName(text);
        return 0;
    }
    std::string path;
    // The destroy step also leaves here; this dialog has no data to free.
    if (!RunPath(kind, site, path))
        return 0;
    const int result = WriteEventList(path.c_str(), ChosenType(site, EVENT_LIST_FILE_TYPE));
    if (result == EVENT_LIST_BAD_TYPE) {
        Warn("Cannot write event list in selected format.");
        site.refuse();
    } else if (result != 0) {
        Warn("Bad file name or disk error occured.");
        site.refuse();
    } else {
        ++gEventListCounter;
    }
    return 0;
}

}  // namespace

// A path that cannot be read ends the run without a warning. With save null, data is unused and
// SaveProjectFile writes the file.
bool RunProjectSave(FILE_DIALOG_SITE& site, PROJECT_SAVE_STEP save, void* data)
{
    std::string path;
    if (!site.getPath(path))
        return false;
    // When the browser cannot tell the type, the fallback makes it the project type and the save
    // goes on.
    if (ChosenType(site, PROJECT_FILE_TYPE) != PROJECT_FILE_TYPE) {
        Warn("Program cannot save data in selected format.");
        site.refuse();
        return false;
    }
    // Taken over before the save, so the typed folder is already set while the file is written and
    // stays set even if the save fails.
    FILE_BROWSER_VALUE extra;
    if (site.request(BROWSER_GET_EXTRA, site.browser, &extra, BROWSER_TEXT) == 0 && extra.text)
        SetProjectFolder(extra.text);
    // A failed save keeps the dialog and the counter: nothing was saved.
    if (!(save ? save(path.c_str(), data) : SaveProjectFile(path.c_str()))) {
        const std::string text = "Cannot save project to file " + path + ".";
        Warn(text.c_str());
        site.refuse();
        return false;
    }
    IncrementSaveCounter();
    return true;
}

int GetSaveCounter()
{
    return gSaveCounter;
}

void IncrementSaveCounter()
{
    ++gSaveCounter;
}

int GetEventListFileCounter()
{
    return gEventListCounter;
}

void ResetProjectDialogCounters()
{
    gSaveCounter = 0;
    gEventListCounter = 0;
}

FILE_BROWSER* SaveProjectAsDialog()
{
    return OpenFileDialog(&SaveCallback, nullptr);
}

FILE_BROWSER* SaveProjectAsDialogThen(void (*then)(void* argument), void* argument)
{
    // A null then leaves data null, which makes this the same as SaveProjectAsDialog.
    AFTER_SAVE* after = then ? new AFTER_SAVE{then, argument} : nullptr;
    return OpenFileDialog(&SaveCallback, after);
}

FILE_BROWSER* OpenProjectDialog()
{
    return OpenFileDialog(&OpenCallback, nullptr);
}

FILE_BROWSER* WriteEventLogDialog()
{
    return OpenFileDialog(&EventLogCallback, nullptr);
}
