// The marking-out panel's Crystal page: the rough crystal priced from the
// four-level crystal price list or by hand, the result kept on the rough
// model figure; and the choice of the parameter and diamond appraisers.

#include "Marking/panel/MarkingOutPanel.h"

#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/Figures.h"
#include "document/GradingObject.h"
#include "document/Project.h"
#include "mainlib/Events.h"
#include "mainlib/LinkList.h"
#include "mainlib/ModuleCommands.h"
#include "ui/toolkit/Buttons.h"
#include "ui/crystal/CrystalPriceTable.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ValueFields.h"

namespace {

// Mass classes 0 to 9: the first threshold the mass reaches.
constexpr double kCrystalMassThresholds[10] = {9.799, 8.799, 7.799, 6.799, 5.799,
                                               4.799, 3.799, 2.799, 2.499, 1.799};

// The pointer has to be stored as a MarkingOutPanel*, because the cast from void* neither checks
// nor adjusts it. The registrations in buildCrystalPage pass the panel itself, both as callback
// argument and as listener key.
MarkingOutPanel* CrystalPanelOf(void* argument)
{
    return static_cast<MarkingOutPanel*>(argument);
}

void CrystalFormMoved(void* p)
{
    CrystalPanelOf(p)->onFormChanged(true);
}
void CrystalSecondMoved(void* p)
{
    CrystalPanelOf(p)->onSecondLevelChanged(true);
}
void CrystalColourMoved(void* p)
{
    CrystalPanelOf(p)->onColourChanged(true);
}
void CrystalMassClassMoved(void* p)
{
    CrystalPanelOf(p)->onMassClassChanged(true);
}
void CrystalIndexMoved(void* p)
{
    CrystalPanelOf(p)->selectPriceEntryByIndex(true);
}
void CrystalMassTyped(void* p)
{
    CrystalPanelOf(p)->onMassTyped(true);
}
void CrystalPerCaratTyped(void* p)
{
    CrystalPanelOf(p)->onPricePerCaratTyped();
}
void CrystalPriceTyped(void* p)
{
    CrystalPanelOf(p)->onPriceTyped();
}
void CrystalParAppraiserStepped(void* p)
{
    CrystalPanelOf(p)->onParAppraiserStepped();
}
void CrystalDefaultAppraiserStepped(void* p)
{
    CrystalPanelOf(p)->onDefaultAppraiserStepped();
}
void CrystalAppraisersEvent(void* key, void*)
{
    CrystalPanelOf(key)->refreshAppraiserSelectors();
}
void CrystalPriceListSwitched(void* key)
{
    CrystalPanelOf(key)->showPriceListName();
}
void CrystalPriceListMenu(MENU* menu, void*)
{
    FillPriceListMenu(menu);
}

// The slider's arguments are ignored: the text comes from the current appraiser, not from the
// slider's position. A step therefore shows its new name only after onParAppraiserStepped has made
// that appraiser current.
const char* CrystalParAppraiserText(void*, int)
{
    GradingObject* a = CurrentParameterAppraiser();
    const char* t = a ? a->title() : nullptr;
    return t ? t : "none";
}

const char* CrystalDiamondAppraiserText(void*, int)
{
    DiamondAppraiser* a = CurrentDiamondAppraiser();
    const char* t = a ? a->name() : nullptr;
    return t ? t : "none";
}

// The selector lists the node's children; its value is set again (clamped).
void CrystalFill(LIST_SLIDER* selector, const PRICE_TABLE_NODE* node)
{
    // The range is inclusive, so four names give positions 0 to 3. A missing or childless node
    // empties the list, so that names of an earlier choice do not stay selectable.
    if (node && node->names.count > 0)
        selector->setItems(node->names.names, 0, node->names.count - 1);
    else
        selector->setItems(nullptr, 0, 0);
}

// Input blocked (the flags of a disabled field), the colours of an
// enabled one.
template <class F>
F* CrystalSelector(F* f)
{
    f->setStandardHeight();
    // This is an assignment, not an added bit: flags set earlier are lost, so any further flag has
    // to be set after this call.
    f->flags = EDIT_READ_ONLY;
    return f;
}

// Null when the field found under that name is of another type, as well as when there is none,
// which is why callers test the result before use.
template <class F>
F* CrystalField(MarkingOutPanel* panel, const char* name)
{
    return dynamic_cast<F*>(panel->findValueField(name));
}

// The mass, price per carat and price fields; false without all three.
bool CrystalPriceFields(MarkingOutPanel* panel, NUMBER_EDIT* out[3])
{
    // The order is a contract: onPricePerCaratTyped and onPriceTyped take mass, price per carat
    // and price as elements 0, 1 and 2. The search stops at the first missing field and leaves the
    // later elements untouched.
    const char* names[3] = {"crystalModelMass", "crystalPricePC", "crystalPrice"};
    for (int i = 0; i < 3; ++i)
        if (!(out[i] = CrystalField<NUMBER_EDIT>(panel, names[i])))
            return false;
    return true;
}

}  // namespace

