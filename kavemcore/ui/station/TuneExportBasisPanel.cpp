/*
 * Builds the panel that tunes the export basis and moves imported models to show the effect. A
 * slider move runs onSlider, which copies the sliders into adjust; refresh then shows the sums and
 * applyToModels places the models from them. The import browser reaches the panel through
 * ImportTuneModelCallback and importModels, which fill imported_ and fileBasis, the two inputs of
 * that placement. The base values are copies: the station's setting is read on construction and in
 * readCurrent, and written in save.
 */
#include "ui/station/TuneExportBasisPanel.h"

#include "Device/PanelPositions.h"
#include "Device/StationBasis.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "document/SystemRegistry.h"
#include "document/TypeRegistry.h"
#include "glue_vc/EngineError.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "mainlib/ProjectFilters.h"
#include "mainlib/StationSettings.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const double kTebSteps[] = {0.001, 0.003, 0.01, 0.03, 0.1, 0.3, 1.0, 3.0};
constexpr int kTebStepCount = sizeof kTebSteps / sizeof kTebSteps[0];
constexpr double kTebAdjustLimit = 1000;
// A slider's field and its bar are 64 pixels together.
constexpr int kTebFieldWidth = 48;
constexpr int kTebResultWidth = 64;

// The rows from the top, each with the value it adjusts (Az, Ay, Ax, X, Y, Z).
struct TEB_ROW {
    const char* label;
    const char* name;
    int value;
};
const TEB_ROW kTebRows[] = {
    {"Trans X", "transX", 3},  {"Trans Y", "transY", 4},  {"Trans Z", "transZ", 5},
    {"Rotate Z", "rotateZ", 0}, {"Rotate Y", "rotateY", 1}, {"Rotate X", "rotateX", 2},
};

const char kTebNoBasis[] = "Cannot found 'Export Az,...' section in selected file.";
const char kTebNoModels[] = "Cannot found models in selected file.";
const char kTebFilter[] = "Kavem data format (*.mmd)\n*.mmd\nMmd\n%i\n";

// The station's "Export basis" values, or null without the setting.
double* TebSetting()
{
    // The pointer leads to the setting's own six doubles in value order (Az, Ay, Ax, X, Y, Z), so
    // save changes the setting by writing through it.
    return static_cast<double*>(RegistryValue("Export basis"));
}

TUNE_EXPORT_BASIS_PANEL* TebAlive(OBJECT_REF* ref)
{
    // Null for a null reference, and also when the object referred to is gone or is no such panel,
    // so callers need one check.
    return ref ? dynamic_cast<TUNE_EXPORT_BASIS_PANEL*>(ref->get()) : nullptr;
}

TUNE_EXPORT_BASIS_PANEL* TebPanelOf(void* argument)
{
    return static_cast<TUNE_EXPORT_BASIS_PANEL*>(argument);
}

void TebLabel(TUNE_EXPORT_BASIS_PANEL* panel, TEXT_CONTROL* label, const char* name)
{
    label->attach();
    panel->addControl(label, name);
}

// Keeps the figures and layers of the file.
class TebModelFilter : public ProjectTypeFilter {
public:
    // The answer is the type to create for an entry; 0 leaves the entry out.
    int filter(int type) override { return type == POLYHEDRON_ENTRY_TYPE || type == OBJECT_LAYER_TYPE ? type : 0; }
};

// References to the objects a load made.
int TebKeepLoaded(OBJECT* object, void* context)
{
    // The context is the vector TebLoadModels passes with the callback; references are kept rather
    // than pointers because a loaded object may be deleted later.
    static_cast<std::vector<std::unique_ptr<OBJECT_REF>>*>(context)->push_back(std::make_unique<OBJECT_REF>(object));
    return 0;
}

// Loads the file's figures and layers into the engine: references to
// what the load made, empty when it made nothing or the file is damaged.
std::vector<std::unique_ptr<OBJECT_REF>> TebLoadModels(const char* path)
{
    std::vector<std::unique_ptr<OBJECT_REF>> made;
    const int fd = OpenProjectFile(path);
    if (fd < 0)
        return made;
    std::vector<ObjectDirectoryEntry> entries;
    if (ReadProjectDirectory(fd, entries, nullptr)) {
        TebModelFilter filter;
        LoadedObjectCallback keep(&TebKeepLoaded, &made);
        // The descriptor is closed by hand on both ways out of the load, so a new return or throw
        // in between has to close it too. Errors that IsPassedOnError picks go on to the caller;
        // others count as a damaged file and give an empty list.
        try {
            LoadProjectObjects(path, fd, entries, filter, &CreateObjectOfType, &keep, false);
        } catch (const _ErrorState& error) {
            ::close(fd);
            if (IsPassedOnError(error.code))
                throw;
            made.clear();
            return made;
        }
    }
    ::close(fd);
    RemoveUnlinkedObjects();
    return made;
}

}  // namespace

