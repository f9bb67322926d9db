#pragma once
// The burn lines of a marking: the forms of its diamonds, the planes of
// its layers and of the bounds in its environment, named per target, then
// passed through the obstacle and reach tests, with the burned length
// reported.

#include "KavemApi.h"

class CALLBACK_LIST;
class DIAMOND_STORAGE;
class FIGURE_ENTRY;
class LINE_SET_LIST;
class MARKING;
class OBJECT;
class OBJECT_LAYER;
class StringArray;

// Section settings shared by every target: tolerance A, stroke angle B,
// coloured sides only, chaining, the external head, the template source
// (1: the form flags, else the template lines), one set per form.
struct MARKING_LINE_OPTIONS {
    double tolerance = 0.01;
    double strokeAngle = 20.0;
    int colouredOnly = 0;
    int chain = 0;
    int useExternalHead = 0;
    int source = 1;
    int separateSets = 0;
};

// One set per form the template asks for diamond number n that gave
// lines, named by the form (by the template line with another source). 1
// when a set was added.
KAVEM_API int CollectDiamondLines(LINE_SET_LIST& sets, StringArray& names, DIAMOND_STORAGE& diamond, int number,
                                  FIGURE_ENTRY& rough, CALLBACK_LIST& values, const MARKING_LINE_OPTIONS& options);
// One set ("Medium", "Top", "Bottom") per plane the template asks for
// layer number n that could be built, empty or not (one per template line,
// named by it, with another source). 1 when a set was added.
KAVEM_API int CollectLayerLines(LINE_SET_LIST& sets, StringArray& names, OBJECT_LAYER& layer, int number,
                                FIGURE_ENTRY& rough, CALLBACK_LIST& values, const MARKING_LINE_OPTIONS& options);
// One set per template line of target kind 2 and kind 112 that applies to
// bound number n (the bounds' middle plane), whatever the source; appended
// on the layers' rule. 1 when a set was added.
KAVEM_API int CollectBoundLines(LINE_SET_LIST& sets, StringArray& names, OBJECT_LAYER& bound, int number,
                                FIGURE_ENTRY& rough, CALLBACK_LIST& values, const MARKING_LINE_OPTIONS& options);
// The sets of every diamond ("Diamond %i"), layer ("Layer %i") and bound of
// a bag environment ("Bound %i"), " - <form>" appended per set when
// separate; the lines near obstacles or out of reach flagged; prints the
// summary. 1 when any target gave a set.
KAVEM_API int CollectMarkingLines(LINE_SET_LIST& sets, StringArray& names, const MARKING& marking,
                                  OBJECT* environment, FIGURE_ENTRY& rough, CALLBACK_LIST& values,
                                  const MARKING_LINE_OPTIONS& options);
