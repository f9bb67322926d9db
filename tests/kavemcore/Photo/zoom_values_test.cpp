// The zoom system's values read by the sandwich: the part status, the two
// grade texts and the snapping switch, with their refusals.

#include "Photo/ZoomSystem.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zoom_values_test {

// Runs a newly created zoom system for each test and checks its values against the global
// SceneDrawFlags2 and the grade texts. SetUp saves the flags and the registry row, clears the
// flags, then creates and acquires the system; TearDown releases it, clears the current system and
// puts both stores back. The tests go through getValue and setValue with a value id and a property
// type, where 0 means accepted and 1 refused. The two read helpers check that answer themselves,
// so a test body can compare plain results.
class ZoomValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept_ = SceneDrawFlags2;
        SceneDrawFlags2 = 0;
        std::memcpy(grades_, RegistryValue("Yellow/Red inclusion"), sizeof grades_);
        CreateZoomSystem();
        zoom_ = AcquireZoomSystem();
        ASSERT_NE(nullptr, zoom_);
    }
    void TearDown() override
    {
        zoom_->release();
        SetZoomSystem(nullptr);
        SceneDrawFlags2 = kept_;
        std::memcpy(RegistryValue("Yellow/Red inclusion"), grades_, sizeof grades_);
    }
    int readInt(int id)
    {
        // Starts at a number no test expects, so a getter that answers 0 without writing still
        // fails the comparison.
        int v = -1;
        EXPECT_EQ(0, zoom_->getValue(id, PROPERTY_INT, &v)) << id;
        return v;
    }
    std::string readText(int id)
    {
        // The getter hands out a pointer. Copying the characters into a string keeps the result
        // independent of later writes.
        const char* text = nullptr;
        EXPECT_EQ(0, zoom_->getValue(id, PROPERTY_TEXT, &text)) << id;
        return text ? text : "";
    }

    COUNTED_CALLBACK_LIST* zoom_ = nullptr;
    uint32_t kept_ = 0;
    char grades_[24] = {};
};

}  // namespace zoom_values_test

using namespace zoom_values_test;

TEST_F(ZoomValues, DefaultsAndTheStatusInBits17And18)
{
    EXPECT_EQ(0, readInt(ZOOM_VALUE_PART_STATUS));
    EXPECT_EQ("VS1", readText(ZOOM_VALUE_GREEN_GRADE));
    EXPECT_EQ("I1", readText(ZOOM_VALUE_YELLOW_GRADE));
    EXPECT_EQ(0, readInt(ZOOM_VALUE_NO_SLIDER_SNAP));
    const int three = 3;
    ASSERT_EQ(0, zoom_->setValue(ZOOM_VALUE_PART_STATUS, PROPERTY_INT, &three));
    // The status sits in bits 17 and 18: 3 is binary 11, so the flags become 0x60000 and nothing
    // else is set.
    EXPECT_EQ(0x3u << 17, SceneDrawFlags2);
    EXPECT_EQ(3, readInt(ZOOM_VALUE_PART_STATUS));
    // Bit 19 is set directly in the flags, not through setValue, so this also shows that the
    // getter reads the live word.
    SceneDrawFlags2 |= 1u << 19;
    EXPECT_EQ(1, readInt(ZOOM_VALUE_NO_SLIDER_SNAP));
    double asDouble = 0;
    EXPECT_EQ(0, zoom_->getValue(ZOOM_VALUE_PART_STATUS, PROPERTY_DOUBLE, &asDouble));
    EXPECT_EQ(3.0, asDouble);
}

TEST_F(ZoomValues, RefusedWritesChangeNothing)
{
    struct Case {
        int id;
        int value;
    };
    // A status of 4 needs a third bit, which shifted by 17 would land in bit 19, the snapping
    // switch.
    for (const Case c : {Case{ZOOM_VALUE_PART_STATUS, 4}, Case{ZOOM_VALUE_PART_STATUS, -1},
                         Case{ZOOM_VALUE_NO_SLIDER_SNAP, 2}, Case{80, 1}, Case{245, 0}}) {
        EXPECT_EQ(1, zoom_->setValue(c.id, PROPERTY_INT, &c.value)) << c.id << " " << c.value;
        EXPECT_EQ(0u, SceneDrawFlags2) << c.id;
    }
    // The 7 is a marker: a refused read must leave the caller's variable as it was.
    int out = 7;
    EXPECT_EQ(1, zoom_->getValue(80, PROPERTY_INT, &out));
    EXPECT_EQ(7, out);
    // Grade texts only as texts; a long one keeps 11 characters.
    EXPECT_EQ(1, zoom_->getValue(ZOOM_VALUE_GREEN_GRADE, PROPERTY_INT, &out));
    const char* longText = "VVS1-and-more-than-eleven";
    // Texts are passed by the address of the pointer, the same form in which getValue returns
    // them.
    ASSERT_EQ(0, zoom_->setValue(ZOOM_VALUE_GREEN_GRADE, PROPERTY_TEXT, &longText));
    EXPECT_EQ("VVS1-and-mo", readText(ZOOM_VALUE_GREEN_GRADE));
    const int number = 1;
    EXPECT_EQ(1, zoom_->setValue(ZOOM_VALUE_YELLOW_GRADE, PROPERTY_INT, &number));
    EXPECT_EQ("I1", readText(ZOOM_VALUE_YELLOW_GRADE));
}
