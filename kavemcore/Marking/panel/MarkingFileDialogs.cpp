/*
 * Runs file dialogs as handlers that the file browser calls with a message kind: a describe call
 * sets up titles and file types, a run call does the work, and a destroy call gives back what the
 * data pointer holds. The functions that open a browser hand it a weak reference to the panel or a
 * counted reference to the process values, because the browser may outlast the panel. Imports
 * clone markings out of project files into the panel's solution rows, while the sawing-laser
 * export works on a copy of the marking shown at the time of the run call. Failures are told in a
 * warning box and refused through the dialog site, and most handlers then still answer 0.
 */
#include "Marking/panel/MarkingFileDialogs.h"

#include "Marking/solution/GirdleExport.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Marking/process/ProcessValues.h"
#include "Photo/PhotoSeries.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/ProjectFilters.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/ProjectDialogs.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The number under which the export registers its file type. The run step compares the chosen type
// with it to pick the writer, so both must use this constant.
constexpr int kSawingLaserFileType = 8;

// Keeps the markings of a project's directory, nothing else.
class MarkingsOnlyFilter : public ProjectTypeFilter {
public:
    // Answering the type keeps an entry and answering 0 skips it.
    int filter(int type) override { return type == MARKING_TYPE ? type : 0; }
};

void MarkingFilesWarning(const char* text, FILE_DIALOG_SITE& site)
{
    ShowMessage("Warning !", text, "OK", nullptr, nullptr);
    site.refuse();
}

// The panel behind a dialog's weak reference; null once it is gone.
MarkingOutPanel* MarkingFilesPanel(void* data)
{
    // Null data, a reference whose object is gone and an object of another class all give null, so
    // the handlers need a single test.
    auto* ref = static_cast<OBJECT_REF*>(data);
    return ref ? dynamic_cast<MarkingOutPanel*>(ref->get()) : nullptr;
}

// The chosen file type's number; 2 when it cannot be read.
int MarkingFilesType(FILE_DIALOG_SITE& site)
{
    int type = PROJECT_FILE_TYPE;
    // Set again on failure, so that nothing a failed read left in the variable is used.
    if (!site.getTypeNumber(type))
        type = PROJECT_FILE_TYPE;
    return type;
}

// The selected files of the list, else the typed name.
std::vector<std::string> MarkingFilesChosen(FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    std::vector<std::string> files;
    FILE_BROWSER_VALUE v;
    // The first request asks for the first selected file and later ones for the next, until the
    // browser answers an error or gives no text. The value is made anew each round, so no text
    // from the previous file can be taken twice.
    for (int code = BROWSER_FIRST_SELECTED; request(code, browser, &v, BROWSER_TEXT) == 0 && v.text;
         code = BROWSER_NEXT_SELECTED) {
        files.emplace_back(v.text);
        v = FILE_BROWSER_VALUE{};
    }
    // The typed name counts only when nothing is selected in the list, and an empty name gives an
    // empty result.
    if (files.empty()) {
        v = FILE_BROWSER_VALUE{};
        if (request(BROWSER_GET_PATH, browser, &v, BROWSER_TEXT) == 0 && v.text && *v.text)
            files.emplace_back(v.text);
    }
    return files;
}

void MarkingFilesTypeLine(FILE_DIALOG_SITE& site, const char* name, const char* pattern, const char* extension,
                          int index)
{
    // A file type is described by four lines: name, pattern, extension and number, such as *.txt,
    // Txt and 8 for the last three. The text is cut at 127 characters, which would lose the number
    // at its end.
    char text[128];
    std::snprintf(text, sizeof text, "%s\n%s\n%s\n%i\n", name, pattern, extension, index);
    site.addFileType(text);
}

}  // namespace

// ---- Import -----------------------------------------------------------------------------------

int ReadMarkingsFromFile(const char* file, MarkingOutPanel* panel)
{
    if (!panel)
        panel = GetMarkingPanel();
    if (!panel || !file)
        return 0;
    Directory folder;
    folder.setPath(file);
    // With this filter the directory yields markings only, so the reload below does not bring in
    // the project's other objects.
    MarkingsOnlyFilter filter;
    std::vector<OBJECT*> entries;
    ReadProjectHeaderObjects(entries, &folder, filter);
    std::reverse(entries.begin(), entries.end());  // the directory is listed from its end
    // Deletes the directory entries on each way out from here: the empty list, the failed reload
    // and the normal end. It refers to the vector itself, so the vector must not be emptied
    // earlier.
    struct Entries {
        std::vector<OBJECT*>& list;
        ~Entries()
        {
            for (OBJECT* e : list)
                delete e;
        }
    } owned{entries};
    if (entries.empty())
        return 0;
    try {
        ReloadProject(entries, 0);
    } catch (...) {
        return 0;  // the reader named the file; what it made is gone
    }
    // The markings are gathered first and deleted in a later loop, which keeps the walk over an
    // entry's links apart from the deletes.
    std::vector<MARKING*> loaded;
    for (OBJECT* o : entries) {
        auto* entry = dynamic_cast<PROJECT_ENTRY*>(o);
        if (!entry || entry->getType() != PROJECT_ENTRY_TYPE)
            continue;
        for (OBJECT* target : LinkTargets(&entry->links))
            if (auto* m = dynamic_cast<MARKING*>(target); m && m->getType() == MARKING_TYPE)
                loaded.push_back(m);
    }
    int added = 0;
    for (MARKING* m : loaded) {
        MARKING* copy = m->clone();
        // The stored flags are set on the clone explicitly, before the panel gets it as a row.
        copy->flags = m->flags;
        panel->addSolutionRow(copy, true);
        ++added;
        delete m;  // the loaded object served only to be copied
    }
    // One table update serves all the rows added above.
    if (added)
        panel->updateSolutionTable();
    return added;
}

