// The settings tree's XML form.

#include "viewer/automation/SettingsTree.h"

#include "../../platform/TempDir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace settings_tree_test {

// Builds small settings trees from in-memory nodes, has them written as XML, either into a pugixml
// document or to a file, and checks the text that comes out. A node owns the children handed to
// Add and deletes them in its destructor, so the fixture's root frees a whole tree; the reference
// count calls only answer 1. The value tests need no tree and go straight to the text conversion.
// The tree tests fill the root first and write it afterwards, because the fixture empties its
// document before it writes.
class Node : public IVitrelConfigNode {
public:
    Node(GUID id, int32_t kind, int32_t mode) : id_(id), kind_(kind), mode_(mode) {}
    ~Node() override
    {
        // The map holds interface pointers, but Add takes only Nodes, so the cast back is valid.
        // Each delete runs the child's own destructor and so works its way down the tree.
        for (auto& child : children_)
            delete static_cast<Node*>(child.second);
    }
    long AddRef() override { return 1; }
    long Release() override { return 1; }
    GUID Id() const override { return id_; }
    // An empty name is reported as null, so a node that was never named looks nameless, not blank.
    const char* Name() const override { return name.empty() ? nullptr : name.c_str(); }
    int32_t PersistenceMode() const override { return mode_; }
    int32_t Kind() const override { return kind_; }
    bool Persists() const override { return persists; }
    int TagCount() const override { return static_cast<int>(tags.size()); }
    bool TagAt(int index, GUID& tag) const override
    {
        // An index outside 0 to TagCount() - 1 leaves the caller's GUID untouched.
        if (index < 0 || index >= TagCount())
            return false;
        tag = tags[static_cast<size_t>(index)];
        return true;
    }
    const std::map<GUID, IVitrelConfigNode*, GuidLess>& Children() const override { return children_; }
    // The flag decides, not the content: a test that fills the value must also set the flag, or
    // this stays null. The manual value works the same way.
    const ConfigValue* CurrentValue() const override { return hasCurrent ? &current : nullptr; }
    const ConfigValue* ManualValue() const override { return hasManual ? &manual : nullptr; }

    // Takes over a node made with new. The map has one slot per id, so ids under one parent must
    // differ.
    Node* Add(Node* child)
    {
        children_[child->Id()] = child;
        return child;
    }

    std::string name;
    bool persists = true;
    std::vector<GUID> tags;
    ConfigValue current, manual;
    bool hasCurrent = false, hasManual = false;

private:
    GUID id_;
    int32_t kind_, mode_;
    std::map<GUID, IVitrelConfigNode*, GuidLess> children_;
};

// Only data1 is set and the rest stays zero, so Id(9) prints as
// {00000009-0000-0000-0000-000000000000}.
GUID Id(uint32_t n)
{
    GUID id{};
    id.data1 = n;
    return id;
}

Node* ValueNode(uint32_t n, ConfigValue value, int32_t mode = 20)
{
    auto* node = new Node(Id(n), CONFIG_VALUE_NODE, mode);
    node->current = value;
    node->hasCurrent = true;
    return node;
}

ConfigValue Int(int32_t v)
{
    ConfigValue value;
    value.type = CONFIG_INT;
    value.payload.integer = v;
    return value;
}

ConfigValue Double(double v)
{
    ConfigValue value;
    value.type = CONFIG_DOUBLE;
    value.payload.number = v;
    return value;
}

// Stores a pointer into the vector, not a copy. The vector must outlive each use of the value,
// which is why the tests pass named vectors and no temporaries.
ConfigValue Bytes(const std::vector<uint8_t>& bytes)
{
    ConfigValue value;
    value.type = CONFIG_BINARY;
    value.payload.data = bytes.data();
    value.length = static_cast<int32_t>(bytes.size());
    return value;
}

// EXPECT_TRUE records a failure but carries on, so after a failed conversion the text is whatever
// was left there.
std::string TextOf(const ConfigValue& value)
{
    ConfigValueText text;
    EXPECT_TRUE(ConfigValueToText(&value, text));
    return text.text;
}

TEST(ConfigValues, NumbersAreWrittenPlainly)
{
    // Seventeen digits follow the point, and even 1e20 is written out without an exponent.
    EXPECT_EQ(TextOf(Double(0.5)), "0.50000000000000000");
    EXPECT_EQ(TextOf(Double(1e20)), "100000000000000000000.00000000000000000");
    EXPECT_EQ(TextOf(Int(-42)), "-42");
    ConfigValue unknown;
    unknown.type = 9;
    ConfigValueText text;
    EXPECT_FALSE(ConfigValueToText(&unknown, text));
    EXPECT_FALSE(ConfigValueToText(nullptr, text));
    ConfigValue noBytes;
    noBytes.type = CONFIG_BINARY;
    EXPECT_FALSE(ConfigValueToText(&noBytes, text));
}

