/*
 * Connects the controls of a tabbed options window to numbered settings of the zoom system. An
 * edit goes through a Binding to one of the set methods and on to zoom->setValue; a change comes
 * back as a listener call, is moved to the main thread by OptionsHand, finds its panel by serial
 * in OptionsDeliver and ends in a refresh method that reads the settings again. The optimization
 * page is different: it edits registry values and scene flag bits directly and then raises the
 * settings event. The zoom system must be acquired before the pages are built and released after
 * the autosave rows are gone.
 */
#include "ui/settings/OptionsPanel.h"

#include "Device/PanelPositions.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineServices.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/desktop/FilePath.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/settings/ReportOptionsPage.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kOptionsEventAppraisers = 7947;
constexpr int kOptionsEventSettings = 7953;
constexpr const char* kOptionsRadioPicture = "System\\RadioBtn.bmp";

// Panels by serial; main thread only. A listener's key is serial * 8 plus
// 0 for the panel or 1 + the autosave row's index.
std::map<intptr_t, OPTIONS_PANEL*>& OptionsLivePanels()
{
    static std::map<intptr_t, OPTIONS_PANEL*> panels;
    return panels;
}
// Serials count up and are not handed out twice, so a late call for a closed panel cannot reach a
// newer one, which could happen if the key were an address.
intptr_t gOptionsNextSerial = 1;

// Panel 3 with its third row (index 2) gives 3 * 8 + 3 = 27, which OptionsDeliver splits again
// into 27 / 8 = 3 and 27 % 8 = 3. The part has to stay below 8, so there is room for seven rows;
// buildPolish makes six.
void* OptionsKey(intptr_t serial, int part) { return reinterpret_cast<void*>(serial * 8 + part); }

// id -1: the settings event.
void OptionsDeliver(intptr_t key, int id, int kind)
{
    // A change can arrive after its panel was closed, as a posted call waits for the main thread.
    // The lookup then gives null and the change is dropped.
    OPTIONS_PANEL* panel = OPTIONS_PANEL::FromKey(key / 8);
    if (!panel)
        return;
    // A row registers its listener in its constructor, before buildPolish has put it into
    // autosave, so the part is checked against the current number of rows before it is used as an
    // index.
    const int part = static_cast<int>(key % 8);
    if (id < 0)
        panel->refreshAll();
    else if (part == 0)
        panel->onSettingChanged(id, kind);
    else if (part <= static_cast<int>(panel->autosave.size()))
        panel->autosave[static_cast<size_t>(part - 1)]->onSettingChanged(id, kind);
}

struct OptionsChange {
    intptr_t key;
    int id;
    int kind;
};

// Takes over the OptionsChange that OptionsHand allocated and frees it whether or not the panel
// was still there.
void OptionsPostedChange(void* data)
{
    auto* change = static_cast<OptionsChange*>(data);
    OptionsDeliver(change->key, change->id, change->kind);
    delete change;
}

// Off the main thread only the key is read: the change goes to the main
// thread, where a closed panel is no longer found.
void OptionsHand(intptr_t key, int id, int kind)
{
    // On the main thread the change is delivered at once, so the controls are redrawn before the
    // listener returns. From another thread neither the panel nor the map may be touched, so the
    // three numbers are copied to the heap and posted.
    if (IsMainThread())
        OptionsDeliver(key, id, kind);
    else
        PostCallEx(&OptionsPostedChange, nullptr, new OptionsChange{key, id, kind}, 0);
}

void OptionsZoomListener(void* data, int id, int kind) { OptionsHand(reinterpret_cast<intptr_t>(data), id, kind); }

void OptionsSettingsEvent(void* key, void*) { OptionsHand(reinterpret_cast<intptr_t>(key), -1, 0); }

bool OptionsIsSeparator(char c) { return c == '/' || c == '\\'; }

// The first n characters of text are the folder's, ignoring case and the
// kind of separator (the browser gives backslash paths).
bool OptionsFolderBegins(const char* text, const char* folder, int n)
{
    // The text "C:\App\Out" begins with the folder "c:/app" for n = 6. A text shorter than n stops
    // at its terminator and does not match. The folder itself must have at least n characters. A
    // match says nothing about the character after the first n; storeChosenFolder checks that one.
    for (int i = 0; i < n; ++i) {
        const char a = text[i], b = folder[i];
        if (!a)
            return false;
        if (OptionsIsSeparator(a) && OptionsIsSeparator(b))
            continue;
        // The casts are needed because tolower is undefined for negative values, which a plain
        // char outside ASCII can have.
        if (std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b)))
            return false;
    }
    return true;
}

bool OptionsBit(uint32_t word, int bit) { return (word >> bit) & 1u; }
void OptionsSetBit(uint32_t& word, int bit, bool on) { word = on ? word | (1u << bit) : word & ~(1u << bit); }

void OptionsCheck(CHECK_BOX* box, bool on)
{
    if (on)
        box->press();
    else
        box->release();
}

}  // namespace

// Its panel, the id (a layer row's index), the value a status box writes
// (1 for a layer row's weight field) and the control.
struct OPTIONS_PANEL::Binding {
    OPTIONS_PANEL* panel;
    int id;
    int value;
    // bind() sets all three to null and the builder fills in the one that belongs to the control.
    // OptionsNumberTyped reads field and OptionsGradeStepped reads slider without a check, so that
    // member must be set before the callback can run.
    CHECK_BOX* box;
    NUMBER_EDIT* field;
    SPIN_SLIDER* slider;
};