// One imported figure. The placement is taken once, when the record is made, and stays the fixed
// starting point for later moves, however often the figure has been moved since.
struct TUNE_EXPORT_BASIS_PANEL::IMPORTED {
    explicit IMPORTED(FIGURE_ENTRY* figure) : model(figure) { figure->getBasis(placement); }
    OBJECT_REF model;
    BASIS placement;  // right after the import
};

TUNE_EXPORT_BASIS_PANEL::TUNE_EXPORT_BASIS_PANEL(int x, int y)
{
    setRect(x, y, TUNE_EXPORT_BASIS_WIDTH, TUNE_EXPORT_BASIS_HEIGHT);
    setTitle("Tune Export Basis");
    const double* setting = TebSetting();
    for (int i = 0; i < EXPORT_BASIS_VALUE_COUNT; ++i) {
        base[i] = setting ? setting[i] : 0;
        adjust[i] = 0;
    }
    DesktopWindow* window = getWindow();

    TebLabel(this, new TEXT_LABEL2(window, 136, 30, "Step"), "s_step");
    // The step list comes before the rows because each slider is given the address of its current
    // value as step source.
    stepList = new VALUE_LIST_SLIDER(this, 138, 28, kTebFieldWidth, 0);
    stepList->setStandardHeight();
    stepList->setValues(kTebSteps, kTebStepCount);
    stepList->setFormat(7, 3);
    stepList->setNumber(0.01);
    stepList->attach();
    addValueField(stepList, "step");

    for (int row = 0; row < EXPORT_BASIS_VALUE_COUNT; ++row) {
        const TEB_ROW& r = kTebRows[row];
        // Rows are 20 pixels apart: row 0 starts at 52 and row 5 at 152, which ends at 172, just
        // above the save button at 176.
        const int top = 52 + 20 * row;
        TebLabel(this, new TEXT_LABEL(window, 8, top + 2, r.label), (std::string("s_") + r.name).c_str());
        auto* slider = new NUMBER_SLIDER(this, 72, top, kTebFieldWidth, 0);
        slider->setStandardHeight();
        slider->setRange(-kTebAdjustLimit, kTebAdjustLimit);
        slider->setStepSource(&stepList->current);
        slider->setValue(0);
        slider->setCallback([](void* p) { TebPanelOf(p)->onSlider(); }, this);
        slider->attach();
        addValueField(slider, r.name);
        // Stored by value index, not by row: the top row, Trans X, goes to sliders[3] and the
        // fourth, Rotate Z, to sliders[0]. The loops over base, adjust, sliders and results rely
        // on this shared index.
        sliders[r.value] = slider;
        auto* result = new NUMBER_DISPLAY(this, 138, top, kTebResultWidth);
        result->setHeight(20);
        result->attach();
        addValueField(result, (std::string("r_") + r.name).c_str());
        results[r.value] = result;
    }

    TebLabel(this, new TEXT_LABEL(window, 8, 178, "Save Exports"), "s_save");
    saveButton = new BUTTON(window, 138, 176, 94, 20, nullptr,
                            [](void* p) {
                                TebPanelOf(p)->save();
                                return 1;
                            },
                            this);
    saveButton->setText("Save");
    saveButton->tipText = "Make the adjusted basis the station's export basis";
    // Nothing is adjusted yet; onSlider enables the button, and save and readCurrent disable it
    // again.
    saveButton->enable(false);
    saveButton->attach();
    addControl(saveButton, "save");
    // Needs all sliders and result fields, so it runs after the rows are built.
    refresh();
}

TUNE_EXPORT_BASIS_PANEL::~TUNE_EXPORT_BASIS_PANEL() = default;

