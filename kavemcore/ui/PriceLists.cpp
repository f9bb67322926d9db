#include "ui/PriceLists.h"

#include "mainlib/Text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct PRICE_LISTS {
    std::vector<std::string> names{"PRICE.TXT"};
    int current = 0;
    std::string currentName;
    std::vector<std::string> crystalFiles{"TABLE.TXT"};
    bool crystalLoaded = false;
};

PRICE_LISTS& Lists()
{
    static PRICE_LISTS lists;
    return lists;
}

// The values of the file's pieces that begin with the key, or `fallback`
// alone when there are none.
std::vector<std::string> KeyedValues(const char* path, const char* key, const char* fallback)
{
    std::vector<std::string> values;
    if (FILE* file = path ? std::fopen(path, "r") : nullptr) {
        const size_t keyLength = std::strlen(key);
        char piece[80];
        while (std::fgets(piece, sizeof piece, file)) {
            if (!StrStartsWithNoCase(piece, key))
                continue;
            std::string value(piece + keyLength);
            while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
                value.pop_back();
            values.push_back(std::move(value));
        }
        std::fclose(file);
    }
    if (values.empty())
        values.emplace_back(fallback);
    return values;
}

}  // namespace

void LoadPriceListNames(const char* path)
{
    Lists().names = KeyedValues(path, "DiamondPriceList=", "PRICE.TXT");
}

int PriceListCount()
{
    return static_cast<int>(Lists().names.size());
}

const char* PriceListName(int number)
{
    const std::vector<std::string>& names = Lists().names;
    return number >= 1 && number <= static_cast<int>(names.size()) ? names[number - 1].c_str() : nullptr;
}

void SelectPriceList(int number)
{
    PRICE_LISTS& lists = Lists();
    lists.current = number;
    const char* name = PriceListName(number);
    if (!name)
        name = "";
    if (StrCompareNoCase(name, lists.currentName.c_str()) == 0)
        return;
    lists.currentName = name;
}

int CurrentPriceListNumber()
{
    return Lists().current;
}

const char* CurrentPriceListName()
{
    return Lists().currentName.c_str();
}

void LoadCrystalPriceListNames(const char* path)
{
    PRICE_LISTS& lists = Lists();
    if (lists.crystalLoaded)
        return;
    lists.crystalLoaded = true;
    lists.crystalFiles = KeyedValues(path, "CrystalPriceList=", "TABLE.TXT");
}

const char* CrystalPriceListFile(int number)
{
    const std::vector<std::string>& files = Lists().crystalFiles;
    return number >= 1 && number <= static_cast<int>(files.size()) ? files[number - 1].c_str() : nullptr;
}
