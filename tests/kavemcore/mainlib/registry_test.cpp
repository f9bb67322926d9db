#include "mainlib/Registry.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Each test works below a key of its own in the current user's root.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base_ = std::string("Software\\GlueTests\\") + info->name();
        registry_.reset(MakeRegistry());
        ASSERT_NE(registry_, nullptr);
    }
    void TearDown() override
    {
        registry_.reset();
        RegKey root;
        root.open(RegRootKey(0), "Software\\GlueTests", REG_RIGHT_ALL);
        root.deleteTree(::testing::UnitTest::GetInstance()->current_test_info()->name());
        root.close();
    }

    std::string path(const char* sub = nullptr) const { return sub ? base_ + "\\" + sub : base_; }

    struct Free {
        void operator()(Registry* r) const { FreeRegistry(r); }
    };
    std::unique_ptr<Registry, Free> registry_;
    std::string base_;
};

TEST_F(RegistryTest, CreateWriteAndReadBack)
{
    ASSERT_TRUE(registry_->create(0, path("Station").c_str(), 0));
    EXPECT_TRUE(registry_->writeString("Holder A", "Name"));
    EXPECT_TRUE(registry_->writeDword(0xA1B2C3D4, "Park"));

    char text[32];
    uint32_t size = sizeof text;
    ASSERT_TRUE(registry_->readValue(text, "name", &size));
    EXPECT_STREQ(text, "Holder A");
    EXPECT_EQ(size, 9u);  // with the terminator

    uint32_t park = 0;
    ASSERT_TRUE(registry_->readDword(&park, "Park"));
    EXPECT_EQ(park, 0xA1B2C3D4u);
    EXPECT_FALSE(registry_->readDword(&park, "Missing"));

    // The values are in the store's file: a fresh reader of it finds them.
    platform::RegistryStore copy(platform::RegistryStore::get(platform::RegRoot::CurrentUser).fileName());
    ASSERT_TRUE(copy.load());
    auto stored = copy.getValue(path("Station"), "Park");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->dword, 0xA1B2C3D4u);
}

TEST_F(RegistryTest, ReadDwordTakesAnyValueOfAtMostFourBytes)
{
    ASSERT_TRUE(registry_->create(0, path().c_str(), 0));
    ASSERT_TRUE(registry_->writeString("abc", "Short"));
    ASSERT_TRUE(registry_->writeString("abcd", "Long"));
    char word[4];
    EXPECT_TRUE(registry_->readDword(word, "Short"));
    EXPECT_EQ(std::memcmp(word, "abc", 4), 0);
    EXPECT_FALSE(registry_->readDword(word, "Long"));

    // readValue with a small buffer fails and tells the size needed.
    uint32_t size = 2;
    EXPECT_FALSE(registry_->readValue(word, "Long", &size));
    size = 2;
    EXPECT_EQ(registry_->key().readValue(word, "Long", &size), REG_MORE_DATA);
    EXPECT_EQ(size, 5u);
    size = 0;
    EXPECT_EQ(registry_->key().readValue(nullptr, "Long", &size), REG_OK);
    EXPECT_EQ(size, 5u);
}

TEST_F(RegistryTest, ReadValueGivesAListOfStringsAsTerminatedStrings)
{
    ASSERT_TRUE(registry_->create(0, path().c_str(), 0));
    auto& store = platform::RegistryStore::get(platform::RegRoot::CurrentUser);
    ASSERT_TRUE(store.setStrings(path(), "List", {"one", "two"}));
    char bytes[16];
    uint32_t size = sizeof bytes;
    ASSERT_EQ(registry_->key().readValue(bytes, "List", &size), REG_OK);
    EXPECT_EQ(std::string(bytes, size), std::string("one\0two\0\0", 9));
}

TEST_F(RegistryTest, BadRootOrAccessKeepsTheOpenKey)
{
    ASSERT_TRUE(registry_->create(0, path().c_str(), 0));
    ASSERT_TRUE(registry_->writeDword(7, "Seven"));
    EXPECT_FALSE(registry_->open(2, path().c_str(), 0));
    EXPECT_FALSE(registry_->create(-1, path().c_str(), 0));
    EXPECT_FALSE(registry_->open(0, path().c_str(), 3));
    uint32_t value = 0;
    EXPECT_TRUE(registry_->readDword(&value, "Seven"));
    EXPECT_EQ(value, 7u);
}

