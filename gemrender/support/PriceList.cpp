/*
 * Defines the single pointer through which callers reach the list.
 */
#include "gemrender/support/PriceList.h"

namespace gemrender {

PriceList* CurrentPriceList = nullptr;

}  // namespace gemrender
