/*
 * Each measurement event or loaded record becomes one reference-held set at the front of the
 * panel's list, and refresh() then rebuilds every row from that list. A row is filled in two
 * phases: setValue() with an index fills single value cells, and a last call with finish derives
 * the statistics from those cells. Loading and saving run in file browser callbacks that reach the
 * panel through an OBJECT_REF, so a browser may outlive the panel. The list may grow past ten
 * sets: the rows show the newest ten, while save() hands over the whole list.
 */
#include "ui/station/ComparePanel.h"

#include "Device/CompareParameters.h"
#include "Device/PanelPositions.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineError.h"
#include "mainlib/Events.h"
#include "mainlib/Object.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The caption of a row and the property id by which refresh() asks each set for the row's value.
struct COMPARE_ROW_SPEC {
    const char* label;
    int id;
};

// The order here is the order on screen: entry i sits at y = 28 + 20 * i, so the last one is at
// 188.
const COMPARE_ROW_SPEC kCompareRows[COMPARE_ROWS] = {
    {"Crown, min", 553},         {"Crown, max", 554},         {"Crown azimuth 2", 558},
    {"Crown azimuth 6", 562},    {"Pavilion, min", 129},      {"Pavilion, max", 130},
    {"Pavilion azimuth 2", 134}, {"Pavilion azimuth 6", 135}, {"Total height", 5},
};

const char* const kCompareFileFilter = "Compare parameters file (*.cpf)\n*.cpf\nCpf\n%i\n";
const char* const kCompareTextFilter = "Export data to text format (*.txt)\n*.txt\nTxt\n%i\n";

int gCompareSaveCounter = 0;

// The three statistics cells start at 136, 188 and 240, the value cells at 292 and every 48 after
// that. Cell 12 starts at 724 and ends at 772, inside the panel's width of 782.
int CompareCellX(int k)
{
    return k < 3 ? 136 + 52 * k : 292 + 48 * (k - 3);
}

void CompareWarn(const char* text)
{
    ShowMessage("Warning !", text, "OK", nullptr, nullptr);
}

// The number fills the %i of the filter, and load() and save() test the chosen type against the
// same constants. A filter text beyond 127 characters would be cut.
void AddCompareFilter(FILE_DIALOG_SITE& site, const char* format, int number)
{
    char text[128];
    std::snprintf(text, sizeof text, format, number);
    site.addFileType(text);
}

// The panel behind a browser's reference; null once it has closed.
COMPARE_PANEL* ComparePanelOf(void* data)
{
    // A dynamic_cast of null gives null, so the callers' one test covers a closed panel as well.
    return dynamic_cast<COMPARE_PANEL*>(static_cast<OBJECT_REF*>(data)->get());
}

// The chosen path and file type (2 when the browser gives none).
void ChosenCompareFile(FILE_DIALOG_SITE& site, std::string& path, int& format)
{
    site.getPath(path);
    if (!site.getTypeNumber(format))
        format = COMPARE_FILE_FORMAT;
}

// The data is the OBJECT_REF allocated when the browser was opened; the destroy request frees it,
// so it must be the last one to use it.
int CompareLoadCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Read compare parameters");
        AddCompareFilter(site, kCompareFileFilter, COMPARE_FILE_FORMAT);
        site.setListMode(true);
        site.setMustExist(true);
    } else if (kind == BROWSER_RUN) {
        COMPARE_PANEL* panel = ComparePanelOf(data);
        std::string path;
        int format = 0;
        ChosenCompareFile(site, path, format);
        // A panel closed in the meantime counts as result 0: no warning appears and the browser is
        // not refused.
        const int result = panel ? panel->load(path.c_str(), format) : 0;
        if (result != 0) {
            CompareWarn(result == -1 ? "Cannot read side information in selected format."
                              : "Cannot read compare parameters from file.");
            site.refuse();
        }
    } else if (kind == BROWSER_DESTROY) {
        delete static_cast<OBJECT_REF*>(data);
    }
    return 0;
}

int CompareSaveCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Write compare parameters");
        AddCompareFilter(site, kCompareFileFilter, COMPARE_FILE_FORMAT);
        AddCompareFilter(site, kCompareTextFilter, COMPARE_TEXT_FORMAT);
        char name[32];
        std::snprintf(name, sizeof name, "Compare%i", gCompareSaveCounter);
        site.setDefaultName(name);
        site.setListMode(true);
    } else if (kind == BROWSER_RUN) {
        COMPARE_PANEL* panel = ComparePanelOf(data);
        std::string path;
        int format = 0;
        ChosenCompareFile(site, path, format);
        const int result = panel ? panel->save(path.c_str(), format) : 0;
        if (result == 0) {
            ++gCompareSaveCounter;
        } else {
            CompareWarn(result == -1 ? "Cannot write compare parameters in selected format."
                              : "Cannot write compare parameters to file.");
            site.refuse();
        }
    } else if (kind == BROWSER_DESTROY) {
        delete static_cast<OBJECT_REF*>(data);
    }
    return 0;
}