TEST_F(RegistryTest, FailedOpenKeepsTheOldKey)
{
    ASSERT_TRUE(registry_->create(0, path().c_str(), 0));
    ASSERT_TRUE(registry_->writeDword(1, "Old"));
    EXPECT_FALSE(registry_->open(0, path("Missing").c_str(), 0));
    uint32_t value = 0;
    EXPECT_TRUE(registry_->readDword(&value, "Old"));

    // A successful open replaces it.
    ASSERT_TRUE(registry_->create(0, path("New").c_str(), 0));
    EXPECT_FALSE(registry_->readDword(&value, "Old"));
    EXPECT_TRUE(registry_->close());
    EXPECT_TRUE(registry_->close());  // nothing open
    EXPECT_FALSE(registry_->readDword(&value, "Old"));
}

TEST_F(RegistryTest, DeleteTreeRemovesNestedKeys)
{
    ASSERT_TRUE(registry_->create(0, path("Tree\\A\\B\\C").c_str(), 0));
    ASSERT_TRUE(registry_->writeString("deep", "Leaf"));
    ASSERT_TRUE(registry_->create(0, path("Tree\\D").c_str(), 0));
    ASSERT_TRUE(registry_->open(0, path().c_str(), 0));

    EXPECT_FALSE(registry_->deleteKey("Tree"));  // it has sub-keys
    EXPECT_TRUE(registry_->deleteTree("Tree"));
    EXPECT_FALSE(registry_->deleteTree("Tree"));
    EXPECT_FALSE(registry_->deleteTree("Missing"));

    Registry* other = MakeRegistry();
    EXPECT_FALSE(other->open(0, path("Tree\\A\\B\\C").c_str(), 1));
    EXPECT_FALSE(other->open(0, path("Tree").c_str(), 1));
    EXPECT_TRUE(other->open(0, path().c_str(), 1));
    FreeRegistry(other);
    FreeRegistry(nullptr);
}

TEST_F(RegistryTest, DeleteKeyAndValue)
{
    ASSERT_TRUE(registry_->create(0, path("Empty").c_str(), 0));
    ASSERT_TRUE(registry_->open(0, path().c_str(), 0));
    ASSERT_TRUE(registry_->writeDword(3, "Three"));
    EXPECT_TRUE(registry_->deleteKey("Empty"));
    EXPECT_FALSE(registry_->deleteKey("Empty"));
    EXPECT_FALSE(registry_->deleteKey(""));
    EXPECT_TRUE(registry_->deleteValue("Three"));
    EXPECT_FALSE(registry_->deleteValue("Three"));
}

TEST_F(RegistryTest, AccessKindsLimitWhatTheKeyDoes)
{
    ASSERT_TRUE(registry_->create(0, path().c_str(), 0));
    ASSERT_TRUE(registry_->writeDword(5, "Five"));

    ASSERT_TRUE(registry_->open(0, path().c_str(), 1));  // read
    uint32_t value = 0;
    EXPECT_TRUE(registry_->readDword(&value, "Five"));
    EXPECT_FALSE(registry_->writeDword(6, "Five"));
    EXPECT_EQ(registry_->key().writeDword(6, "Five"), REG_ACCESS_DENIED);

    ASSERT_TRUE(registry_->open(0, path().c_str(), 2));  // write
    EXPECT_TRUE(registry_->writeDword(6, "Five"));
    EXPECT_FALSE(registry_->readDword(&value, "Five"));
}

TEST_F(RegistryTest, SetSubkeyValueCreatesTheSubkey)
{
    ASSERT_TRUE(registry_->create(0, path().c_str(), 0));
    EXPECT_TRUE(registry_->setSubkeyValue("Modules\\Price", "Pomarel.so", "File"));
    ASSERT_TRUE(registry_->open(0, path("Modules\\Price").c_str(), 1));
    char text[32];
    uint32_t size = sizeof text;
    ASSERT_TRUE(registry_->readValue(text, "File", &size));
    EXPECT_STREQ(text, "Pomarel.so");
}

TEST_F(RegistryTest, RegKeyCreateTellsWhetherTheKeyIsNew)
{
    RegKey key;
    uint32_t disposition = 0;
    ASSERT_EQ(key.create(RegRootKey(0), path("K").c_str(), nullptr, 0, REG_RIGHT_ALL, nullptr, &disposition),
              REG_OK);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(key.create(RegRootKey(0), path("K").c_str(), nullptr, 0, REG_RIGHT_ALL, nullptr, &disposition),
              REG_OK);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(key.open(nullptr, "x", REG_RIGHT_ALL), REG_BAD_HANDLE);
    EXPECT_EQ(key.open(RegRootKey(0), path("Nope").c_str(), REG_RIGHT_ALL), REG_NOT_FOUND);
    EXPECT_EQ(RegRootKey(2), nullptr);
    EXPECT_EQ(key.close(), REG_OK);
    EXPECT_EQ(key.readDword(&disposition, "x"), REG_BAD_HANDLE);
}

}  // namespace