TEST(ConfigValues, BinaryBreaksEveryFiftySevenBytes)
{
    // 0xFF gives the six-bit groups 63 and 48, which are "/" and "w", and "==" fills the group up.
    const std::vector<uint8_t> one = {0xFF};
    EXPECT_EQ(TextOf(Bytes(one)), "/w==");
    const std::vector<uint8_t> b57(57, 0), b58(58, 0), b114(114, 7);
    const std::string t57 = TextOf(Bytes(b57));
    // 57 bytes are 19 groups of three, so 76 characters, and a full line is closed by a break even
    // when nothing follows: 76 + 2 = 78.
    EXPECT_EQ(t57.size(), 78u);
    EXPECT_EQ(t57.substr(76), "\r\n");
    const std::string t58 = TextOf(Bytes(b58));
    // The 58th byte adds one group of four after the break, 78 + 4 = 82, and a partial line gets
    // no break. Asserted because substr throws when it starts past the end.
    ASSERT_EQ(t58.size(), 82u);
    EXPECT_EQ(t58.substr(76, 2), "\r\n");
    EXPECT_EQ(t58.substr(80), "==");
    EXPECT_EQ(t58.substr(78, 2), "AA");
    const std::string t114 = TextOf(Bytes(b114));
    // Two full lines of 78 characters each.
    EXPECT_EQ(t114.size(), 156u);
    EXPECT_EQ(t114.substr(154), "\r\n");
}

class ConfigTreeTest : public ::testing::Test {
protected:
    ConfigTreeTest() : root_(Id(1), CONFIG_FOLDER_NODE, 20) {}
    // The returned handle points into document_ and goes stale at the next Write. It is empty when
    // there is no configRoot, so tests look at written_ before they use it.
    pugi::xml_node Write()
    {
        document_.reset();
        written_ = WriteConfigDocument(&root_, document_);
        return document_.child("configRoot");
    }
    Node root_;
    pugi::xml_document document_;
    bool written_ = false;
};

TEST_F(ConfigTreeTest, ValuesFoldersAndTags)
{
    root_.name = "settings";
    Node* value = root_.Add(ValueNode(2, Double(0.5)));
    value->name = "half";
    value->tags.push_back(Id(9));
    // The node holds two values, current 1 and manual 7; in manual mode the file has to carry the
    // 7.
    Node* manual = root_.Add(ValueNode(3, Int(1), CONFIG_SAVED_MANUALLY));
    manual->manual = Int(7);
    manual->hasManual = true;
    const std::vector<uint8_t> bytes = {1, 2, 3};
    root_.Add(ValueNode(4, Bytes(bytes)));

    pugi::xml_node top = Write();
    ASSERT_TRUE(written_);
    EXPECT_STREQ(top.attribute("id").value(), "{00000001-0000-0000-0000-000000000000}");
    EXPECT_STREQ(top.attribute("name").value(), "settings");
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node item : top.children("item"))
        items.push_back(item);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_STREQ(items[0].attribute("type").value(), "double");
    EXPECT_STREQ(items[0].attribute("value").value(), "0.50000000000000000");
    EXPECT_STREQ(items[0].child("tag").attribute("value").value(), "{00000009-0000-0000-0000-000000000000}");
    EXPECT_STREQ(items[1].attribute("persistence").value(), "manual");
    EXPECT_STREQ(items[1].attribute("value").value(), "7");
    EXPECT_STREQ(items[2].attribute("type").value(), "binary");
    // Binary goes into the element's text instead of an attribute. The bytes 1, 2, 3 become AQID
    // with no break, being fewer than 57.
    EXPECT_FALSE(items[2].attribute("value"));
    EXPECT_STREQ(items[2].text().get(), "AQID");
}

TEST_F(ConfigTreeTest, FolderOfNeverSavedValuesIsDropped)
{
    Node* folder = root_.Add(new Node(Id(2), CONFIG_FOLDER_NODE, 20));
    // The folder's only value is never saved, so the folder must not leave an empty item behind;
    // value 4 is then the single item.
    folder->Add(ValueNode(3, Int(1), CONFIG_NEVER_SAVED));
    root_.Add(ValueNode(4, Int(5)));
    pugi::xml_node top = Write();
    ASSERT_TRUE(written_);
    ASSERT_EQ(std::distance(top.children("item").begin(), top.children("item").end()), 1);
    EXPECT_STREQ(top.child("item").attribute("value").value(), "5");
}

TEST_F(ConfigTreeTest, NothingPersistableWritesNoFile)
{
    root_.Add(ValueNode(3, Int(1), CONFIG_NEVER_SAVED));
    const TempDir folder;
    const std::string path = folder / "config-tree-empty.xml";
    // The root does have a child, but none that may be saved, so the answer is false and not even
    // an empty document is created.
    EXPECT_FALSE(SaveConfigTree(&root_, path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ConfigTreeTest, SavedFileParsesBack)
{
    // One byte more than a full line, so that the text read back contains a break.
    const std::vector<uint8_t> bytes(58, 0x5A);
    root_.Add(ValueNode(2, Bytes(bytes)));
    root_.Add(ValueNode(3, Double(-2.25)));
    const TempDir folder;
    const std::string path = folder / "config-tree.xml";
    ASSERT_TRUE(SaveConfigTree(&root_, path));
    pugi::xml_document back;
    ASSERT_TRUE(back.load_file(path.c_str()));
    pugi::xml_node items = back.child("configRoot");
    ASSERT_TRUE(items);
    std::string text = items.child("item").text().get();
    // The breaks are dropped before counting, so the check does not depend on how the parser hands
    // back "\r\n". 76 characters of the full line and 4 for the last byte make 80.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    EXPECT_EQ(text.size(), 80u);
    EXPECT_STREQ(items.child("item").next_sibling("item").attribute("value").value(), "-2.25000000000000000");
    std::filesystem::remove(path);
}

}  // namespace