namespace {

// The value does not come from the box: being called at all means "on", and OptionsBoxOff is its
// counterpart. If the write is refused, setIntSetting puts the box back to the stored state.
int OptionsBoxOn(void* b)
{
    auto* binding = static_cast<OPTIONS_PANEL::Binding*>(b);
    binding->panel->setIntSetting(binding->id, 1);
    return 0;
}

int OptionsBoxOff(void* b)
{
    auto* binding = static_cast<OPTIONS_PANEL::Binding*>(b);
    binding->panel->setIntSetting(binding->id, 0);
    return 0;
}

// The status boxes: a click on one writes its value.
int OptionsStatusClicked(void* b)
{
    auto* binding = static_cast<OPTIONS_PANEL::Binding*>(b);
    binding->panel->setIntSetting(binding->id, binding->value);
    return 0;
}

void OptionsNumberTyped(void* b)
{
    auto* binding = static_cast<OPTIONS_PANEL::Binding*>(b);
    binding->panel->setDoubleSetting(binding->id, binding->field->getValue());
}

// Layer rows: id is the row, value 1 for the weight limit.
void OptionsLayerTyped(void* b)
{
    auto* binding = static_cast<OPTIONS_PANEL::Binding*>(b);
    binding->panel->layerFieldChanged(binding->id, binding->value != 0);
}

// The number each radio button was made with, 0 for identical and 1 for separate thickness, is
// itself the value of setting 111, so the panel pointer is enough and no Binding is needed.
void OptionsLayerMode(void* panel, int value) { static_cast<OPTIONS_PANEL*>(panel)->setIntSetting(111, value); }

int OptionsOptimizationBox(void* panel)
{
    static_cast<OPTIONS_PANEL*>(panel)->optimizationChanged();
    return 0;
}

void OptionsOptimizationTyped(void* panel) { static_cast<OPTIONS_PANEL*>(panel)->optimizationChanged(); }

void OptionsGradeStepped(void* b)
{
    auto* binding = static_cast<OPTIONS_PANEL::Binding*>(b);
    // The setting stores the grade's name, not its index, so the slider position is translated
    // before it is written. A position without a name writes nothing; the sliders are drawn again
    // from the stored names.
    const char* name = OptionsClarityGradeName(binding->slider->getValue());
    if (name)
        binding->panel->setTextSetting(binding->id, name);
    else
        binding->panel->refreshInclusion();
}

const char* OptionsGradeText(void*, int index)
{
    const char* name = OptionsClarityGradeName(index);
    return name ? name : "";
}

void OptionsMakeDefault(void* panel) { static_cast<OPTIONS_PANEL*>(panel)->makeDefaultLayers(); }

}  // namespace

// ---- Clarity grades ----------------------------------------------------------------------------

const char* OptionsClarityGradeName(int index)
{
    // Valid indices run from 1 to the last one the appraiser reports. With a last index of 10,
    // both 0 and 11 give null, as does every index when no appraiser is current.
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (index < 1 || !appraiser)
        return nullptr;
    int first = 0, last = 0;
    AppraiserGroupRange(appraiser, first, last);
    return index > last ? nullptr : AppraiserGroupName(appraiser, index);
}

// Grades are numbered from 1, which leaves 0 free to mean "not found", "no name" or "no
// appraiser". Case is ignored, and the first match wins.
int OptionsFindClarityGrade(const char* name)
{
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (!name || !appraiser)
        return 0;
    int first = 0, last = 0;
    AppraiserGroupRange(appraiser, first, last);
    for (int i = 1; i <= last; ++i) {
        const char* grade = AppraiserGroupName(appraiser, i);
        if (grade && strcasecmp(grade, name) == 0)
            return i;
    }
    return 0;
}

// With a last index of 8, 0 becomes 1, 5 stays 5 and 12 becomes 8. Without an appraiser the answer
// is 0, the same "no grade" value OptionsFindClarityGrade gives.
int OptionsClampClarityIndex(int index)
{
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (!appraiser)
        return 0;
    if (index < 1)
        return 1;
    int first = 0, last = 0;
    AppraiserGroupRange(appraiser, first, last);
    return index < last ? index : last;
}

// ---- Autosave rows -----------------------------------------------------------------------------