// The key is the panel itself, as its constructor registered it.
void OnCompareMeasurement(void* key, void* argument)
{
    static_cast<COMPARE_PANEL*>(key)->onMeasurement(static_cast<CALLBACK_LIST*>(argument));
}

// Gives back the references InsertNewestSet() took. The list is emptied too, so no released
// pointer stays behind.
void ReleaseCompareSets(std::vector<PROPERTY_SET*>& sets)
{
    for (PROPERTY_SET* s : sets)
        s->release();
    sets.clear();
}

// Inserts a set as the newest, with the panel's reference.
void InsertNewestSet(std::vector<PROPERTY_SET*>& sets, PROPERTY_SET* set)
{
    set->addRef();
    sets.insert(sets.begin(), set);
}

}  // namespace

// ---- Rows --------------------------------------------------------------------------------------

COMPARE_ROW::COMPARE_ROW(EDIT_PANEL* panel, int y, const char* text, int id) : parameterId(id)
{
    for (int k = 0; k < COMPARE_CELLS; ++k) {
        auto* cell = new NUMBER_DISPLAY(panel, CompareCellX(k), y, 48);
        cell->setDecimals(3);
        cell->setText("");
        cell->attach();
        cells[k] = cell;
    }
    label = new TEXT_LABEL(panel->getWindow(), 8, y, text);
    label->attach();
}

COMPARE_ROW::~COMPARE_ROW()
{
    for (NUMBER_DISPLAY* c : cells)
        delete c;
    delete label;
}

// Keeps the index in textColour as well, so a cell's colour can be read back from the row.
void COMPARE_ROW::paint(int k, int colour)
{
    textColour[k] = colour;
    cells[k]->setColors(colour, NearestPaletteIndex(128, 128, 128), colour, NearestPaletteIndex(128, 128, 128));
}

// Text and mask bit go together: the statistics read every cell whose bit is set, so a bit left
// behind would count an empty cell.
void COMPARE_ROW::clearCell(int k)
{
    cells[k]->setText("");
    shownMask &= ~(1 << k);
}

void COMPARE_ROW::clear()
{
    for (int k = 0; k < COMPARE_CELLS; ++k)
        clearCell(k);
}

// refresh() calls this once per value without finish, then once with index -1 and finish, which
// stores nothing and just computes.
void COMPARE_ROW::setValue(double value, int index, bool finish)
{
    if (index >= 0 && index < COMPARE_VALUE_CELLS) {
        // This is the value given last, whatever its index, so callers must pass the newest
        // measurement last for the deviation to be right.
        newest = value;
        cells[index + 3]->setValueText(value);
        shownMask |= 1 << (index + 3);
    }
    if (!finish)
        return;
    // Cells 10.00, 10.03 and 10.06, given in that order, yield mean 10.03, spread 0.06 and
    // deviation 0.03. The default limits then paint the spread yellow.
    int count = 0;
    double sum = 0, low = 0, high = 0;
    for (int k = 3; k < COMPARE_CELLS; ++k) {
        if (!shown(k))
            continue;
        const double v = cells[k]->getValue();
        // The first value found starts both extremes, so no artificial start value can win.
        low = count ? std::min(low, v) : v;
        high = count ? std::max(high, v) : v;
        sum += v;
        ++count;
    }
    if (count == 0) {
        clear();
        return;
    }
    const double mean = sum / count;
    const double spread = high - low;
    const int grey = NearestPaletteIndex(80, 80, 80);
    const int dark = NearestPaletteIndex(40, 40, 40);
    const int green = NearestPaletteIndex(0, 255, 0);
    const int red = NearestPaletteIndex(255, 0, 0);
    const int yellow = NearestPaletteIndex(255, 255, 85);
    const double shownValues[3] = {mean, spread, newest - mean};
    for (int k = 0; k < 3; ++k) {
        cells[k]->setValueText(shownValues[k]);
        shownMask |= 1 << k;
    }
    // The comparisons are strict: a spread equal to a limit already takes the next colour.
    paint(1, spread < greenLimit ? green : spread < yellowLimit ? yellow : red);
    paint(2, dark);
    paint(0, grey);
    for (int k = 3; k < COMPARE_CELLS; ++k) {
        if (!shown(k))
            continue;
        const double v = cells[k]->getValue();
        // The mean is tested first, so a single value or equal values turn grey, not red. In the
        // example above the cells become red, grey and green.
        paint(k, std::fabs(v - mean) < 1e-6  ? grey
                 : std::fabs(v - low) < 1e-6 ? red
                 : std::fabs(v - high) < 1e-6 ? green
                                              : dark);
    }
}

// ---- Panel -------------------------------------------------------------------------------------

