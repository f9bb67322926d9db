/*
 * Prices diamonds from a price list and adds up the ticked ones against a crystal. Recalculation
 * is a chain: the mass gives the mass group, that gives the choice of colour and defect groups,
 * then come the price per carat, the price and the totals, and each callback enters the chain at
 * the step its input affects. One diamond at a time can be the priced one, shared by the fields
 * and the row buttons; without one the fields describe a test diamond with a mass typed by hand.
 * The rows form a scrolling list whose controls are detached while out of view. A separate total
 * panel can be opened from the ticked rows and is recomputed whenever this panel's totals are.
 */
#include "ui/diamond/DiamondPricePanel.h"

#include "Device/PanelPositions.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "crystal/DiamondPriceTable.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/diamond/PriceLists.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Closes the panel's saved record. write adds it after the base part, getSize counts its 4 bytes
// and read checks it, so the three must change together.
constexpr char kDiamondPricePanelTag[4] = {'D', 'p', 'r', '1'};
constexpr int kDiamondPricePanelWidth = 422;
constexpr int kDiamondPricePanelHeight = 388;
// The mass group index from which recomputeGroups offers the longer colour and defect lists.
constexpr int kFirstLargeGroup = 3;

OBJECT* NewDiamondPricePanel()
{
    return new DIAMOND_PRICE_PANEL;
}

DIAMOND_PRICE_PANEL* Panel(void* argument)
{
    return static_cast<DIAMOND_PRICE_PANEL*>(argument);
}

// Enters the chain at its top. The crystal's mass and price use it too; they affect just the
// effects, which are computed at the chain's last step.
void MassChanged(void* panel)
{
    Panel(panel)->recomputeFromMass();
}

void MassGroupMoved(void* panel)
{
    Panel(panel)->recomputeGroups();
}

void GroupMoved(void* panel)
{
    Panel(panel)->recomputePricePerCarat();
}

// Shape and quality don't affect the price per carat, so the chain starts one step later than for
// the groups.
void PriceInputMoved(void* panel)
{
    Panel(panel)->recomputePrice();
}

int TickChanged(void* row)
{
    static_cast<DIAMOND_PRICE_ROW*>(row)->panel->recomputeTotals();
    return 1;
}

// The priced diamond has to be set first, because loadPricedDiamond reads it.
int RowSelected(void* argument)
{
    auto* row = static_cast<DIAMOND_PRICE_ROW*>(argument);
    row->panel->setPricedDiamond(row->figure);
    row->panel->loadPricedDiamond();
    row->panel->recomputeTotals();
    return 1;
}

// Clears the priced diamond just when it is still this row's. If another row has taken over
// already, its choice must survive this call.
int RowDeselected(void* argument)
{
    auto* row = static_cast<DIAMOND_PRICE_ROW*>(argument);
    if (row->panel->pricedDiamond() == row->figure)
        row->panel->setPricedDiamond(nullptr);
    return 1;
}

int UpPressed(void* panel)
{
    Panel(panel)->scrollUp();
    return 1;
}

int DownPressed(void* panel)
{
    Panel(panel)->scrollDown();
    return 1;
}

int TruncatePressed(void* panel)
{
    Panel(panel)->openTotal();
    return 1;
}

// The key is the panel given to AddCuttingListener. The totals are computed separately because
// loadPricedDiamond returns at once when no diamond is priced, while ticked rows may still have
// changed.
void CuttingChanged(void* key, OBJECT*)
{
    auto* panel = static_cast<DIAMOND_PRICE_PANEL*>(key);
    panel->loadPricedDiamond();
    panel->recomputeTotals();
}

// A crystal mass or price of 0 shows as text instead of a division by zero. Otherwise the plain
// ratio is shown: 3 out of 6 gives 0.5.
void ShowEffect(NUMBER_EDIT* field, double numerator, double denominator)
{
    if (denominator == 0) {
        field->setText("N / A");
        return;
    }
    field->setValue(numerator / denominator);
}