void TUNE_EXPORT_BASIS_PANEL::fillSystemMenu(MENU* menu)
{
    menu->addItem([](void* p) { TebPanelOf(p)->openImportDialog(); }, this, "Import model...", 0)->tipText =
        "Import the models of a project file written with an export basis";
    menu->addSeparator();
    menu->addItem([](void* p) { TebPanelOf(p)->readCurrent(); }, this, "Read current adjustments from Registry", 0)
        ->tipText = "Take the station's export basis again, the adjustments back to 0";
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

void TUNE_EXPORT_BASIS_PANEL::refresh()
{
    for (int i = 0; i < EXPORT_BASIS_VALUE_COUNT; ++i) {
        sliders[i]->setValue(adjust[i]);
        results[i]->setValueText(total(i));
    }
}

void TUNE_EXPORT_BASIS_PANEL::onSlider()
{
    // The callback does not tell which slider moved, so all six are read. This must come before
    // refresh, which writes adjust back into the sliders and would otherwise undo the move.
    for (int i = 0; i < EXPORT_BASIS_VALUE_COUNT; ++i)
        adjust[i] = sliders[i]->getValue();
    saveButton->enable(true);
    refresh();
    applyToModels();
}

// Places the models from their import placement, not from where they stand, so repeated slider
// moves do not add up and a figure moved by other means is brought back to the computed place.
void TUNE_EXPORT_BASIS_PANEL::applyToModels()
{
    if (imported_.empty())
        return;
    double values[EXPORT_BASIS_VALUE_COUNT];
    for (int i = 0; i < EXPORT_BASIS_VALUE_COUNT; ++i)
        values[i] = total(i);
    BASIS exportBasis;
    MakeExportBasis(exportBasis, values);
    // Undoes the new basis after applying the file's own. If the totals give the very basis the
    // file was written with, the two cancel out and the models stand where the import put them.
    const CONFORM back = ~static_cast<const CONFORM&>(exportBasis) >> fileBasis;
    for (const std::unique_ptr<IMPORTED>& record : imported_) {
        OBJECT* model = record->model.get();
        if (!IsFigure(model))
            continue;  // deleted since the import
        auto* figure = static_cast<FIGURE_ENTRY*>(model);
        BASIS current;
        figure->getBasis(current);
        const CONFORM target = back >> record->placement;
        // The figure takes a relative motion, so the current placement is inverted and combined
        // with the target; a figure already in place gets the identity.
        figure->move(BASIS(target >> ~static_cast<const CONFORM&>(current), 0));
    }
    ForEachScenePanel(&RefreshScenePanelView, nullptr);
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

void TUNE_EXPORT_BASIS_PANEL::save()
{
    double* setting = TebSetting();
    for (int i = 0; i < EXPORT_BASIS_VALUE_COUNT; ++i) {
        // The total has to be taken before the adjustment is cleared, or the change would be lost.
        base[i] = total(i);
        adjust[i] = 0;
        if (setting)
            setting[i] = base[i];
    }
    saveButton->enable(false);
    refresh();
    RaiseEvent(EVENT_SETTINGS_CHANGED, this);
}

void TUNE_EXPORT_BASIS_PANEL::readCurrent()
{
    const double* setting = TebSetting();
    for (int i = 0; i < EXPORT_BASIS_VALUE_COUNT; ++i) {
        base[i] = setting ? setting[i] : 0;
        adjust[i] = 0;
    }
    saveButton->enable(false);
    refresh();
    // Unlike in save, the totals can change here, so the models have to follow.
    applyToModels();
}

FILE_BROWSER* TUNE_EXPORT_BASIS_PANEL::openImportDialog()
{
    // The browser gets a reference of its own instead of the panel pointer, since the panel may be
    // gone when a file is chosen. ImportTuneModelCallback deletes it on BROWSER_DESTROY.
    return OpenFileDialog(&ImportTuneModelCallback, new OBJECT_REF(this));
}

const char* TUNE_EXPORT_BASIS_PANEL::importModels(const char* path)
{
    BASIS basis;
    // The basis is read first, so a file without one is turned down before any object is loaded.
    if (!ReadProjectExportBasis(path, basis))
        return kTebNoBasis;
    std::vector<std::unique_ptr<OBJECT_REF>> made = TebLoadModels(path);
    std::vector<std::unique_ptr<IMPORTED>> figures;
    for (const std::unique_ptr<OBJECT_REF>& ref : made)
        if (OBJECT* object = ref->get()) {
            // Layers are announced as well, but only figures get a record; the record follows the
            // announcement, so its placement is the one the figure has after it.
            RaiseObjectCreated(object);
            if (IsFigure(object))
                figures.push_back(std::make_unique<IMPORTED>(static_cast<FIGURE_ENTRY*>(object)));
        }
    if (figures.empty())
        return kTebNoModels;
    // The members change only once both checks have passed. Models of an earlier import stay in
    // the engine but lose their records, so the sliders no longer move them.
    imported_ = std::move(figures);
    fileBasis = basis;
    return nullptr;
}

int ImportTuneModelCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* ref = static_cast<OBJECT_REF*>(data);
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Tune Export Basis: Import Model");
        site.setButtonText("Open");
        // The format's fixed text is 37 characters; with an int of at most 11 and the terminator
        // that makes 49 bytes, well within 96.
        char filter[96];
        std::snprintf(filter, sizeof filter, kTebFilter, PROJECT_FILE_TYPE);
        site.addFileType(filter);
        site.setListMode(true);
        site.setMustExist(true);
        return 0;
    }
    if (kind == BROWSER_DESTROY) {
        delete ref;
        return 0;
    }
    std::string path;
    if (kind != BROWSER_RUN || !site.getPath(path))
        return 0;
    // Looked up at the moment of the choice, so a file picked after the panel has gone is ignored.
    TUNE_EXPORT_BASIS_PANEL* panel = TebAlive(ref);
    if (!panel)
        return 0;
    if (const char* failure = panel->importModels(path.c_str())) {
        ShowMessage("Warning !", failure, "OK", nullptr, nullptr);
        site.refuse();
    }
    return 0;
}

TUNE_EXPORT_BASIS_PANEL* OpenTuneExportBasisPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    auto* panel = new TUNE_EXPORT_BASIS_PANEL(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    panel->refresh();
    panel->openImportDialog();
    return panel;
}