namespace {

// The row's box writes its state; a refused write shows the value again.
int OptionsAutosaveWrite(void* row, int v)
{
    auto* r = static_cast<AUTOSAVE_ROW*>(row);
    if (!r->panel->zoom || r->panel->zoom->setValue(r->enableId, PROPERTY_INT, &v) != 0)
        r->onSettingChanged(r->enableId, 2);
    return 0;
}

int OptionsAutosaveOn(void* row) { return OptionsAutosaveWrite(row, 1); }
int OptionsAutosaveOff(void* row) { return OptionsAutosaveWrite(row, 0); }

// The browser's data: the row's listener key, freed with the browser.
int OptionsBrowseFolder(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    // The data is a key and not the row's address, so a browser that is still open after its panel
    // closed finds no row instead of a dangling one.
    auto* key = static_cast<intptr_t*>(data);
    if (kind == BROWSER_DESTROY) {
        // The shared project dialog callback handles the standard work but is given null as its
        // data, so the key stays private to this function and is freed here.
        const int r = OpenProjectDialogCallback(kind, nullptr, request, browser);
        delete key;
        return r;
    }
    if (kind == BROWSER_DESCRIBE) {
        // The standard description runs first, so that the title set below comes after anything it
        // sets itself.
        const int r = OpenProjectDialogCallback(kind, nullptr, request, browser);
        request(BROWSER_TO_FRONT, browser, nullptr, BROWSER_NONE);
        FILE_BROWSER_VALUE title;
        title.text = "Select file in output folder";
        request(BROWSER_SET_TITLE, browser, &title, BROWSER_TEXT);
        return r;
    }
    if (kind != BROWSER_RUN)
        return OpenProjectDialogCallback(kind, nullptr, request, browser);
    FILE_BROWSER_VALUE chosen;
    if (request(BROWSER_GET_PATH, browser, &chosen, BROWSER_TEXT) != 0 || !chosen.text)
        return 0;
    // The row is looked up at the moment of the choice. A closed panel, an unknown part or a write
    // the zoom system turns down all end in BROWSER_REFUSE; a missing path was already left
    // without storing anything.
    OPTIONS_PANEL* panel = OPTIONS_PANEL::FromKey(*key / 8);
    const int part = static_cast<int>(*key % 8);
    AUTOSAVE_ROW* row =
        panel && part >= 1 && part <= static_cast<int>(panel->autosave.size()) ? panel->autosave[part - 1] : nullptr;
    if (!row || !row->storeChosenFolder(chosen.text))
        request(BROWSER_REFUSE, browser, nullptr, BROWSER_NONE);
    return 0;
}

int OptionsBrowseClicked(void* row)
{
    auto* r = static_cast<AUTOSAVE_ROW*>(row);
    // The allocated key passes to the browser and is deleted at BROWSER_DESTROY. The index is
    // raised by one because part 0 stands for the panel itself.
    OpenFileDialog(&OptionsBrowseFolder, new intptr_t(r->panel->key() * 8 + r->index + 1));
    return 0;
}

}  // namespace

AUTOSAVE_ROW::AUTOSAVE_ROW(OPTIONS_PANEL* owner, int rowIndex, int y, const char* label, int enable, int folderValue)
        : panel(owner), index(rowIndex), enableId(enable), folderId(folderValue)
{
    DesktopWindow* w = panel->getWindow();
    // One buffer serves three control names: the whole text, the text from its second character
    // and the text from its third, beginning "0123_", "123_" and "23_". The row's address and y
    // keep the names of different rows apart.
    std::snprintf(name, sizeof name, "0123_%p_at_%03i_%03i", static_cast<void*>(this), 16, y);
    box = new CHECK_BOX(w, 16, y, &OptionsAutosaveOn, &OptionsAutosaveOff, this, label);
    folder = new OBJECT_COMBO(panel, 148, y, 144);
    folder->setHeight(20);
    folder->setEnabled(false);
    browse = MakeCaptionButton(w, 292, y, 20, 20, "...", &OptionsBrowseClicked, this, "Choose the autosave folder");
    panel->addControl(box, name);
    panel->addControl(browse, name + 1);
    panel->addValueField(folder, name + 2);
    // The row listens under its own key, so changes to its settings reach it without passing
    // through the panel. The destructor must use the same callback and key to take the listener
    // out again.
    if (panel->zoom)
        panel->zoom->advise(&OptionsZoomListener, OptionsKey(panel->key(), index + 1));
    onSettingChanged(enableId, 2);
    onSettingChanged(folderId, 2);
}

// Needs a live panel and zoom system, which is why the panel deletes its rows in its own
// destructor before it releases zoom.
AUTOSAVE_ROW::~AUTOSAVE_ROW()
{
    if (panel->zoom)
        panel->zoom->unadvise(&OptionsZoomListener, OptionsKey(panel->key(), index + 1));
}

void AUTOSAVE_ROW::onSettingChanged(int id, int kind)
{
    // Kind 2 is the one that redraws. Code in this panel that wants a control shown again passes 2
    // itself, as the constructor does for both settings.
    if (kind != 2)
        return;
    if (id == enableId) {
        int on = 0;
        const bool readable = panel->readInt(enableId, &on);
        int ask = 0;
        OptionsCheck(box, readable && on != 0);
        // The box can be clicked when its own setting is readable and setting 117 is on. With 117
        // off it still shows the stored state, but greyed.
        box->enable(readable && panel->readInt(117, &ask) && ask != 0);
    } else if (id == folderId) {
        const char* text = panel->getTextSetting(folderId);
        if (text) {
            FILE_PATH shown(text, 35);
            folder->setText(shown.displayText());
        } else {
            folder->setText("n/a");
        }
        folder->setEnabled(false);
    }
}

bool AUTOSAVE_ROW::storeChosenFolder(const char* path)
{
    // A folder below the program folder is stored relative to it. With the program in "/opt/app"
    // (n = 8), "/opt/app/out" is stored as "out", "/opt/app" as an empty text, and "/data/out"
    // stays complete.
    FILE_PATH chosen(path);
    const char* folderText = chosen.folder() ? chosen.folder() : "";
    std::string stored = folderText;
    char program[1024];
    const int n = GetExeFolder(program, sizeof program);
    // No length, or one that reaches the buffer size, means the program folder is not usable for
    // the comparison; the full path is then stored.
    if (n > 0 && n < static_cast<int>(sizeof program) && OptionsFolderBegins(folderText, program, n)) {
        // Only at a separator: "/opt/app2" does not lie in "/opt/app".
        if (folderText[n] == 0)
            stored.clear();
        else if (OptionsIsSeparator(folderText[n]))
            stored = folderText + n + 1;
    }
    // The setting takes the address of a char pointer. The text belongs to the local string, which
    // has to stay unchanged until setValue returns.
    const char* text = stored.c_str();
    if (!panel->zoom || panel->zoom->setValue(folderId, PROPERTY_TEXT, &text) != 0)
        return false;
    // Choosing a folder also switches the row's autosave on. This comes after the folder was
    // accepted, so a refused folder leaves the switch as it was.
    const int on = 1;
    panel->zoom->setValue(enableId, PROPERTY_INT, &on);
    return true;
}