// An object that is no figure is passed over silently. Index 0 stands for a price without a list
// entry, as stored for prices typed by hand.
void SetCrystalPrice(OBJECT* figure, int32_t index, double mass, double price)
{
    if (auto* f = IsFigure(figure) ? dynamic_cast<FIGURE_ENTRY*>(figure) : nullptr)
        f->setCrystalPrice(index, mass, price);
}

// On false the three outputs are not written, so the caller's starting values remain.
bool GetCrystalPrice(OBJECT* figure, int32_t* index, double* mass, double* price)
{
    auto* f = IsFigure(figure) ? dynamic_cast<FIGURE_ENTRY*>(figure) : nullptr;
    if (!f)
        return false;
    f->getCrystalPrice(index, mass, price);
    return true;
}

int MarkingOutPanel::massClassOf(double mass)
{
    for (int i = 0; i < 10; ++i)
        if (mass >= kCrystalMassThresholds[i])
            return i;
    return -1;
}

void MarkingOutPanel::buildCrystalPage(DesktopWindow* w)
{
    // The shared price file is acquired before its table is asked for, and crystalHeld_ records
    // the hold so that releaseCrystalPage gives it back once.
    SharedPriceFile().acquire(this);
    crystalHeld_ = true;
    crystalTable_ = SharedPriceFile().table();
    const struct {
        const char* name;
        int x, y, width;
        SLIDER_CALLBACK moved;
    } selectors[4] = {{"crystalForm", 62, 32, 88, &CrystalFormMoved},
                      {"crystalSecond", 170, 32, 60, &CrystalSecondMoved},
                      {"crystalColor", 62, 52, 56, &CrystalColourMoved},
                      {"crystalMass", 170, 52, 60, &CrystalMassClassMoved}};
    for (const auto& s : selectors) {
        auto* f = CrystalSelector(new LIST_SLIDER(this, s.x, s.y, s.width, 0));
        f->setCallback(s.moved, this);
        addValueField(f, s.name);
    }
    auto* index = new INT_SLIDER(this, 62, 72, 56, 0);
    index->setStandardHeight();
    index->setRange(0, 10000);
    index->setCallback(&CrystalIndexMoved, this);
    addValueField(index, "crystalIndex");
    auto* list = new BUTTON(w, 136, 72, 111, 20, nullptr, nullptr, this);
    list->setContextMenu(&CrystalPriceListMenu);
    addControl(list, "crystalPriceList");
    const struct {
        const char* name;
        int y, decimals;
        EDIT_CALLBACK typed;
    } numbers[3] = {{"crystalModelMass", 94, 3, &CrystalMassTyped},
                    {"crystalPricePC", 114, 2, &CrystalPerCaratTyped},
                    {"crystalPrice", 134, 2, &CrystalPriceTyped}};
    for (const auto& n : numbers) {
        auto* f = new NUMBER_EDIT(this, 62, n.y, 88);
        f->setHeight(20);
        f->setDecimals(n.decimals);
        f->setChangeCallback(n.typed, this);
        f->setValueText(0);
        addValueField(f, n.name);
    }
    const struct {
        const char* name;
        int y;
        SPIN_TEXT text;
        SLIDER_CALLBACK stepped;
    } appraisers[2] = {{"parAppraiser", 157, &CrystalParAppraiserText, &CrystalParAppraiserStepped},
                       {"defaultAppraiser", 177, &CrystalDiamondAppraiserText, &CrystalDefaultAppraiserStepped}};
    for (const auto& a : appraisers) {
        auto* f = CrystalSelector(new SPIN_SLIDER(this, 62, a.y, 168, 0));
        f->setTextCallback(a.text, nullptr);
        f->setCallback(a.stepped, this);
        addValueField(f, a.name);
    }
    // Only the first list is filled here. onFormChanged then fills the second, colour and mass
    // lists in turn, which needs all the fields above to exist already.
    CrystalFill(CrystalField<LIST_SLIDER>(this, "crystalForm"), crystalTable_);
    onFormChanged(false);
    clearCrystalPrice(false);
    showPriceListName();
    // The panel is the key of both registrations, and releaseCrystalPage removes them by that same
    // key. They come after the fields are built, because their handlers look the fields up by
    // name.
    RegisterNamedItem(this, &CrystalPriceListSwitched);
    AddEventListener(EVENT_APPRAISER_CHANGED, this, &CrystalAppraisersEvent);
    refreshAppraiserSelectors();
    // A new fragment or rough model brings its crystal price: the published
    // fields' one callback (InstallMarkingFieldCallbacks) asks for it.
}