int ImportMarkingsFromFile(const char* file)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return 0;
    const int added = ReadMarkingsFromFile(file, panel);
    // Runs even when nothing was added.
    RefreshMarkingPanelSolutions(panel);
    return added;
}

int ImportMarkingsDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    // Handled before a site is made for the browser. The weak reference ends here, so data must
    // not be used after this call.
    if (kind == BROWSER_DESTROY) {
        delete static_cast<OBJECT_REF*>(data);
        return 0;
    }
    FILE_DIALOG_SITE site(request, browser);
    switch (kind) {
    case BROWSER_DESCRIBE: {
        site.setTitle("Select file for import markings");
        site.setButtonText("Open");
        MarkingFilesTypeLine(site, "Kavem data format (*.mmd)", "*.mmd", "Mmd", PROJECT_FILE_TYPE);
        site.setMustExist(true);
        // Allows several files to be selected; MarkingFilesChosen collects them in the run step.
        FILE_BROWSER_VALUE on;
        on.number = 1;
        request(BROWSER_FILES_MULTIPLE, browser, &on, BROWSER_FLAG);
        return 0;
    }
    case BROWSER_RUN: {
        const std::vector<std::string> files = MarkingFilesChosen(request, browser);
        MarkingOutPanel* panel = MarkingFilesPanel(data);
        if (!panel) {
            MarkingFilesWarning("Marking panel was lost. Please retry.", site);
            return 0;
        }
        // Nothing chosen ends quietly, without a warning.
        if (files.empty())
            return 0;
        // The count is summed over the files, and one that yields nothing does not stop the
        // others. Files with 3, 0 and 2 markings give 5 and no warning; the warning comes only
        // when the sum is 0, which includes a file type other than the project's.
        int added = 0;
        if (MarkingFilesType(site) == PROJECT_FILE_TYPE)
            for (const std::string& f : files)
                added += ReadMarkingsFromFile(f.c_str(), panel);
        if (added > 0)
            RefreshMarkingPanelSolutions(panel);
        else
            MarkingFilesWarning("File does not contain markings.", site);
        return 0;
    }
    default:
        return 0;
    }
}

FILE_BROWSER* OpenImportMarkingsDialog(MarkingOutPanel* panel)
{
    return OpenFileDialog(&ImportMarkingsDialog, new OBJECT_REF(panel));
}

// ---- Sawing-laser export ----------------------------------------------------------------

bool MarkingPanelShowsDiamond(MarkingOutPanel* panel)
{
    // A null panel or a panel without a marking model answers false.
    MARKING_MODEL* model = panel ? panel->markingModel() : nullptr;
    return model && model->current().diamondCount() > 0;
}

int SawingLaserExportDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    if (kind == BROWSER_DESTROY) {
        delete static_cast<OBJECT_REF*>(data);
        return 0;
    }
    FILE_DIALOG_SITE site(request, browser);
    switch (kind) {
    case BROWSER_DESCRIBE:
        site.setTitle("Select file for export data");
        MarkingFilesTypeLine(site, "Soenen sawing laser data format (*.txt)", "*.txt", "Txt", kSawingLaserFileType);
        return 0;
    case BROWSER_RUN: {
        MarkingOutPanel* panel = MarkingFilesPanel(data);
        if (!panel) {
            MarkingFilesWarning("Marking-out panel was lost", site);
            return 0;
        }
        std::string path;
        if (!site.getPath(path))
            return 0;
        OBJECT* model = panel->getFieldObject("model3Object");
        // The rough is optional: when the field holds no figure, null is passed on to the writers.
        auto* rough = IsFigure(model) ? static_cast<FIGURE_ENTRY*>(model) : nullptr;
        MARKING_MODEL* shown = panel->markingModel();
        // getMarking(false) answers a clone of the marking as it stands, without rebuilding it
        // from the figures. The pointer owns that clone, and the diamond taken from it below stays
        // valid only as long as it lives.
        std::unique_ptr<MARKING> marking(shown ? shown->getMarking(false) : nullptr);
        if (!marking || marking->diamondCount() < 1) {
            MarkingFilesWarning("Could not found diamond for export", site);
            return 0;
        }
        DIAMOND_STORAGE* diamond = marking->getDiamond(0);
        int type = kSawingLaserFileType;
        // An unreadable type number becomes 0 and, like any number other than 8, leads to
        // ExportDiamondAndRough.
        if (!site.getTypeNumber(type))
            type = 0;
        const bool written = type == kSawingLaserFileType
            ? ExportGirdleFile(path.c_str(), diamond, rough, GirdleExportAccuracy(), GirdleExportTryCutting())
            : ExportDiamondAndRough(path.c_str(), diamond, rough);
        if (!written) {
            const std::string text = "Cannot write the file '" + path + "'.";
            MarkingFilesWarning(text.c_str(), site);
        }
        return 0;
    }
    default:
        return 0;
    }
}

