// The general diamond panel's grid, pages, fixed rows and layouts.

#include "ui/diamond/GeneralDiamondPanel.h"

#include "Diamond/ParameterTable.h"
#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/CuttingPresets.h"
#include "document/DiamondAppraiser.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"
#include "glue_vc/Numbers.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/toolkit/PanelPages.h"
#include "document/PricePanels.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The choices of the step slider, in ascending order. addStepSlider passes the count 9 separately,
// so both must change together.
constexpr double kDiamondPanelLayoutStepValues[9] = {0, 0.001, 0.003, 0.01, 0.03, 0.1, 0.3, 1, 3};
// Floor for a mass or size that is stepped down. It keeps the scale factor above zero, so a
// diamond can't collapse to nothing and can still be scaled up again.
constexpr double kMinimumScaled = 0.00001;
// The cast is needed where char is signed: 241 doesn't fit there, and a braced initialiser rejects
// the narrowing.
const char kPositionLabel[2] = {static_cast<char>(241), 0};

// The relative position of the graded parameters in their bounds.
double gPosition = 1.0;

// An entry takes precedence over the diamond passed beside it, even when the entry has no model.
// The result is then null and does not fall back to the diamond, so callers test it.
DIAMOND_PRICE* Resolve(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond)
{
    return entry ? entry->model : diamond;
}

// Without a diamond the row reads 0 and still reports success, unlike ReadPrice, which also hides
// its text.
int ReadMass(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void*, double* value, int*, int*)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    *value = d ? d->mass() : 0;
    return 1;
}

int ReadRoundedMass(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void*, double* value, int*, int*)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    *value = d ? d->roundedMass() : 0;
    return 1;
}

// Reads the value that ScaleByDiameter changes; the two form the source of the "D" row.
int ReadSize(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void*, double* value, int*, int*)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    *value = d ? d->size() : 0;
    return 1;
}

int ReadPrice(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void*, double* value, int* text, int* background)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    // With no diamond the text takes the background's colour, so the 0 can't be seen, and the
    // result 0 reports that there is no value.
    if (!d) {
        *value = 0;
        *text = *background;
        return 0;
    }
    *value = d->price();
    return 1;
}

// In price difference mode the number is replaced by asterisks whatever its value, so the row
// keeps its place without showing the price.
void FormatPrice(char* out, double x, int decimals)
{
    if (IsPriceDifferenceMode())
        std::strcpy(out, "***");
    else
        FormatNumber(out, x, decimals);
}

// Appends the unit after the number, so the caller's buffer needs room for two more characters
// than the number takes.
void FormatMillimetres(char* out, double x, int decimals)
{
    FormatNumber(out, x, decimals);
    std::strcat(out, "mm");
}

// Shows the price group with its sign turned. StepQuality adds to the group itself, so a raw step
// of +1 takes a group of -3 to -2 and the shown number from 3 to 2. addQualityRow reverses the
// row's direction, and the three must stay in agreement.
int ReadQuality(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void*, double* value, int*, int*)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    *value = d ? -d->priceGroup() : 0;
    return 1;
}

int StepQuality(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void*)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    if (!d)
        return 0;
    d->setPriceGroup(RoundToInt(d->priceGroup() + delta));
    return 1;
}

// Gives the text for the entry's preset3 at its rounded mass. A null result means there is no
// text: no entry, no model, no appraiser, or a lookup that failed. The diamond argument is not
// used, so a panel without an entry gets no quality text.
const char* QualityText(DIAMOND_ENTRY* entry, DIAMOND_PRICE*, void*, int* text, int*)
{
    GradingObject* appraiser = OptimizationAppraiser();
    if (!entry || !entry->model || !appraiser)
        return nullptr;
    const char* out = nullptr;
    if (!appraiser->text(out, 12, entry->model->roundedMass(), entry->preset3))
        return nullptr;
    // The query takes the grade in this variable and returns the colour in it. If it fails, the
    // text keeps the colour it had.
    int colour = entry->preset3;
    if (appraiser->query(colour, GRADE_QUALITY_COLOUR, entry->model))
        *text = colour;
    return out;
}

