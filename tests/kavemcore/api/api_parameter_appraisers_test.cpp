// The exported parameter-appraiser container (current and optimisation
// appraiser, associated appraisers, removal), containers that outlive
// their appraisers, and loading appraiser files through the containers.

#include "GradeNamesAppraiser.h"
#include "TempFolder.h"

#include "Diamond/CuttingRegistry.h"
#include "Diamond/GradingContract.h"
#include "document/DiamondPrice.h"
#include "api/AppraiserContainers.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/ParameterAppraiser.h"
#include "appraise/TextAppraiser.h"
#include "document/DiamondAppraiser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Drives the appraiser containers and compares their answers with the engine's registries behind
// them. A container is a snapshot of what was registered when it was made, while selecting, adding
// and removing through it also act on the registry, so the tests look at both sides. The fixture
// registers two appraisers whose release callback deletes them and counts here; the count is not
// reset between tests, so a test compares it with a value taken beforehand. Other tests let
// appraisers die while a container still lists them, wrap an outside grading object, and load an
// appraiser from a file.
int gReleased = 0;

// The pointer must be the ParameterAppraiser handed over as the last argument of
// AddParameterAppraiser, since the cast is unchecked. Removal from the registry ends the object's
// life here, so the raw pointer is dead afterwards.
void CountRelease(void* appraiser)
{
    ++gReleased;
    delete static_cast<ParameterAppraiser*>(appraiser);
}

// Two parameter appraisers registered for a test; "Main test" names
// "Other test" as its associated appraiser.
class ParameterContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_ = new ParameterAppraiser(71, "Main test");
        // The association is by name, so it can be set before an appraiser called "Other test"
        // exists.
        main_->setAssociatedAppraiser("Other test");
        other_ = new ParameterAppraiser(72, "Other test");
        AddParameterAppraiser(main_, &CountRelease, main_);
        AddParameterAppraiser(other_, &CountRelease, other_);
        // Made after both registrations, because the snapshot would not list an appraiser added
        // later through the registry.
        container_ = Kavem::IParameterAppraiserContainer::MakeContainer();
        main = at("Main test");
        other = at("Other test");
        ASSERT_NE(main, nullptr);
        ASSERT_NE(other, nullptr);
    }
    void TearDown() override
    {
        // The container goes first, while the appraisers its entries stand for still exist. A test
        // that has already removed an appraiser sets its pointer to null, so the calls below must
        // accept null.
        container_->Release();
        RemoveParameterAppraiser(main_);
        RemoveParameterAppraiser(other_);
    }
    // Looks entries up by name, so it does not depend on what else is registered or in which
    // order. Returns null when no entry matches, which SetUp turns into a fatal failure.
    Kavem::IParameterAppraiser* at(const char* name) const
    {
        for (int i = 0; i < container_->count(); ++i) {
            Kavem::String text;
            container_->get(i)->getName(text);
            if (std::string(text) == name)
                return container_->get(i);
        }
        return nullptr;
    }
    // Positions shift when an entry is removed, so the index is worked out at each use and not
    // stored.
    int indexOf(const Kavem::IParameterAppraiser* appraiser) const
    {
        for (int i = 0; i < container_->count(); ++i)
            if (container_->get(i) == appraiser)
                return i;
        return -1;
    }

    // The engine's own objects, deleted through CountRelease when they leave the registry.
    ParameterAppraiser* main_ = nullptr;
    ParameterAppraiser* other_ = nullptr;
    Kavem::IParameterAppraiserContainer* container_ = nullptr;
    // The container's entries for main_ and other_. They are different objects from the
    // appraisers, so container results are compared with these and registry results with main_ and
    // other_.
    Kavem::IParameterAppraiser* main = nullptr;
    Kavem::IParameterAppraiser* other = nullptr;
};

TEST_F(ParameterContainerTest, SetCurrentTakesTheAssociatedAppraiserForOptimisation)
{
    // main names "Other test" as its associate, so one call sets both roles: main_ becomes current
    // and other_ optimises.
    EXPECT_EQ(container_->setCurrent(indexOf(main)), main);
    EXPECT_EQ(CurrentParameterAppraiser(), main_);
    EXPECT_EQ(OptimizationAppraiser(), other_);
    Kavem::IParameterAppraiser* current = nullptr;
    Kavem::IParameterAppraiser* optimisation = nullptr;
    container_->getPair(&current, &optimisation);
    EXPECT_EQ(current, main);
    EXPECT_EQ(optimisation, other);

    // Without an associated appraiser the same one optimises.
    EXPECT_EQ(container_->select(other), indexOf(other));
    EXPECT_EQ(OptimizationAppraiser(), other_);
    EXPECT_EQ(CurrentParameterAppraiser(), other_);
    // A null entry gives index -1, and count(), one past the last valid index, gives a null entry.
    EXPECT_EQ(container_->select(nullptr), -1);
    EXPECT_EQ(container_->setCurrent(container_->count()), nullptr);

    // An explicit second entry wins over the association, so main_ optimises for other_. With null
    // as the second, the association decides again: main brings back other_.
    EXPECT_TRUE(container_->setPair(other, main));
    EXPECT_EQ(CurrentParameterAppraiser(), other_);
    EXPECT_EQ(OptimizationAppraiser(), main_);
    EXPECT_TRUE(container_->setPair(main, nullptr));
    EXPECT_EQ(OptimizationAppraiser(), other_);
    EXPECT_EQ(container_->version(), 1);
}

