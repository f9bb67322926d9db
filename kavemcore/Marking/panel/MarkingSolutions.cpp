// The marking panel's solution list: order, colours, names, the buttons
// that act on the selected solutions and the deferred application of the
// selection to the marking model and the target figures.

#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/panel/SolutionTable.h"

#include "appraise/AppraiserRegistry.h"
#include "document/CurrentProject.h"
#include "document/DiamondAppraiser.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/PricePanels.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationSettings.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// Indexed by flag bits 1 to 3 of a marking. Entry 0 is not reached from SolutionColour, which
// reads the table only when one of those bits is set.
const uint8_t kMarkingColourTable[8] = {244, 201, 210, 219, 228, 237, 254, 255};

namespace {

constexpr int kSolutionCounterValue = 156;

const MARKING* SolutionMarkingOf(const OBJECT* object)
{
    return IsMarking(object) ? static_cast<const MARKING*>(object) : nullptr;
}

// Bit 2 of the station option word "__Binary2": solutions are numbered.
bool SolutionsNumbered()
{
    const auto* word = static_cast<const int32_t*>(RegistryValue("__Binary2"));
    return word && (*word & 4);
}

// Runs from the main loop after postSelectionApply. The selection is read here, not when the call
// was posted, so changes made in between count.
void ApplyDeferredSelection(void* data)
{
    OBJECT* target = static_cast<OBJECT_REF*>(data)->get();
    if (!target)
        return;  // the panel went in between
    auto* panel = static_cast<MarkingOutPanel*>(target);
    std::vector<OBJECT*> chosen;
    for (LIST_NODE* n = panel->solutions.first(); n; n = n->next)
        if (n->selected && n->getObject())
            chosen.push_back(n->getObject());
    panel->showSelectedSolutions(chosen);
}

}  // namespace

// The order of the tests is the priority: bit 0, then a free palette colour (bit 4, index in bits
// 5 to 12), then the table colours, then the default. Flags 0x1910 give (0x1910 >> 5) & 0xFF =
// 200; flags 4 give table entry 2, which is 210.
int SolutionColour(const MARKING* marking)
{
    if (!marking)
        return 184;
    const uint32_t f = marking->flags;
    if (f & 1)
        return NearestPaletteIndex(0, 170, 255);
    if (f & 0x10)
        return static_cast<int>((f >> 5) & 0xFF);
    if (f & 0xE)
        return kMarkingColourTable[(f >> 1) & 7];
    return 187;
}

char* BuildSolutionName(const MARKING* m, const char* priceText)
{
    if (!m)
        return nullptr;
    char buffer[256];
    std::string number;
    if (m->getNumber() >= 0) {
        std::snprintf(buffer, sizeof buffer, "%i) ", m->getNumber());
        number = buffer;
    }
    std::string letters;
    for (int i = 0; i < m->diamondCount(); ++i) {
        DIAMOND_STORAGE* d = m->getDiamond(i);
        const char* cut = d && d->model ? d->model->cuttingName() : nullptr;
        // One character per diamond keeps positions readable: '-' for a missing diamond or model,
        // a blank for a model without a cutting name.
        letters += d && d->model ? (cut && *cut ? cut[0] : ' ') : '-';
    }
    std::string layers;
    if (m->layerCount() > 0) {
        std::snprintf(buffer, sizeof buffer, ".%i", m->layerCount());
        layers = buffer;
    }
    // The small addition lifts values stored just under a rounding limit: 1.005 would print as
    // 1.00 and now prints as 1.01. Each piece is cut at 255 characters, the joined name is not.
    std::snprintf(buffer, sizeof buffer, "%s %s%s: %.2f (%s)", number.c_str(), letters.c_str(), layers.c_str(),
                  m->totalMass() + 0.000001, priceText ? priceText : "");
    std::string name = buffer;
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    for (int i = 0; i < m->diamondCount(); ++i) {
        DIAMOND_STORAGE* d = m->getDiamond(i);
        if (!d)
            continue;
        const char* cut = d->model ? d->model->cuttingName() : nullptr;
        const char* clarity = nullptr;
        if (!appraiser || !d->model || !appraiser->gradeText(clarity, 2, d->model) || !clarity)
            clarity = "n/a";
        std::snprintf(buffer, sizeof buffer, "%s %s: %3.2f (%s)", i == 0 ? "" : ",", cut ? cut : "",
                      d->mass + 0.000001, clarity);
        name += buffer;
    }
    char* out = new char[name.size() + 1];
    std::memcpy(out, name.c_str(), name.size() + 1);
    return out;
}