// The flag makes a second call, or a call without a built page, do nothing. The listeners go
// first, then the file, and the table pointer is cleared because the table belongs to the shared
// file.
void MarkingOutPanel::releaseCrystalPage()
{
    if (!crystalHeld_)
        return;
    RemoveEventListener(EVENT_APPRAISER_CHANGED, this);
    UnregisterNamedItem(this);
    SharedPriceFile().release(this);
    crystalHeld_ = false;
    crystalTable_ = nullptr;
}

bool MarkingOutPanel::isHandlePriceUsed() const
{
    return handlePrice_ && handlePrice_->isChecked();
}

// Presses or releases the button only when its state differs, so repeated calls from the price
// handlers do not toggle it.
void MarkingOutPanel::setHandPrice(bool on)
{
    if (!handlePrice_ || handlePrice_->isChecked() == on)
        return;
    if (on)
        handlePrice_->press();
    else
        handlePrice_->release();
}

// Marks the two prices as unknown with "***" while their numeric value becomes 0. The mass stays,
// since it is still needed when another entry is chosen.
void MarkingOutPanel::clearCrystalPrice(bool)
{
    for (const char* name : {"crystalPricePC", "crystalPrice"})
        if (auto* f = CrystalField<NUMBER_EDIT>(this, name)) {
            f->value = 0;
            f->setText("***");
        }
}

void MarkingOutPanel::showPriceListName()
{
    auto* b = static_cast<BUTTON*>(findControl("crystalPriceList"));
    if (!b)
        return;
    const char* name = SharedPriceFile().path();
    b->setText(name ? name : "");
}

// Head of a chain: each level stores its chosen node, refills the next list from it and calls the
// next level, ending in onMassClassChanged, which sets the price. A change of colour thus refills
// only the mass list. A null node passes down as empty lists and ends in a cleared price.
void MarkingOutPanel::onFormChanged(bool redraw)
{
    auto* form = CrystalField<LIST_SLIDER>(this, "crystalForm");
    crystalNodes_[0] = form && crystalTable_ ? crystalTable_->child(form->getValue()) : nullptr;
    CrystalFill(CrystalField<LIST_SLIDER>(this, "crystalSecond"), crystalNodes_[0]);
    onSecondLevelChanged(redraw);
}

void MarkingOutPanel::onSecondLevelChanged(bool redraw)
{
    auto* second = CrystalField<LIST_SLIDER>(this, "crystalSecond");
    crystalNodes_[1] = second && crystalNodes_[0] ? crystalNodes_[0]->child(second->getValue()) : nullptr;
    CrystalFill(CrystalField<LIST_SLIDER>(this, "crystalColor"), crystalNodes_[1]);
    onColourChanged(redraw);
}

void MarkingOutPanel::onColourChanged(bool redraw)
{
    auto* colour = CrystalField<LIST_SLIDER>(this, "crystalColor");
    crystalNodes_[2] = colour && crystalNodes_[1] ? crystalNodes_[1]->child(colour->getValue()) : nullptr;
    CrystalFill(CrystalField<LIST_SLIDER>(this, "crystalMass"), crystalNodes_[2]);
    onMassClassChanged(redraw);
}

