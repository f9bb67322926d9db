/*
 * Shows the values of one group defect and writes edits back. refresh carries the defect into the
 * controls; apply carries the controls into the defect in one go, then raises EVENT_DEFECT_UPDATED
 * with the panel as argument. Other senders of that event make the panel refresh, while its own is
 * skipped. Lengths pass through scale in both directions, and the option switches share one
 * integer with the dimension count. Group values belong to the current appraiser, so a change of
 * appraiser resets the slider ranges before the refresh.
 */
#include "ui/defects/DefectDataPanel.h"

#include "Device/PanelPositions.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "appraise/GradeRecords.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "mainlib/Events.h"
#include "mainlib/Desktop.h"
#include "ui/defects/DefectPanels.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

namespace {

int AcceptDataDefect(const OBJECT* object)
{
    return IsGroupDefect(object);
}

DEFECT_DATA_PANEL* DataPanelOf(void* p)
{
    return static_cast<DEFECT_DATA_PANEL*>(p);
}

void DataDefectChosen(void* p, OBJECT*)
{
    DataPanelOf(p)->refresh();
}

int Toggled(void* p)
{
    DataPanelOf(p)->apply();
    return 1;
}

void Edited(void* p)
{
    DataPanelOf(p)->apply();
}

const char* DataGroupText(void*, int value)
{
    return AppraiserGroupName(CurrentDiamondAppraiser(), value);
}

// The key is the listening panel and the argument the sender. Without the test, each apply would
// be answered by a refresh that rewrites the controls during the user's edit.
void DataDefectsChanged(void* key, void* argument)
{
    if (argument != key)
        DataPanelOf(key)->refresh();
}

void DataAppraiserChanged(void* key, void*)
{
    DataPanelOf(key)->resetGroupRanges();
    DataPanelOf(key)->refresh();
}

// One handler serves both directions, as apply reads the state of all switches.
TOGGLE_BUTTON* Switch(DesktopWindow* w, int y, void* panel, const char* tip)
{
    auto* t = new TOGGLE_BUTTON(w, 0, 8, y, 16, 16, &Toggled, &Toggled, panel);
    t->tipText = tip;
    t->attach();
    return t;
}

// Leaves a switch alone that already has the wanted state, so a refresh does not set it again.
void SetSwitch(TOGGLE_BUTTON* t, bool on)
{
    if (t->isChecked() != on)
        t->setState(on ? WIDGET_PRESSED : 0);
}

}  // namespace

DEFECT_DATA_PANEL::DEFECT_DATA_PANEL(int x, int y)
{
    setRect(x, y, 256, 142);
    setTitle("Defect data");
    DesktopWindow* w = window;
    field = new OBJECT_COMBO(this, 66, 32, 182);
    field->setHeight(20);
    field->addFilter(&AcceptDataDefect);
    field->setSelectCallback(&DataDefectChosen, this);
    field->attach();
    new TEXT_LABEL(w, 8, 34, "Defect");
    new TEXT_LABEL(w, 26, 55, "Brightness");
    brightSwitch = Switch(w, 55, this, "Brightness counts");
    brightness = new INT_SLIDER(this, 127, 53, 105, 0);
    brightness->setRange(-7, 1);
    brightness->setCallback(&Edited, this);
    brightness->attach();
    new TEXT_LABEL(w, 26, 76, "Dimention");
    dimensionSwitch = Switch(w, 76, this, "Count dimensions");
    dimension = new INT_SLIDER(this, 127, 74, 105, 0);
    dimension->setRange(0, 3);
    dimension->setCallback(&Edited, this);
    dimension->attach();
    new TEXT_LABEL(w, 26, 97, "Size");
    sizeSwitch = Switch(w, 97, this, "Size counts");
    for (int i = 0; i < 3; ++i) {
        extents[i] = new NUMBER_EDIT(this, 66 + 61 * i, 95, 60);
        extents[i]->setHeight(20);
        extents[i]->setChangeCallback(&Edited, this);
        extents[i]->attach();
    }
    new TEXT_LABEL(w, 26, 118, "Group");
    groupSwitch = Switch(w, 118, this, "Group counts");
    for (int i = 0; i < 3; ++i) {
        groups[i] = new SPIN_SLIDER(this, 66 + 61 * i, 116, 44, 0);
        groups[i]->setTextCallback(&DataGroupText, this);
        groups[i]->setCallback(&Edited, this);
        groups[i]->attach();
    }
    resetGroupRanges();
    AddEventListener(EVENT_DEFECT_UPDATED, this, &DataDefectsChanged);
    AddEventListener(EVENT_APPRAISER_CHANGED, this, &DataAppraiserChanged);
}