void ChoosePriceList(void* number)
{
    // The pointer is not an address but the list number stored in it by FillPriceListChoices, so
    // it must never be dereferenced.
    SelectPriceList(static_cast<int>(reinterpret_cast<intptr_t>(number)));
}

// One item per price list name.
void FillPriceListChoices(MENU* menu, void*)
{
    // List numbers run from 1 up to and including the count.
    for (int i = 1; i <= PriceListCount(); ++i) {
        MENU_ITEM* item = menu->addItem(&ChoosePriceList, reinterpret_cast<void*>(static_cast<intptr_t>(i)),
                                        PriceListName(i), 0);
        if (item)
            item->tipText = "Price the diamonds from this price list";
    }
}

void ReadOnly(EDIT* field)
{
    field->setEnabled(false);
}

}  // namespace

DIAMOND_PRICE_PANEL::DIAMOND_PRICE_PANEL(int x, int y)
    : EDIT_PANEL(nullptr, x, y, kDiamondPricePanelWidth, kDiamondPricePanelHeight, "DIAMOND PRICE LIST")
{
    build();
}

// Used by NewDiamondPricePanel, the registered factory. It sets the same size and title as the
// other constructor before building the controls.
DIAMOND_PRICE_PANEL::DIAMOND_PRICE_PANEL() : EDIT_PANEL()
{
    setRect(0, 0, kDiamondPricePanelWidth, kDiamondPricePanelHeight);
    setTitle("DIAMOND PRICE LIST");
    build();
}

