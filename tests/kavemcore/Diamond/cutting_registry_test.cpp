// The cutting registry's registration, look-ups and identifier texts.

#include "PluginTestSupport.h"

using namespace plugtest;

namespace cutting_registry_test {

// Returns a raw pointer that a successful registration takes over. A test expecting a refusal
// holds the model in a unique_ptr instead.
PLUGIN_CUT* Model(const GUID& id, const char* name)
{
    auto* model = new PLUGIN_CUT;
    model->setCutting(id, name);
    return model;
}

TEST(CuttingIds, TextsAreUpperCaseWithoutBraces)
{
    // The text takes 36 characters and a terminating zero, so 40 is enough.
    char text[40];
    EXPECT_STREQ(FormatCuttingId(text, plugids::Id(0x0A1B2C3D, 0xEF)), "0A1B2C3D-0001-4000-8000-0000000000EF");
}

TEST(CuttingIds, BuiltInIdentifiersHaveNames)
{
    char text[40];
    EXPECT_STREQ(InternalCuttingName(text, plugids::INTERNAL_BRILLIANT), "Internal Brilliant");
    const GUID happy8 = {0xFE6BC6EA, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
    EXPECT_STREQ(InternalCuttingName(text, happy8), "Internal Happy8");
    const GUID radiant = {0x6C2C8945, 0x8300, 0x433E, {0xA1, 0x97, 0xE1, 0x39, 0xE9, 0x4E, 0x5B, 0xCE}};
    EXPECT_STREQ(InternalCuttingName(text, radiant), "Internal Radiant");
    // An identifier that is not built in falls back to its formatted text.
    EXPECT_STREQ(InternalCuttingName(text, plugids::CUBE), "A1B2C3D4-0001-4000-8000-000000000001");
}

TEST_F(PluginTest, ASecondIdentifierIsRefusedUnlessDuplicatesAreAllowed)
{
    PLUGIN_CUT* first = Model(plugids::CUBE, "First");
    ASSERT_EQ(RegisterCutting(first, "First", "First title", "a.so", 0), first);
    // Stays owned here because the first registration is refused; it is released only once the
    // second one has succeeded.
    std::unique_ptr<PLUGIN_CUT> second(Model(plugids::CUBE, "Second"));
    Printed printed;
    EXPECT_EQ(RegisterCutting(second.get(), "Second", "Second", "b.so", 0), nullptr);
    EXPECT_EQ(printed.text(), "Diamond (Second) {A1B2C3D4-0001-4000-8000-000000000001} allways register as (First) "
                              "from module a.so\n");
    EXPECT_EQ(CuttingRegistrySize(), 1);

    ASSERT_EQ(RegisterCutting(second.get(), "Second", "Second", "b.so", CUTTING_ALLOW_DUPLICATE | CUTTING_SHARED_ID),
              second.get());
    PLUGIN_CUT* kept = second.release();
    // The earlier check already read the refusal message, so text() now shows that the permitted
    // duplicate printed nothing more.
    EXPECT_EQ(printed.text(), "");
    // Both models carry this identifier now, and the look-up still gives the one registered first.
    EXPECT_EQ(FindCuttingModelById(&plugids::CUBE), first);
    // The name is matched without regard to case, and the masks of -1 hide no entry.
    const CUTTING_REGISTRATION* entry = FindRegistryEntry(nullptr, "second", 0, -1, -1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->model, kept);
    EXPECT_EQ(entry->flags, CUTTING_SHARED_ID);  // 4 is not stored
    // Clearing a flag's bit in the masks hides entries that carry it: the same search with -1
    // finds this one.
    EXPECT_EQ(FindRegistryEntry(nullptr, "Second", 0, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID), nullptr);
    EXPECT_EQ(RegisterCutting(nullptr, "None", nullptr, nullptr, 0), nullptr);
}

TEST_F(PluginTest, HiddenEntriesAreFoundOnlyByTheEntrySearch)
{
    PLUGIN_CUT* alias = Model(plugids::PLAIN, "Alias");
    ASSERT_EQ(RegisterExternalCutting(Model(plugids::CUBE, "Cube"), "Cube", nullptr, nullptr) != nullptr, true);
    ASSERT_EQ(RegisterCutting(alias, "Alias", "Alias", "x.so", CUTTING_ALIAS), alias);
    // The alias is invisible to the plain look-up, but the entry search below finds it unless the
    // masks exclude it.
    EXPECT_EQ(FindCuttingModelById(&plugids::PLAIN), nullptr);
    EXPECT_EQ(FindRegistryEntry(&plugids::PLAIN, nullptr, 0, -1, -1)->model, alias);
    EXPECT_EQ(FindRegistryEntry(&plugids::PLAIN, nullptr, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS), nullptr);
    EXPECT_STREQ(FindCuttingModelById(nullptr)->cuttingName(), "Cube");
    EXPECT_EQ(FindRegistryEntry(nullptr, nullptr, 5, -1, -1), nullptr);  // no model of kind 5
}

TEST_F(PluginTest, NameAndKindLookupsSkipTheirHiddenEntries)
{
    PLUGIN_CUT* cube = Model(plugids::CUBE, "Cube");
    PLUGIN_CUT* shared = Model(plugids::PLAIN, "Shared");
    PLUGIN_CUT* alias = Model(plugids::MINIMAL, "Alias");
    // Registered first on purpose: the search for kind 0 has to pass over this entry to reach the
    // cube, while the search with a null name stops at it.
    ASSERT_EQ(RegisterCutting(shared, "Shared", "Shared", "s.so", CUTTING_SHARED_ID), shared);
    ASSERT_EQ(RegisterCutting(cube, "Cube", "Cube", "c.so", 0), cube);
    ASSERT_EQ(RegisterCutting(alias, "Alias", "Alias", "a.so", CUTTING_ALIAS), alias);

    EXPECT_EQ(FindCuttingByKind(0), cube);  // the shared identifier is passed over
    EXPECT_EQ(FindCuttingByKind(cube->cutKind() + 1), nullptr);

    // Name look-ups return a new model that the caller must delete, unlike the look-up by kind,
    // which returns the registered one.
    std::unique_ptr<DIAMOND_PRICE> byName(FindCuttingByName("cUBE"));
    ASSERT_NE(byName, nullptr);
    EXPECT_NE(byName.get(), cube);  // a copy
    EXPECT_STREQ(byName->cuttingName(), "Cube");
    std::unique_ptr<DIAMOND_PRICE> first(FindCuttingModelByName(nullptr));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->cuttingName(), "Shared");
    // An alias is hidden from the look-up by name too, though an entry with a shared identifier is
    // not.
    EXPECT_EQ(FindCuttingByName("Alias"), nullptr);
    EXPECT_EQ(FindCuttingModelByName("Nope"), nullptr);
}

}  // namespace