FILE_BROWSER* OpenSawingLaserExportDialog(MarkingOutPanel* panel)
{
    return OpenFileDialog(&SawingLaserExportDialog, new OBJECT_REF(panel));
}

// ---- Laser-mapping save -------------------------------------------------------------------

// The project saved with process value 155 on.
bool SaveLaserMappingProject(const char* path, void*)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    PROCESS_VALUES* values = panel ? panel->processValues() : nullptr;
    // The value is switched on just for the save and set to 0 afterwards, whether the save
    // succeeded or not. Without a panel or its values the project is saved without it.
    const int32_t on = 1, off = 0;
    if (values)
        values->setValue(155, PROPERTY_INT, &on);
    const bool saved = SaveProjectFile(path);
    if (values)
        values->setValue(155, PROPERTY_INT, &off);
    return saved;
}

// Opened with null data, so there is nothing to free on a destroy call.
int SaveLaserMappingDialog(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Save Laser Mapping Data");
        MarkingFilesTypeLine(site, "Kavem data format (*.mmd)", "*.mmd", "Mmd", PROJECT_FILE_TYPE);
        char name[32];
        // The suggested name takes the save counter: 12 gives "Proj12".
        std::snprintf(name, sizeof name, "Proj%i", GetSaveCounter());
        site.setDefaultName(name);
        site.setListMode(true);
        site.setExtraField(true);
        return 0;
    }
    // The writer is passed as a callback, which puts the switching of value 155 around the actual
    // save.
    if (kind == BROWSER_RUN)
        RunProjectSave(site, &SaveLaserMappingProject, nullptr);
    return 0;
}

FILE_BROWSER* OpenSaveLaserMappingDialog() { return OpenFileDialog(&SaveLaserMappingDialog, nullptr); }

// ---- Photo series -----------------------------------------------------------------------

int LoadPhotoSeriesDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* values = static_cast<COUNTED_CALLBACK_LIST*>(data);
    FILE_DIALOG_SITE site(request, browser);
    switch (kind) {
    case BROWSER_DESCRIBE:
        site.setTitle("Load Photo Series");
        site.setButtonText("Open");
        AddPhotoFileFilters(&site, false);
        site.setMustExist(true);
        site.setListMode(true);
        return 0;
    case BROWSER_RUN: {
        FILE_BROWSER_VALUE v;
        // An error from the browser is handed back unchanged, before anything is loaded.
        if (const int answer = request(BROWSER_GET_FOLDER, browser, &v, BROWSER_TEXT); answer != 0)
            return answer;
        PHOTO_SERIES* series = v.text ? LoadPhotoSeries(v.text) : nullptr;
        // The value is passed by the address of an OBJECT pointer, so the series is converted
        // first; the address of the derived pointer would have the wrong type.
        OBJECT* object = series;
        // An answer of 0 means the process values took the series, and it is no longer deleted
        // here. A series that is empty or was not taken is deleted below, where null is harmless.
        if (series && series->getCount() > 0 && values && values->setValue(128, PROPERTY_POINTER, &object) == 0) {
            int32_t one = 1;
            SendValueToScenePanels(SCENE_VALUE_DRAW_FIELD, PROPERTY_INT, &one);
            return SendValueToScenePanels(59, BROWSER_NONE, nullptr);
        }
        delete series;
        MarkingFilesWarning("Bad file name or disk error occured.", site);
        return 0;
    }
    case BROWSER_DESTROY:
        // Pairs with the reference added in LoadPhotoSeriesCommand.
        if (values)
            values->release();
        return 0;
    default:
        return kind;
    }
}

void LoadPhotoSeriesCommand()
{
    MarkingOutPanel* panel = GetMarkingPanel();
    PROCESS_VALUES* values = panel ? panel->processValues() : nullptr;
    if (!values)
        return;
    // Taken before the browser opens, so the values stay alive until the handler's destroy call
    // even if the panel goes first.
    values->addRef();
    OpenFileDialog(&LoadPhotoSeriesDialog, values);
}