int QualityToggleState(DIAMOND_ENTRY* entry, DIAMOND_PRICE*, void*)
{
    return entry && (entry->presetFlags & 4) ? 1 : 0;
}

// Stores the flags first, so that the refresh and the update after it work with the new ones.
void SetEntryFlags(DIAMOND_ENTRY* entry, int flags)
{
    entry->setPresetFlags(flags);
    entry->refreshValues();
    entry->update();
}

// The user pointer is the panel that addQualityRow passes. Sets or clears bit 4 and leaves the
// other flags alone: flags 5 become 1 when switched off. QualityToggleState reads the same bit
// back.
void QualityToggled(void* user, int on)
{
    auto* panel = static_cast<GENERAL_DIAMOND_PANEL*>(user);
    if (DIAMOND_ENTRY* entry = panel->entry)
        SetEntryFlags(entry, on ? entry->presetFlags | 4 : entry->presetFlags & ~4);
}

int ReadPosition(DIAMOND_ENTRY*, DIAMOND_PRICE*, void*, double* value, int*, int*)
{
    *value = gPosition;
    return 1;
}

// Text of the diamond's group as the current parameter appraiser sees it. Null means no appraiser
// or no diamond; a valueText result of 0 still returns the text but draws it in the background's
// colour.
const char* GroupText(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void*, int* text, int* background)
{
    GradingObject* appraiser = CurrentParameterAppraiser();
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    if (!appraiser || !d)
        return nullptr;
    int level = 0;
    appraiser->query(level, 3, d);
    const char* out = nullptr;
    const int result = appraiser->valueText(out, 3, d);
    if (!result) {
        *text = *background;
        return out;
    }
    // The colour is looked up with the level less one, the same shift MoveInAppraiserInterval uses
    // for its quality code. So levels 0 and 1 have no code to look up and take the fixed colour
    // below.
    int colour = level - 1;
    if ((result & 2) && level > 1 && appraiser->query(colour, GRADE_QUALITY_COLOUR, d))
        *text = colour;
    else
        *text = 187;
    return out;
}

// The grade kind travels inside the user pointer as a plain integer. It is never an address and
// must not be dereferenced.
int AttributeKind(void* user)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(user));
}

const char* AttributeText(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void* user, int*, int*)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    DiamondAppraiser* source = d ? d->priceSource() : nullptr;
    const char* out = nullptr;
    if (!source || !source->gradeText(out, AttributeKind(user), d))
        return nullptr;
    return out;
}

// Copies a grade into the diamond for kinds 1 and 2. Other kinds, such as 5 of the "Fluor" row,
// have no field written here and are ignored.
void SetGradeOfKind(DIAMOND_PRICE* d, int kind, int value)
{
    if (kind == 1)
        d->setFirstGrade(value);
    else if (kind == 2)
        d->setSecondGrade(value);
}

int ParseAttribute(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, const char* text, void* user)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    DiamondAppraiser* source = d ? d->priceSource() : nullptr;
    if (!source || !text)
        return 0;
    std::string trimmed(text);
    // For blank text the search returns npos and this erases everything. The next line then gets
    // npos + 1, which is 0, so an empty string goes on to the source.
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    const int kind = AttributeKind(user);
    const int parsed = source->setGradeByText(trimmed.c_str(), kind, d);
    int index = 0;
    // setGradeByText reports success but not which grade it chose, so the grade is read back from
    // the source before it is copied into the diamond.
    if (parsed && source->gradeValue(index, kind, d))
        SetGradeOfKind(d, kind, index);
    return parsed;
}

const char* StoredFormText(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void*, int*, int*)
{
    return ParameterPresets().selectedName(GRADE_PARAMETER_SET, Resolve(entry, diamond));
}

// The counters of the paged view: a new page every seven rows.
struct PageCursor {
    // Starts at the last row of a page, so that the first NextPageRow opens page one instead of
    // filling a row before any page exists.
    int row = 7;
    int page = 0;
};

void NextPageRow(PageCursor& cursor, GENERAL_DIAMOND_PANEL* panel)
{
    NextParameterRow(cursor.row, cursor.page, panel);
}

