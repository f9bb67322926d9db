#pragma once
// The "Tune Export Basis" panel: six sliders adjust the station's export
// basis (Az, Ay, Ax in degrees, then X, Y, Z) by eye. The models of a
// project file written with some export basis are imported; each slider
// move places them as they would be exported with the adjusted basis, and
// "Save" makes the adjusted basis the station's "Export basis" setting.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/NamedPanel.h"

#include <memory>
#include <vector>

class BUTTON;
class MENU;
class NUMBER_DISPLAY;
class NUMBER_SLIDER;
class OBJECT_REF;
class VALUE_LIST_SLIDER;

enum : int {
    TUNE_EXPORT_BASIS_WIDTH = 240,
    TUNE_EXPORT_BASIS_HEIGHT = 204,
    EXPORT_BASIS_VALUE_COUNT = 6,
};

class KAVEM_API TUNE_EXPORT_BASIS_PANEL : public NAMED_PANEL {
public:
    // 240 x 204 at (x, y), titled "Tune Export Basis": the base values from
    // the "Export basis" setting, no adjustment, no models, "Save" disabled.
    TUNE_EXPORT_BASIS_PANEL(int x, int y);
    // The records of the imported models go; the models stay.
    ~TUNE_EXPORT_BASIS_PANEL() override;

    // "Import model...", "Read current adjustments from Registry", then the
    // usual panel items.
    void fillSystemMenu(MENU* menu) override;

    // Each slider shows its adjustment, each result field base + adjustment.
    void refresh();
    // The adjustments from the sliders; "Save" enabled; refresh; models
    // placed again.
    void onSlider();
    // E_new from base + adjustment; each imported model that still exists
    // moves to E_new^-1 E_file P_import; the scenes are redrawn.
    void applyToModels();
    // "Export basis" becomes base + adjustment, which becomes the base; the
    // adjustments 0, "Save" disabled, refresh, event 7953.
    void save();
    // The base from the "Export basis" setting, the adjustments 0, "Save"
    // disabled, refresh, models placed again.
    void readCurrent();
    // The import browser (ImportTuneModelCallback) for this panel.
    FILE_BROWSER* openImportDialog();
    // Reads the file's export basis and its polyhedron figures and layers
    // as new engine objects (each announced): the figures become the
    // imported models and the file's basis the file basis. Null on
    // success, else the warning text, with the panel as it was.
    const char* importModels(const char* path);

    // Base + adjustment, value i (Az, Ay, Ax, X, Y, Z).
    double total(int i) const { return base[i] + adjust[i]; }
    int importedCount() const { return static_cast<int>(imported_.size()); }

    double base[EXPORT_BASIS_VALUE_COUNT];
    double adjust[EXPORT_BASIS_VALUE_COUNT];
    BASIS fileBasis;  // identity until a file is imported

    VALUE_LIST_SLIDER* stepList;
    NUMBER_SLIDER* sliders[EXPORT_BASIS_VALUE_COUNT];  // by value index
    NUMBER_DISPLAY* results[EXPORT_BASIS_VALUE_COUNT];
    BUTTON* saveButton;

private:
    struct IMPORTED;
    std::vector<std::unique_ptr<IMPORTED>> imported_;
};

// The browser owner of the import: (9) describes it, (1) imports the
// chosen file or refuses it with the warning, (3) frees the panel
// reference it was given as data.
KAVEM_API int ImportTuneModelCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);

// The menu entry "Tune export basis...": the panel at (x - 128, y - 8) from
// the screen centre, shown and refreshed, and its import browser opened.
KAVEM_API TUNE_EXPORT_BASIS_PANEL* OpenTuneExportBasisPanel();
