/*
 * Shows a price list as four dependent choosers and multiplies the price per carat found there by
 * a typed mass. A choice at one level looks up the chosen node, refills the chooser below and runs
 * on down to the values. A typed code works the other way: the nearest entry gives four positions,
 * which are set from the top level down. The panel acquires the shared price file on construction
 * and releases it on destruction.
 */
#include "ui/crystal/CrystalPricePanel.h"

#include "Device/PanelPositions.h"
#include "document/PricePanels.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Buttons.h"
#include "ui/crystal/CrystalPriceTable.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <initializer_list>
#include <tuple>

namespace {

constexpr int kCrystalPricePanelWidth = 268;
constexpr int kCrystalPricePanelHeight = 200;

CRYSTAL_PRICE_PANEL* CrystalPanel(void* argument)
{
    return static_cast<CRYSTAL_PRICE_PANEL*>(argument);
}

void CrystalFormMoved(void* panel)
{
    CrystalPanel(panel)->selectForm();
}

void CrystalQualityMoved(void* panel)
{
    CrystalPanel(panel)->selectQuality();
}

void CrystalColourMoved(void* panel)
{
    CrystalPanel(panel)->selectColour();
}

void CrystalValuesMoved(void* panel)
{
    CrystalPanel(panel)->refreshValues();
}

void CrystalCodeMoved(void* panel)
{
    CrystalPanel(panel)->findByCode();
}

int CrystalExportPressed(void* panel)
{
    CRYSTAL_PRICE_PANEL* p = CrystalPanel(panel);
    // Passes on the total price as displayed, not the price per carat.
    SetCrystalInPricePanels(p->mass->getValue(), p->price->getValue());
    return 1;
}

void CrystalFileSwitched(void* panel)
{
    CrystalPanel(panel)->refreshTitle();
}

void FillCrystalPriceFiles(MENU* menu, void*)
{
    FillPriceListMenu(menu);
}

// The chooser lists the node's children from the first.
void FillChooser(LIST_SLIDER* chooser, const PRICE_TABLE_NODE* node)
{
    // Five names give positions 0 to 4; a missing or childless node leaves an empty list with the
    // single position 0.
    if (node && node->names.count > 0)
        chooser->setItems(node->names.names, 0, node->names.count - 1);
    else
        chooser->setItems(nullptr, 0, 0);
    chooser->setValue(0);
}

// Null passes through, so one missing level leaves every level below it without a node.
PRICE_TABLE_NODE* ChildAt(const PRICE_TABLE_NODE* node, const INT_SLIDER* chooser)
{
    return node ? node->child(chooser->getValue()) : nullptr;
}

}  // namespace

CRYSTAL_PRICE_PANEL::CRYSTAL_PRICE_PANEL(int x, int y)
    : EDIT_PANEL(nullptr, x, y, kCrystalPricePanelWidth, kCrystalPricePanelHeight, "PRICE LIST")
{
    SharedPriceFile().acquire(this);
    DesktopWindow* w = getWindow();
    title = new BITMAP_CONTROL(w, 76, 36, 96, 24);
    title->setContextMenu(&FillCrystalPriceFiles);
    title->attach();
    for (const auto& [lx, ly, text] : {std::tuple{74, 64, "FORM"}, std::tuple{74, 90, "QUALITY"},
                                       std::tuple{74, 116, "COLOR"}, std::tuple{74, 142, "MASS"},
                                       std::tuple{54, 170, "MASS"}, std::tuple{192, 170, "PRICE"}})
        new TEXT_LABEL2(w, lx, ly, text);
    form = new LIST_SLIDER(this, 76, 62, 96, 0);
    form->setCallback(&CrystalFormMoved, this);
    quality = new LIST_SLIDER(this, 76, 88, 96, 0);
    quality->setCallback(&CrystalQualityMoved, this);
    colour = new LIST_SLIDER(this, 76, 114, 96, 0);
    colour->setCallback(&CrystalColourMoved, this);
    massClass = new LIST_SLIDER(this, 76, 140, 96, 0);
    massClass->setCallback(&CrystalValuesMoved, this);
    code = new INT_SLIDER(this, 194, 62, 46, 0);
    code->setRange(0, 10000);
    code->setCallback(&CrystalCodeMoved, this);
    pricePerCarat = new NUMBER_DISPLAY(this, 194, 88, 64);
    pricePerCarat->setDecimals(2);
    exportButton = new BITMAP_CONTROL(w, 194, 114, 64, 24, &CrystalExportPressed, this);
    exportButton->setText("EXPORT");
    exportButton->attach();
    mass = new NUMBER_EDIT(this, 56, 168, 64);
    mass->setChangeCallback(&CrystalValuesMoved, this);
    price = new NUMBER_DISPLAY(this, 194, 168, 64);
    price->setDecimals(2);
    // Code and mass are not in this list because they take the user's input.
    for (EDIT* chooser : std::initializer_list<EDIT*>{form, quality, colour, massClass, pricePerCarat, price})
        chooser->setEnabled(false);
    for (EDIT* field : std::initializer_list<EDIT*>{form, quality, colour, massClass, code, pricePerCarat, mass, price})
        field->attach();
    // Needs every field to exist: selectForm() runs down through all the choosers, reads the mass
    // and writes code and prices.
    FillChooser(form, table());
    selectForm();
    // The callback writes the title and the value fields, so it is registered only once they are
    // built.
    RegisterNamedItem(this, &CrystalFileSwitched);
}

