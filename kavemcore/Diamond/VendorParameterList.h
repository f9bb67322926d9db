#pragma once
// The parameter lists a cut model reports: the optimisation list its
// vendor recommends (list kind 4 of the parameter-list query) and every
// parameter it gives, printed to the engine terminal.

#include "KavemApi.h"

class DIAMOND_PRICE;

// Markers of the recommended list: a group, a selection; any other value
// starts a pair (a, b), one parameter when a = b, a mix of two otherwise.
enum : int {
    VENDOR_LIST_SELECT = 5100,
    VENDOR_LIST_SELECT_END = 5101,
    VENDOR_LIST_GROUP = 5105,
    VENDOR_LIST_GROUP_END = 5106,
};

// The model's recommended list into values (at most capacity ints): the
// number written, 0 when the model does not answer.
KAVEM_API int RequestVendorParameterList(int* values, int capacity, DIAMOND_PRICE* model);
// Prints the element at values[0] (count ints remain) with the prefix,
// the members of a group or selection one indent deeper; answers the ints
// it took. A pair that does not fit is not printed.
KAVEM_API int PrintVendorListItem(const int* values, int count, const char* prefix, const char* indent);
// The recommended list (or the message that the model has none), then a
// line per parameter the model gives.
KAVEM_API void PrintModelParameterList(DIAMOND_PRICE* model);