// Listeners are keyed by the panel's address, so both must go before it does; a later event would
// otherwise call a dead panel.
DEFECT_DATA_PANEL::~DEFECT_DATA_PANEL()
{
    RemoveEventListener(EVENT_DEFECT_UPDATED, this);
    RemoveEventListener(EVENT_APPRAISER_CHANGED, this);
    SavePanelPosition(window, DEFECT_DATA_PANEL_ID);
}

GROUP_DEFECT* DEFECT_DATA_PANEL::defect()
{
    OBJECT* object = field->getObject();
    return IsGroupDefect(object) ? static_cast<GROUP_DEFECT*>(object) : nullptr;
}

// With a defect scale of 2 on a placed figure of scale 1.5 the result is 3; an owner without a
// placement leaves 2.
double DEFECT_DATA_PANEL::scale()
{
    GROUP_DEFECT* d = defect();
    if (!d)
        return 1.0;
    double k = d->placement.scale;
    OBJECT* owner = d->ownerFigure();
    if (IsFigure(owner) && static_cast<FIGURE_ENTRY*>(owner)->placed)
        k *= static_cast<FIGURE_ENTRY*>(owner)->placed->placement.scale;
    return k;
}

void DEFECT_DATA_PANEL::resetGroupRanges()
{
    int first = 0;
    int last = 0;
    AppraiserGroupRange(CurrentDiamondAppraiser(), first, last);
    for (SPIN_SLIDER* g : groups)
        g->setRange(first, last);
}

void DEFECT_DATA_PANEL::refresh()
{
    GROUP_DEFECT* d = defect();
    if (!d)
        return;
    SetSwitch(sizeSwitch, d->options & DEFECT_SIZE);
    SetSwitch(brightSwitch, d->options & DEFECT_BRIGHT);
    SetSwitch(groupSwitch, d->options & DEFECT_GROUP);
    SetSwitch(dimensionSwitch, d->options & DEFECT_COUNT_DIMENSIONS);
    // Bits 4 and 5 hold the dimension count: options 0x25 gives 2.
    dimension->setValue((d->options >> 4) & 3);
    brightness->setValue(d->brightness);
    const double k = scale();
    for (int i = 0; i < 3; ++i)
        extents[i]->setValue(k * d->extents[i]);
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (appraiser) {
        QUALITY_CODES* record = d->getGroupRecord(DiamondAppraiserId(*appraiser));
        // A defect with no record for this appraiser gets a default one, so merely showing it can
        // change it. apply depends on this, because it writes groups only into a record that
        // exists.
        if (!record && (record = MakeDefaultGroupRecord(appraiser)))
            d->putGroupRecord(record);
        int v[3] = {0, 0, 0};
        if (record && AppraiserGroupValues(appraiser, record, v[0], v[1], v[2]))
            for (int i = 0; i < 3; ++i)
                groups[i]->setValue(v[i]);
    }
    show(0);
}

void DEFECT_DATA_PANEL::apply()
{
    GROUP_DEFECT* d = defect();
    if (!d)
        return;
    d->brightness = brightness->getValue();
    const double k = scale();
    // Undoes the factor that refresh applied: at scale 3 a typed 6 is stored as 2. A scale of 0
    // cannot be undone, so the stored extents then stay.
    if (k != 0)
        for (int i = 0; i < 3; ++i)
            d->extents[i] = extents[i]->getValue() / k;
    // The low six bits are rebuilt from the controls and all higher bits are kept. A dimension
    // count of 3 becomes 0x30.
    int options = d->options & ~0x3F;
    options |= sizeSwitch->isChecked() ? DEFECT_SIZE : 0;
    options |= brightSwitch->isChecked() ? DEFECT_BRIGHT : 0;
    options |= groupSwitch->isChecked() ? DEFECT_GROUP : 0;
    options |= dimensionSwitch->isChecked() ? DEFECT_COUNT_DIMENSIONS : 0;
    options |= (dimension->getValue() & 3) << 4;
    d->options = options;
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    if (appraiser) {
        if (QUALITY_CODES* record = d->getGroupRecord(DiamondAppraiserId(*appraiser))) {
            // The first slider picks the group, whose name the defect takes before the three
            // values go into the record.
            d->setGroupName(AppraiserGroupName(appraiser, groups[0]->getValue()));
            d->resolveGroupName();
            SetGroupRecordValues(record, groups[0]->getValue(), groups[1]->getValue(), groups[2]->getValue());
        }
    }
    RaiseEvent(EVENT_DEFECT_UPDATED, this);
}

DEFECT_DATA_PANEL* OpenDefectDataPanel(OBJECT* object)
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, DEFECT_DATA_PANEL_ID);
    auto* panel = new DEFECT_DATA_PANEL(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    if (IsGroupDefect(object))
        panel->field->selectByUser(object, 0);
    return panel;
}