// A parameter counts as present when getValue reports success; the value itself is dropped.
bool ModelHas(DIAMOND_PRICE* model, int id)
{
    double v = 0;
    return model->getValue(id, &v) != 0;
}

// Packs one value of a row: how to read, step, parse and format it. The editable rows pass kind 1
// and the display-only ones 0. A null name becomes an empty string, as a std::string can't be
// built from null.
NUMBER_SOURCE Source(int kind, const char* name, int decimals, FIELD_READER reader, FIELD_STEPPER stepper, void* user,
                     NUMBER_PARSER parser, NUMBER_FORMATTER formatter)
{
    NUMBER_SOURCE source;
    source.kind = kind;
    source.name = name ? name : "";
    source.decimals = decimals;
    source.formatter = formatter;
    source.parser = parser;
    source.reader = reader;
    source.stepper = stepper;
    source.user = user;
    return source;
}

// Tab callback; the argument is the PANEL_PAGE that addPage gave to the tab.
void ShowPageOfTab(void* argument)
{
    auto* page = static_cast<PANEL_PAGE*>(argument);
    if (page->switcher)
        page->switcher->showPage(page);
}

}  // namespace

// ---- Steppers --------------------------------------------------------------------------------------

int ScaleByMass(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void*)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    // Written as a negated comparison so that a NaN mass is refused along with zero and negative
    // ones; the mass is a divisor below.
    if (!d || !(d->mass() > 0))
        return 0;
    const double m = d->mass();
    const double v = std::max(m + delta, kMinimumScaled);
    d->scale(std::cbrt(v / m));
    return 1;
}

// Steps from the rounded mass but divides by the exact one, so the diamond lands on the rounded
// value plus the step. With an exact mass of 1.004 shown as 1.00, a step of 0.01 aims at 1.01, not
// 1.014.
int ScaleByRoundedMass(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void*)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    if (!d || !(d->mass() > 0))
        return 0;
    const double v = std::max(d->roundedMass() + delta, kMinimumScaled);
    d->scale(std::cbrt(v / d->mass()));
    return 1;
}

int ScaleByDiameter(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void*)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    if (!d || !(d->size() > 0))
        return 0;
    const double size = d->size();
    const double v = std::max(size + delta, kMinimumScaled);
    d->scale(v / size);
    return 1;
}

double AppraiserIntervalPosition()
{
    return gPosition;
}

// Keeps the position within 0 to 1. NaN fails the comparison and becomes 0. The position is one
// variable for the whole process, so all diamond panels share it.
void SetAppraiserIntervalPosition(double t)
{
    gPosition = t >= 0 ? std::min(t, 1.0) : 0;
}

// Moves the shared position and then places each bounded parameter at that fraction of its
// interval. The result is 1 even without a diamond, appraiser, table or interval, because the
// position itself has already changed.
int MoveInAppraiserInterval(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void*)
{
    SetAppraiserIntervalPosition(gPosition + delta);
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    GradingObject* appraiser = OptimizationAppraiser();
    if (!d || !appraiser)
        return 1;
    // The bounds depend on the diamond: the table comes from the appraiser, the mass interval from
    // the rounded mass and the quality code from the diamond's current group.
    QUALITY_BOUNDS_TABLE* table = appraiser->tableFor(d);
    int group = 0;
    if (!table || !FindIntervalIndex(group, d->roundedMass(), *table))
        return 1;
    int g = 0;
    appraiser->query(g, 3, d);
    // A quality code below 2 leaves the parameters where they are.
    if (g < 2)
        return 1;
    const int code = g - 1;
    const double t = gPosition;
    for (int id = 1; id <= 4095; ++id) {
        // Parameters 10 and 18 are never moved, even if the table has bounds for them.
        if (id == 10 || id == 18 || !HasBoundParameter(id, *table))
            continue;
        double lo = 0;
        double hi = 0;
        if (!GetBoundForQuality(lo, hi, group, code, id, *table))
            continue;
        // Pulls both ends in slightly, so that positions 0 and 1 land just inside the bounds and
        // not on them.
        lo += 0.00000001;
        hi -= 0.00000001;
        // Parameter 7 runs the other way, from the upper bound down. At position 0.25 in an
        // interval of 40 to 42 it gets about 41.5, while the others get about 40.5.
        const double v = id == 7 ? hi + t * (lo - hi) : lo + t * (hi - lo);
        d->setValue(id, &v);
    }
    return 1;
}

