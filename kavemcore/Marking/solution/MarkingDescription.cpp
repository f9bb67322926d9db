/*
 * Builds the one-line text that names a marking or a few loose diamonds. A single routine gathers
 * the diamonds and the layer count through index callbacks, and the other entry points only choose
 * the callbacks and the precision, so both uses share one format. A first pass sums mass and
 * price, a second writes the cutting letters and a third the details of each diamond. Results are
 * new[] texts; updateName frees its own once the name is set.
 */
#include "Marking/solution/MarkingDescription.h"

#include "document/DiamondPrice.h"
#include "Marking/solution/Marking.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/GradingObject.h"
#include "ui/crystal/CrystalPanels.h"
#include "document/DiamondStorage.h"
#include "document/PricePanels.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int CLARITY_KIND = 2;
constexpr int QUALITY_TEXT_KIND = 9;

std::string Formatted(const char* format, double value, int precision)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return buffer;
}

const char* ClarityText(DIAMOND_PRICE* model)
{
    const char* text = nullptr;
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    // Exactly 1 counts as an answer here, while QualityText takes any non-zero result. The text is
    // tested as well, so a call that leaves it null still gives "n/a".
    if (appraiser && model && appraiser->gradeText(text, CLARITY_KIND, model) == 1 && text)
        return text;
    return "n/a";
}

const char* QualityText(GradingObject* appraiser, DIAMOND_PRICE* model)
{
    const char* text = nullptr;
    if (appraiser && model && appraiser->valueText(text, QUALITY_TEXT_KIND, model) != 0 && text)
        return text;
    return "n/a";
}

char* NewText(const std::string& text)
{
    auto* out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

DIAMOND_STORAGE* MarkingDiamond(int index, void* argument)
{
    return static_cast<const MARKING*>(argument)->getDiamond(index);
}

OBJECT_LAYER* MarkingLayer(int index, void* argument)
{
    return static_cast<const MARKING*>(argument)->getLayer(index);
}

DIAMOND_STORAGE* ListedDiamond(int index, void* argument)
{
    const auto& list = *static_cast<const std::vector<DIAMOND_STORAGE*>*>(argument);
    // The null past either end is what stops the enumeration, so the bounds test is also the
    // loop's end condition.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

}  // namespace

char* MarkingDescription(DIAMOND_ENUMERATOR diamonds, void* diamondArgument, LAYER_ENUMERATOR layers,
                         void* layerArgument, int precision)
{
    std::vector<DIAMOND_STORAGE*> list;
    double mass = 0;
    double price = 0;
    if (diamonds) {
        // The first null ends the loop, so an enumerator must not leave gaps: diamonds after one
        // would be missing from both the sums and the text.
        for (int i = 0; DIAMOND_STORAGE* d = diamonds(i, diamondArgument); ++i) {
            list.push_back(d);
            mass += d->roundedMass;
            price += d->price;
        }
    }
    int layerCount = 0;
    if (layers)
        while (layers(layerCount, layerArgument))
            ++layerCount;

    char number[64];
    std::string priceText = "***";
    if (!IsPriceDifferenceMode()) {
        // The small addition lifts sums stored just below a half step: 1.005 is held as
        // 1.00499..., which would print as 1.00 but prints as 1.01 with it.
        std::snprintf(number, sizeof number, "%.2f", price + 0.000001);
        priceText = number;
    }
    std::string result;
    for (DIAMOND_STORAGE* d : list) {
        const char* cutting = d->model ? d->model->cuttingName() : nullptr;
        // A diamond without a model gives a dash, one with an empty cutting name gives nothing. A
        // "Round", a diamond without a model and two layers, at 1.5 ct with prices hidden, start
        // the text as "R-.2: 1.50 (***)".
        if (!d->model)
            result += '-';
        else if (cutting && *cutting)
            result += cutting[0];
    }
    if (layerCount > 0) {
        std::snprintf(number, sizeof number, ".%i", layerCount);
        result += number;
    }
    std::snprintf(number, sizeof number, ": %.2f (", mass + 0.000001);
    result += number + priceText + ")";

    for (size_t i = 0; i < list.size(); ++i) {
        DIAMOND_STORAGE* d = list[i];
        const char* cutting = d->model ? d->model->cuttingName() : nullptr;
        double value = d->roundedMass;
        // Without a model there is no volume to weigh, so the finer form shows 0. The total above
        // is summed from roundedMass at any precision, so these figures need not add up to it.
        if (precision >= 3)
            value = d->model ? CaratsFromVolume(d->model->volume(), d->placement.scale) : 0.0;
        result += i == 0 ? " " : ", ";
        result += cutting ? cutting : "";
        result += ": " + Formatted("%.*f", value + 0.00000001, precision);
        result += std::string(" (") + ClarityText(d->model) + ", " + QualityText(OptimizationAppraiser(), d->model) +
                  "-" + QualityText(CurrentParameterAppraiser(), d->model) + ")";
    }
    return NewText(result);
}

char* DescribeMarking(const MARKING* marking, int precision)
{
    if (!marking)
        return MarkingDescription(nullptr, nullptr, nullptr, nullptr, precision);
    // The cast only fits the callbacks' void* argument; both turn it back into a const MARKING.
    void* argument = const_cast<MARKING*>(marking);
    return MarkingDescription(&MarkingDiamond, argument, &MarkingLayer, argument, precision);
}

char* MarkingLongDescription(const MARKING* marking)
{
    return DescribeMarking(marking, 4);
}

char* DescribeDiamonds(DIAMOND_STORAGE* a, DIAMOND_STORAGE* b, DIAMOND_STORAGE* c, int precision)
{
    std::vector<DIAMOND_STORAGE*> list;
    for (DIAMOND_STORAGE* d : {a, b, c})
        if (d)
            list.push_back(d);
    // The callback reads this local list by address, which holds because the enumeration is over
    // before the call returns.
    return MarkingDescription(&ListedDiamond, &list, nullptr, nullptr, precision);
}

void MARKING::updateName()
{
    char* text = DescribeMarking(this, 2);
    setName(text);
    delete[] text;
}