// ---- The panel ---------------------------------------------------------------------------------

OPTIONS_PANEL* OPTIONS_PANEL::FromKey(intptr_t serial)
{
    // Takes the serial, not the full listener key, so callers divide the key by 8 first.
    auto found = OptionsLivePanels().find(serial);
    return found == OptionsLivePanels().end() ? nullptr : found->second;
}

// Kind 0 and unknown kinds open the layer page, which OpenOptionsOnLayerPage relies on. The
// inclusion page has no kind of its own and is reached through its tab.
int OPTIONS_PANEL::PageOfKind(int kind)
{
    switch (kind) {
    case 1:
        return POLISH;
    case 2:
        return REPORT;
    case 3:
        return SCAN;
    case 4:
        return OPTIMIZATION;
    case 5:
        return TASK;
    case 6:
        return MARKING;
    default:
        return LAYER;
    }
}

OPTIONS_PANEL::OPTIONS_PANEL(int kind) : serial_(gOptionsNextSerial++)
{
    // The rows made in buildPolish register listeners that carry this serial, so the panel has to
    // be in the map before the pages are built.
    OptionsLivePanels()[serial_] = this;
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    setRect(x - 160, y - 8, OPTIONS_PANEL_WIDTH, OPTIONS_PANEL_HEIGHT);
    setTitle("Options");
    createTabBar(8, 250, 304);
    // The same page constant goes to showPage and to the tab bar's selectIndex, so the order of
    // these names has to agree with the constants.
    for (const char* page : {"Scan", "Polish", "Report", "Layer", "Marking", "Task", "Optimization", "Inclusion"})
        addPage(page);
    // Has to come before the build calls: the autosave rows register with zoom and read their
    // settings while they are constructed. A null result is allowed; settings then count as
    // unreadable and their number fields show "n/a".
    zoom = AcquireZoomSystem();
    selectPage(SCAN);
    buildScan();
    selectPage(POLISH);
    buildPolish();
    selectPage(REPORT);
    reportPage = BuildReportOptionsPage(this, 8, 28);
    selectPage(LAYER);
    buildLayer();
    selectPage(MARKING);
    buildMarking();
    selectPage(OPTIMIZATION);
    buildOptimization();
    selectPage(INCLUSION);
    buildInclusion();
    selectPage(TASK);
    taskPage = BuildTaskOptionsPage(this, 8, 28);
    const int first = PageOfKind(kind);
    showPage(first);
    getTabBar()->selectIndex(first);
    // The panel starts to listen after its pages are built, because onSettingChanged goes straight
    // to the controls and does not test them for null.
    if (zoom)
        zoom->advise(&OptionsZoomListener, OptionsKey(serial_, 0));
    for (int id : {111, 132, 117})
        onSettingChanged(id, 2);
    // Both events arrive without a setting id, so OptionsSettingsEvent passes -1 and the whole
    // panel is refreshed.
    AddEventListener(kOptionsEventAppraisers, OptionsKey(serial_, 0), &OptionsSettingsEvent);
    AddEventListener(kOptionsEventSettings, OptionsKey(serial_, 0), &OptionsSettingsEvent);
    refreshAll();
}

OPTIONS_PANEL::~OPTIONS_PANEL()
{
    // Taken out of the map first, so that a change delivered or still posted from here on finds no
    // panel.
    OptionsLivePanels().erase(serial_);
    for (AUTOSAVE_ROW* row : autosave)
        delete row;
    autosave.clear();
    DestroyReportOptionsPage(this, static_cast<REPORT_OPTIONS_PAGE*>(reportPage));
    DestroyTaskOptionsPage(this, taskPage);
    RemoveEventListener(kOptionsEventAppraisers, OptionsKey(serial_, 0));
    RemoveEventListener(kOptionsEventSettings, OptionsKey(serial_, 0));
    if (zoom) {
        // The listener is removed while the panel still holds its reference to the zoom system;
        // release gives that reference back.
        zoom->unadvise(&OptionsZoomListener, OptionsKey(serial_, 0));
        zoom->release();
        zoom = nullptr;
    }
    for (Binding* b : bindings_)
        delete b;
    delete layerMode;
}

// The panel owns the bindings and frees them in its destructor. Each is allocated separately, so
// the pointer handed to a control stays valid while bindings_ grows.
OPTIONS_PANEL::Binding* OPTIONS_PANEL::bind(int id, int value)
{
    bindings_.push_back(new Binding{this, id, value, nullptr, nullptr, nullptr});
    return bindings_.back();
}

// The box is made without a state; the refresh at the end of the constructor gives it one. A click
// writes 1 or 0 to setting id.
CHECK_BOX* OPTIONS_PANEL::zoomBox(int x, int y, const char* key, const char* label, int id)
{
    Binding* b = bind(id, 0);
    b->box = new CHECK_BOX(getWindow(), x, y, &OptionsBoxOn, &OptionsBoxOff, b, label);
    addControl(b->box, key);
    return b->box;
}

