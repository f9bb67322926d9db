/*
 * Asks for a stone's ID and scale weight before a run goes on, proposing an ID from numbers kept
 * in the registry. The constructor builds the controls, loads numbers and format, fills the fields
 * and shows the panel; edits then update flags that decide whether OK is enabled. OK stores the
 * numbers, ID and weight, closes the panel and calls the continuation. The pending request in data
 * is the shared thread: OK clears it before closing, and a dialog destroyed with it still set
 * reports the request as refused.
 */
#include "Marking/process/StoneIdDialog.h"

#include "Device/PanelPositions.h"
#include "Marking/process/RunChecks.h"
#include "Photo/ZoomSystem.h"
#include "document/CurrentProject.h"
#include "document/PropertySet.h"
#include "glue_vc/TextForms.h"
#include "mainlib/Desktop.h"
#include "mainlib/Registry.h"
#include "mainlib/StationRoot.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Takes the stone number, then the scan number: stone 12, scan 3 gives D-00012-003.
constexpr const char* kStoneIdDefaultFormat = "D-%05i-%03i";
constexpr int kStoneIdLocalMachine = 1;
constexpr int kStoneIdAllAccess = 0;
constexpr int kStoneIdTextMax = 180;

STONE_ID_DIALOG* StoneIdOf(void* p)
{
    return static_cast<STONE_ID_DIALOG*>(p);
}

int StoneIdZoomInt(int id)
{
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return 0;
    int v = 0;
    // A refused value counts as 0, like a missing zoom system, so the option it stands for is off.
    if (zoom->getValue(id, PROPERTY_INT, &v) != 0)
        v = 0;
    zoom->release();
    return v;
}

// The text without trailing blanks; leading blanks too when trimFront.
std::string StoneIdTrimmed(const char* text, bool trimFront)
{
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    if (trimFront) {
        const size_t first = s.find_first_not_of(" \t");
        s = first == std::string::npos ? std::string() : s.substr(first);
    }
    return s;
}

int StoneIdReadCount(Registry* registry, const char* name)
{
    uint32_t v = 1;
    // A missing number starts at 1 and is written back at once, so the value exists from then on.
    if (!registry->readDword(&v, name)) {
        v = 1;
        registry->writeDword(v, name);
    }
    return static_cast<int>(v);
}

// The typed weight; 0 for an empty field.
double StoneIdWeight(NUMBER_EDIT* field)
{
    // The base class's getValue gives the typed text and the NUMBER_EDIT one the number; the text
    // is tested first so that a blank field counts as 0.
    if (!field || StoneIdTrimmed(field->EDIT::getValue().c_str(), true).empty())
        return 0;
    return field->getValue();
}

}  // namespace

bool IsStoneIdFormat(const char* format)
{
    // showId passes two integers, so a format asking for more would read arguments that are not
    // there. A negative count is refused too.
    const int conversions = CountIntegerConversions(format, "di");
    return conversions >= 0 && conversions <= 2;
}