// The list gets a clone of the source, or a marking taken from the model when there is none, so
// the caller keeps its own object. Answers 0 when no marking can be had.
int MarkingOutPanel::addSolution(MARKING* source, uint32_t flags, int numberOffset)
{
    MARKING* solution = source ? source->clone() : markingModel()->getMarking(true);
    if (!solution)
        return 0;
    solution->flags = flags;
    // With both arguments true this clears the selection, before the new row is added.
    selectAllSolutions(true, true);
    addSolutionRow(solution, true);
    if (SolutionsNumbered() && processValues_) {
        int counter = 0;
        if (processValues_->getValue(kSolutionCounterValue, PROPERTY_INT, &counter) == 0) {
            // Incremented before use and stored without the offset: a counter of 7 with offset 2
            // stores 8 and numbers the solution 10. If the counter can't be read, no number is
            // assigned here.
            ++counter;
            processValues_->setValue(kSolutionCounterValue, PROPERTY_INT, &counter);
            solution->setNumber(counter + numberOffset);
            if (source)
                source->setNumber(counter + numberOffset);
        }
    }
    colourSolutionRows();
    // Must follow the numbering, since the name contains the number; only then can the finished
    // name be handed back to the source.
    renameSolutions();
    if (source && source != solution)
        source->setName(solution->getName());
    refreshSolutionList(true);
    SetProjectModified(1);
    return 1;
}

// Draws no number from the counter, leaves the selection alone and does not mark the project as
// modified, unlike addSolution.
bool MarkingOutPanel::addSolutionCopy(OBJECT* object)
{
    if (!IsMarking(object))
        return false;
    addSolutionRow(static_cast<MARKING*>(object)->clone(), false);
    updateSolutionTable();
    return true;
}

void MarkingOutPanel::addToolSolution(MARKING* marking)
{
    if (marking) {
        addSolution(marking, marking->flags, 0);
        return;
    }
    // addSolution clones its source, so this temporary marking can go at the end of the call.
    std::unique_ptr<MARKING> tool(markingModel()->getMarking(true));
    if (!tool)
        return;
    tool->setAlgorithmName("Tool");
    addSolution(tool.get(), tool->flags, 0);
}

// Overwrites the selected solutions in place, so their rows and objects stay. Without a marking
// the model's present one is used; with nothing replaced, neither order, names nor the project's
// modified state change.
void MarkingOutPanel::replaceSelectedSolutions(const MARKING* marking)
{
    std::unique_ptr<MARKING> tool;
    if (!marking) {
        tool.reset(markingModel()->getMarking(true));
        if (!tool)
            return;
        tool->setAlgorithmName("Tool");
        marking = tool.get();
    }
    int replaced = 0;
    for (LIST_NODE* n = solutions.first(); n; n = n->next) {
        OBJECT* object = n->getObject();
        if (!n->selected || !IsMarking(object) || object == marking)
            continue;
        auto* solution = static_cast<MARKING*>(object);
        // Kept across copyTo so that the solution retains its own number, not the one of the
        // marking copied in.
        const int number = solution->getNumber();
        marking->copyTo(*solution);
        solution->setNumber(number);
        ++replaced;
    }
    if (!replaced)
        return;
    sortSolutions();
    renameSolutions();
    SetProjectModified(1);
}

// Appends to the vector in list order. The pointers still belong to the list: clone what must
// outlive it.
void MarkingOutPanel::collectSolutions(std::vector<MARKING*>& out, bool selectedOnly) const
{
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        if ((!selectedOnly || n->selected) && IsMarking(n->getObject()))
            out.push_back(static_cast<MARKING*>(n->getObject()));
}

