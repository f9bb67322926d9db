#include "platform/Registry.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace platform;

class RegistryTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string file() { return dir / "store.xml"; }
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
    {
        RegistryStore s(file());
        ASSERT_TRUE(s.load());
        ASSERT_TRUE(s.setString("Software\\Maker\\Viewer", "Mode", "stereo <&> \"x\""));
        ASSERT_TRUE(s.setDword("Software\\Maker\\Viewer", "Period", 0xFFFFFFFFu));
        ASSERT_TRUE(s.setBinary("Software\\Maker\\Viewer\\Bars", "State", {0, 1, 0xFE, 0xFF}));
        ASSERT_TRUE(s.setStrings("Software\\Maker\\Viewer\\Bars", "Names", {"one <1>", "", "three"}));
    }
    RegistryStore s(file());
    ASSERT_TRUE(s.load());
    auto mode = s.getValue("software\\MAKER\\viewer", "MODE");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->type, RegType::String);
    EXPECT_EQ(mode->text, "stereo <&> \"x\"");
    EXPECT_EQ(s.getValue("Software\\Maker\\Viewer", "Period")->dword, 0xFFFFFFFFu);
    auto bin = s.getValue("Software\\Maker\\Viewer\\Bars", "State");
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->bytes, (std::vector<uint8_t>{0, 1, 0xFE, 0xFF}));
    auto list = s.getValue("Software\\Maker\\Viewer\\Bars", "Names");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->type, RegType::MultiString);
    EXPECT_EQ(list->strings, (std::vector<std::string>{"one <1>", "", "three"}));
    EXPECT_EQ(s.subKeys("Software\\Maker\\Viewer"), std::vector<std::string>{"Bars"});
    EXPECT_EQ(s.valueNames("Software\\Maker\\Viewer"), (std::vector<std::string>{"Mode", "Period"}));
}

TEST_F(RegistryTest, OverwriteDeleteAndMissing) {
    RegistryStore s(file());
    s.load();
    s.setDword("A", "v", 1);
    s.setDword("a", "V", 2);
    EXPECT_EQ(s.valueNames("A").size(), 1u);
    EXPECT_EQ(s.getValue("A", "v")->dword, 2u);
    EXPECT_FALSE(s.getValue("A", "w"));
    EXPECT_FALSE(s.getValue("B", "v"));
    EXPECT_TRUE(s.deleteValue("A", "v"));
    EXPECT_FALSE(s.deleteValue("A", "v"));
    EXPECT_TRUE(s.subKeys("Nowhere").empty());
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTree) {
    RegistryStore s(file());
    s.load();
    s.setString("Root\\A\\B\\C", "x", "1");
    s.setString("Root\\A", "y", "2");
    s.setString("Root\\Other", "z", "3");
    EXPECT_TRUE(s.deleteKey("Root\\A"));
    EXPECT_FALSE(s.keyExists("Root\\A"));
    EXPECT_FALSE(s.keyExists("Root\\A\\B\\C"));
    EXPECT_TRUE(s.keyExists("Root\\Other"));
    EXPECT_FALSE(s.deleteKey("Root\\A"));
    EXPECT_FALSE(s.deleteKey(""));
    RegistryStore again(file());
    again.load();
    EXPECT_FALSE(again.keyExists("Root\\A\\B"));
    EXPECT_TRUE(again.keyExists("Root\\Other"));
}