// Sets no callback, since the binding needs the finished field first: callers create the field,
// store it in the binding and then attach the callback.
NUMBER_EDIT* OPTIONS_PANEL::numberField(int x, int y, const char* key, int decimals)
{
    auto* field = new NUMBER_EDIT(this, x, y, 64);
    field->setHeight(20);
    field->setDecimals(decimals);
    addValueField(field, key);
    return field;
}

void OPTIONS_PANEL::buildScan()
{
    askInfo = zoomBox(8, 28, "_scrAskStoneInformation", "Ask stone information before scan", 117);
    // This box and the next are indented below "Ask stone information" because refreshScan enables
    // them only while setting 117 is on.
    askId = zoomBox(32, 50, "_scrAskStoneID", "Increase Stone ID every scan", 118);
    askWeight = zoomBox(32, 72, "_scrAskStoneWeight", "Scale weight, ct", 119);
    cleanDust = zoomBox(8, 94, "_scrCleanContoursFromDust", "Clean contours from dust", 135);
    simplify = zoomBox(8, 116, "_scrContourSimplification", "Contour simplification", 139);
    addControl(new TEXT_LABEL(getWindow(), 8, 140, "Warm up pump time, sec"), "_scrWarmUpPumpTime");
    warmUp = numberField(240, 138, "_valueWarmUpPumpTime", 1);
    Binding* b = bind(134, 0);
    b->field = warmUp;
    warmUp->setCallback(&OptionsNumberTyped, b);
    turnOff = zoomBox(8, 160, "_scrTurnOffPump", "Automatic turn off pump, sec", 132);
    turnOffTime = numberField(240, 160, "_valueTurnOffPumpTime", 0);
    b = bind(133, 0);
    b->field = turnOffTime;
    turnOffTime->setCallback(&OptionsNumberTyped, b);
    pumpOnRough = zoomBox(8, 182, "_scrStartPumpOnRough", "Press Pump on Rough Scanning", 140);
    removeSmall = zoomBox(8, 204, "_scrRemoveSmallPartsFromModel", "Remove small parts from model", 142);
}

void OPTIONS_PANEL::buildPolish()
{
    addControl(new TEXT_LABEL(getWindow(), 8, 30, "Autosave project:"), "_scrAutosaveProject");
    struct Row {
        const char* label;
        int enable;
        int folder;
    };
    static const Row kRows[] = {{"mmd: Norvet", 120, 121}, {"tsm: Tessimor", 122, 123}, {"gvn: Gelvane", 124, 125},
                                {"stl: text", 128, 129},   {"stl: binary", 126, 127},   {"ascii", 130, 131}};
    // Six rows of 22 starting at 48 end at 48 + 6 * 22 = 180, exactly where the next box is
    // placed. One more row would need the boxes below moved down.
    int y = 48;
    for (const Row& row : kRows) {
        // The current size becomes the row's index, so the index equals its place in autosave.
        // OptionsDeliver depends on that when it turns a key's part back into a row.
        autosave.push_back(
            new AUTOSAVE_ROW(this, static_cast<int>(autosave.size()), y, row.label, row.enable, row.folder));
        y += 22;
    }
    shifted = zoomBox(8, 180, "_scrShiftedNorvet", "Shifted Norvet system", 136);
    leftSide = zoomBox(8, 202, "_scrShiftedLeftSide", "Build model per left side of contour", 137);
    criticalOffset = zoomBox(8, 224, "_scrCriticalHolderOffset", "Offer to set critical holder offset", 67);
}

void OPTIONS_PANEL::buildLayer()
{
    DesktopWindow* w = getWindow();
    layerMode = new RADIO_GROUP(1);
    identical = new RADIO_BUTTON(w, layerMode, 8, 30, &OptionsLayerMode, this, 0, "Identical layer thickness, mm");
    addControl(identical, "_useIndenticalLayer");
    identicalThickness = numberField(248, 28, "_identicalLayer", 3);
    Binding* b = bind(114, 0);
    b->field = identicalThickness;
    identicalThickness->setCallback(&OptionsNumberTyped, b);
    separate = new RADIO_BUTTON(w, layerMode, 8, 52, &OptionsLayerMode, this, 1, "Separate layer thickness: mm");
    addControl(separate, "_useSeparateLayer");
    char name[64];
    for (int i = 0; i < OPTIONS_LAYER_ROWS; ++i) {
        // Row 2 sits at 72 + 44 = 116. The field for all other stones is fixed at 204, the place
        // row 6 would take.
        const int y = 72 + 22 * i;
        // Thickness, label, weight limit: the limit's field is drawn last,
        // over the end of the label, so that it shows whole.
        for (int weight = 0; weight < 2; ++weight) {
            const int x = weight ? 248 : 8;
            if (weight) {
                auto* label = new TEXT_LABEL(w, 76, y + 2, "for diamonds less than, ct");
                std::snprintf(name, sizeof name, "_left_%p_at_%03i_%03i", static_cast<void*>(label), 76, y + 2);
                addControl(label, name);
            }
            auto* field = new NUMBER_EDIT(this, x, y, 64);
            field->setHeight(20);
            b = bind(i, weight);
            b->field = field;
            field->setCallback(&OptionsLayerTyped, b);
            std::snprintf(name, sizeof name, "_input_%03i_at_%03i_%03i", i, x, y);
            addValueField(field, name);
            (weight ? rowWeight : rowThickness)[i] = field;
        }
    }
    otherThickness = numberField(8, 204, "_moreThickness", 3);
    b = bind(113, 0);
    b->field = otherThickness;
    otherThickness->setCallback(&OptionsNumberTyped, b);
    addControl(new TEXT_LABEL(w, 76, 206, "for other rough diamonds."), "_scrMoreDiamond");
}

