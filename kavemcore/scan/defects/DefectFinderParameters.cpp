/*
 * Reads single settings by id and fills a new set with the finder's start values, the margins
 * coming last from the frame settings.
 */
#include "scan/defects/DefectFinderParameters.h"

#include "Photo/PhotoFrameSettings.h"
#include "document/PropertySet.h"

int DefectParameterInt(COUNTED_CALLBACK_LIST* set, int id, int fallback)
{
    int value = 0;
    // getValue answers 0 on success; on any other answer value is ignored.
    return set && set->getValue(id, PROPERTY_INT, &value) == 0 ? value : fallback;
}

double DefectParameterDouble(COUNTED_CALLBACK_LIST* set, int id, double fallback)
{
    double value = 0;
    return set && set->getValue(id, PROPERTY_DOUBLE, &value) == 0 ? value : fallback;
}

void MakeDefectFinderParameters(PROPERTY_SET* set)
{
    if (!set)
        return;
    set->addInt(10, "Level (min)", 0);
    set->addInt(11, "Level (max)", 256);
    set->addInt(12, "Object level (min)", 0);
    set->addInt(13, "Object level (max)", 10000);
    set->addInt(5, "Convertor 1", 0);
    set->addInt(6, "Convertor 2", 0);
    set->addBool(26, "Use segmentation", true);
    set->addDouble(27, "Segmentation (delta)", 1, 15.0);
    set->addDouble(28, "Segmentation (magn)", 3, 1.02);
    set->addDouble(29, "Pixels offset", 3, 1.0);
    set->addDouble(32, "Pixels area increase", 3, 1.0);
    set->addDouble(31, "Defect offset(mm)", 3, 0.029);
    set->addBool(33, "Previous area", false);
    set->addBool(34, "Only min link", true);
    // sortBySpread falls back to 0.5 when this entry is missing, so a set made here counts links
    // against a much tighter limit.
    set->addDouble(35, "Reliability of defect", 3, 0.1);
    set->addDouble(30, "Defect minimum dist", 3, 0.01);
    set->addDouble(14, "Linearize (delta)", 3, 1.1);
    set->addDouble(15, "Contour magn", 3, 1.2);
    set->addDouble(18, "Offset ray", 3, 1.0);
    set->addDouble(19, "Linear eps", 3, 0.4);
    set->addDouble(20, "Volume eps", 3, 0.5);
    set->addInt(21, "Square (min)", 0);
    set->addInt(22, "Square (max)", 400);
    set->addDouble(23, "Side angle (cos)", 3, 0.95);
    set->addInt(24, "Resolution", 4);
    // The zeros of ids 1 to 4 do not last: SetWindowFromFrame below overwrites them, which is why
    // it comes after these entries exist.
    set->addInt(1, "Left", 0);
    set->addInt(2, "Top", 0);
    set->addInt(3, "Right", 0);
    set->addInt(4, "Bottom", 0);
    // With 0 the finder builds no chains and goes from the refreshed links straight to pruning and
    // sorting.
    set->addInt(25, "Intersect", 0);
    SetWindowFromFrame(set);
}

void SetWindowFromFrame(PROPERTY_SET* set)
{
    if (!set)
        return;
    // The fives remain when the frame call fills in nothing. Index i goes to id i + 1, so
    // margins[0] becomes id 1, the left margin.
    int margins[4] = {5, 5, 5, 5};
    GetFrame1Pixels(&margins[0], &margins[1], &margins[2], &margins[3]);
    for (int i = 0; i < 4; ++i)
        set->setValue(i + 1, PROPERTY_INT, &margins[i]);
}
