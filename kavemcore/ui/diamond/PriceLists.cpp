/*
 * Keeps the diamond and crystal price list names in one shared record and switches between the
 * diamond lists. Loading fills the names from a settings file; a selection turns a number into a
 * name, stores it, loads that price table and then tells the panels. Loading names leaves the
 * current number and name as they were, so a selection has to follow it to take effect. The name
 * pointers handed out point into the record and last only until the strings behind them are
 * replaced.
 */
#include "ui/diamond/PriceLists.h"

#include "crystal/DiamondPriceTable.h"
#include "glue_vc/Text.h"
#include "document/PricePanels.h"
#include "platform/Paths.h"

#include <cstdint>
#include <cstdio>
#include <optional>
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

// The most a list file may hold: a few names.
constexpr std::uintmax_t kMostListBytes = std::uintmax_t(1) << 20;

// The values of the file's lines that begin with the key, or `fallback`
// alone when there are none (or the file is no list file).
std::vector<std::string> KeyedValues(const char* path, const char* key, const char* fallback)
{
    std::vector<std::string> values;
    const std::optional<std::string> text = path ? platform::readFile(path, kMostListBytes) : std::nullopt;
    const size_t keyLength = std::strlen(key);
    for (size_t at = 0; text && at < text->size();) {
        size_t end = text->find('\n', at);
        // A last line without a line end still counts; the position then passes the end of the
        // text and the loop stops.
        if (end == std::string::npos)
            end = text->size();
        std::string line = text->substr(at, end - at);
        at = end + 1;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        // With the key "DiamondPriceList=", the line "diamondpricelist=A.TXT" gives "A.TXT"; a
        // line holding the key alone gives an empty value.
        if (line.size() >= keyLength && StrStartsWithNoCase(line.c_str(), key))
            values.push_back(line.substr(keyLength));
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
    // The number is already stored here. The name starts out empty, so a first selection outside
    // the list loads no table.
    if (StrCompareNoCase(name, lists.currentName.c_str()) == 0)
        return;
    // Stored before the panels are told, so a panel that asks for the current name gets the new
    // one.
    lists.currentName = name;
    LoadPriceTable(name);
    PriceListChangedInPanels();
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