void OPTIONS_PANEL::buildMarking()
{
    checkOffset = zoomBox(8, 28, "_scrMarkingCheckContour", "Check stone offset after marking", 138);
}

void OPTIONS_PANEL::buildOptimization()
{
    DesktopWindow* w = getWindow();
    // Both box callbacks are the same function, as optimizationChanged reads every control of the
    // page anew and does not need to know which one was clicked.
    auto box = [&](int y, const char* key, const char* label) {
        auto* b = new CHECK_BOX(w, 8, y, &OptionsOptimizationBox, &OptionsOptimizationBox, this, label);
        addControl(b, key);
        return b;
    };
    useMinWeight = box(28, "_scrUseMinimumWeight", "Minimum weight of diamond, ct");
    minWeight = numberField(248, 28, "_valueMinimumWeight", 2);
    minWeight->setCallback(&OptionsOptimizationTyped, this);
    useMinPrice = box(50, "_scrUseMinimumPrice", "Minimum price of diamond, $");
    minPrice = numberField(248, 50, "_valueMinimumPrice", 2);
    minPrice->setCallback(&OptionsOptimizationTyped, this);
    paint = box(72, "_scrUsePaintSolution", "Paint solutions automatically");
    enumerate = box(94, "_scrUseEnumerateSolution", "Set Id for solutions");
    fullYellow = box(116, "_scrUseFullYellow", "Consider both variants for yellow inclusion");
}

void OPTIONS_PANEL::buildInclusion()
{
    DesktopWindow* w = getWindow();
    addControl(new TEXT_LABEL(w, 8, 30, "Sandwich status:"), "_scrSandwichStatus");
    static const char* const kLabels[4] = {"Default", "Green", "Yellow", "Red"};
    static const char* const kKeys[4] = {"_inc_Status_Default", "_inc_Status_Green", "_inc_Status_Yellow",
                                         "_inc_Status_Red"};
    static const int kX[4] = {28, 108, 172, 244};
    for (int i = 0; i < 4; ++i) {
        Binding* b = bind(144, i);
        // The four boxes behave like radio buttons without a RADIO_GROUP. Press and release share
        // one callback, so clicking the chosen box writes its value again instead of clearing it;
        // refreshInclusion then checks the box that matches setting 144.
        status[i] = new CHECK_BOX(w, kX[i], 48, &OptionsStatusClicked, &OptionsStatusClicked, b, kLabels[i]);
        status[i]->setPictureFileIndexed(kOptionsRadioPicture, 1, 0, 0);
        b->box = status[i];
        addControl(status[i], kKeys[i]);
    }
    addControl(new TEXT_LABEL(w, 8, 70, "Start yellow status from:"), "_scr_inc_StartYellow");
    addControl(new TEXT_LABEL(w, 8, 90, "Start red status from:"), "_scr_inc_StartRed");
    // The loop fills both members through their addresses: pass 0 makes the yellow slider at y =
    // 68 for setting 145, pass 1 the red one at y = 88 for setting 146.
    SPIN_SLIDER** sliders[2] = {&yellowStart, &redStart};
    for (int i = 0; i < 2; ++i) {
        auto* slider = new SPIN_SLIDER(this, 208, 68 + 20 * i, 50, 0);
        slider->setTextCallback(&OptionsGradeText, nullptr);
        Binding* b = bind(145 + i, 0);
        b->slider = slider;
        slider->setCallback(&OptionsGradeStepped, b);
        addValueField(slider, i ? "_inc_RedStart" : "_inc_YellowStart");
        *sliders[i] = slider;
    }
    between = zoomBox(8, 110, "_inc_Sandwich_Between", "Allow stop sandwich scroller between groups", 147);
    quickShow = zoomBox(8, 130, "_inc_QuickShowInclusion", "Show point inclusion in quick mode", 148);
}

// ---- Values ------------------------------------------------------------------------------------

bool OPTIONS_PANEL::readInt(int id, int* value) { return zoom && zoom->getValue(id, PROPERTY_INT, value) == 0; }

// A missing zoom system and a refused read look the same to callers, which therefore need a single
// test.
bool OPTIONS_PANEL::readDouble(int id, double* value)
{
    return zoom && zoom->getValue(id, PROPERTY_DOUBLE, value) == 0;
}

const char* OPTIONS_PANEL::getTextSetting(int id)
{
    const char* text = nullptr;
    return zoom && zoom->getValue(id, PROPERTY_TEXT, &text) == 0 ? text : nullptr;
}

void OPTIONS_PANEL::setIntSetting(int id, int value)
{
    // Draws nothing after a successful write; a refused one reads the stored value again, so the
    // control does not go on showing what was clicked.
    if (!zoom || zoom->setValue(id, PROPERTY_INT, &value) != 0)
        onSettingChanged(id, 2);
}

void OPTIONS_PANEL::setDoubleSetting(int id, double value)
{
    if (!zoom || zoom->setValue(id, PROPERTY_DOUBLE, &value) != 0)
        refreshAll();
}

