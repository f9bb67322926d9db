// Parameter pages filled from the lists a model or its plug-in answers.

#include "ui/diamond/GeneralDiamondPanel.h"

#include "Diamond/ParameterTable.h"
#include "document/DiamondPrice.h"
#include "document/ParameterQuery.h"
#include "glue_vc/Numbers.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/ValueFields.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kListCapacity = 4096;
// These four ids are markers inside a kind-3 list and are never taken as parameters at the start
// of an item. A group puts its pairs into one row; a variants run has one id to read followed by
// the ids to set.
constexpr int kGroupBegin = 5100;
constexpr int kGroupEnd = 5101;
constexpr int kVariantsBegin = 5102;
constexpr int kVariantsEnd = 5103;

bool ModelReads(DIAMOND_PRICE* model, int id)
{
    double v = 0;
    return model && model->getValue(id, &v) != 0;
}

// One item of a kind-3 list at pos (pos < count): its (get, set) pairs
// into out; answers the ints it takes. Every run ends at count.
int ReadListItem(const int32_t* items, int pos, int count, std::vector<std::pair<int, int>>& out)
{
    const int v = items[pos];
    if (v == kGroupEnd || v == kVariantsEnd)
        return 1;
    if (v == kVariantsBegin) {
        // A begin marker with nothing after it takes the rest of the list and gives no pair.
        if (pos + 1 >= count)
            return count - pos;
        const int a = items[pos + 1];
        int p = pos + 2;
        for (; p < count && items[p] != kVariantsEnd; ++p)
            out.emplace_back(a, items[p]);
        // The closing id is left for the next call, which takes it as a single int without a pair.
        // 5102, 7, 7, 12, 5103 gives (7, 7) and (7, 12) and answers 4.
        return p - pos;
    }
    if (v == kGroupBegin) {
        int p = pos + 1;
        // 5100, 4, 5102, 7, 8, 5103, 5101 gives (4, 4) and (7, 8) and answers 7. Each inner call
        // takes at least one int, so the loop moves on, and skipping inner begin markers keeps the
        // recursion one level deep.
        while (p < count && items[p] != kGroupEnd) {
            if (items[p] == kGroupBegin)
                ++p;  // no nesting
            else
                p += ReadListItem(items, p, count, out);
        }
        if (p < count)
            ++p;  // the closing id
        return p - pos;
    }
    out.emplace_back(v, v);
    return 1;
}

int ReadRowValue(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void* user, double* value, int* text, int* background)
{
    *value = ParameterRowGet(entry, diamond, text, *background, static_cast<ParameterRowValue*>(user));
    // The model is asked again because ParameterRowGet answers 0 both for a missing value and for
    // a stored zero.
    return ModelReads(entry ? entry->model : diamond, static_cast<ParameterRowValue*>(user)->getId) ? 1 : 0;
}

int ApplyRowValue(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void* user)
{
    return ParameterRowApply(entry, diamond, delta, static_cast<ParameterRowValue*>(user));
}

void FreeValue(void* value)
{
    FreeParameterRowValue(static_cast<ParameterRowValue*>(value));
}

// The row value of (getId, setId) with the description's format and
// marks; owned by the panel.
ParameterRowValue* NewRowValue(GENERAL_DIAMOND_PANEL* panel, const CuttingParameterInfo& info, int getId, int setId,
                               PARAMETER_DISPLAY* display)
{
    auto* value = new ParameterRowValue{getId, setId, -1, 1.0, 0, 0.0, 0.0};
    *display = ResolveParameterFormat(info.valueKind, getId);
    // Angles show rounded, as the angle rows of the fixed layouts do.
    if (display->type == FORMAT_TYPE_ANGLE)
        display->format = FormatRoundedAngleValue;
    value->factor = display->factor;
    // Bit 1 says the minimum holds and bit 2 the maximum, as ParameterRowApply tests them; a
    // maximum alone gives 2. Both limits are in stored units, not in shown ones.
    value->flags = (display->hasMinimum ? 1u : 0u) | (display->hasMaximum ? 2u : 0u);
    value->minimum = display->minimum;
    value->maximum = display->maximum;
    value->markList = info.relatedIds;
    ParameterMarkList(value->markList, getId);
    // The row's source keeps this raw pointer as its user, so it must not be freed while the row
    // can still be read or stepped.
    panel->addCleanup(&FreeValue, value);
    return value;
}