STONE_ID_DIALOG::STONE_ID_DIALOG(STONE_ID_CONTINUATION then, void* thenData) : continuation(then), data(thenData)
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    setRect(x - STONE_ID_DIALOG_WIDTH / 2, y - 8, STONE_ID_DIALOG_WIDTH, STONE_ID_DIALOG_HEIGHT);
    DesktopWindow* w = getWindow();

    // 1. The controls.
    addControl(new TEXT_LABEL(w, 8, 30, "Insert Stone ID and Scale weight for new stone."), "_scrInsert");
    addControl(new TEXT_LABEL(w, 8, 50, "Stone ID:"), "_scrStoneID");
    idField = new EDIT(this, 96, 48, 208, kStoneIdTextMax, 0);
    idField->setHeight(20);
    idField->setCallback(&OnStoneIdEdited, this);
    addValueField(idField, "_StoneID");
    auto* next = new BUTTON(w, 306, 48, 64, 20, nullptr, &OnNextStone, this);
    next->setText("Next");
    addControl(next, "_StoneNext");
    addControl(new TEXT_LABEL(w, 8, 70, "Scale weight:"), "_scrWeight");
    weightField = new NUMBER_EDIT(this, 96, 68, 208);
    weightField->setHeight(20);
    weightField->setDecimals(2);
    weightField->setText("");
    weightField->setChangeCallback(&OnWeightChanged, this);
    addValueField(weightField, "_StoneWeight");
    okButton = new BUTTON(w, 32, 128, 64, 20, nullptr, &OnStoneIdOk, this);
    okButton->setText("OK");
    addControl(okButton, "_StoneOk");
    auto* cancel = new BUTTON(w, 288, 128, 64, 20, nullptr, &OnStoneIdCancel, this);
    cancel->setText("Cancel");
    addControl(cancel, "_StoneCancel");

    // 2. The numbers and the format from the registry.
    std::snprintf(format, sizeof format, "%s", "%08i");
    // Without a registry root or key the format set above stays in use: stone 12 shows as
    // 00000012, and the scan number is passed but not printed.
    const char* root = GetRegistryRoot();
    registry = root ? MakeRegistry() : nullptr;
    const std::string key = std::string(root ? root : "") + "\\StoneID";
    // The key is created when it cannot be opened. If both fail, registry becomes null, so later
    // code can take a non-null registry as an open key.
    if (registry && (registry->open(kStoneIdLocalMachine, key.c_str(), kStoneIdAllAccess) ||
                     registry->create(kStoneIdLocalMachine, key.c_str(), kStoneIdAllAccess))) {
        stone = StoneIdReadCount(registry, "NextID");
        scan = StoneIdReadCount(registry, "NextScan");
        char stored[STONE_ID_FORMAT_MAX + 1] = {};
        // One byte is held back for the terminating zero, since the stored text may come without
        // one.
        uint32_t size = sizeof stored - 1;
        if (registry->readValue(stored, "Format", &size)) {
            stored[sizeof stored - 1] = 0;
            std::snprintf(format, sizeof format, "%s", IsStoneIdFormat(stored) ? stored : kStoneIdDefaultFormat);
        } else {
            std::snprintf(format, sizeof format, "%s", kStoneIdDefaultFormat);
            // Reading without a buffer tests whether the value exists. The default is written only
            // when it does not, so a value that exists but could not be read is left alone.
            uint32_t none = 0;
            if (!registry->readValue(nullptr, "Format", &none))
                registry->writeString(kStoneIdDefaultFormat, "Format");
        }
    } else {
        FreeRegistry(registry);
        registry = nullptr;
    }

    // 3. The weight, when the station wants one.
    if (StoneIdZoomInt(119))
        flags |= WEIGHT_REQUIRED;
    // 4, 5. A new stone, or the next scan of this one.
    if (StoneIdZoomInt(118)) {
        // With 12 and 4 stored, a new stone becomes 13, scan 1, and its default ID is D-00013-001;
        // in the other branch the stored pair is shown as D-00012-004.
        ++stone;
        scan = 1;
        showId(stone, 1);
        flags |= ID_GENERATED;
    } else {
        const double weight = GetScaleWeight();
        if (weight > 0) {
            weightField->setValueText(weight);
            flags |= WEIGHT_POSITIVE;
        }
        showId(stone, scan);
    }
    // Runs after the flags and the ID are set, because both decide whether OK starts enabled.
    updateOk();

    // 6. Title and show.
    setTitle("Warning !");
    RepaintDesktop();
    show(1);
}

STONE_ID_DIALOG::~STONE_ID_DIALOG()
{
    // accepted picks which of the two callbacks is told; it is false unless OK went through.
    if (onOk || onCancel) {
        STONE_ID_CONTINUATION done = accepted ? onOk : onCancel;
        if (done)
            done(completionData);
    }
    if (void* request = data) {
        // Cleared before the call, so the request cannot be handed on twice. Data still set here
        // means OK did not take it.
        data = nullptr;
        OnRunRequestRefused(request);
    }
    if (registry)
        registry->close();
    FreeRegistry(registry);
    registry = nullptr;
}

void STONE_ID_DIALOG::showId(int stoneNumber, int scanNumber)
{
    std::snprintf(idText, sizeof idText, format, stoneNumber, scanNumber);
    idField->setText(idText);
}