void MarkingOutPanel::selectAllSolutions(bool all, bool invert)
{
    // (true, false) selects every row, (true, true) clears every row, (false, true) flips each one
    // and (false, false) changes nothing. The table gets the same pair to stay in step.
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        n->selected = all && invert ? 0 : all ? 1 : invert ? !n->selected : n->selected;
    if (table_)
        table_->select(all, invert);
}

// Pass true only when the selection should be applied to the model and targets; that happens
// later, through the posted call. Colour changes pass false.
void MarkingOutPanel::refreshSolutionList(bool fireSelection)
{
    colourSolutionRows();
    if (fireSelection)
        postSelectionApply();
    if (table_)
        table_->refresh();
}

void MarkingOutPanel::sortSolutions()
{
    solutions.sort(&CompareSolutions);
    relinkSolutions();
    if (table_)
        table_->sort();
}

void MarkingOutPanel::colourSolutionRows()
{
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        if (const MARKING* m = SolutionMarkingOf(n->getObject()))
            n->setColors(180, SolutionColour(m));
}

// Walks from the tail upwards, pricing each solution against the marking below it. With prices
// 130, 120, 100 from the top, 120 is formatted against 100 and 130 against 120; the tail reads
// "base" in difference mode. Names therefore depend on the order, so sort first.
void MarkingOutPanel::renameSolutions()
{
    LIST_NODE* last = solutions.tail;
    const MARKING* lowest = last ? SolutionMarkingOf(last->getObject()) : nullptr;
    double reference = lowest ? lowest->totalPrice() : 0;
    const bool difference = IsPriceDifferenceMode() != 0;
    for (LIST_NODE* n = last; n; n = n->previous) {
        auto* m = const_cast<MARKING*>(SolutionMarkingOf(n->getObject()));
        if (!m)
            continue;
        std::string price = "base";
        if (!(difference && n == last))
            FormatPriceDifference(&price, m->totalPrice(), reference);
        std::unique_ptr<char[]> name(BuildSolutionName(m, price.c_str()));
        const char* current = m->getName();
        // The name is set only when its text differs.
        if (!current || std::strcmp(current, name.get()) != 0)
            m->setName(name.get());
        reference = m->totalPrice();
    }
    updateSolutionTable();
}

// Applies one object out of the selection: the marking or diamond with the highest price, or a
// layer if nothing priced is selected. A diamond that wins changes no model or target; the result
// view is refreshed in every case.
void MarkingOutPanel::showSelectedSolutions(const std::vector<OBJECT*>& objects)
{
    OBJECT* best = nullptr;
    double bestValue = 0;
    for (OBJECT* o : objects) {
        double value;
        if (IsMarking(o))
            value = static_cast<MARKING*>(o)->totalPrice();
        else if (IsDiamondStorage(o))
            value = static_cast<DIAMOND_STORAGE*>(o)->price;
        else
            continue;
        // The strict comparison keeps the earlier object on equal prices.
        if (!best || value > bestValue) {
            best = o;
            bestValue = value;
        }
    }
    if (!best)
        for (OBJECT* o : objects)
            if (o && o->getType() == OBJECT_LAYER_TYPE) {
                best = o;
                break;
            }
    if (IsMarking(best)) {
        auto* marking = static_cast<MARKING*>(best);
        markingModel()->setMarking(*marking);
        // State bit 0 marks the targets that received something from this marking. It is cleared
        // on all of them first, so targets beyond the marking's diamonds or layers end up
        // unmarked.
        for (TARGET& t : targets_)
            t.state &= ~1u;
        int diamond = 0, layer = 0;
        // Diamonds and layers are counted separately, in target order: for targets diamond, layer,
        // diamond and a marking with one of each, the first two are filled and the third is not. A
        // null diamond still uses up its turn.
        for (TARGET& t : targets_) {
            OBJECT* figure = t.ref->get();
            if (IsDiamondEntry(figure) && diamond < marking->diamondCount()) {
                if (DIAMOND_STORAGE* d = marking->getDiamond(diamond++)) {
                    d->assignToFigure(*static_cast<DIAMOND_ENTRY*>(figure));
                    RaiseObjectChanged(figure);
                    t.state |= 1;
                }
            } else if (figure && figure->getType() == OBJECT_LAYER_TYPE && layer < marking->layerCount()) {
                const OBJECT_LAYER* source = marking->getLayer(layer++);
                auto* target = static_cast<OBJECT_LAYER*>(figure);
                target->setPlane1(source->plane1);
                target->setPlane2(source->plane2);
                RaiseObjectChanged(figure);
                t.state |= 1;
            }
        }
    } else if (best && best->getType() == OBJECT_LAYER_TYPE && layerSelector_) {
        OBJECT* held = layerSelector_->getObject();
        // The planes are copied into the layer held by the selector; when that is the chosen layer
        // itself there is nothing to do.
        if (held && held->getType() == OBJECT_LAYER_TYPE && held != best) {
            auto* target = static_cast<OBJECT_LAYER*>(held);
            target->setPlane1(static_cast<OBJECT_LAYER*>(best)->plane1);
            target->setPlane2(static_cast<OBJECT_LAYER*>(best)->plane2);
            RaiseObjectChanged(held);
        }
    }
    refreshResultView();
}