// Creates every control and then runs the first calculation. The calculation must come last, since
// the chain reads and writes fields from all over the panel.
void DIAMOND_PRICE_PANEL::build()
{
    DesktopWindow* w = getWindow();
    struct Label {
        int x, y;
        const char* text;
    };
    static const Label labels[] = {
        {90, 36, "PROCESSING:"}, {108, 64, "MASS GROUP:"},  {108, 88, "COLOR GROUP:"}, {108, 112, "DEFECT GROUP:"},
        {108, 136, "PRICE PER CT:"}, {108, 160, "DIAMOND MASS:"}, {108, 184, "DISCOUNT FOR:"},
        {108, 208, "QUALITY:"}, {108, 232, "PRICE:"}, {108, 258, "CRYSTAL:"}, {108, 282, "MASS:"},
        {108, 306, "PRICE:"}, {314, 258, "TOTAL:"}, {314, 282, "MASS:"}, {314, 306, "PRICE:"},
        {214, 340, "EFF1:"}, {214, 364, "EFF2:"}};
    for (const Label& label : labels)
        new TEXT_LABEL2(w, label.x, label.y, label.text);

    diamondField = new OBJECT_FIELD(this, 92, 32, 114, nullptr);
    massGroup = new LIST_SLIDER(this, 112, 60, 96, 0);
    massGroup->setItems(PriceMassGroupNames(), 0, PRICE_MASS_GROUP_COUNT - 1);
    massGroup->setCallback(&MassGroupMoved, this);
    colourGroup = new LIST_SLIDER(this, 112, 84, 96, 0);
    colourGroup->setCallback(&GroupMoved, this);
    defectGroup = new LIST_SLIDER(this, 112, 108, 96, 0);
    defectGroup->setCallback(&GroupMoved, this);
    pricePerCarat = new NUMBER_DISPLAY(this, 112, 132, 96);
    pricePerCarat->setDecimals(0);
    mass = new NUMBER_EDIT(this, 112, 156, 96);
    mass->setChangeCallback(&MassChanged, this);
    shape = new LIST_SLIDER(this, 112, 180, 96, 0);
    shape->setItems(PriceShapeNames(), 0, PRICE_SHAPE_COUNT - 1);
    shape->setCallback(&PriceInputMoved, this);
    quality = new INT_SLIDER(this, 112, 204, 96, 0);
    quality->setRange(-100, 100);
    quality->setCallback(&PriceInputMoved, this);
    price = new NUMBER_DISPLAY(this, 112, 228, 96);
    price->setDecimals(2);
    crystalMass = new NUMBER_EDIT(this, 112, 280, 96);
    crystalMass->setChangeCallback(&MassChanged, this);
    crystalPrice = new NUMBER_EDIT(this, 112, 304, 96);
    crystalPrice->setChangeCallback(&MassChanged, this);
    totalCount = new NUMBER_DISPLAY(this, 318, 256, 96);
    totalCount->setDecimals(2);
    totalMass = new NUMBER_EDIT(this, 318, 280, 96);
    totalPrice = new NUMBER_EDIT(this, 318, 304, 96);
    effect1 = new NUMBER_EDIT(this, 218, 334, 96);
    effect2 = new NUMBER_EDIT(this, 218, 358, 96);
    // These fields are disabled once here. The diamond mass is left out because setPricedDiamond
    // switches it, and the crystal's mass and price because they are typed in.
    for (EDIT* field : std::initializer_list<EDIT*>{diamondField, massGroup, colourGroup, defectGroup, pricePerCarat,
                                                     shape, quality, totalCount, totalMass, totalPrice, effect1,
                                                     effect2})
        ReadOnly(field);
    for (EDIT* field : std::initializer_list<EDIT*>{diamondField, massGroup, colourGroup, defectGroup, pricePerCarat,
                                                     mass, shape, quality, price, crystalMass, crystalPrice,
                                                     totalCount, totalMass, totalPrice, effect1, effect2})
        field->attach();

    truncate = new BITMAP_CONTROL(w, 318, 334, 96, 48, &TruncatePressed, this);
    truncate->setText("TRUNCATE");
    truncate->attach();
    priceListButton = new BITMAP_CONTROL(w, 236, 32, 96, 24);
    priceListButton->setText(CurrentPriceListName());
    priceListButton->setContextMenu(&FillPriceListChoices);
    priceListButton->attach();
    upArrow = new IMAGE_BUTTON(w, nullptr, 396, 220, 16, 16, nullptr, &UpPressed, nullptr, this);
    upArrow->attach();
    downArrow = new IMAGE_BUTTON(w, nullptr, 396, 236, 16, 16, nullptr, &DownPressed, nullptr, this);
    downArrow->attach();

    // Starts with the test diamond. The colour and defect sliders have no items until
    // recomputeFromMass reaches recomputeGroups.
    setPricedDiamond(nullptr);
    recomputeFromMass();
    // Registered after the controls exist, as a notification would go straight to them.
    AddCuttingListener(this, &CuttingChanged);
}

DIAMOND_PRICE_PANEL::~DIAMOND_PRICE_PANEL()
{
    // Comes first so that no cutting change can call back into a panel that is being taken apart.
    RemoveCuttingListener(this);
    SavePanelPosition(getWindow(), DIAMOND_PRICE_PANEL_TYPE);
    for (DIAMOND_PRICE_ROW* row : rows_) {
        // Detached controls are attached again so that they are destroyed along with the panel's
        // other controls; just the row record is deleted here.
        if (!row->shown) {
            row->field->attach();
            row->select->attach();
            row->tick->attach();
        }
        delete row;  // the controls go with the panel
    }
}

int DIAMOND_PRICE_PANEL::getType() const
{
    return DIAMOND_PRICE_PANEL_TYPE;
}

const char* DIAMOND_PRICE_PANEL::getTypeName() const
{
    return "DIAMOND_PRICE_PANEL";
}

int DIAMOND_PRICE_PANEL::getSize(STREAM& stream)
{
    return EDIT_PANEL::getSize(stream) + 4;
}

void DIAMOND_PRICE_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kDiamondPricePanelTag, 4);
}