TEST_F(ParameterContainerTest, AssociatedAppraiserAndOptions)
{
    bool flag = false;
    Kavem::IParameterAppraiser* named = nullptr;
    ASSERT_TRUE(container_->associated(&flag, &named, main));
    EXPECT_EQ(named, other);
    EXPECT_TRUE(flag);  // kind 38 is not answered
    // The call succeeds although there is no associate: true says the entry was usable, and the
    // null written to named says nothing is associated. A null entry makes the call itself return
    // false.
    ASSERT_TRUE(container_->associated(&flag, &named, other));
    EXPECT_EQ(named, nullptr);
    EXPECT_FALSE(container_->associated(&flag, &named, nullptr));

    EXPECT_EQ(main->optionKeyCount(), 2);
    Kavem::String text;
    ASSERT_TRUE(main->optionText(text, Kavem::APPRAISER_OPTION_CUT_QUALITY, 1));
    EXPECT_EQ(std::string(text), "Auto");
    EXPECT_FALSE(main->optionText(text, Kavem::APPRAISER_KEY_CLARITY, 1));

    // A start model from a registered cutting; an unknown id is refused.
    DIAMOND_PRICE* registered = FindCuttingModelById(nullptr);
    // A null id must still find a cutting here; its guid then serves as the known id that
    // testModel accepts.
    ASSERT_NE(registered, nullptr);
    EXPECT_TRUE(main->testModel(*registered->cuttingGuid()));
    EXPECT_FALSE(main->testModel(GUID{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}));
    EXPECT_FALSE(main->computedCutQuality(nullptr, nullptr));
}

TEST_F(ParameterContainerTest, RemoveRunsTheReleaseAndOtherContainersSeeItGone)
{
    // Made before the removal, so it keeps an entry for other_ that the first container will no
    // longer have.
    Kavem::IParameterAppraiserContainer* older = Kavem::IParameterAppraiserContainer::MakeContainer();
    Kavem::IParameterAppraiser* stale = nullptr;
    for (int i = 0; i < older->count(); ++i)
        if (older->get(i)->appraiser() == other_)
            stale = older->get(i);
    ASSERT_NE(stale, nullptr);

    // Makes other_ the optimisation appraiser, so the removal below hits one that is in use.
    container_->setCurrent(indexOf(main));
    const int count = container_->count();
    const int released = gReleased;
    EXPECT_TRUE(container_->remove(other));
    // TearDown passes this pointer to RemoveParameterAppraiser, so it must not keep the deleted
    // address.
    other_ = nullptr;  // deleted by its release callback
    EXPECT_EQ(gReleased, released + 1);
    EXPECT_EQ(container_->count(), count - 1);
    EXPECT_EQ(CurrentParameterAppraiser(), main_);
    // main_ stays current but its associate is gone; some optimisation appraiser must still be
    // set.
    EXPECT_NE(OptimizationAppraiser(), static_cast<GradingObject*>(nullptr));
    EXPECT_FALSE(container_->remove(other));  // now foreign

    // The older snapshot's entry answers nothing for the deleted appraiser.
    EXPECT_EQ(stale->appraiser(), nullptr);
    Kavem::String text;
    stale->getName(text);
    EXPECT_EQ(std::string(text), "");
    EXPECT_FALSE(stale->optionText(text, Kavem::APPRAISER_OPTION_CUT_QUALITY, 1));
    for (int i = 0; i < older->count(); ++i) {
        if (older->get(i) == stale) {
            EXPECT_EQ(older->setCurrent(i), nullptr);
        }
    }
    EXPECT_EQ(older->remove(stale), true);  // leaves the snapshot, the registry has it no more
    older->Release();
}

TEST(AppraiserContainerStale, ADeletedAppraiserAnswersNothingAndSelectionFollowsTheRegistry)
{
    // Constructing the object is enough to register it. It is on the heap so that it can die in
    // mid-test, and it is made before kept so that kept's place in the registry moves when it
    // goes.
    auto* gone = new GradeNamesAppraiser(81, "Gone test");
    GradeNamesAppraiser kept(82, "Kept test");
    Kavem::IAppraiserContainer* container = Kavem::IAppraiserContainer::MakeContainer();
    int goneAt = -1, keptAt = -1;
    for (int i = 0; i < container->count(); ++i) {
        Kavem::String text;
        container->get(i)->getName(text);
        if (std::string(text) == "Gone test")
            goneAt = i;
        if (std::string(text) == "Kept test")
            keptAt = i;
    }
    ASSERT_GE(goneAt, 0);
    ASSERT_GE(keptAt, 0);
    delete gone;  // the registry shifts the entries after it

    Kavem::IAppraiser* stale = container->get(goneAt);
    Kavem::String text;
    stale->getName(text);
    EXPECT_EQ(std::string(text), "");
    int count = 0;
    EXPECT_FALSE(stale->optionCount(&count, Kavem::APPRAISER_KEY_CLARITY));
    EXPECT_FALSE(stale->optionText(text, Kavem::APPRAISER_KEY_COLOUR, 1));
    // The number still answers after the deletion, so the entry must hold it itself and not ask
    // the appraiser.
    EXPECT_EQ(stale->number(), 81);
    EXPECT_EQ(container->setCurrent(goneAt), nullptr);

    // The snapshot's index is not the registry's any more.
    EXPECT_EQ(container->setCurrent(keptAt), container->get(keptAt));
    EXPECT_EQ(CurrentDiamondAppraiser(), &kept);
    container->Release();
}