// A choice from the lists overrides a price typed by hand, so the hand price switch goes off
// first.
void MarkingOutPanel::onMassClassChanged(bool redraw)
{
    setHandPrice(false);
    auto* massClass = CrystalField<LIST_SLIDER>(this, "crystalMass");
    auto* leaf = massClass && crystalNodes_[2]
                     ? dynamic_cast<PRICE_ENTRY*>(crystalNodes_[2]->child(massClass->getValue()))
                     : nullptr;
    // Code 0 means no usable entry. Otherwise the price is the entry's price per carat times the
    // mass: 120 per carat at 2.5 gives 300.
    const int code = leaf ? leaf->code : 0;
    if (auto* index = CrystalField<INT_SLIDER>(this, "crystalIndex"))
        index->setValue(code);
    auto* massField = CrystalField<NUMBER_EDIT>(this, "crystalModelMass");
    const double mass = massField ? massField->getValue() : 0;
    double price = 0;
    if (code != 0) {
        const double perCarat = leaf->price;
        price = perCarat * mass;
        if (auto* f = CrystalField<NUMBER_EDIT>(this, "crystalPricePC"))
            f->setValueText(perCarat);
        if (auto* f = CrystalField<NUMBER_EDIT>(this, "crystalPrice"))
            f->setValueText(price);
    } else {
        clearCrystalPrice(redraw);
    }
    // This is also stored when no entry was found, with index 0 and price 0, so that the figure
    // does not keep the price of an earlier choice.
    SetCrystalPrice(getFieldObject("model3Object"), code, mass, price);
    refreshResultView();
}

// Turns an index into positions in the four lists. The index field ends up with the code of the
// entry found, which may differ from the number entered.
void MarkingOutPanel::selectPriceEntryByIndex(bool redraw)
{
    auto* index = CrystalField<INT_SLIDER>(this, "crystalIndex");
    int at[4];
    if (!index || !FindNearestPriceEntry(at, crystalTable_, index->getValue())) {
        clearCrystalPrice(redraw);
        return;
    }
    const char* names[4] = {"crystalForm", "crystalSecond", "crystalColor", "crystalMass"};
    PRICE_TABLE_NODE* node = crystalTable_;
    for (int level = 0; level < 4; ++level) {
        auto* selector = CrystalField<LIST_SLIDER>(this, names[level]);
        // The list has to be filled before its position is set, because the position is held
        // within the list's current range.
        CrystalFill(selector, node);
        selector->setValue(at[level]);
        node = node ? node->child(at[level]) : nullptr;
        // The three upper nodes are kept just as the chain from onFormChanged would leave them.
        // The fourth is the price entry itself, which onMassClassChanged looks up again from
        // crystalNodes_[2].
        if (level < 3)
            crystalNodes_[level] = node;
    }
    onMassClassChanged(redraw);
}

// With a hand price in use, the typed price per carat is kept and the price recomputed. Otherwise
// the mass picks its class and the list price follows.
void MarkingOutPanel::onMassTyped(bool redraw)
{
    if (isHandlePriceUsed()) {
        onPricePerCaratTyped();
        return;
    }
    auto* massField = CrystalField<NUMBER_EDIT>(this, "crystalModelMass");
    const int k = massClassOf(massField ? massField->getValue() : 0);
    // A mass below the lowest threshold leaves the class selector where it stands, and the price
    // is still recomputed with the new mass.
    if (k >= 0)
        if (auto* massClass = CrystalField<LIST_SLIDER>(this, "crystalMass"))
            massClass->setValue(k);
    onMassClassChanged(redraw);
}

// The price follows from the other two fields: mass 2 at 150 per carat gives 300. A mass or price
// per carat of zero or less gives 0. The figure gets index 0, as no list entry is behind the
// price.
void MarkingOutPanel::onPricePerCaratTyped()
{
    setHandPrice(true);
    NUMBER_EDIT* f[3] = {};
    if (!CrystalPriceFields(this, f))
        return;
    const double mass = f[0]->getValue(), perCarat = f[1]->getValue();
    const double price = mass > 0 && perCarat > 0 ? perCarat * mass : 0;
    f[2]->setValue(price);
    SetCrystalPrice(getFieldObject("model3Object"), 0, mass, price);
    refreshResultView();
}