void DIAMOND_PRICE_PANEL::read(STREAM& stream)
{
    // The position, size and title are saved because the base read can overwrite them before the
    // tag has been checked.
    const PANEL_WINDOW* w = getWindow();
    const int x = w->left;
    const int y = w->top;
    const int width = w->width;
    const int height = w->height;
    // A copy of the text, since the title may be replaced by the read. A missing title becomes an
    // empty one.
    const std::string title = getTitle() ? getTitle() : "";
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);
    // The base part and then the tag, in the order write uses. On a mismatch the saved bounds and
    // title are put back before the error is raised.
    if (std::memcmp(tag, kDiamondPricePanelTag, 4) != 0) {
        // The bounds and the title as they were before the record.
        setRect(x, y, width, height);
        setTitle(title.c_str());
        ThrowStreamError();
    }
}

// Switches between a diamond of the list and, for null, the test diamond. The mass can be edited
// for the test diamond alone, as a real one brings its own. No prices are recalculated here;
// callers do that when they need it.
void DIAMOND_PRICE_PANEL::setPricedDiamond(DIAMOND_ENTRY* figure)
{
    priced_ = figure;
    diamondField->setObject(figure);
    if (!figure)
        diamondField->setText("Test diamond");
    mass->setEnabled(figure == nullptr);
}

// Copies the priced diamond's data into the fields and then runs the chain from the groups. The
// mass has to be in its field by then, because recomputePrice reads it from there. Does nothing
// for the test diamond.
void DIAMOND_PRICE_PANEL::loadPricedDiamond()
{
    if (!priced_)
        return;
    const double m = priced_->roundedMass;
    massGroup->setValue(MassClass(m));
    colourGroup->setValue(priced_->grade1);
    defectGroup->setValue(priced_->grade2);
    // The slider shows the third grade with its sign turned: a grade of 5 appears as -5 and lowers
    // the price by 5 %. recomputePrice turns it back.
    quality->setValue(-priced_->grade3);
    // Cut kinds start at 256 and shapes at 0, so kind 258 is shape 2. Without a model the diamond
    // counts as shape 0.
    const int kind = priced_->model ? priced_->model->cutKind() : 256;
    shape->setValue(kind - 256);
    mass->setValueText(m);
    recomputeGroups();
}

void DIAMOND_PRICE_PANEL::recomputeFromMass()
{
    massGroup->setValue(MassClass(mass->getValue()));
    recomputeGroups();
}

void DIAMOND_PRICE_PANEL::recomputeGroups()
{
    // Both lists depend on the mass group, so they are replaced before the price is looked up with
    // their values. Groups 0 to 2 offer 7 colour and 9 defect choices, the larger ones 9 and 13.
    if (massGroup->getValue() < kFirstLargeGroup) {
        colourGroup->setItems(PriceSmallGroupNames(), 0, 6);
        defectGroup->setItems(PriceSmallGroupNames(), 0, 8);
    } else {
        colourGroup->setItems(PriceSmallGroupNames(), 0, 8);
        defectGroup->setItems(PriceLargeDefectNames(), 0, 12);
    }
    recomputePricePerCarat();
}

void DIAMOND_PRICE_PANEL::recomputePricePerCarat()
{
    pricePerCarat->setValue(PriceGridValue(massGroup->getValue(), colourGroup->getValue(), defectGroup->getValue()));
    recomputePrice();
}

void DIAMOND_PRICE_PANEL::recomputePrice()
{
    // The fraction is dropped so that the calculation uses whole amounts per carat, in line with
    // the field's zero decimals: 1234.7 counts as 1234.
    const double perCarat = std::trunc(pricePerCarat->getValue());
    int q = quality->getValue();
    const double m = mass->getValue();
    const int d = DiscountPercent(256 + shape->getValue(), m);
    // The quality is stored in the diamond, its price is invalidated and its values are refreshed,
    // in that order. The grade is then read back, so the field and the price below use what the
    // diamond kept, not what was asked for.
    if (priced_) {
        priced_->setGradeC(-q);
        if (priced_->model)
            priced_->model->invalidate("Price");
        priced_->refreshValues();
        quality->setValue(-priced_->grade3);
        q = quality->getValue();
    }
    // Discount and quality are percentages applied one after the other. At 1000 per carat with a
    // discount of 10, a quality of -5 and a mass of 2, the price is 1000 * 0.9 * 0.95 * 2 = 1710.
    price->setValue(perCarat * (1 - d / 100.0) * (1 + q / 100.0) * m);
    recomputeTotals();
}