// An outside grading object of one group, counting its references.
class OneGroupGrading final : public IGrading {
public:
    int addRef() override { return ++references; }
    // Only counts and never deletes, because the test keeps the object on the stack.
    int release() override { return --references; }
    int request(const GUID&, void*) override { return -1; }
    const char* name() override { return "Outside grading"; }
    // This 5 comes back in the low part of the wrapper's id, 0x20005.
    int number() override { return 5; }
    int groupCount() override { return 1; }
    const char* groupName(int) override { return "Top"; }
    unsigned groupColour(int) override { return 0; }
    double groupValue(int) override { return 1.0; }
    const char* noGradeText() override { return "none"; }
    double noGradeValue() override { return 0.0; }
    unsigned noGradeColour() override { return 0; }
    int gradeAuto(int*, const char*, IGradingDiamond*) override { return 1; }
    int gradeForOption(int*, const char*, IGradingDiamond*, int) override { return 1; }
    IGradingTables* tables() override { return nullptr; }
    const char* description() override { return nullptr; }
    void replacementItems(OwnedItemDevoru*, const char*) override {}

    // Starts at one for the test itself: wrapping raises it to 2, and removing the wrapper brings
    // it back to 1.
    int references = 1;
};

TEST_F(ParameterContainerTest, AddGradingAppendsTheWrappedAppraiser)
{
    EXPECT_EQ(container_->addGrading(nullptr), nullptr);
    // A local dies before TearDown runs, so the wrapper that refers to it has to be removed within
    // the test.
    OneGroupGrading grading;
    const int before = container_->count();
    Kavem::IParameterAppraiser* added = container_->addGrading(&grading);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(container_->count(), before + 1);
    // The old count is the index of the new entry, which shows that it was appended at the end.
    EXPECT_EQ(container_->get(before), added);
    EXPECT_EQ(grading.references, 2);
    Kavem::String text;
    added->getName(text);
    EXPECT_EQ(std::string(text), "Outside grading");
    GradingObject* wrapped = FindParameterAppraiser("Outside grading");
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->reservedA(), &grading);
    EXPECT_EQ(wrapped->id(), 0x20005);

    // Removal destroys the wrapper, which gives its reference back.
    const int registered = ParameterAppraiserCount();
    EXPECT_TRUE(container_->remove(added));
    EXPECT_EQ(ParameterAppraiserCount(), registered - 1);
    EXPECT_EQ(grading.references, 1);
}

TEST(AppraiserContainerLoad, APathWithBlanksReachesTheLoaderAsOneFile)
{
    vt_test::TempFolder folder;
    // Split at its blanks the path would name "my" and pass "app.ccf" on.
    const std::string path = folder.file("my app.ccf");
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the loader opens it.
    std::ofstream(path) << "Version: 3\nTitle: \"Blank path test\"\nSerialNumber: 91\nGroupMass: 1\nG1 0 10\n"
                           "Color: 1\nD\nClarity: 1\nIF\nFluorescence: 1\nNone\nDefault: D IF None\nQuality: 1\nEx 1\n"
                           "PriceList: 0\n";
    // The engine's built-in placeholder, while it is still registered,
    // gives way to the loaded appraiser.
    const int before = DiamondAppraiserCount();
    DiamondAppraiser* last = before > 0 ? DiamondAppraiserAt(before - 1) : nullptr;
    int flag = 0;
    // Worked out before loading, since the load may destroy last. The order of the conditions
    // matters: last is tested for null first, and gradeValue fills flag before flag is read.
    const bool placeholder = last && last->gradeValue(flag, GRADE_PLACEHOLDER, nullptr) && flag != 0;
    // A null path must leave the registry alone, or the count checked below would be off.
    Kavem::IAppraiserContainer::LoadAppraiser(nullptr);
    Kavem::IAppraiserContainer::LoadAppraiser(path.c_str());
    DiamondAppraiser* loaded = FindDiamondAppraiser("Blank path test");
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->name(), "Blank path test");
    // With one appraiser before, the count stays 1 if that one was the placeholder, as it is
    // replaced, and becomes 2 otherwise.
    EXPECT_EQ(DiamondAppraiserCount(), before + (placeholder ? 0 : 1));
    delete loaded;
    if (placeholder)
        MakeBuiltInAppraiser();  // back as the engine's start made it
}

}  // namespace