// Leaves flag bit 0 on at most one solution: the selected one that CompareSolutions puts first. It
// is cleared on unselected solutions too, so with no selection none keeps it.
void MarkingOutPanel::releaseSelected()
{
    MARKING* first = nullptr;
    for (LIST_NODE* n = solutions.first(); n; n = n->next) {
        auto* m = const_cast<MARKING*>(SolutionMarkingOf(n->getObject()));
        if (!m)
            continue;
        m->flags &= ~1u;
        if (n->selected && (!first || CompareSolutions(m, first) < 0))
            first = m;
    }
    if (first)
        first->flags |= 1;
    refreshSolutionList(false);
}

// Flips one flag bit and drops bit 4, which would otherwise hide the table colour. From flags 0,
// bit 2 gives 4 and colour 210; a second call returns to 0 and colour 187.
void MarkingOutPanel::toggleSolutionColour(int bit)
{
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        if (auto* m = const_cast<MARKING*>(SolutionMarkingOf(n->getObject())); m && n->selected)
            m->flags = (m->flags ^ (1u << bit)) & ~0x10u;
    refreshSolutionList(false);
    SetProjectModified(1);
}

// The mask clears bits 1 to 12, that is the table bits, bit 4 and the old index, before the new
// index goes in. Bit 0 survives and still takes priority in SolutionColour. Only the low 8 bits of
// the index count: 300 is stored as 44.
void MarkingOutPanel::setSolutionPaletteColour(int paletteIndex)
{
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        if (auto* m = const_cast<MARKING*>(SolutionMarkingOf(n->getObject())); m && n->selected)
            m->flags = (m->flags & ~0x1FFEu) | 0x10u | (static_cast<uint32_t>(paletteIndex & 0xFF) << 5);
    refreshSolutionList(false);
    SetProjectModified(1);
}

void MarkingOutPanel::postSelectionApply()
{
    // Posted with a reference rather than the bare panel, so the handler can tell when the panel
    // is gone.
    PostCallEx(&ApplyDeferredSelection, nullptr, new OBJECT_REF(this), 1);
}

void MarkingOutPanel::addTarget(OBJECT* object, uint32_t state)
{
    if (object)
        targets_.push_back({std::make_unique<OBJECT_REF>(object), state});
}

// Targets whose object no longer exists are left out, so positions here need not match those in
// targets_.
std::vector<std::pair<OBJECT*, uint32_t>> MarkingOutPanel::targets()
{
    std::vector<std::pair<OBJECT*, uint32_t>> out;
    for (TARGET& t : targets_)
        if (OBJECT* o = t.ref->get())
            out.push_back({o, t.state});
    return out;
}

// Sets the last number used, not the next: after SetSolutionCounter(0) the next numbered solution
// gets 1, plus any offset. Does nothing without a marking panel.
void SetSolutionCounter(int n)
{
    if (MarkingOutPanel* panel = GetMarkingPanel())
        panel->processValues()->setValue(kSolutionCounterValue, PROPERTY_INT, &n);
}