// Sums the ticked rows, whichever diamond is priced, using the mass and price kept in each entry.
// It ends the recalculation chain, so anything that depends on the totals belongs here.
void DIAMOND_PRICE_PANEL::recomputeTotals()
{
    int count = 0;
    double sumMass = 0;
    double sumPrice = 0;
    for (DIAMOND_PRICE_ROW* row : rows_) {
        if (!row->tick->isChecked())
            continue;
        ++count;
        sumMass += row->figure->roundedMass;
        sumPrice += row->figure->price;
    }
    totalCount->setValue(count);
    totalMass->setValue(sumMass);
    totalPrice->setValue(sumPrice);
    ShowEffect(effect1, sumMass, crystalMass->getValue());
    ShowEffect(effect2, sumPrice, crystalPrice->getValue());
    // Several total panels may be open; those opened from this panel follow it, and others are
    // left alone.
    for (TOTAL_PANEL* total : PanelsOfTypeAs<TOTAL_PANEL>(TOTAL_PANEL_TYPE))
        if (total->source && total->source->get() == this)
            total->recompute();
}

void DIAMOND_PRICE_PANEL::setCrystal(double m, double p)
{
    crystalMass->setValue(m);
    crystalPrice->setValue(p);
    recomputeTotals();
}

// A new list can change every price, so the chain runs from the top.
void DIAMOND_PRICE_PANEL::priceListChanged()
{
    priceListButton->setText(CurrentPriceListName());
    recomputeFromMass();
}

void DIAMOND_PRICE_PANEL::placeRow(DIAMOND_PRICE_ROW* row)
{
    row->field->moveTo(236, row->y);
    row->select->setBounds(332, row->y, 32, 24);
    row->tick->setBounds(364, row->y, 32, 24);
}

void DIAMOND_PRICE_PANEL::addFigureRow(OBJECT* object)
{
    if (!IsDiamondEntry(object))
        return;
    auto* figure = static_cast<DIAMOND_ENTRY*>(object);
    // Adding the diamond that is being priced sends the panel back to the test diamond.
    if (figure == priced_)
        setPricedDiamond(nullptr);
    auto* row = new DIAMOND_PRICE_ROW;
    row->panel = this;
    row->figure = figure;
    row->y = nextRowY_;
    row->field = new OBJECT_FIELD(this, 236, row->y, 96, figure);
    ReadOnly(row->field);
    // All rows share radio_, which makes their buttons one group. The row itself is the callback
    // argument and leads back to the panel.
    row->select = new GROUP_BUTTON(getWindow(), &radio_, nullptr, 332, row->y, 32, 24, &RowSelected, &RowDeselected,
                                   nullptr, row);
    row->tick = new TOGGLE_BUTTON(getWindow(), 0, 364, row->y, 32, 24, &TickChanged, &TickChanged, row);
    row->field->attach();
    row->select->attach();
    row->tick->attach();
    // Inserted at the front, so rows_ runs from newest to oldest while the screen runs the other
    // way. openTotal walks it backwards for that reason.
    rows_.insert(rows_.begin(), row);
    nextRowY_ += PRICE_ROW_HEIGHT;
    clipRows();
    redrawRows();
}