int StepAppraiserGroup(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double steps, void*)
{
    GradingObject* appraiser = CurrentParameterAppraiser();
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    if (!appraiser || !d)
        return 0;
    int n = 0;
    int g = 0;
    if (!appraiser->info(n, 3, d) || !appraiser->query(g, 3, d))
        return 0;
    const int next = std::clamp(g + static_cast<int>(steps), 0, std::max(n - 1, 0));
    if (next != g)
        appraiser->assign(next, 3, d);
    return 1;
}

// Steps a grade of the price source. Grades count from 1 to n here, unlike the groups above, which
// start at 0; a kind without options returns 0.
int StepAttribute(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double steps, void* user)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    DiamondAppraiser* source = d ? d->priceSource() : nullptr;
    if (!source)
        return 0;
    const int kind = AttributeKind(user);
    int cur = 0;
    int n = 0;
    if (!source->gradeValue(cur, kind, d) || !source->optionCount(n, kind, d) || n < 1)
        return 0;
    const int next = std::clamp(cur + static_cast<int>(steps), 1, n);
    // The diamond's own grade follows only after the source has accepted the new value, so the two
    // don't drift apart on a refusal.
    if (next != cur && source->setGradeValue(next, kind, d))
        SetGradeOfKind(d, kind, next);
    return 1;
}

// Selects another stored form. The range runs from 0 to the count inclusive, so there is one more
// choice than there are forms. Returns 0 when the selection stays as it was.
int StepStoredForm(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double steps, void*)
{
    DIAMOND_PRICE* d = Resolve(entry, diamond);
    if (!d)
        return 0;
    ParameterPresetStore& forms = ParameterPresets();
    const int cur = forms.selected(GRADE_PARAMETER_SET, d);
    const int n = forms.count(GRADE_PARAMETER_SET, d);
    const double wanted = std::clamp(cur + std::round(steps), 0.0, static_cast<double>(n));
    // A NaN step passes through the clamp unchanged, and converting it to int is undefined, so the
    // current selection is kept instead.
    const int next = std::isnan(wanted) ? cur : static_cast<int>(wanted);
    if (next == cur || !forms.set(next, GRADE_PARAMETER_SET, d))
        return 0;
    // Choosing a set and applying it are separate requests; the selection must come first.
    forms.set(0, GRADE_APPLY_SET, d);
    return 1;
}

// ---- Grid and pages --------------------------------------------------------------------------------

int GENERAL_DIAMOND_PANEL::effectiveColumn(int column, int mode)
{
    if (column <= 0 || mode <= 0)
        return column;
    if (column <= 20)
        return column + (mode == 1 ? 3 : 17);
    return column + (mode == 1 ? 4 : 18);
}

// Columns are 8 pixels wide and rows 24 high. Column 6 of row 2 in mode 0 is at x = 56, y = 80.
void GENERAL_DIAMOND_PANEL::gridToPixels(int column, int row, int* x, int* y) const
{
    *x = effectiveColumn(column, layoutMode) * 8 + 8;
    *y = row * 24 + 32;
}

// Replaces the tab bar, dropping the old one with its tabs, so call it before addPage. Both ends
// go through the column shift, so the bar widens with the layout: 34 columns from 0 are 272 pixels
// in mode 0 and 304 in mode 1.
TAB_BAR* GENERAL_DIAMOND_PANEL::createPageBar(int firstColumn, int row, int span)
{
    int x0 = 0;
    int y = 0;
    int x1 = 0;
    int y1 = 0;
    gridToPixels(firstColumn, row, &x0, &y);
    gridToPixels(firstColumn + span, row, &x1, &y1);
    delete pageBar;
    pageBar = new TAB_BAR(getWindow(), x0, y + 4, x1 - x0, 20);
    return pageBar;
}