void OPTIONS_PANEL::setTextSetting(int id, const char* text)
{
    if (!text)
        return;
    // setValue expects the address of the pointer, as in getTextSetting, not the text itself.
    if (!zoom || zoom->setValue(id, PROPERTY_TEXT, &text) != 0)
        onSettingChanged(id, 2);
}

int OPTIONS_PANEL::onSettingChanged(int id, int kind)
{
    if (kind != 2)
        return 0;
    // Related settings are refreshed as a group because they enable each other's controls. The
    // autosave folder settings, 121 to 131 in odd numbers, are absent here: their changes come
    // through the rows' own listeners.
    if (id >= 111 && id <= 114)
        refreshLayer();
    else if ((id >= 117 && id <= 119) || (id >= 132 && id <= 135) || (id >= 139 && id <= 142))
        refreshScan();
    else if (id == 120 || id == 122 || id == 124 || id == 126 || id == 128 || id == 130 || id == 136 || id == 137)
        refreshPolish();
    else if (id == 138)
        refreshMarking();
    else if (id >= 144 && id <= 148)
        refreshInclusion();
    return 0;
}

void OPTIONS_PANEL::refreshAll()
{
    refreshInclusion();
    refreshOptimization();
    refreshLayer();
    refreshPolish();
    refreshScan();
    refreshMarking();
}

void OPTIONS_PANEL::showBox(CHECK_BOX* box, int id, bool enabled)
{
    int v = 0;
    // An unreadable setting shows as unchecked and disabled. The enabled argument adds a condition
    // from another setting; when that fails, the stored state stays visible but cannot be changed.
    const bool readable = readInt(id, &v);
    OptionsCheck(box, readable && v != 0);
    box->enable(readable && enabled);
}

void OPTIONS_PANEL::showNumber(NUMBER_EDIT* field, int id, bool enabled)
{
    double v = 0;
    if (readDouble(id, &v)) {
        field->setValue(v);
        field->setEnabled(enabled);
    } else {
        // The text "n/a" separates a setting that cannot be read from one whose value is 0.
        field->setText("n/a");
        field->setEnabled(false);
    }
}

void OPTIONS_PANEL::refreshScan()
{
    int ask = 0, pump = 0;
    const bool askOn = readInt(117, &ask) && ask != 0;
    // Setting 132 switches the pump timer, so its time field, setting 133, can be edited only
    // while it is on.
    const bool pumpOn = readInt(132, &pump) && pump != 0;
    showBox(askInfo, 117, true);
    showBox(askId, 118, askOn);
    showBox(askWeight, 119, askOn);
    showBox(cleanDust, 135, true);
    showBox(simplify, 139, true);
    showNumber(warmUp, 134, true);
    showBox(turnOff, 132, true);
    showNumber(turnOffTime, 133, pumpOn);
    showBox(pumpOnRough, 140, true);
    showBox(removeSmall, 142, true);
}

void OPTIONS_PANEL::refreshPolish()
{
    int ask = 0;
    const bool askOn = readInt(117, &ask) && ask != 0;
    for (AUTOSAVE_ROW* row : autosave) {
        row->onSettingChanged(row->enableId, 2);
        row->onSettingChanged(row->folderId, 2);
        // The browse button needs a readable folder setting as well as setting 117; the row's own
        // refresh does not touch this button.
        row->browse->enable(askOn && getTextSetting(row->folderId) != nullptr);
    }
    showBox(shifted, 136, true);
    showBox(leftSide, 137, true);
    int v = 0;
    const bool readable = readInt(67, &v);
    OptionsCheck(criticalOffset, readable && v != 0);
    criticalOffset->enable(readable);
}

void OPTIONS_PANEL::refreshLayer()
{
    int mode = 0, rows = 0;
    const bool modeKnown = readInt(111, &mode);
    // An unreadable mode shows "identical" as chosen, but both tests below then fail and all
    // thickness fields are disabled.
    RADIO_BUTTON* chosen = modeKnown && mode == 1 ? separate : identical;
    chosen->press();
    layerMode->select(&chosen->link);
    const bool separateMode = modeKnown && mode == 1;
    if (!readInt(110, &rows))
        rows = 0;
    for (int i = 0; i < OPTIONS_LAYER_ROWS; ++i) {
        // The record's second member names the row wanted. On success value holds the thickness
        // and key the weight limit.
        ZOOM_STEP_RECORD record{24, i, 0, 0};
        // Rows at or past the reported count are not asked for and are shown empty: with a count
        // of 4, rows 0 to 3 are filled.
        if (i < rows && zoom && zoom->getValue(112, PROPERTY_POINTER, &record) == 0) {
            rowThickness[i]->setValue(record.value);
            rowWeight[i]->setValue(record.key);
        } else {
            rowThickness[i]->setText("");
            rowWeight[i]->setText("");
        }
        rowThickness[i]->setEnabled(separateMode);
        rowWeight[i]->setEnabled(separateMode);
    }
    showNumber(identicalThickness, 114, modeKnown && mode == 0);
    showNumber(otherThickness, 113, separateMode);
}

void OPTIONS_PANEL::refreshMarking() { showBox(checkOffset, 138, true); }