// The table's description, then the model's answer; a null name keeps
// the table's.
CuttingParameterInfo Describe(ParameterQuery* query, int id)
{
    CuttingParameterInfo info{};
    LookupDiamondParameter(&info, id, false);
    // Saved because the answer to the query may overwrite the name with null. The name returned is
    // never null, at worst empty.
    const char* tableName = info.displayName;
    if (query)
        query->ask(&info, DC_ParameterInfo);
    if (!info.displayName)
        info.displayName = tableName ? tableName : "";
    return info;
}

SLIDER_ROW* AddSimpleRow(GENERAL_DIAMOND_PANEL* panel, VALUE_LIST_SLIDER* step, int row, ParameterQuery* query, int id)
{
    const CuttingParameterInfo info = Describe(query, id);
    PARAMETER_DISPLAY display{};
    ParameterRowValue* value = NewRowValue(panel, info, id, id, &display);
    SLIDER_ROW* made = panel->addValueRow(step, 2, row, info.displayName, display.digits, &ReadRowValue,
                                          &ApplyRowValue, value, display.parse, display.format);
    SetParameterLabelFont(info.valueKind, panel, made, id);
    return made;
}

}  // namespace

double ParameterRowGet(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, int* mark, int defaultMark,
                       const ParameterRowValue* value)
{
    // The entry's model wins when both are given, here and in ParameterRowApply.
    DIAMOND_PRICE* d = entry ? entry->model : diamond;
    double v = 0;
    if (!d || !value) {
        if (mark)
            *mark = defaultMark;
        return 0;
    }
    if (!d->getValue(value->getId, &v)) {
        if (mark)
            *mark = defaultMark;
        return v;
    }
    if (mark && value->markList != -1)
        MarkColour(d, reinterpret_cast<const int32_t*>(value->markList), MARK_LIST_END, MARK_LIST_OWN, value->getId,
                   mark);
    // Shown is stored times factor: 0.612 with a factor of 100 gives 61.2.
    return v * value->factor;
}

int ParameterRowApply(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, const ParameterRowValue* value)
{
    DIAMOND_PRICE* d = entry ? entry->model : diamond;
    double current = 0;
    if (!d || !value || !d->getValue(value->getId, &current))
        return 0;
    // The delta is in shown units and the rest in stored ones: with a factor of 100, a delta of 1
    // takes 0.5 to 0.51, and a maximum of 0.505 then cuts that to 0.505.
    double next = delta / value->factor + current;
    if ((value->flags & 1) && !(next >= value->minimum))
        next = value->minimum;
    if ((value->flags & 2) && next > value->maximum)
        next = value->maximum;
    // A step against a limit already reached ends here, so the model is not set and the caller
    // learns that nothing changed.
    if (next == current)
        return 0;
    // The current value was read by getId but is written under setId; the two differ for a variant
    // pair such as (7, 12).
    return d->setValue(value->setId, &next) ? 1 : 0;
}

void FreeParameterRowValue(ParameterRowValue* value)
{
    delete value;
}

const FontMetrics* AlternativeLabelFont()
{
    // Runs before LargeFont is read, so that the fonts exist by then.
    CreateEngineFonts();
    return LargeFont;
}

void SetParameterLabelFont(intptr_t format, GENERAL_DIAMOND_PANEL* panel, ROW_LISTENER* row, int id)
{
    if (panel && ResolveParameterFormat(format, id).alternativeLabelFont)
        panel->setRowLabelFont(row, AlternativeLabelFont());
}

void NextParameterRow(int& row, int& page, GENERAL_DIAMOND_PANEL* panel)
{
    // Row 7 is the last on a page: from row 7 of page 0 the next place is row 1 of page 1. The new
    // page is selected so that the rows added next land on it, which relies on page matching the
    // index the panel gives it.
    if (row == 7) {
        ++page;
        char title[32];
        std::snprintf(title, sizeof title, "Page %i", page);
        panel->addPage(title);
        panel->selectPage(page);
        row = 1;
    } else {
        ++row;
    }
}