void STONE_ID_DIALOG::updateOk()
{
    // An ID of nothing but blanks counts as missing. The weight matters only when WEIGHT_REQUIRED
    // is set.
    const bool present = !idField || !StoneIdTrimmed(idField->getText(), true).empty();
    const bool weightMissing = (flags & WEIGHT_REQUIRED) && !(flags & WEIGHT_POSITIVE);
    okButton->enable(present && !weightMissing);
}

void STONE_ID_DIALOG::focusStoneId()
{
    SetEditFocus(idField);
}

void STONE_ID_DIALOG::onKey(int key)
{
    if (key == 9) {
        // Tab moves from the weight to the ID, and in any other case to the weight. The key is
        // used up here and does not reach the base panel.
        const bool toId = !idField->isFocused() && weightField->isFocused();
        SetEditFocus(toId ? static_cast<EDIT*>(idField) : weightField);
        return;
    }
    // The base panel handles the key first; the OK state is then refreshed, so Enter cannot click
    // with outdated flags.
    EDIT_PANEL::onKey(key);
    if (key == KEY_ENTER) {
        updateOk();
        if (okButton->isEnabled())
            okButton->click();
    }
}

void STONE_ID_DIALOG::OnStoneIdEdited(void* p)
{
    STONE_ID_DIALOG* d = StoneIdOf(p);
    d->flags |= ID_GENERATED;
    d->updateOk();
}

int STONE_ID_DIALOG::OnNextStone(void* p)
{
    STONE_ID_DIALOG* d = StoneIdOf(p);
    // Changes the number in memory alone; the registry is written by OK, so Next followed by
    // Cancel leaves the stored number as it was.
    ++d->stone;
    d->scan = 1;
    d->showId(d->stone, 1);
    d->flags |= ID_GENERATED;
    d->updateOk();
    return 0;
}

void STONE_ID_DIALOG::OnWeightChanged(void* p)
{
    STONE_ID_DIALOG* d = StoneIdOf(p);
    const bool positive = StoneIdWeight(d->weightField) > 0;
    // The flag follows the field both ways: clearing the weight or typing 0 removes it, and OK
    // goes off again if a weight is required.
    d->flags = positive ? d->flags | WEIGHT_POSITIVE : d->flags & ~WEIGHT_POSITIVE;
    if (!positive && (d->flags & WEIGHT_REQUIRED))
        d->okButton->enable(false);
    else
        d->updateOk();
}

int STONE_ID_DIALOG::OnStoneIdOk(void* p)
{
    STONE_ID_DIALOG* d = StoneIdOf(p);
    if (!d->okButton->isEnabled())
        return 0;
    if (d->registry) {
        // The stone number is stored as used and the scan one higher: after stone 12, scan 4 the
        // registry holds 12 and 5, ready for another scan of the same stone.
        d->registry->writeDword(static_cast<uint32_t>(d->stone), "NextID");
        d->registry->writeDword(static_cast<uint32_t>(d->scan + 1), "NextScan");
    }
    // The field is read rather than the generated text, because the user may have edited it.
    // Trailing blanks go, leading ones stay, and the text is cut to fit idText.
    std::string id = d->idField ? StoneIdTrimmed(d->idField->getText(), false) : d->idText;
    if (id.size() > sizeof d->idText - 1)
        id.resize(sizeof d->idText - 1);
    SetStoneId(id.c_str());
    const double weight = StoneIdWeight(d->weightField);
    SetScaleWeight(weight > 0 ? weight : 0);
    d->accepted = true;
    // The continuation and its data are copied out first, since closing may destroy the dialog; d
    // is not used after that. Clearing data keeps the destructor from refusing a request that was
    // accepted.
    STONE_ID_CONTINUATION next = d->continuation;
    void* nextData = d->data;
    d->data = nullptr;
    PANEL::close(d);
    if (next)
        next(nextData);
    return 0;
}

int STONE_ID_DIALOG::OnStoneIdCancel(void* p)
{
    // data is left set, so the destructor reports the request as refused; nothing is stored.
    PANEL::close(StoneIdOf(p));
    return 0;
}

STONE_ID_DIALOG* OpenStoneIdDialog(STONE_ID_CONTINUATION continuation, void* data)
{
    return new STONE_ID_DIALOG(continuation, data);
}