TEST_F(RegistryTest, DamagedFileGivesErrorAndKeepsLastGoodCopy) {
    {
        RegistryStore s(file());
        s.load();
        s.setString("K", "v", "good");
        s.setString("K", "w", "newer");  // the first save becomes the backup
    }
    // Cut the file short, as a crash in the middle of a write would.
    std::ifstream in(file());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(file(), std::ios::trunc) << text.substr(0, text.size() / 2);

    const std::string cut = text.substr(0, text.size() / 2);
    RegistryStore s(file());
    EXPECT_FALSE(s.load());
    EXPECT_NE(s.lastError().find("damaged"), std::string::npos);
    EXPECT_NE(s.lastError().find("last good copy"), std::string::npos);
    EXPECT_NE(s.lastError().find(file() + ".damaged"), std::string::npos);
    std::ifstream aside(file() + ".damaged");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>()), cut);
    ASSERT_TRUE(s.getValue("K", "v"));
    EXPECT_EQ(s.getValue("K", "v")->text, "good");

    // A later save must not replace the good backup with the damaged file.
    s.setString("K", "x", "after");
    RegistryStore t(file());
    EXPECT_TRUE(t.load());
    EXPECT_EQ(t.getValue("K", "v")->text, "good");
    EXPECT_EQ(t.getValue("K", "x")->text, "after");
}

TEST_F(RegistryTest, BadContentIsRejected) {
    const char* cases[] = {
        "not xml at all",
        "<other/>",
        "<registry><value name='a' type='dword'>12x</value></registry>",
        "<registry><value name='a' type='binary'>abc</value></registry>",
        "<registry><value name='a' type='weird'>1</value></registry>",
        "<registry><key><value name='a' type='string'>1</value></key></registry>",
    };
    for (const char* c : cases) {
        std::ofstream(file(), std::ios::trunc) << c;
        RegistryStore s(file());
        EXPECT_FALSE(s.load()) << c;
        EXPECT_FALSE(s.lastError().empty()) << c;
        EXPECT_TRUE(s.subKeys("").empty()) << c;
    }
}

TEST_F(RegistryTest, MissingFileIsAnEmptyStore) {
    RegistryStore s(dir / "none.xml");
    EXPECT_TRUE(s.load());
    EXPECT_TRUE(s.lastError().empty());
    EXPECT_FALSE(s.keyExists("Software"));
}

std::string Text(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(RegistryTest, KeysNestedBeyondTheLimitAreDamageNotAStackOverflow) {
    {
        RegistryStore s(file());
        s.load();
        s.setString("K", "v", "good");
        s.setString("K", "w", "newer");
    }
    std::string deep = "<registry>";
    for (int i = 0; i < 200000; ++i) deep += "<key name='k'>";
    for (int i = 0; i < 200000; ++i) deep += "</key>";
    deep += "</registry>";
    std::ofstream(file(), std::ios::trunc) << deep;
    RegistryStore s(file());
    EXPECT_FALSE(s.load());
    EXPECT_NE(s.lastError().find("keys nested deeper than 256"), std::string::npos) << s.lastError();
    ASSERT_TRUE(s.getValue("K", "v"));  // the backup
    EXPECT_EQ(s.getValue("K", "v")->text, "good");

    // A key deeper than the limit is not made, so a save never writes one.
    std::string path = "a";
    for (int i = 0; i < RegistryStore::kMaxKeyDepth; ++i) path += "\\a";
    EXPECT_FALSE(s.createKey(path));
    EXPECT_FALSE(s.setDword(path, "v", 1));
    EXPECT_FALSE(s.keyExists(path));
}

TEST_F(RegistryTest, MissingFileWithADamagedBackupIsReportedAndTheBackupKept) {
    std::ofstream(file() + ".bak") << "<registry><key name='K'>";
    RegistryStore s(file());
    EXPECT_FALSE(s.load());
    EXPECT_NE(s.lastError().find("missing"), std::string::npos) << s.lastError();
    EXPECT_NE(s.lastError().find("damaged"), std::string::npos);
    EXPECT_TRUE(s.subKeys("").empty());
    // A save afterwards leaves the damaged copy where it was put.
    ASSERT_TRUE(s.setString("New", "v", "x"));
    EXPECT_EQ(Text(file() + ".bak.damaged"), "<registry><key name='K'>");
    RegistryStore t(file());
    EXPECT_TRUE(t.load());
    EXPECT_EQ(t.getValue("New", "v")->text, "x");
}