PAGE_CONTROLS* GENERAL_DIAMOND_PANEL::addPage(const char* pageName)
{
    // Slot 0 is not a page but holds the page now being filled, or null for none; real pages start
    // at 1. The switcher keeps the address of this vector, so pages must be added to it in place.
    if (pages.empty()) {
        pages.push_back(nullptr);
        pageSwitch = new PAGE_SWITCHER(getWindow(), &pages);
    }
    auto* list = new PAGE_CONTROLS;
    auto* page = new PANEL_PAGE(pageSwitch, list);
    pages.push_back(page);
    // Without a bar the page is still made, but no tab leads to it.
    if (pageBar) {
        pageBar->addTab(pageName, &ShowPageOfTab, page);
        pageBar->layout(true);
    }
    return list;
}

// Chooses the page that rows added from now on belong to. Zero or a number out of range means no
// page: such rows lie on the panel itself and stay visible on every page.
void GENERAL_DIAMOND_PANEL::selectPage(int n)
{
    if (pages.empty())
        return;
    pages[0] = n <= 0 || n >= static_cast<int>(pages.size()) ? nullptr : pages[n];
}

// Shows a new row and files it under the selected page, if there is one. Rows of pages other than
// the first are hidden again, as the panel starts on page one. The vector holds at least two slots
// whenever it isn't empty, so slot 1 can be read.
void GENERAL_DIAMOND_PANEL::placeRow(ROW_LISTENER* row)
{
    row->show();
    if (pages.empty() || !pages[0])
        return;
    row->addToPage(*pages[0]->controls);
    if (pages[0] != pages[1])
        row->hide();
}

// ---- Rows ------------------------------------------------------------------------------------------

VALUE_LIST_SLIDER* GENERAL_DIAMOND_PANEL::addStepSlider(int column, int row, bool longLabel)
{
    int x = 0;
    int y = 0;
    gridToPixels(column, row, &x, &y);
    auto* slider = new VALUE_LIST_SLIDER(this, x, y, 64, 0);
    slider->setStandardHeight();
    slider->setValues(kDiamondPanelLayoutStepValues, 9);
    slider->setFormat(7, 3);
    slider->setFormatter(FormatNumber);
    slider->setParser(ParseNumber);
    slider->setNumber(1.0);
    slider->attach();
    edits.push_back(slider);
    auto* label = new TEXT_LABEL2(getWindow(), x - 2, y + 4, longLabel ? "Step" : "S");
    label->attach();
    controls.push_back(label);
    if (!pages.empty() && pages[0]) {
        pages[0]->controls->addEdit(slider);
        pages[0]->controls->addControl(label);
    }
    return slider;
}

// Makes an editable row and places it on the selected page. The row keeps a pointer to the
// slider's current value, so a later change of step takes effect at once, and the slider must live
// as long as the row.
SLIDER_ROW* GENERAL_DIAMOND_PANEL::addValueRow(VALUE_LIST_SLIDER* step, int column, int row, const char* label,
                                               int decimals, FIELD_READER reader, FIELD_STEPPER stepper, void* user,
                                               NUMBER_PARSER parser, NUMBER_FORMATTER formatter)
{
    int x = 0;
    int y = 0;
    gridToPixels(column, row, &x, &y);
    auto* field = new SLIDER_ROW(this, x, y, label);
    field->addSource(Source(1, label, decimals, reader, stepper, user, parser, formatter));
    if (step)
        field->stepSource = &step->current;
    placeRow(field);
    return field;
}

// Adds a further value to a row made by addValueRow, with its own reader and stepper.
void GENERAL_DIAMOND_PANEL::addValueSource(SLIDER_ROW* row, int kind, const char* name, const char* shortName,
                                           int decimals, FIELD_READER reader, FIELD_STEPPER stepper, void* user,
                                           NUMBER_PARSER parser, NUMBER_FORMATTER formatter)
{
    NUMBER_SOURCE source = Source(kind, name, decimals, reader, stepper, user, parser, formatter);
    source.shortName = shortName ? shortName : "";
    row->addSource(source);
}

