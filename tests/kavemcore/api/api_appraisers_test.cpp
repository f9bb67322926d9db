// The exported appraiser interfaces: the snapshot container of the diamond
// appraisers with its current entry, one appraiser's keys, data and grade
// names, and the grade data kept per appraiser number.

#include "GradeNamesAppraiser.h"

#include "api/AppraiserContainers.h"
#include "appraise/AppraiserRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the appraiser interfaces with appraisers made on the spot, whose construction makes them
// known to the program. A container takes its list when it is made, so the appraisers must exist
// before MakeContainer is called. Entries are looked up by name, because other appraisers may be
// listed too, and -1 means not found. The tests then follow two paths: choosing the current
// appraiser through the container, and reading one appraiser's keys, grade data and option names.
// Containers and data objects are reference counted and released by the test.
int IndexOfNamed(Kavem::IAppraiserContainer* container, const char* name)
{
    for (int i = 0; i < container->count(); ++i) {
        Kavem::String text;
        container->get(i)->getName(text);
        if (std::string(text) == name)
            return i;
    }
    return -1;
}

TEST(AppraiserContainer, SnapshotWithTheCurrentAppraiserAndSelection)
{
    GradeNamesAppraiser first(41, "First test"), second(42, "Second test");  // second is current
    Kavem::IAppraiserContainer* container = Kavem::IAppraiserContainer::MakeContainer();
    const int a = IndexOfNamed(container, "First test");
    const int b = IndexOfNamed(container, "Second test");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);

    // current() hands out a reference that the caller must release, unlike the pointers from
    // get(), which the test uses without releasing.
    Kavem::IAppraiser* current = container->current();
    EXPECT_EQ(current, container->get(b));
    current->Release();  // the container keeps its own reference

    EXPECT_EQ(container->setCurrent(a), container->get(a));
    EXPECT_EQ(CurrentDiamondAppraiser(), &first);
    // The index equal to count() is one past the last entry. It gives null and leaves the current
    // appraiser as it was, which the next line confirms.
    EXPECT_EQ(container->setCurrent(container->count()), nullptr);
    EXPECT_EQ(CurrentDiamondAppraiser(), &first);
    // select() takes the entry itself where setCurrent() takes an index; both change the program's
    // current appraiser as well.
    EXPECT_EQ(container->select(container->get(b)), container->get(b));
    EXPECT_EQ(CurrentDiamondAppraiser(), &second);
    EXPECT_EQ(container->get(-1), nullptr);

    // Appraisers made later are not in the snapshot.
    GradeNamesAppraiser later(43, "Later test");
    EXPECT_EQ(IndexOfNamed(container, "Later test"), -1);
    container->Release();
}

TEST(AppraiserContainer, AppraiserKeysDataAndGradeNames)
{
    GradeNamesAppraiser made(57, "Keys test");
    Kavem::IAppraiserContainer* container = Kavem::IAppraiserContainer::MakeContainer();
    // If the name isn't found, get(-1) gives null, so the assertion below covers that case too.
    Kavem::IAppraiser* appraiser = container->get(IndexOfNamed(container, "Keys test"));
    ASSERT_NE(appraiser, nullptr);
    EXPECT_EQ(appraiser->number(), 57);
    EXPECT_EQ(appraiser->gradeKeyCount(), 2);
    EXPECT_EQ(appraiser->gradeKeyAt(0), Kavem::APPRAISER_KEY_COLOUR);
    EXPECT_EQ(appraiser->gradeKeyAt(1), Kavem::APPRAISER_KEY_CLARITY);
    // Reading past the last key gives the NONE value, so a caller can walk the keys until it
    // appears.
    EXPECT_EQ(appraiser->gradeKeyAt(2), Kavem::APPRAISER_KEY_NONE);

    // Without answers from the appraiser: clarity 3, colour 3, fluorescence 0.
    Kavem::IAppraiserData* two = appraiser->data(0);
    Kavem::IAppraiserData* four = appraiser->data(1);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(appraiser->data(2), nullptr);
    int value = 0;
    EXPECT_EQ(two->count(), 2);
    EXPECT_TRUE(two->get(&value, Kavem::APPRAISER_KEY_NUMBER));
    EXPECT_EQ(value, 57);
    EXPECT_TRUE(two->get(&value, Kavem::APPRAISER_KEY_CLARITY));
    EXPECT_EQ(value, 3);
    // The first data object has no place for fluorescence, so setting it is refused; the second
    // one holds it.
    EXPECT_FALSE(two->set(1, Kavem::APPRAISER_KEY_FLUORESCENCE));
    EXPECT_TRUE(four->get(&value, Kavem::APPRAISER_KEY_COLOUR));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(four->get(&value, Kavem::APPRAISER_KEY_FLUORESCENCE));
    EXPECT_EQ(value, 0);
    // Each call hands out a fresh copy.
    two->set(9, Kavem::APPRAISER_KEY_CLARITY);
    Kavem::IAppraiserData* again = appraiser->data(0);
    again->get(&value, Kavem::APPRAISER_KEY_CLARITY);
    EXPECT_EQ(value, 3);
    again->Release();

    int count = 0;
    EXPECT_TRUE(appraiser->optionCount(&count, Kavem::APPRAISER_KEY_CLARITY));
    EXPECT_EQ(count, 3);
    // The number is a key that can be read from the data but has no list of options, so both the
    // count and the text are refused for it.
    EXPECT_FALSE(appraiser->optionCount(&count, Kavem::APPRAISER_KEY_NUMBER));
    Kavem::String text;
    EXPECT_TRUE(appraiser->optionText(text, Kavem::APPRAISER_KEY_CLARITY, 2));
    EXPECT_EQ(std::string(text), "VS1");
    // Clarity has three options, so option 4 is out of range.
    EXPECT_FALSE(appraiser->optionText(text, Kavem::APPRAISER_KEY_CLARITY, 4));
    EXPECT_TRUE(appraiser->optionText(text, Kavem::APPRAISER_KEY_COLOUR, 1));
    EXPECT_EQ(std::string(text), "D");
    EXPECT_FALSE(appraiser->optionText(text, Kavem::APPRAISER_KEY_NUMBER, 1));

    // Data kept per appraiser number: the first of one number stays.
    Kavem::IAppraiserDataContainer* store = Kavem::IAppraiserDataContainer::MakeContainer();
    EXPECT_TRUE(store->add(two));
    // Both objects carry appraiser number 57. The second is refused, and the lookup by appraiser
    // still finds the first.
    EXPECT_FALSE(store->add(four));
    EXPECT_EQ((*store)[appraiser], two);
    store->remove(two);
    // After the removal the lookup gives null, as the refused object was never kept in reserve.
    EXPECT_EQ((*store)[appraiser], nullptr);
    store->Release();
    // Removing the object from the store doesn't end the test's own reference, so it is still
    // released here.
    two->Release();
    four->Release();
    container->Release();
}

}  // namespace