COMPARE_PANEL::COMPARE_PANEL()
{
    for (int i = 0; i < COMPARE_ROWS; ++i)
        rows.push_back(new COMPARE_ROW(this, 28 + 20 * i, kCompareRows[i].label, kCompareRows[i].id));
    // The rows exist before the listener does, because an event refreshes them.
    AddEventListener(COMPARE_MEASUREMENT_EVENT, this, &OnCompareMeasurement);
}

COMPARE_PANEL::~COMPARE_PANEL()
{
    // Listening ends first, so no event can reach a panel whose sets and rows are going.
    RemoveEventListener(COMPARE_MEASUREMENT_EVENT, this);
    ReleaseCompareSets(sets);
    for (COMPARE_ROW* r : rows)
        delete r;
}

void COMPARE_PANEL::fillSystemMenu(MENU* menu)
{
    menu->addItem([](void* p) { OpenLoadCompareParameters(static_cast<COMPARE_PANEL*>(p)); }, this,
                  "Load compare parameters...", 0)
        ->tipText = "Put the parameter sets of a .cpf file before the ones shown";
    menu->addItem([](void* p) { OpenSaveCompareParameters(static_cast<COMPARE_PANEL*>(p)); }, this,
                  "Save compare parameters...", 0)
        ->tipText = "Write the parameter sets to a .cpf file";
    menu->addSeparator();
    menu->addItem([](void* p) { static_cast<COMPARE_PANEL*>(p)->clear(); }, this, "Clear parameters", 0)->tipText =
        "Forget every parameter set and empty the rows";
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

void COMPARE_PANEL::onMeasurement(CALLBACK_LIST* source)
{
    void* parameters = nullptr;
    if (source && source->getValue(COMPARE_SOURCE_VALUE, PROPERTY_POINTER, &parameters) == 0 && parameters)
        addSet(*static_cast<CALLBACK_LIST*>(parameters));
    refresh();
}

void COMPARE_PANEL::addSet(CALLBACK_LIST& source)
{
    InsertNewestSet(sets, MakeCompareSet(source));
}

void COMPARE_PANEL::clear()
{
    ReleaseCompareSets(sets);
    for (COMPARE_ROW* r : rows)
        r->clear();
}

void COMPARE_PANEL::refresh()
{
    const int n = std::min<int>(static_cast<int>(sets.size()), COMPARE_VALUE_CELLS);
    for (COMPARE_ROW* r : rows) {
        r->clear();
        for (int j = 0; j < n; ++j) {
            double value = 0;
            // Index j runs from the oldest shown set to the newest: with 12 sets n is 10, j = 0
            // reads sets[9] and j = 9 reads sets[0]. A set without the parameter leaves its cell
            // empty, which keeps one measurement in one column across the rows.
            if (sets[n - 1 - j]->getValue(r->parameterId, PROPERTY_DOUBLE, &value) == 0)
                r->setValue(value, j, false);
        }
        r->setValue(0, -1, true);
    }
}

int COMPARE_PANEL::load(const char* path, int format)
{
    if (format != COMPARE_FILE_FORMAT)
        return -1;
    // Reading goes into a local record, so a failure leaves the panel's sets as they were.
    COMPARE_PARAMETERS record;
    try {
        if (!ReadProjectObject(path, &record))
            return -2;
    } catch (const _ErrorState&) {
        return -2;
    }
    // addSet() inserts at the front, so walking backwards keeps the record's order: record A, B
    // before a shown C gives A, B, C.
    for (auto s = record.sets.rbegin(); s != record.sets.rend(); ++s)
        addSet(**s);
    refresh();
    return 0;
}

int COMPARE_PANEL::save(const char* path, int format)
{
    if (format != COMPARE_FILE_FORMAT)
        return -1;
    OBJECT root;
    auto* record = new COMPARE_PARAMETERS();
    for (PROPERTY_SET* s : sets)
        record->add(s);
    LinkObjects(&root, record);
    const bool saved = SaveProjectObjectsCopy(&root, path);
    // The outcome is already held in saved, and the record goes while root still exists.
    delete record;
    return saved ? 0 : -2;
}

COMPARE_PANEL* OpenComparePanel()
{
    auto* panel = new COMPARE_PANEL();
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    panel->setRect(x - 336, y - 8, 782, 256);
    panel->setTitle("Compare parameters of etalon diamond");
    RepaintDesktop();
    panel->show(1);
    return panel;
}

void OpenLoadCompareParameters(COMPARE_PANEL* panel)
{
    // The reference lives on the heap because the browser needs it after this function has
    // returned.
    OpenFileDialog(&CompareLoadCallback, new OBJECT_REF(panel));
}

void OpenSaveCompareParameters(COMPARE_PANEL* panel)
{
    OpenFileDialog(&CompareSaveCallback, new OBJECT_REF(panel));
}

int CompareSaveCounter()
{
    return gCompareSaveCounter;
}