// Removes every row of this figure. After an erase the index stays put, because the next row has
// moved into its place.
void DIAMOND_PRICE_PANEL::removeFigureRows(OBJECT* figure)
{
    for (size_t i = 0; i < rows_.size();) {
        DIAMOND_PRICE_ROW* row = rows_[i];
        if (row->figure != figure) {
            ++i;
            continue;
        }
        if (figure == priced_)
            setPricedDiamond(nullptr);
        // Hidden controls are attached again before they are deleted, as in the destructor.
        if (!row->shown) {
            row->field->attach();
            row->select->attach();
            row->tick->attach();
        }
        // The button must leave the radio group while it still exists, or the group would keep a
        // link into deleted memory.
        radio_.unselect(&row->select->link);
        delete row->field;
        delete row->select;
        delete row->tick;
        // Kept because the row is deleted before the gap it leaves is closed.
        const int y = row->y;
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        delete row;
        moveRows(y, PRICE_ROW_HEIGHT);
    }
    clipRows();
    redrawRows();
    recomputeTotals();
}

// Moves the rows lying below aboveY up the screen by d; a negative d moves them down. nextRowY_
// moves along whatever rows match, so it stays at the end of the list. Callers run clipRows
// afterwards, since this doesn't update which rows are shown.
void DIAMOND_PRICE_PANEL::moveRows(int aboveY, int d)
{
    for (DIAMOND_PRICE_ROW* row : rows_) {
        if (row->y > aboveY) {
            row->y -= d;
            placeRow(row);
        }
    }
    nextRowY_ -= d;
}

// A row is hidden once it lies wholly outside the visible band and shown again once it lies wholly
// inside; a row cut by an edge keeps its state. The shown flag changes together with the three
// controls, so none is attached or detached twice.
void DIAMOND_PRICE_PANEL::clipRows()
{
    for (DIAMOND_PRICE_ROW* row : rows_) {
        const int top = row->y;
        const int bottom = row->y + PRICE_ROW_HEIGHT - 1;
        if (row->shown && (bottom < PRICE_ROWS_TOP || top >= PRICE_ROWS_BOTTOM)) {
            row->field->detach();
            row->select->detach();
            row->tick->detach();
            row->shown = false;
        } else if (!row->shown && top >= PRICE_ROWS_TOP && bottom < PRICE_ROWS_BOTTOM) {
            row->field->attach();
            row->select->attach();
            row->tick->attach();
            row->shown = true;
        }
    }
}

void DIAMOND_PRICE_PANEL::redrawRows()
{
    show(1);
}

void DIAMOND_PRICE_PANEL::scrollUp()
{
    // nextRowY_ is the lower end of the list, so scrolling stops when the last row fits. The very
    // low limit makes moveRows take every row.
    if (nextRowY_ > PRICE_ROWS_BOTTOM)
        moveRows(-1000000, PRICE_ROW_HEIGHT);
    clipRows();
    redrawRows();
}

void DIAMOND_PRICE_PANEL::scrollDown()
{
    // Looks for the highest row. Starting from the top of the band means that an empty list, or
    // one already scrolled back, doesn't move.
    int top = PRICE_ROWS_TOP;
    for (DIAMOND_PRICE_ROW* row : rows_)
        top = std::min(top, row->y);
    if (top < PRICE_ROWS_TOP)
        moveRows(-1000000, -PRICE_ROW_HEIGHT);
    clipRows();
    redrawRows();
}

PANEL* DIAMOND_PRICE_PANEL::openTotal()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* total = new TOTAL_PANEL(x - 124, y - 8);
    // The total panel owns this reference and deletes it; recomputeTotals uses it to recognise its
    // own total panels.
    total->source = new OBJECT_REF(this);
    // Backwards through rows_, so the diamonds are listed in the order they were added to this
    // panel.
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
        if ((*it)->tick->isChecked())
            total->addDiamond((*it)->figure);
    total->show(1);
    // Must be set before recompute, which divides by it.
    total->crystalPrice = crystalPrice->getValue();
    total->recompute();
    return total;
}