// The row starts without label or source; both come from the addValueSource calls that follow. It
// keeps a pointer into the step slider, which therefore has to outlive it.
SLIDER_ROW* GENERAL_DIAMOND_PANEL::addMultiValueRow(VALUE_LIST_SLIDER* step, int column, int row)
{
    int x = 0;
    int y = 0;
    gridToPixels(column, row, &x, &y);
    auto* field = new SLIDER_ROW(this, x, y, "");
    if (step)
        field->stepSource = &step->current;
    placeRow(field);
    return field;
}

void BuildParameterPages(GENERAL_DIAMOND_PANEL* panel, ParameterQuery* query, DIAMOND_PRICE* model, int view)
{
    if (!panel)
        return;
    if (view == 1) {
        VALUE_LIST_SLIDER* step = BeginStandardMetric(panel);
        const int standard[] = {43, 4, 7, 38, 37, 48, 10};
        // Without a query these rows are described by the table alone, and the model is not asked
        // whether it can read them.
        for (int i = 0; i < 7; ++i)
            AddSimpleRow(panel, step, i + 1, nullptr, standard[i]);
        FillMetricPage(panel, step);
        return;
    }
    panel->createPageBar(0, 8, 34);
    panel->selectPage(0);
    VALUE_LIST_SLIDER* step = panel->addStepSlider(2, 0, false);
    panel->addStandardBlock(step, 21, 0);
    // Page 0 counts as full, holding just the step slider and the standard block, so the first
    // NextParameterRow opens page 1.
    int row = 7;
    int page = 0;
    std::vector<int32_t> items(kListCapacity);
    CuttingIdList list{kListCapacity, 0, 3, items.data()};
    if (query && query->ask(&list, DC_ParameterList)) {
        // The count comes from the answer, and the clamp keeps the reading within the buffer for a
        // negative or too large one.
        const int count = std::clamp<int>(list.count, 0, kListCapacity);
        int pos = 0;
        std::vector<std::pair<int, int>> pairs;
        while (pos < count) {
            pairs.clear();
            pos += ReadListItem(items.data(), pos, count, pairs);
            SLIDER_ROW* made = nullptr;
            for (const auto& [getId, setId] : pairs) {
                if (!ModelReads(model, getId))
                    continue;
                const CuttingParameterInfo info = Describe(query, getId);
                PARAMETER_DISPLAY display{};
                ParameterRowValue* value = NewRowValue(panel, info, getId, setId, &display);
                // The row is made at the first pair the model can read, so a group it cannot read
                // at all leaves no blank row. That pair also decides the label font.
                if (!made) {
                    NextParameterRow(row, page, panel);
                    made = panel->addMultiValueRow(step, 2, row);
                    SetParameterLabelFont(info.valueKind, panel, made, getId);
                }
                panel->addValueSource(made, 1, info.displayName, ParameterVariantLabel(setId), display.digits,
                                      &ReadRowValue, &ApplyRowValue, value, display.parse, display.format);
            }
        }
    } else {
        // Filled in anew, because the first query may have changed the list. In kind 1 each int is
        // taken as a plain parameter id, without markers.
        list = CuttingIdList{kListCapacity, 0, 1, items.data()};
        if (query && query->ask(&list, DC_ParameterList)) {
            const int count = std::clamp<int>(list.count, 0, kListCapacity);
            for (int i = 0; i < count; ++i) {
                if (!ModelReads(model, items[i]))
                    continue;
                NextParameterRow(row, page, panel);
                AddSimpleRow(panel, step, row, query, items[i]);
            }
        }
    }
    // These two rows follow on directly, whichever list was used; with no list at all they stand
    // in rows 1 and 2 of page 1.
    NextParameterRow(row, page, panel);
    panel->addPositionRow(step, 2, row);
    NextParameterRow(row, page, panel);
    panel->addFormRow(step, 2, row);
    // Adding pages moved the selection, so the panel is set back to its first page.
    panel->selectPage(0);
}

int FillPanelFromModelInfo(GENERAL_DIAMOND_PANEL* panel, DIAMOND_PRICE* model, int view)
{
    if (!model)
        return 0;
    struct {
        DIAMOND_PRICE* model;
        int view;
    } arguments{model, view};
    // Any nonzero answer means that no pages are built here, and the caller gets 0.
    if (model->query(&arguments, DIAMOND_QUERY_PAGE_LIST) != 0)
        return 0;
    // Needed only while the pages are built; the row values do not refer to it.
    ModelParameterQuery query(model);
    BuildParameterPages(panel, &query, model, view);
    return 1;
}
