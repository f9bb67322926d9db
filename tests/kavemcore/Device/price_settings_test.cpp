// The price list names of "PRICE.INI" and the start-up's price settings.

#include "TempFile.h"

#include "api/EngineRegistries.h"
#include "platform/Paths.h"
#include "ui/diamond/PriceLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (int i = 1; PriceListName(i); ++i)
        names.emplace_back(PriceListName(i));
    return names;
}

TEST(PriceLists, DiamondListNamesFromTheSettingsFile)
{
    // A long key line is read whole.
    const std::string longName(300, 'L');
    TempFile ini("PRICE.INI", "; DiamondPriceList=commented.txt\r\n"
                              "DiamondPriceList=First.TXT\r\n"
                              "CrystalPriceList=crystal.txt\n"
                              " DiamondPriceList=indented.txt\n"
                              "diamondpricelist=second.txt\n"
                              "DiamondPriceList=" + longName + "\n"
                              "DiamondPriceList=last.txt");
    LoadPriceListNames(ini.path().c_str());
    const std::vector<std::string> expected = {"First.TXT", "second.txt", longName, "last.txt"};
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(PriceListCount(), 4);
    EXPECT_EQ(PriceListName(0), nullptr);
    EXPECT_EQ(PriceListName(5), nullptr);

    // Without the file, or without a key line, the one list "PRICE.TXT".
    // Nor from a folder or a device.
    for (const char* path : {"/nonexistent/PRICE.INI", static_cast<const char*>(nullptr), "/tmp", "/dev/zero"}) {
        LoadPriceListNames(path);
        EXPECT_EQ(Names(), std::vector<std::string>{"PRICE.TXT"});
    }
    TempFile noKeys("PRICE.INI", "CrystalPriceList=only.txt\n");
    LoadPriceListNames(noKeys.path().c_str());
    EXPECT_EQ(Names(), std::vector<std::string>{"PRICE.TXT"});
}

TEST(PriceLists, SelectingAListKeepsItsNumberAndName)
{
    TempFile ini("PRICE.INI", "DiamondPriceList=a.txt\nDiamondPriceList=A.TXT\nDiamondPriceList=b.txt\n");
    LoadPriceListNames(ini.path().c_str());
    SelectPriceList(1);
    EXPECT_EQ(CurrentPriceListNumber(), 1);
    EXPECT_STREQ(CurrentPriceListName(), "a.txt");
    // The same name in another case: only the number changes.
    SelectPriceList(2);
    EXPECT_EQ(CurrentPriceListNumber(), 2);
    EXPECT_STREQ(CurrentPriceListName(), "a.txt");
    SelectPriceList(3);
    EXPECT_STREQ(CurrentPriceListName(), "b.txt");
    SelectPriceList(9);
    EXPECT_EQ(CurrentPriceListNumber(), 9);
    EXPECT_STREQ(CurrentPriceListName(), "");
}

// The crystal list is read once per process: this is the only test that
// loads it.
TEST(PriceLists, StartUpReadsThePriceSettingsOnce)
{
    const std::string ini = platform::dataFilePath("PRICE.INI");
    {
        std::ofstream out(ini, std::ios::binary);
        out << "DiamondPriceList=main.txt\r\nCrystalPriceList=rough1.txt\r\nDiamondPriceList=other.txt\r\n"
               "CRYSTALPRICELIST=rough2.txt\r\n";
    }
    LoadPriceSettings();
    EXPECT_EQ(Names(), (std::vector<std::string>{"main.txt", "other.txt"}));
    EXPECT_EQ(CurrentPriceListNumber(), 1);
    EXPECT_STREQ(CurrentPriceListName(), "main.txt");
    EXPECT_STREQ(CrystalPriceListFile(1), "rough1.txt");
    EXPECT_STREQ(CrystalPriceListFile(2), "rough2.txt");
    EXPECT_EQ(CrystalPriceListFile(3), nullptr);
    EXPECT_EQ(CrystalPriceListFile(0), nullptr);

    // A second reading of other settings keeps the crystal lists.
    {
        std::ofstream out(ini, std::ios::binary);
        out << "CrystalPriceList=changed.txt\n";
    }
    LoadPriceSettings();
    EXPECT_EQ(Names(), std::vector<std::string>{"PRICE.TXT"});
    EXPECT_STREQ(CrystalPriceListFile(1), "rough1.txt");
    std::filesystem::remove(ini);
}

}  // namespace