void OPTIONS_PANEL::refreshOptimization()
{
    const auto* weight = static_cast<const double*>(RegistryValue("Minimum weight"));
    const auto* price = static_cast<const double*>(RegistryValue("Minimum price"));
    // The sign of the stored number is the switch and its size the limit: 2.5 shows a checked box
    // with 2.5, -2.5 an unchecked box that still shows 2.5. A missing registry value counts as -1,
    // so off with 1 shown.
    const double w = weight ? *weight : -1.0, p = price ? *price : -1.0;
    OptionsCheck(useMinWeight, w >= 0);
    minWeight->setValue(std::fabs(w));
    minWeight->setEnabled(w >= 0);
    OptionsCheck(useMinPrice, p >= 0);
    minPrice->setValue(std::fabs(p));
    minPrice->setEnabled(p >= 0);
    OptionsCheck(paint, OptionsBit(SceneDrawFlags, 29));
    OptionsCheck(enumerate, OptionsBit(SceneDrawFlags2, 2));
    OptionsCheck(fullYellow, OptionsBit(SceneDrawFlags2, 3));
}

void OPTIONS_PANEL::showGrade(SPIN_SLIDER* slider, int id)
{
    int count = 0, first = 0;
    if (DiamondAppraiser* appraiser = CurrentDiamondAppraiser())
        AppraiserGroupRange(appraiser, first, count);
    // The range is 1 to count, or 0 to 0 when there is no appraiser or it has no grades.
    slider->setRange(count > 0 ? 1 : 0, count);
    const char* text = getTextSetting(id);
    const int found = text ? OptionsFindClarityGrade(text) : 0;
    if (found) {
        slider->value = found;
    } else {
        // The stored name is unknown to the current appraiser, so the slider keeps its old
        // position, moved into range if needed. The stored name is still shown as text, and the
        // bar is locked so that a step cannot overwrite it.
        slider->value = OptionsClampClarityIndex(slider->value);
    }
    slider->setText(text ? text : "");
    slider->bar->setEnabled(found != 0);
    slider->setEnabled(false);  // the text is read only
}

void OPTIONS_PANEL::refreshInclusion()
{
    int state = 0;
    const bool readable = readInt(144, &state);
    // An unreadable status checks "Default" and disables all four boxes. A readable value outside
    // 0 to 3 leaves all four unchecked.
    if (!readable)
        state = 0;
    for (int i = 0; i < 4; ++i) {
        OptionsCheck(status[i], state == i);
        status[i]->enable(readable);
    }
    showGrade(yellowStart, 145);
    showGrade(redStart, 146);
    int v = 0;
    OptionsCheck(between, readInt(147, &v) && v == 1);
    // The two boxes differ when their setting cannot be read: this one is then checked, the one
    // above is not.
    OptionsCheck(quickShow, !readInt(148, &v) || v == 1);
}

void OPTIONS_PANEL::layerFieldChanged(int row, bool weight)
{
    NUMBER_EDIT* field = weight ? rowWeight[row] : rowThickness[row];
    // The setting holds thickness and weight limit together, so the whole row is read first and
    // one member replaced. If row 2 holds 0.12 and 0.5, typing 0.15 as thickness writes back 0.15
    // and 0.5; without the read the limit would become 0.
    ZOOM_STEP_RECORD record{24, row, 0, 0};
    if (!zoom || zoom->getValue(112, PROPERTY_POINTER, &record) != 0) {
        refreshLayer();
        return;
    }
    (weight ? record.key : record.value) = field->getValue();
    if (zoom->setValue(112, PROPERTY_POINTER, &record) != 0)
        refreshLayer();
}

void OPTIONS_PANEL::makeDefaultLayers()
{
    // Writing 1 to setting 116 asks the zoom system for the defaults. The rows are read again in
    // either case, so the page shows what is stored now.
    const int on = 1;
    if (zoom)
        zoom->setValue(116, PROPERTY_INT, &on);
    refreshLayer();
}

void OPTIONS_PANEL::optimizationChanged()
{
    if (auto* weight = static_cast<double*>(RegistryValue("Minimum weight"))) {
        // The reverse of refreshOptimization: 2.5 is stored as 2.5 when checked and as -2.5 when
        // not, which keeps the number for later. The absolute value prevents a typed minus sign
        // from switching the limit off. A missing registry value is skipped.
        const double m = std::fabs(minWeight->getValue());
        *weight = useMinWeight->isChecked() ? m : -m;
    }
    if (auto* price = static_cast<double*>(RegistryValue("Minimum price"))) {
        const double m = std::fabs(minPrice->getValue());
        *price = useMinPrice->isChecked() ? m : -m;
    }
    OptionsSetBit(SceneDrawFlags, 29, paint->isChecked());
    OptionsSetBit(SceneDrawFlags2, 2, enumerate->isChecked());
    OptionsSetBit(SceneDrawFlags2, 3, fullYellow->isChecked());
    // Raised after all five options are stored, so that listeners read the new values. This panel
    // listens too, and its refresh enables or disables the two number fields to match their boxes.
    RaiseEvent(kOptionsEventSettings, this);
}

void OPTIONS_PANEL::fillSystemMenu(MENU* menu)
{
    // The default item applies to the layer rows, so it is offered while that page is in front;
    // the base class's items follow below the separator.
    if (currentPage() == page(LAYER)) {
        menu->addItem(&OptionsMakeDefault, this, "Make default layer thickness", 0)->tipText =
            "The default thicknesses and weight rows";
        menu->addSeparator();
    }
    NAMED_PANEL::fillSystemMenu(menu);
}

OPTIONS_PANEL* OpenOptionsPanel(int kind)
{
    // Every call makes a new panel, so several can be open at once, each found by its own serial.
    auto* panel = new OPTIONS_PANEL(kind);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

OPTIONS_PANEL* OpenOptionsOnLayerPage() { return OpenOptionsPanel(0); }