FIELD_ROW* GENERAL_DIAMOND_PANEL::addFieldRow(bool editable, int column, int row, const char* label, int decimals,
                                              FIELD_READER reader, FIELD_STEPPER stepper, NUMBER_PARSER parser,
                                              NUMBER_FORMATTER formatter, void* user)
{
    int x = 0;
    int y = 0;
    gridToPixels(column, row, &x, &y);
    auto* field = new FIELD_ROW(this, x, y, label);
    field->addSource(Source(editable ? 1 : 0, label, decimals, reader, stepper, user, parser, formatter));
    placeRow(field);
    return field;
}

SLIDER_ROW* GENERAL_DIAMOND_PANEL::addMassRow(VALUE_LIST_SLIDER* step, const char* label, int column, int row)
{
    return addValueRow(step, column, row, label, 4, &ReadMass, &ScaleByMass, nullptr, ParseNumber, FormatNumber);
}

SLIDER_ROW* GENERAL_DIAMOND_PANEL::addDiameterRow(VALUE_LIST_SLIDER* step, int column, int row)
{
    return addValueRow(step, column, row, "D", 3, &ReadSize, &ScaleByDiameter, nullptr, ParseNumber,
                       FormatMillimetres);
}

// One row with two values: the rounded mass with two decimals comes first and the exact mass with
// four is its second source. Each steps through its own scaler.
FIELD_ROW* GENERAL_DIAMOND_PANEL::addMassRows(int column, int row)
{
    FIELD_ROW* field =
        addFieldRow(true, column, row, "(Mass)", 2, &ReadRoundedMass, &ScaleByRoundedMass, ParseNumber, FormatNumber);
    field->addSource(Source(1, "Mass", 4, &ReadMass, &ScaleByMass, nullptr, ParseNumber, FormatNumber));
    return field;
}

// The price has no stepper and isn't editable, since it is worked out from the diamond.
FIELD_ROW* GENERAL_DIAMOND_PANEL::addPriceRow(int column, int row)
{
    return addFieldRow(false, column, row, "(Price)", 2, &ReadPrice, nullptr, ParseNumber, &FormatPrice);
}

// A panel has one entry field; a second call adds nothing and returns null, so callers that use
// the result must test it.
OBJECT_FIELD* GENERAL_DIAMOND_PANEL::addEntryField(int column, int row)
{
    if (entryField)
        return nullptr;
    int x = 0;
    int y = 0;
    gridToPixels(column, row, &x, &y);
    entryField = new OBJECT_FIELD(this, x, y, 102, entry);
    entryField->attach();
    if (!pages.empty() && pages[0])
        pages[0]->controls->addEdit(entryField);
    return entryField;
}

COLOR_SWATCH* GENERAL_DIAMOND_PANEL::addColourSwatch(int column, int row)
{
    if (colourSwatch)
        return nullptr;
    int x = 0;
    int y = 0;
    gridToPixels(column, row, &x, &y);
    colourSwatch = new COLOR_SWATCH(getWindow(), x, y + 2, 20, 20);
    colourSwatch->attach();
    if (!pages.empty() && pages[0])
        pages[0]->controls->addControl(colourSwatch);
    return colourSwatch;
}

// Read-only concerns typing: there is no parser, but StepAppraiserGroup still lets the group be
// stepped.
CHOICE_ROW* GENERAL_DIAMOND_PANEL::addGroupRow(int column, int row)
{
    int x = 0;
    int y = 0;
    gridToPixels(column, row, &x, &y);
    auto* field = new CHOICE_ROW(this, x, y, "Group");
    field->setCallbacks(&GroupText, &StepAppraiserGroup, nullptr, nullptr);
    field->setReadOnly();
    placeRow(field);
    return field;
}

namespace {

// The slot is a reference to the panel's own member, so filling it here is what stops a second row
// of the same kind. Rows that aren't typed get no parser and are read-only, but can still be
// stepped.
CHOICE_ROW* AddAttributeRow(GENERAL_DIAMOND_PANEL* panel, CHOICE_ROW*& slot, int column, int row, const char* label,
                            int kind, bool typed)
{
    if (slot)
        return nullptr;
    int x = 0;
    int y = 0;
    panel->gridToPixels(column, row, &x, &y);
    slot = new CHOICE_ROW(panel, x, y, label);
    slot->setCallbacks(&AttributeText, &StepAttribute, typed ? &ParseAttribute : nullptr,
                       reinterpret_cast<void*>(static_cast<intptr_t>(kind)));
    if (!typed)
        slot->setReadOnly();
    panel->placeRow(slot);
    return slot;
}

}  // namespace

