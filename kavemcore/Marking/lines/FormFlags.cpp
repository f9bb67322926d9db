/*
 * Turns a template's numbered values into a form mask and a style per form. The target number
 * picks a table row, the row's flag ids are read one by one, and a style is read just for flags
 * that are on. Negative numbers ask for nothing.
 */
#include "Marking/lines/FormFlags.h"

#include "document/PropertySet.h"

namespace {

// Value ids of diamond rows 1-4: flags in mask-bit order, then styles.
constexpr int kDiamondFlags[4][8] = {
    {2, 3, 4, 6, 5, 7, 8, 9}, {10, 11, 12, 14, 13, 15, 16, 17}, {18, 19, 20, 22, 21, 23, 24, 25},
    {26, 27, 28, 30, 29, 31, 32, 33}};
// A style id is 38 above the flag id in the same place, so both tables must keep one order. The
// ids do not simply ascend: in the first row bit 3 reads id 6 and bit 4 reads id 5.
constexpr int kDiamondStyles[4][8] = {
    {40, 41, 42, 44, 43, 45, 46, 47}, {48, 49, 50, 52, 51, 53, 54, 55}, {56, 57, 58, 60, 59, 61, 62, 63},
    {64, 65, 66, 68, 67, 69, 70, 71}};
// Layer rows 1-3: medium flag, both flag, medium style, both style.
constexpr int kLayerIds[3][4] = {{34, 35, 72, 73}, {36, 37, 74, 75}, {38, 39, 76, 77}};

bool FlagSet(CALLBACK_LIST& values, int id)
{
    int on = 0;
    return values.getValue(id, PROPERTY_INT, &on) == 0 && on != 0;
}

int Style(CALLBACK_LIST& values, int id)
{
    int style = 0;
    return values.getValue(id, PROPERTY_INT, &style) == 0 ? style : 0;
}

int Row(int number, int rows)
{
    return number > rows ? rows - 1 : number - 1;
}

}  // namespace

int ReadDiamondFormFlags(int styles[8], int number, CALLBACK_LIST& values)
{
    for (int i = 0; i < 8; ++i)
        styles[i] = 0;
    if (number < 1)
        return number == 0 ? 0xFF : 0;
    const int row = Row(number, 4);
    int mask = 0;
    for (int i = 0; i < 8; ++i)
        if (FlagSet(values, kDiamondFlags[row][i])) {
            mask |= 1 << i;
            styles[i] = Style(values, kDiamondStyles[row][i]);
        }
    return mask;
}

int ReadLayerFormFlags(int styles[3], int number, CALLBACK_LIST& values)
{
    for (int i = 0; i < 3; ++i)
        styles[i] = 0;
    if (number < 1)
        return number == 0 ? 7 : 0;
    const int* ids = kLayerIds[Row(number, 3)];
    int mask = 0;
    if (FlagSet(values, ids[0])) {
        mask |= 1;
        styles[0] = Style(values, ids[2]);
    }
    if (FlagSet(values, ids[1])) {
        // One flag asks for both planes, so bits 1 and 2 and their styles are set together.
        mask |= 6;
        styles[1] = styles[2] = Style(values, ids[3]);
    }
    return mask;
}
