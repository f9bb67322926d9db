/*
 * Prints the parameter list a model's vendor recommends, then a line for each parameter the model
 * lists. The recommended list is a flat array of ints; each printing call reports how many ints it
 * took, and the caller moves on by that much. Blocks nest because PrintBlock and
 * PrintVendorListItem call each other, each level adding one indent to the prefix.
 */
#include "Diamond/VendorParameterList.h"

#include "Diamond/ParameterTable.h"
#include "document/DiamondPrice.h"
#include "glue_vc/Print.h"
#include "mainlib/TerminalOutput.h"

#include <string>

namespace {

constexpr int kRecommendedList = 4;
constexpr int kListCapacity = 100;

// The members of a group or selection up to its closing marker.
int PrintBlock(const int* values, int count, const char* title, int closing, const char* prefix, const char* indent)
{
    GetPrintFunction()("%s%s:\n", prefix, title);
    const std::string inner = std::string(prefix) + indent;
    int i = 1;
    // At least two ints must remain, as a pair needs both. For 5105, 7, 7, 5106 the loop ends at i
    // = 3 and 3 is returned; the caller then takes the last int alone and prints nothing for it.
    while (i + 1 < count && values[i] != closing)
        i += PrintVendorListItem(values + i, count - i, inner.c_str(), indent);
    return i + 1 < count && values[i] == closing ? i + 1 : i;
}

}  // namespace

int RequestVendorParameterList(int* values, int capacity, DIAMOND_PRICE* model)
{
    if (!model || !values || capacity <= 0)
        return 0;
    CuttingIdList list{capacity, 0, kRecommendedList, values};
    if (model->query(&list, DIAMOND_QUERY_PARAMETER_LIST) != 0)
        return 0;
    // The count comes from the model, so it is held to 0..capacity before callers index with it.
    return list.count < 0 ? 0 : list.count > capacity ? capacity : list.count;
}

int PrintVendorListItem(const int* values, int count, const char* prefix, const char* indent)
{
    if (count <= 0)
        return count < 0 ? 0 : count;
    if (values[0] == VENDOR_LIST_GROUP)
        return PrintBlock(values, count, "group", VENDOR_LIST_GROUP_END, prefix, indent);
    if (values[0] == VENDOR_LIST_SELECT)
        return PrintBlock(values, count, "select", VENDOR_LIST_SELECT_END, prefix, indent);
    if (count < 2)
        return count;
    char first[120];
    FormatParameterName(first, sizeof first, values[0]);
    if (values[1] == values[0]) {
        GetPrintFunction()("%spar: %s\n", prefix, first);
    } else {
        char second[120];
        FormatParameterName(second, sizeof second, values[1]);
        GetPrintFunction()("%smix: %s-%s\n", prefix, first, second);
    }
    return 2;
}

void PrintModelParameterList(DIAMOND_PRICE* model)
{
    if (!model)
        return;
    int values[kListCapacity];
    const int n = RequestVendorParameterList(values, kListCapacity, model);
    if (n > 0) {
        GetPrintFunction()("Optimization parameter list recomended by vendor:\n");
        // Each call here has at least one int left and takes at least one, so the loop ends even
        // on a cut-off block.
        for (int position = 0; position < n;)
            position += PrintVendorListItem(values + position, n - position, ">> ", "\t");
        GetPrintFunction()("\n");
    } else {
        message_printf("Recomended optimization parameter list is not supported\n");
    }
    const int m = ListModelParameters(values, kListCapacity, model, true);
    for (int i = 0; i < m; ++i) {
        char text[400];
        FormatParameterNames(text, sizeof text, values[i]);
        CuttingParameterInfo description;
        LookupDiamondParameter(&description, values[i], false);
        model->query(&description, DIAMOND_QUERY_PARAMETER_INFO);
        GetPrintFunction()("Parameter %s (%s)\n", text, description.displayName ? description.displayName : "?");
    }
}