CHOICE_ROW* GENERAL_DIAMOND_PANEL::addColourRow(int column, int row)
{
    return AddAttributeRow(this, colourRow, column, row, "Color", 1, true);
}

CHOICE_ROW* GENERAL_DIAMOND_PANEL::addClarityRow(int column, int row)
{
    return AddAttributeRow(this, clarityRow, column, row, "Clarity", 2, true);
}

// The fluorescence row can be stepped but not typed into, and its grade stays in the price source,
// as SetGradeOfKind has no case for kind 5.
CHOICE_ROW* GENERAL_DIAMOND_PANEL::addFluorRow(int column, int row)
{
    return AddAttributeRow(this, fluorRow, column, row, "Fluor", 5, false);
}

QUALITY_ROW* GENERAL_DIAMOND_PANEL::addQualityRow(int column, int row)
{
    if (qualityRow)
        return nullptr;
    int x = 0;
    int y = 0;
    gridToPixels(column, row, &x, &y);
    qualityRow = new QUALITY_ROW(this, x, y, "Quality", 30, &QualityToggled, this);
    qualityRow->addSource(Source(0, "Quality", 0, &ReadQuality, &StepQuality, nullptr, ParseNumber, FormatNumber));
    qualityRow->slider->setRange(-10000, 10000);
    // Matches the turned sign of ReadQuality, where a higher price group shows as a lower number.
    qualityRow->reverseDirection();
    qualityRow->displayText = &QualityText;
    qualityRow->toggleState = &QualityToggleState;
    placeRow(qualityRow);
    return qualityRow;
}

// This row doesn't show a property of the diamond but the shared position, and stepping it moves
// many parameters at once.
SLIDER_ROW* GENERAL_DIAMOND_PANEL::addPositionRow(VALUE_LIST_SLIDER* step, int column, int row)
{
    return addValueRow(step, column, row, kPositionLabel, 2, &ReadPosition, &MoveInAppraiserInterval, nullptr,
                       ParseNumber, FormatNumber);
}

// The step slider is not used, since StepStoredForm moves through the forms by whole steps.
CHOICE_ROW* GENERAL_DIAMOND_PANEL::addFormRow(VALUE_LIST_SLIDER*, int column, int row)
{
    int x = 0;
    int y = 0;
    gridToPixels(column, row, &x, &y);
    auto* field = new CHOICE_ROW(this, x, y, "F");
    field->setCallbacks(&StoredFormText, &StepStoredForm, nullptr, nullptr);
    placeRow(field);
    return field;
}

void GENERAL_DIAMOND_PANEL::setRowLabelFont(ROW_LISTENER* row, const FontMetrics* font)
{
    if (row)
        row->setLabelFont(font);
}

// The block common to the paged layouts, nine columns of content in eight rows from the given one.
// The swatch sits three columns to the left of the rest, so the column must be above 3 to leave it
// room.
void GENERAL_DIAMOND_PANEL::addStandardBlock(VALUE_LIST_SLIDER*, int column, int row)
{
    addColourSwatch(column - 3, row);
    addEntryField(column, row);
    addMassRows(column, row + 1);
    addPriceRow(column, row + 2);
    addColourRow(column, row + 3);
    addClarityRow(column, row + 4);
    addFluorRow(column, row + 5);
    addQualityRow(column, row + 6);
    addGroupRow(column, row + 7);
}

// ---- Layouts ---------------------------------------------------------------------------------------

void FillCompactLayout(GENERAL_DIAMOND_PANEL* panel)
{
    panel->addColourSwatch(3, 0);
    panel->addEntryField(6, 0);
    VALUE_LIST_SLIDER* step = panel->addStepSlider(6, 1, true);
    panel->addMassRow(step, "Mass", 6, 2);
    panel->addDiameterRow(step, 6, 3);
    panel->addColourRow(6, 4);
    panel->addClarityRow(6, 5);
    panel->addQualityRow(6, 6);
    panel->addPriceRow(6, 7);
    panel->addGroupRow(6, 8);
}