CRYSTAL_PRICE_PANEL::~CRYSTAL_PRICE_PANEL()
{
    // Unregistered first, so that a file switch no longer calls a panel that is being torn down.
    UnregisterNamedItem(this);
    SavePanelPosition(getWindow(), CRYSTAL_PRICE_PANEL_ID);
    SharedPriceFile().release(this);
}

PRICE_TABLE_NODE* CRYSTAL_PRICE_PANEL::table() const
{
    return SharedPriceFile().table();
}

// Looks the entry up from massClass on each call, so moving that chooser needs only
// refreshValues(). The cast gives null when the node is absent or is not a price entry.
PRICE_ENTRY* CRYSTAL_PRICE_PANEL::currentEntry() const
{
    return dynamic_cast<PRICE_ENTRY*>(ChildAt(colourNode_, massClass));
}

void CRYSTAL_PRICE_PANEL::refreshTitle()
{
    const char* file = SharedPriceFile().path();
    title->setText(file ? file : "");
    refreshValues();
}

// Any move here puts the three lower choosers back to their first item, since each refill sets
// position 0.
void CRYSTAL_PRICE_PANEL::selectForm()
{
    formNode_ = ChildAt(table(), form);
    FillChooser(quality, formNode_);
    selectQuality();
}

void CRYSTAL_PRICE_PANEL::selectQuality()
{
    qualityNode_ = ChildAt(formNode_, quality);
    FillChooser(colour, qualityNode_);
    selectColour();
}

void CRYSTAL_PRICE_PANEL::selectColour()
{
    colourNode_ = ChildAt(qualityNode_, colour);
    FillChooser(massClass, colourNode_);
    refreshValues();
}

// Without an entry the code and both prices become 0. With 250.00 per carat and a mass of 1.5 the
// price shows 375.00.
void CRYSTAL_PRICE_PANEL::refreshValues()
{
    const PRICE_ENTRY* entry = currentEntry();
    const double perCarat = entry ? entry->price : 0.0;
    code->setValue(entry ? entry->code : 0);
    pricePerCarat->setValueText(perCarat);
    price->setValueText(perCarat * mass->getValue());
    getWindow()->redraw();
}

void CRYSTAL_PRICE_PANEL::findByCode()
{
    const PRICE_ENTRY* entry = currentEntry();
    int at[4];
    // An entry that already has the typed code is kept without a search. When the search finds
    // nothing, refreshValues() puts the current entry's code back into the field.
    if ((entry && entry->code == code->getValue()) || !FindNearestPriceEntry(at, table(), code->getValue())) {
        refreshValues();
        return;
    }
    // Each level is filled before its position is set, because FillChooser() resets the position
    // to 0. For positions 1, 0, 3, 2 the form goes to 1, its qualities are loaded and 0 is chosen,
    // and so on down to mass class 2.
    form->setValue(at[0]);
    formNode_ = ChildAt(table(), form);
    FillChooser(quality, formNode_);
    quality->setValue(at[1]);
    qualityNode_ = ChildAt(formNode_, quality);
    FillChooser(colour, qualityNode_);
    colour->setValue(at[2]);
    colourNode_ = ChildAt(qualityNode_, colour);
    FillChooser(massClass, colourNode_);
    massClass->setValue(at[3]);
    // Replaces the typed code with that of the entry found, which may differ as the search takes
    // the nearest.
    refreshValues();
}

CRYSTAL_PRICE_PANEL* OpenCrystalPriceListPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, CRYSTAL_PRICE_PANEL_ID);
    // 134 is half the panel width of 268, so the panel is centred on x: a stored x of 300 puts its
    // left edge at 166.
    auto* panel = new CRYSTAL_PRICE_PANEL(x - 134, y - 8);
    panel->show(1);
    // The constructor leaves the title without text, so the file path is filled in here.
    panel->refreshTitle();
    RepaintDesktop();
    return panel;
}
