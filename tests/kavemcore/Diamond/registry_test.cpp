// The cutting registry: registration, look-ups, replacements, identifier
// texts, stored diamonds and the RemoveCutting and CopyCutting commands.

#include "CuttingTestSupport.h"

#include "mainlib/StationState.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/CuttingAlias.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/Console.h"

#include <memory>
#include <string>
#include <vector>

using namespace cuttest;

namespace {

// Distinct identifiers let several models of one class be registered side by side.
const GUID kA = Id(0xAAAA0001, 1);
const GUID kB = Id(0xBBBB0002, 2);
const GUID kC = Id(0xCCCC0003, 3);

TEST_F(RegistryTest, RefusedSecondIdentifierLeavesTheRegistry)
{
    // Adds two entries to the registry: the Brilliant itself and an alias found under
    // BRILLIANT_KIND. Counts and indices in the tests below include both.
    RegisterBrilliant();
    const int size = CuttingRegistrySize();
    std::unique_ptr<OtherBrilliant> again(new OtherBrilliant(Brilliant2CuttingGuid, "Again"));
    Printed printed;
    // A refused registration returns null and leaves the model with the caller, which is why
    // `again` can be offered a second time below.
    EXPECT_EQ(RegisterCutting(again.get(), "Again", "Again", "x.so", 0), nullptr);
    EXPECT_EQ(printed.text(), "Diamond (Again) {FE6BC6E6-1C29-11D4-8C66-00105A711E33} allways register as "
                              "(Brilliant) from module Kavem.exe\n");
    EXPECT_EQ(CuttingRegistrySize(), size);

    // Allowed twice: identifier look-ups find the first.
    ASSERT_EQ(RegisterCutting(again.get(), "Again", "Again", "x.so", CUTTING_ALLOW_DUPLICATE), again.get());
    // The registry holds the pointer now, so the unique_ptr has to let go of it or the model would
    // be deleted while still registered.
    auto* kept = again.release();
    EXPECT_EQ(CuttingRegistrySize(), size + 1);
    EXPECT_NE(FindCuttingModelById(&Brilliant2CuttingGuid), kept);
    // New entries go to the end, so the old count is the index of this one. Its flags read 0: the
    // permission for a duplicate serves the call and is not kept in the entry.
    EXPECT_EQ(CuttingRegistryEntry(size)->flags, 0);
    // Reading the text also empties it. The earlier message is gone, so this shows that the
    // permitted duplicate printed nothing.
    EXPECT_EQ(printed.text(), "");
}

TEST_F(RegistryTest, EntriesCarryAStoredDiamondAndAShownCopy)
{
    RegisterBrilliant();
    const CUTTING_REGISTRATION* entry = CuttingRegistryEntry(0);
    ASSERT_NE(entry->storage, nullptr);
    ASSERT_NE(entry->shown, nullptr);
    // They must be two objects: `shown` can be linked to by viewers and is dropped with the entry,
    // as the RemoveCutting test shows.
    EXPECT_NE(entry->storage, entry->shown);
    EXPECT_STREQ(entry->storage->getName(), "Brilliant");
    ASSERT_NE(entry->shown->model, nullptr);
    EXPECT_EQ(entry->shown->model->cutKind(), BRILLIANT2_KIND);
    EXPECT_STREQ(entry->module, "Kavem.exe");
}

TEST_F(RegistryTest, FiguresMadeByRegistrationCountTheirColourAndName)
{
    for (int i = 0; i < 2; ++i) {
        // The first pass makes "A 1" with colour 0, the second "B 2" with colour 1: the colour
        // index counts from 0 and the number in the name from 1.
        ASSERT_NE(RegisterCutting(new OtherBrilliant(i ? kB : kA, i ? "B" : "A"), i ? "B" : "A", "T", "m.so",
                                  CUTTING_MAKE_FIGURE),
                  nullptr);
        EXPECT_EQ(CuttingFigureCount(), i + 1);
        // The newest figure is first on the global figure list.
        OBJECT_LINK* link = FiguresRoot.findLinkOfType(DIAMOND_ENTRY_TYPE);
        ASSERT_NE(link, nullptr);
        auto* figure = static_cast<DIAMOND_ENTRY*>(link->target());
        EXPECT_EQ(std::string(figure->getName()), std::string(i ? "B" : "A") + " " + std::to_string(i + 1));
        ASSERT_NE(figure->placed, nullptr);
        EXPECT_EQ(figure->placed->defaultColour, GetDistinctColor(i));
    }
    EXPECT_NE(GetDistinctColor(0), GetDistinctColor(1));
    // The colour indices wrap round, so a large enough number of figures will share colours.
    EXPECT_EQ(GetDistinctColor(7), GetDistinctColor(1));
    // Deleting a figure also takes it off the global list, which is what ends this loop. Figures
    // left there would still be on the list when later tests run.
    while (OBJECT_LINK* link = FiguresRoot.findLinkOfType(DIAMOND_ENTRY_TYPE)) {
        delete link->target();
    }
}

TEST_F(RegistryTest, LookUpsByKindNameAndIdentifier)
{
    auto* shared = new OtherBrilliant(kA, "Ini");
    auto* plain = new OtherBrilliant(kB, "Plain");
    ASSERT_EQ(RegisterCutting(shared, "Ini", "Ini", "i.ini", 6), shared);  // kept as 2
    ASSERT_EQ(RegisterCutting(plain, "Plain", "Plain", "p.so", 0), plain);
    RegisterBrilliant();

    EXPECT_EQ(CuttingRegistryEntry(0)->flags, CUTTING_SHARED_ID);
    // Kind 0 gives the plain entry although the shared one was registered first, so entries with a
    // shared identifier are passed over. The pointer is the registry's own model and must not be
    // deleted.
    EXPECT_EQ(FindCuttingByKind(0), plain);
    // Look-ups by name ignore case and hand out a new object the caller owns, hence the unique_ptr
    // here and none for look-ups by kind.
    std::unique_ptr<DIAMOND_PRICE> byName(FindCuttingByName("INI"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(*byName->cuttingGuid(), kA);
    // With the shared bit missing from both masks the entry stays hidden, though its identifier
    // matches.
    EXPECT_EQ(FindRegistryEntry(&kA, nullptr, 0, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID), nullptr);

    // The alias: found by kind, never by name; it yields the old class.
    DIAMOND_PRICE* alias = FindCuttingByKind(BRILLIANT_KIND);
    ASSERT_NE(alias, nullptr);
    EXPECT_NE(dynamic_cast<ALIAS_CUT*>(alias), nullptr);
    // Cloning the alias gives an object of the class it stands for, not another alias. The vertex
    // count of 89 tells it from the newer Brilliant, which has 160.
    std::unique_ptr<DIAMOND_PRICE> fromAlias(alias->cloneSelf());
    EXPECT_NE(dynamic_cast<BRILLIANT_CUT*>(fromAlias.get()), nullptr);
    EXPECT_EQ(fromAlias->vertexCount, 89);
    std::unique_ptr<DIAMOND_PRICE> brilliant(FindCuttingByName("brilliant"));
    ASSERT_NE(brilliant, nullptr);
    EXPECT_EQ(brilliant->cutKind(), BRILLIANT2_KIND);
    EXPECT_EQ(FindCuttingModelById(&BrilliantCuttingGuid), nullptr);  // aliases skipped

    // A callback returning false keeps the walk going, so the result counts every listed entry:
    // the shared one, the plain one and the Brilliant.
    int visited = ForEachRegisteredCutting([](DIAMOND_STORAGE*, void*) { return false; }, nullptr);
    EXPECT_EQ(visited, 3);  // the alias is not listed
    EXPECT_EQ(FindCuttingByName("Nothing"), nullptr);
}

// The mirror shares its identifier and name with the model and differs in kind alone. Its alias
// flag keeps look-ups by name or identifier on the original, so the negated kind is the way to
// reach it.
TEST_F(RegistryTest, MirrorHasTheNegatedKindAndIsAnAlias)
{
    auto* model = new BRILLIANT_CUT2();
    ASSERT_EQ(RegisterCuttingWithMirror(model), model);
    ASSERT_EQ(CuttingRegistrySize(), 2);
    const CUTTING_REGISTRATION* mirror = CuttingRegistryEntry(1);
    EXPECT_EQ(mirror->flags, CUTTING_ALIAS);
    EXPECT_EQ(mirror->model->cutKind(), -BRILLIANT2_KIND);
    EXPECT_EQ(*mirror->model->cuttingGuid(), Brilliant2CuttingGuid);
    EXPECT_STREQ(mirror->model->cuttingName(), "Brilliant");
    EXPECT_EQ(FindCuttingByKind(-BRILLIANT2_KIND), mirror->model);
}

// A replacement belongs to a pair of appraiser and cutting, and takes effect only while that
// appraiser is the current one.
TEST_F(RegistryTest, ReplacementsFollowTheCurrentParameterAppraiser)
{
    auto* model = new OtherBrilliant(kA, "Cut");
    ASSERT_EQ(RegisterCutting(model, "Cut", "Cut", "m.so", 0), model);
    KeyAppraiser a("A");
    KeyAppraiser b("B");
    OtherBrilliant replacement(kA, "Cut");
    replacement.setEntry(BRILLIANT2_TABLE, 0.55);
    // The registry stores a copy, so the replacement on the stack may be changed or destroyed
    // afterwards.
    DIAMOND_PRICE* stored = AddCuttingReplacement(&a, &replacement, nullptr, "Replaced");
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &replacement);
    // One replacement per appraiser and cutting: the second is refused with null. So is one for a
    // cutting that was never registered, as below.
    EXPECT_EQ(AddCuttingReplacement(&a, &replacement, nullptr, nullptr), nullptr);
    OtherBrilliant unknown(kC, "Unknown");
    EXPECT_EQ(AddCuttingReplacement(&b, &unknown, nullptr, nullptr), nullptr);

    // Takes ownership of the model and deletes it after reading the table size. It suits look-ups
    // by name only, since a look-up by kind returns an object the registry still holds.
    auto table = [](DIAMOND_PRICE* m) {
        std::unique_ptr<DIAMOND_PRICE> owned(m);
        double t = 0;
        owned->getValueById(7, &t);
        return t;
    };
    EXPECT_EQ(table(FindCuttingByName("cut")), 0.615);
    SetCurrentParameterAppraiser(&a);
    EXPECT_EQ(table(FindCuttingByName("cut")), 0.55);
    // This look-up passes over replacements: it reads the registered 0.615 while FindCuttingByName
    // gives 0.55.
    EXPECT_EQ(table(FindCuttingModelByName("cut")), 0.615);
    EXPECT_EQ(FindCuttingByKind(BRILLIANT2_KIND), stored);
    // Appraiser b has no replacement, so the registered parameters are seen again.
    SetCurrentParameterAppraiser(&b);
    EXPECT_EQ(table(FindCuttingByName("cut")), 0.615);
}

TEST(CuttingIdText, FormatAndParseRoundTrip)
{
    char text[CUTTING_ID_TEXT_SIZE];
    EXPECT_STREQ(FormatCuttingId(text, Brilliant2CuttingGuid), "FE6BC6E6-1C29-11D4-8C66-00105A711E33");
    EXPECT_EQ(ParseCuttingId(text), Brilliant2CuttingGuid);
    EXPECT_EQ(ParseCuttingId("fe6bc6e6-1c29-11d4-8c66-00105a711e33"), Brilliant2CuttingGuid);
    // The hyphen before the last twelve digits may be left out.
    EXPECT_EQ(ParseCuttingId("FE6BC6E6-1C29-11D4-8C6600105A711E33"), Brilliant2CuttingGuid);

    const GUID braced = ParseCuttingId("{FE6BC6E6-1C29-11D4-8C66-00105A711E33}");
    // Braces are not accepted, although the registry's own messages print them: the leading one
    // already stops the first field, which stays 0.
    EXPECT_EQ(braced.data1, 0u);
    // Text that ends early fills the fields it reaches and leaves the others 0. Failure is not
    // reported in any other way, so a caller cannot tell bad text from an identifier of zeros.
    const GUID four = ParseCuttingId("ABCD");
    EXPECT_EQ(four, (GUID{0xABCD, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(ParseCuttingId(nullptr), GUID{});
    EXPECT_EQ(ParseCuttingId("xyz"), GUID{});
}

TEST_F(RegistryTest, StoredDiamondsByNameFallBackToTheDefaultBrilliant)
{
    // An unknown name still gives a stored diamond, even with an empty registry, and the caller
    // owns it.
    std::unique_ptr<DIAMOND_STORAGE> none(FindCuttingStorageByName("Unknown"));
    ASSERT_NE(none, nullptr);
    ASSERT_NE(none->model, nullptr);
    EXPECT_EQ(none->model->cutKind(), BRILLIANT2_KIND);

    ASSERT_NE(RegisterCutting(new OtherBrilliant(kA, "Named"), "Named", "Named title", "m.so", 0), nullptr);
    std::unique_ptr<DIAMOND_STORAGE> named(FindCuttingStorageByName("named"));
    ASSERT_NE(named, nullptr);
    // The result is a copy and not the entry's own shown diamond, so deleting it leaves the
    // registry intact.
    EXPECT_NE(named.get(), CuttingRegistryEntry(0)->shown);
    // The cutting is found by its name but the stored diamond carries the title, the third
    // argument of RegisterCutting.
    EXPECT_STREQ(named->getName(), "Named title");
    // The console's setDefaultDiamond stores the name under the id.
    std::string words[] = {"setDefaultDiamond", "Named", "3"};
    // The command takes writable character pointers, so the words live in strings that outlast the
    // call.
    char* argv[] = {words[0].data(), words[1].data(), words[2].data()};
    DispatchCommand(3, argv);
    EXPECT_STREQ(CuttingIdName(3), "Named");
    // Nothing is stored under 2, only under 3, so the look-up falls back to the first registered
    // cutting.
    std::unique_ptr<DIAMOND_STORAGE> byId(FindCuttingByIdName(2));
    EXPECT_STREQ(byId->getName(), "Named title");
}

TEST_F(RegistryTest, FiguresForCuttingIds)
{
    ASSERT_NE(RegisterCutting(new OtherBrilliant(kA, "First"), "First", "First", "m.so", 0), nullptr);
    ASSERT_NE(RegisterCutting(new OtherBrilliant(kB, "Second"), "Second", "Second", "m.so", 0), nullptr);
    auto cuttingOf = [](int id) {
        // The figure puts itself on the global list but belongs to the caller, and is deleted when
        // the lambda returns.
        std::unique_ptr<DIAMOND_ENTRY> figure(MakeFigureForCutting(id));
        EXPECT_NE(FindLinkTo(&FiguresRoot, figure.get()), nullptr);
        return *figure->model->cuttingGuid();
    };
    EXPECT_EQ(cuttingOf(1), Brilliant2CuttingGuid);  // no names stored: the default Brilliant
    SetCuttingIdName(2, "Second");
    EXPECT_EQ(cuttingOf(2), kB);
    EXPECT_EQ(cuttingOf(5), kA);  // no name under 5: the first cutting
    // Id 0 gives the default Brilliant even when names are stored, unlike an unused id such as 5.
    EXPECT_EQ(cuttingOf(0), Brilliant2CuttingGuid);
    SetCuttingIdName(3, "Missing");
    // A stored name that matches no cutting leads to the default Brilliant, not to the first
    // cutting. The default needs no entry of its own: no Brilliant is registered in this test.
    EXPECT_EQ(cuttingOf(3), Brilliant2CuttingGuid);
}

TEST_F(RegistryTest, UserClassCuttingsAreGroupsOfTheirOwn)
{
    RegisterBrilliant();
    ASSERT_NE(RegisterCutting(new OtherBrilliant(kA, "Second"), "Second", "Second", "m.so", 0), nullptr);
    // The last constructor argument marks the model as a user class cutting. Such cuttings are not
    // grouped with each other, though both here are the same C++ class.
    ASSERT_NE(RegisterCutting(new OtherBrilliant(kB, "User1", true), "User1", "User1", "u.ini", 6), nullptr);
    ASSERT_NE(RegisterCutting(new OtherBrilliant(kC, "User2", true), "User2", "User2", "u.ini", 6), nullptr);
    std::vector<int> sizes;
    const int groups = GroupRegisteredCuttings(
        [](DIAMOND_STORAGE**, int count, void* user) {
            static_cast<std::vector<int>*>(user)->push_back(count);
            return false;
        },
        &sizes);
    EXPECT_EQ(groups, 3);
    // Brilliant and Second share a group of two and each user cutting stands alone. The alias is
    // in no group: the sizes add up to 4 while the registry has 5 entries.
    EXPECT_EQ(sizes, (std::vector<int>{2, 1, 1}));
    // The walk stops after the first true.
    EXPECT_EQ(GroupRegisteredCuttings([](DIAMOND_STORAGE**, int, void*) { return true; }, nullptr), 1);
}

TEST_F(RegistryTest, ListenersHearOnlyOfFiguresOnTheList)
{
    // Static because a lambda without captures, as a plain function pointer requires, can reach no
    // local variable. It is set to 0 separately since a static keeps its value if the test is
    // repeated in one run.
    static int heard = 0;
    heard = 0;
    int key = 0;
    AddCuttingListener(&key, [](void*, OBJECT*) { ++heard; });
    // This figure was never linked to FiguresRoot, so the notification for it is dropped. Null
    // names no figure and goes through to the listeners.
    DIAMOND_ENTRY loose(MakeDefaultBrilliantModel());
    NotifyCuttingListeners(&loose);
    EXPECT_EQ(heard, 0);
    NotifyCuttingListeners(nullptr);
    EXPECT_EQ(heard, 1);
    // The key is the address of a local variable, so the listener has to go before the function
    // returns.
    RemoveCuttingListener(&key);
}

// In the order they came; one a listener removes before its turn is not
// called, one added again keeps its place with the new callback.
TEST_F(RegistryTest, ListenersHearInTheirOrderAndARemovedOneNoMore)
{
    static std::vector<int> heard;
    // The addresses serve as keys, and subtracting the start of the array turns a key back into
    // its index: &keys[2] - keys is 2.
    static int keys[3];
    heard.clear();
    const CUTTING_LISTENER note = [](void* key, OBJECT*) {
        heard.push_back(static_cast<int>(static_cast<int*>(key) - keys));
    };
    AddCuttingListener(&keys[0], [](void*, OBJECT*) {
        heard.push_back(0);
        // Removes the second listener while the notification is still running, before its turn
        // comes.
        RemoveCuttingListener(&keys[1]);
    });
    AddCuttingListener(&keys[1], note);
    AddCuttingListener(&keys[2], note);
    NotifyCuttingListeners(nullptr);
    EXPECT_EQ(heard, (std::vector<int>{0, 2}));
    heard.clear();
    // Key 1 was removed and so joins at the end. Key 0 is still registered and keeps its first
    // place, but its new callback no longer removes key 1, which gives the order 0, 2, 1.
    AddCuttingListener(&keys[1], note);
    AddCuttingListener(&keys[0], note);
    NotifyCuttingListeners(nullptr);
    EXPECT_EQ(heard, (std::vector<int>{0, 2, 1}));
    for (int& key : keys)
        RemoveCuttingListener(&key);
    heard.clear();
    NotifyCuttingListeners(nullptr);
    EXPECT_TRUE(heard.empty());
}

TEST_F(RegistryTest, ResetRestoresTheRegisteredParameters)
{
    RegisterBrilliant();
    std::unique_ptr<DIAMOND_ENTRY> figure(MakeDefaultBrilliantFigure());
    // Off the global list the figure belongs to this test alone; the reset works on it all the
    // same.
    UnlinkObjects(&FiguresRoot, figure.get());
    const double size = 7.5;
    const double table = 0.5;
    figure->model->setValueById(1, &size);
    figure->model->setValueById(7, &table);
    // The reset finds the registered cutting by identifier and answers 1. The table goes from 0.5
    // back to 0.615, while the size of 7.5 counts as the figure's own and stays.
    EXPECT_EQ(ResetToRegisteredParameters(figure.get()), 1);
    double t = 0;
    figure->model->getValueById(7, &t);
    EXPECT_EQ(t, 0.615);
    double d = 0;
    figure->model->getValueById(1, &d);
    EXPECT_EQ(d, 7.5);  // the figure keeps its own values

    DIAMOND_ENTRY other(new OtherBrilliant(kC, "Unregistered"));
    // A figure whose cutting is not registered has nothing to go back to, and the answer is 0.
    EXPECT_EQ(ResetToRegisteredParameters(&other), 0);
}

// ---------------------------------------------------------------------------
// Commands.

TEST_F(RegistryTest, RemoveCuttingKeepsTheAliasAndTheHandedOutPrototype)
{
    RegisterBrilliant();
    // The registry's own pointer, taken before the removal. Callers may keep such pointers, so
    // removing an entry must not destroy its model.
    DIAMOND_PRICE* prototype = FindCuttingByKind(BRILLIANT2_KIND);
    ASSERT_NE(prototype, nullptr);
    // Something that shows the entry's stored diamond drops it, and stays.
    OBJECT viewer;
    LinkObjects(&viewer, CuttingRegistryEntry(0)->shown);
    Run(RemoveCuttingCommand, {"RemoveCutting", "Brilliant"});
    // The shown diamond goes with the entry and its link disappears, but the viewer that linked to
    // it lives on.
    EXPECT_EQ(viewer.firstLink(), nullptr);
    // The alias bears the same name, yet one command removes one entry, the first match.
    EXPECT_EQ(CuttingRegistrySize(), 1);
    EXPECT_EQ(FindCuttingByName("Brilliant"), nullptr);
    EXPECT_NE(FindCuttingByKind(BRILLIANT_KIND), nullptr);
    // The holder of the prototype can still use it.
    std::unique_ptr<DIAMOND_PRICE> clone(prototype->cloneSelf());
    EXPECT_EQ(clone->vertexCount, 160);

    // Nothing matches: nothing happens.
    Run(RemoveCuttingCommand, {"RemoveCutting", "Nothing"});
    Run(RemoveCuttingCommand, {"RemoveCutting", "-uid"});
    Run(RemoveCuttingCommand, {"RemoveCutting", "-UID", "not-an-id"});
    EXPECT_EQ(CuttingRegistrySize(), 1);
    // The alias carries the name too: a second removal by name takes it.
    Run(RemoveCuttingCommand, {"RemoveCutting", "brilliant"});
    EXPECT_EQ(CuttingRegistrySize(), 0);

    RegisterBrilliant();
    // This is the alias's identifier. Removal by identifier matches aliases too, unlike
    // FindCuttingModelById, so the alias goes and the Brilliant stays.
    Run(RemoveCuttingCommand, {"RemoveCutting", "-uid", "FE6BC6E8-1C29-11D4-8C66-00105A711E33"});
    EXPECT_EQ(CuttingRegistrySize(), 1);
    EXPECT_EQ(FindCuttingByKind(BRILLIANT_KIND), nullptr);
}

TEST_F(RegistryTest, CopyCuttingRefusals)
{
    RegisterBrilliant();
    ASSERT_NE(RegisterCutting(new OtherBrilliant(UserCuttingClassGuid, "Ascii"), "Ascii", "Ascii", "a.ini", 6),
              nullptr);
    const int size = CuttingRegistrySize();
    struct Case {
        std::vector<std::string> words;
        const char* printed;
    };
    // Each case stops at a different check. The source is looked up first: a lone "-uid" lacks a
    // destination as well, yet only the source is reported. The fifth case fails on an identifier
    // already held by the alias, so registration itself prints the message.
    const Case cases[] = {
        {{"CopyCutting", "Brilliant", "X"}, "Wrong syntax. Could not found destination UID. Source cutting: Brilliant.\n"},
        {{"CopyCutting", "Nothing", "X", "12345678-1234-1234-1234-123456789ABC"},
         "Could not found source cutting: Nothing.\n"},
        {{"CopyCutting", "-uid"}, "Could not found source cutting: null.\n"},
        {{"CopyCutting", "-uid", "FE6BC6E6-1C29-11D4-8C66-00105A711E33"},
         "Wrong syntax. Could not found destination name. Source cutting: FE6BC6E6-1C29-11D4-8C66-00105A711E33.\n"},
        {{"CopyCutting", "Brilliant", "X", "FE6BC6E8-1C29-11D4-8C66-00105A711E33"},
         "Diamond (X) {FE6BC6E8-1C29-11D4-8C66-00105A711E33} allways register as (n/a) from module Kavem.exe\n"},
        {{"CopyCutting", "Ascii", "X", "12345678-1234-1234-1234-123456789ABC"},
         "ASCII cutting (Ascii) could not be copy. Use different ini files.\n"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a message is compared only with the command that printed it.
        Printed printed;
        Run(CopyCuttingCommand, c.words);
        EXPECT_EQ(printed.text(), c.printed) << c.words[1];
        // A refused copy must leave no entry behind.
        EXPECT_EQ(CuttingRegistrySize(), size);
    }
}

TEST_F(RegistryTest, CopyCuttingRegistersTheSourceClassUnderANewIdentity)
{
    RegisterBrilliant();
    Printed printed;
    Run(CopyCuttingCommand, {"CopyCutting", "Brilliant", "Second", "12345678-1234-1234-1234-123456789abc"});
    EXPECT_EQ(printed.text(), "");
    const GUID id = ParseCuttingId("12345678-1234-1234-1234-123456789ABC");
    // With all bits set in both masks no entry is hidden because of its flags.
    const CUTTING_REGISTRATION* copy = FindRegistryEntry(&id, nullptr, 0, -1, -1);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name, "Second");
    // The copy takes its module from the source entry and its name and identifier from the
    // command.
    EXPECT_STREQ(copy->module, "Kavem.exe");
    EXPECT_EQ(copy->flags, 0);
    EXPECT_NE(copy->shown, nullptr);
    std::unique_ptr<DIAMOND_PRICE> model(FindCuttingByName("second"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->cutKind(), BRILLIANT2_KIND);
    // The copy has an identifier of its own but still reports that of the cutting it was made
    // from.
    EXPECT_EQ(*model->originalCuttingGuid(), Brilliant2CuttingGuid);

    // With "-uid" the source takes two words, so the new name and identifier each move one place
    // to the right.
    Run(CopyCuttingCommand, {"CopyCutting", "-uid", "FE6BC6E6-1C29-11D4-8C66-00105A711E33", "Third",
                             "22345678-1234-1234-1234-123456789ABC"});
    std::unique_ptr<DIAMOND_PRICE> third(FindCuttingByName("Third"));
    EXPECT_NE(third, nullptr);
}

}  // namespace