// Begins the two-page layout. The order matters: the bar must exist before the pages to get their
// tabs, and the slider and standard block are added with no page selected so that they stay
// visible on both. Returns with page 1 selected.
VALUE_LIST_SLIDER* BeginStandardMetric(GENERAL_DIAMOND_PANEL* panel)
{
    panel->createPageBar(0, 8, 34);
    panel->addPage("Standard");
    panel->addPage("Metric");
    panel->selectPage(0);
    VALUE_LIST_SLIDER* step = panel->addStepSlider(2, 0, false);
    panel->addStandardBlock(step, 21, 0);
    panel->selectPage(1);
    return step;
}

void FillStandardMetric(GENERAL_DIAMOND_PANEL* panel)
{
    VALUE_LIST_SLIDER* step = BeginStandardMetric(panel);
    // Parameter ids of the first page, top to bottom. They fill rows 1 to 7, as row 0 holds the
    // step slider.
    const int firstPage[] = {3, 4, 7, 38, 37, 39, 10};
    for (int i = 0; i < 7; ++i)
        panel->addParameterRow(firstPage[i], step, 2, i + 1);
    FillMetricPage(panel, step);
}

// Needs the second page to exist already; otherwise the selection falls back to none and the rows
// would lie over the others on the panel. Ends with no page selected.
void FillMetricPage(GENERAL_DIAMOND_PANEL* panel, VALUE_LIST_SLIDER* step)
{
    panel->selectPage(2);
    panel->addDiameterRow(step, 2, 1);
    panel->addParameterRow(32, step, 2, 2);
    panel->addMassRow(step, "M", 2, 3);
    panel->addParameterRow(19, step, 2, 4);
    panel->addParameterRow(18, step, 2, 5);
    panel->addPositionRow(step, 2, 6);
    panel->addFormRow(step, 2, 7);
    panel->selectPage(0);
}

// Tries three sources in order: a layout from the model's own information, the fixed two-page
// layout for view 1, and otherwise pages built from the parameters the model has.
void FillDiamondPanelLayout(DIAMOND_PRICE* model, GENERAL_DIAMOND_PANEL* panel, int view)
{
    if (!model || !panel)
        return;
    if (FillPanelFromModelInfo(panel, model, view))
        return;
    if (view == 1) {
        FillStandardMetric(panel);
        return;
    }
    panel->createPageBar(0, 8, 34);
    panel->selectPage(0);
    VALUE_LIST_SLIDER* step = panel->addStepSlider(2, 0, false);
    panel->addStandardBlock(step, 21, 0);
    PageCursor cursor;
    auto tryRow = [&](int id) {
        // Remembered because the row is counted before it is known whether the parameter gets one.
        // If row 4 fails, the cursor returns to 3. If the failure opened a new page, the row goes
        // to 0 there, so the next parameter takes its row 1.
        const PageCursor before = cursor;
        const size_t pagesBefore = panel->pages.size();
        NextPageRow(cursor, panel);
        if (panel->addParameterRow(id, step, 2, cursor.row))
            return;
        // No row: the counters go back; a page opened for it stays for
        // the next row.
        if (panel->pages.size() != pagesBefore)
            cursor.row = 0;
        else
            cursor = before;
    };
    // The preferred ids first, then the other engine ids without the
    // variant setters.
    for (const int* id = PreferredParameterIds; *id != PARAMETER_LIST_END; ++id)
        if (ModelHas(model, *id))
            tryRow(*id);
    // Ids from the preferred list are skipped here because they already have their rows; without
    // the test they would appear twice.
    for (int id = 1; id < PARAMETER_LIST_END; ++id)
        if (!IdListContains(PreferredParameterIds, id) && !IdListContains(VariantSetterIds, id) && ModelHas(model, id))
            tryRow(id);
    // The position and form rows follow the parameters, each after its own advance, so either may
    // open a new page.
    NextPageRow(cursor, panel);
    panel->addPositionRow(step, 2, cursor.row);
    NextPageRow(cursor, panel);
    panel->addFormRow(step, 2, cursor.row);
    panel->selectPage(0);
}