TOTAL_PANEL::TOTAL_PANEL(int x, int y) : EDIT_PANEL(nullptr, x, y, 148, 164, "TOTAL")
{
    DesktopWindow* w = getWindow();
    names = new EDIT(this, 8, 32, 132, 40, 0);
    names->attach();
    new TEXT_LABEL2(w, 74, 64, "TOTAL:");
    new TEXT_LABEL2(w, 74, 88, "MASS:");
    new TEXT_LABEL2(w, 74, 112, "PRICE:");
    new TEXT_LABEL2(w, 74, 136, "EFFECT:");
    count = new NUMBER_DISPLAY(this, 76, 60, 64);
    count->setDecimals(0);
    mass = new NUMBER_DISPLAY(this, 76, 84, 64);
    mass->setDecimals(2);
    price = new NUMBER_DISPLAY(this, 76, 108, 64);
    price->setDecimals(2);
    effect = new NUMBER_DISPLAY(this, 76, 132, 64);
    for (EDIT* field : std::initializer_list<EDIT*>{count, mass, price, effect})
        field->attach();
}

TOTAL_PANEL::~TOTAL_PANEL()
{
    // Deletes the references, not the diamonds they refer to.
    for (OBJECT_REF* ref : diamonds)
        delete ref;
    delete source;
}

int TOTAL_PANEL::getType() const
{
    return TOTAL_PANEL_TYPE;
}

const char* TOTAL_PANEL::getTypeName() const
{
    return "TOTAL_PANEL";
}

// A diamond already listed is ignored, so it can't be counted twice. Its name is added to the text
// after a space, and a diamond without a name adds just the space.
void TOTAL_PANEL::addDiamond(DIAMOND_ENTRY* figure)
{
    for (OBJECT_REF* ref : diamonds)
        if (ref->get() == figure)
            return;
    diamonds.push_back(new OBJECT_REF(figure));
    std::string text = names->getValue();
    text += ' ';
    text += figure->name ? figure->name : "";
    names->setText(text.c_str());
}

// Works from the entries' current mass and price each time. A reference that no longer gives a
// diamond entry is skipped, so the count can fall below the number of names shown.
void TOTAL_PANEL::recompute()
{
    int n = 0;
    double m = 0;
    double p = 0;
    for (OBJECT_REF* ref : diamonds) {
        OBJECT* object = ref->get();
        if (!IsDiamondEntry(object))
            continue;
        auto* figure = static_cast<DIAMOND_ENTRY*>(object);
        ++n;
        m += figure->roundedMass;
        p += figure->price;
    }
    count->setValue(n);
    mass->setValue(m);
    price->setValue(p);
    if (crystalPrice == 0) {
        effect->setText("N / A");
    } else {
        effect->setValueText(p / crystalPrice);
    }
}

// Keeps to a single price list: when one is open it is flashed and returned, and x and y are not
// used.
DIAMOND_PRICE_PANEL* OpenDiamondPriceList(int x, int y)
{
    std::vector<DIAMOND_PRICE_PANEL*> open = PanelsOfTypeAs<DIAMOND_PRICE_PANEL>(DIAMOND_PRICE_PANEL_TYPE);
    if (!open.empty()) {
        FlashPanel(open.front());
        return open.front();
    }
    // 211 is half the panel's width of 422, which centres the panel on x.
    auto* panel = new DIAMOND_PRICE_PANEL(x - 211, y - 8);
    RepaintDesktop();
    std::vector<OBJECT*> figures = LinkTargets(&FiguresRoot);
    for (auto it = figures.rbegin(); it != figures.rend(); ++it)
        if ((*it)->getType() == DIAMOND_ENTRY_TYPE)
            panel->addFigureRow(*it);
    panel->show(1);
    return panel;
}

// Ties the panel's type number to the factory, so a panel can be created from its type alone.
void RegisterDiamondPricePanelType()
{
    RegisterObjectType(&NewDiamondPricePanel, DIAMOND_PRICE_PANEL_TYPE, "Diamond Price", 0);
}
