/*
 * Keeps process-wide values for the report and scanning code: expert names, the current expert's
 * index, an options word and a double. A console binding lets scripts replace the names, and plain
 * getters and setters reach the rest. The level calls pack and unpack three bits of the same word
 * that SetScanOptions replaces whole.
 */
#include "document/ScanOptions.h"

#include "mainlib/Console.h"

namespace {
std::vector<std::string>& ScanOptionsExperts()
{
    // Allocated once and never deleted, so the reference GetExpertList hands out holds until the
    // process ends.
    static std::vector<std::string>* list = new std::vector<std::string>;
    return *list;
}
int gScanOptionsExpert = 0;
int gScanOptionsWord = 0;
double gScanOptionsValue = 75.0;

constexpr int kScanOptionsLevelBits = (1 << 8) | (1 << 10) | (1 << 11);

CommandBinding gScanOptionsBinding("SetExpertList", SetExpertListCommand);
}  // namespace

const std::vector<std::string>& GetExpertList()
{
    return ScanOptionsExperts();
}

int GetCurrentExpert()
{
    return gScanOptionsExpert;
}

void SetCurrentExpert(int index)
{
    gScanOptionsExpert = index;
}

int SetExpertListCommand(int argc, char** argv)
{
    std::vector<std::string>& list = ScanOptionsExperts();
    list.clear();
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            list.emplace_back(argv[i]);
    gScanOptionsExpert = 0;
    return 0;
}

int GetScanOptions()
{
    return gScanOptionsWord;
}

void SetScanOptions(int word)
{
    gScanOptionsWord = word;
}

void SetScanOptionLevel(int level)
{
    if (level > 3)
        level = 3;
    if (level < -3)
        level = -3;
    const int magnitude = level < 0 ? -level : level;
    // The old level bits go first, or a smaller level would keep some of them. Level -3 has
    // magnitude 3 and sets bits 8, 10 and 11: 0x100 + 0x400 + 0x800 = 0xD00.
    int word = gScanOptionsWord & ~kScanOptionsLevelBits;
    if (magnitude & 1)
        word |= 1 << 8;
    if (magnitude & 2)
        word |= 1 << 10;
    if (level < 0)
        word |= 1 << 11;
    gScanOptionsWord = word;
}

int ScanOptionBit7()
{
    return (gScanOptionsWord >> 7) & 1;
}

int ScanOptionBit9()
{
    return (gScanOptionsWord >> 9) & 1;
}

int ScanOptionLevel()
{
    const int magnitude = 2 * ((gScanOptionsWord >> 10) & 1) + ((gScanOptionsWord >> 8) & 1);
    return (gScanOptionsWord >> 11) & 1 ? -magnitude : magnitude;
}

double ScanOptionValue()
{
    return gScanOptionsValue;
}

void SetScanOptionValue(double value)
{
    gScanOptionsValue = value;
}