// The reverse of onPricePerCaratTyped: 300 for mass 2 gives 150 per carat. The test on the mass
// also prevents a division by zero, and the typed price is stored as it is even when no price per
// carat can be derived.
void MarkingOutPanel::onPriceTyped()
{
    setHandPrice(true);
    NUMBER_EDIT* f[3] = {};
    if (!CrystalPriceFields(this, f))
        return;
    const double mass = f[0]->getValue(), price = f[2]->getValue();
    f[1]->setValue(mass > 0 && price > 0 ? price / mass : 0);
    SetCrystalPrice(getFieldObject("model3Object"), 0, mass, price);
    refreshResultView();
}

// Brings the figure's stored index, mass and price into the fields, then derives the rest. By
// hand, the stored price is kept and gives the price per carat. From the list, the index finds the
// entry and the price is computed anew, replacing the stored one.
void MarkingOutPanel::loadProgramSelectors()
{
    int32_t code = 0;
    double mass = 0, price = 0;
    if (GetCrystalPrice(getFieldObject("model3Object"), &code, &mass, &price)) {
        if (auto* index = CrystalField<INT_SLIDER>(this, "crystalIndex"))
            index->setValue(code);
        if (auto* f = CrystalField<NUMBER_EDIT>(this, "crystalModelMass"))
            f->setValue(mass);
        if (auto* f = CrystalField<NUMBER_EDIT>(this, "crystalPrice"))
            f->setValue(price);
    }
    if (isHandlePriceUsed())
        onPriceTyped();
    else
        selectPriceEntryByIndex(true);
    refreshResultView();
}

void MarkingOutPanel::refreshAppraiserSelectors()
{
    if (auto* f = CrystalField<SPIN_SLIDER>(this, "parAppraiser")) {
        // The range is set before the value, and with no appraisers it shrinks to the single
        // position 0 instead of ending at -1.
        f->setRange(0, ParameterAppraiserCount() > 0 ? ParameterAppraiserCount() - 1 : 0);
        const int at = CurrentParameterAppraiserIndex();
        f->setValue(at < 0 ? 0 : at);
    }
    if (auto* f = CrystalField<SPIN_SLIDER>(this, "defaultAppraiser")) {
        f->setRange(0, DiamondAppraiserCount() > 0 ? DiamondAppraiserCount() - 1 : 0);
        f->setValue(IndexOfDiamondAppraiser(CurrentDiamondAppraiser()));
    }
}

namespace {

// The appraisers changed: the panels hear it, the diamonds' prices follow.
void CrystalAppraisersChanged(MarkingOutPanel* panel)
{
    // The static_cast below relies on the IsDiamondEntry test. The loop covers the diamonds under
    // FiguresRoot, not just those this panel uses.
    RaiseEvent(EVENT_APPRAISER_CHANGED, panel);
    for (OBJECT* object : LinkTargets(&FiguresRoot))
        if (IsDiamondEntry(object))
            static_cast<FIGURE_ENTRY*>(object)->update();
}

}  // namespace

void MarkingOutPanel::onParAppraiserStepped()
{
    auto* f = CrystalField<SPIN_SLIDER>(this, "parAppraiser");
    GradingObject* chosen = f ? ParameterAppraiserAt(f->getValue()) : nullptr;
    if (chosen) {
        SetCurrentParameterAppraiser(chosen);
        const char* associated = nullptr;
        GradingObject* named = nullptr;
        // The chosen appraiser may name an associated one, which then serves for optimisation.
        // Without such a name, or when no appraiser is found under it, the chosen one serves for
        // both.
        if (chosen->valueText(associated, KIND_ASSOCIATED, nullptr) && associated)
            named = FindParameterAppraiser(associated);
        SetOptimizationAppraiserValue(named ? named : chosen);
    }
    CrystalAppraisersChanged(this);
}

// Unlike the parameter appraiser, this choice leaves the optimisation appraiser alone. Selection
// comes before the notification, so that listeners and the diamonds' update already see the new
// appraiser.
void MarkingOutPanel::onDefaultAppraiserStepped()
{
    auto* f = CrystalField<SPIN_SLIDER>(this, "defaultAppraiser");
    SelectDiamondAppraiser(f ? f->getValue() : 0);
    CrystalAppraisersChanged(this);
}
