// Rows built from a value object's description: how many, the row
// layout, values sent and refused, and the object's change notices.

#include "DesktopTestSupport.h"
#include "TypingSupport.h"

#include "document/PropertySet.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ParameterControls.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace parameter_controls_test {

using desktop_test::DesktopTest;

// A value object of int and double rows; ints above the limit are refused.
class Values : public CALLBACK_LIST {
public:
    // The value is kept as a double for int rows too and converted when it is read.
    struct Row {
        int kind;
        std::string name;
        double value;
    };

    // A negative count means that the number of rows is not known in advance.
    int count() override { return knowsCount ? static_cast<int>(rows.size()) : -1; }
    // On entry n holds the room in ids, on return the number written. The map is walked in
    // ascending order of id, which fixes the row order that the tests index by.
    int listIds(int* ids, int* n) override
    {
        int k = 0;
        for (auto& [id, row] : rows)
            if (k < *n)
                ids[k++] = id;
        *n = k;
        return 0;
    }
    int describe(int id, int, PROPERTY_DESCRIPTOR* out) override
    {
        const auto it = rows.find(id);
        if (it == rows.end())
            return 1;
        out->id = id;
        // Points into the map's own string, so it stays valid as long as the row exists and its
        // name is not changed.
        out->name = it->second.name.c_str();
        out->editKind = it->second.kind;
        out->type = it->second.kind == 3 ? PROPERTY_DOUBLE : PROPERTY_INT;
        out->extra = 2;
        return 0;
    }
    int getValue(int id, int type, void* out) override
    {
        const auto it = rows.find(id);
        if (it == rows.end())
            return 1;
        ++reads;
        if (type == PROPERTY_DOUBLE)
            *static_cast<double*>(out) = it->second.value;
        else
            *static_cast<int*>(out) = static_cast<int>(it->second.value);
        return 0;
    }
    // A value above the limit returns 1 and leaves the stored one as it was, which is what the
    // snap-back test relies on.
    int setValue(int id, int type, const void* in) override
    {
        const double v = type == PROPERTY_DOUBLE ? *static_cast<const double*>(in) : *static_cast<const int*>(in);
        if (v > limit)
            return 1;
        rows[id].value = v;
        return 0;
    }

    std::map<int, Row> rows;
    bool knowsCount = true;
    double limit = 1e9;
    int reads = 0;
};

using typing_support::Type;

// Called for the controls that a build creates; the pointer is the counter.
void CountPart(Control*, void* n) { ++*static_cast<int*>(n); }

class ParameterRows : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        panel_ = new EDIT_PANEL(nullptr, 100, 100, 400, 300, "Rows");
    }
    void TearDown() override
    {
        // The focus is cleared first and the row controls are freed while their panel still
        // exists; only then is the panel destroyed and the desktop restored.
        ClearEditFocus();
        FreeParameterControls(list_, &values_, nullptr, nullptr);
        PANEL::destroy(panel_);
        DesktopTest::TearDown();
    }
    void build() { BuildParameterControls(panel_, &list_, &values_, bounds_, CountPart, &parts_); }
    EDIT_PANEL* panel_ = nullptr;
    Values values_;
    PARAMETER_LIST* list_ = nullptr;
    // Left and top go into the build; the last two come back as the right and bottom ends of the
    // rows.
    int bounds_[4] = {10, 30, 0, 0};
    int parts_ = 0;
};

TEST_F(ParameterRows, ASourceWithoutACountGetsAtMostAHundredRows)
{
    // More rows than the 100 that are taken when the source answers -1 for its count. At 20 pixels
    // each they end at 30 + 100 * 20 = 2030.
    for (int id = 1; id <= 150; ++id)
        values_.rows[id] = {8, "Empty", 0};
    values_.knowsCount = false;
    build();
    EXPECT_EQ(list_->entries.size(), 100u);
    EXPECT_EQ(bounds_[3], 30 + 100 * 20);
    EXPECT_EQ(bounds_[2], 10 + 238);
}

TEST_F(ParameterRows, ARefusedChangeSnapsBackToTheObjectsValue)
{
    values_.rows[1] = {2, "Count", 4};
    values_.rows[2] = {3, "Size", 1.5};
    // The build only reads values, so the limit matters first when something is typed.
    values_.limit = 5;
    build();
    ASSERT_EQ(list_->entries.size(), 2u);
    auto* slider = static_cast<INT_SLIDER*>(list_->entries[0]->field.get());
    auto* number = static_cast<NUMBER_EDIT*>(list_->entries[1]->field.get());
    EXPECT_EQ(slider->getValue(), 4);
    EXPECT_EQ(number->getValue(), 1.5);
    // A field, its label and the slider's three bar parts.
    EXPECT_EQ(parts_, 5 + 2);

    Type(slider, "3");
    EXPECT_EQ(values_.rows[1].value, 3);
    // 9 is above the limit of 5, so the object keeps 3, and both the slider's number and its
    // visible text must return to 3.
    Type(slider, "9");
    EXPECT_EQ(values_.rows[1].value, 3);
    EXPECT_EQ(slider->getValue(), 3);
    // The qualified call reaches the text of the edit field, which the slider's own getValue
    // hides.
    EXPECT_EQ(slider->EDIT::getValue(), "3");
    Type(number, "7.25");
    EXPECT_EQ(number->getValue(), 1.5);
    EXPECT_EQ(number->EDIT::getValue(), "1.50");
}

TEST_F(ParameterRows, ChangeNoticesReloadTheirRowsOnlyForCodeTwo)
{
    values_.rows[1] = {2, "A", 1};
    values_.rows[2] = {2, "B", 2};
    build();
    auto* a = static_cast<INT_SLIDER*>(list_->entries[0]->field.get());
    auto* b = static_cast<INT_SLIDER*>(list_->entries[1]->field.get());
    // Written straight into the map, past setValue, so the controls go on showing the old values
    // until a notice arrives.
    values_.rows[1].value = 10;
    values_.rows[2].value = 20;
    // The id -1 addresses all rows, yet code 3 does not reload them. Code 2 does, for a single id
    // or for -1.
    values_.notify(-1, 3);
    EXPECT_EQ(a->getValue(), 1);
    EXPECT_EQ(b->getValue(), 2);
    values_.notify(2, 2);
    EXPECT_EQ(a->getValue(), 1);
    EXPECT_EQ(b->getValue(), 20);
    values_.notify(-1, 2);
    EXPECT_EQ(a->getValue(), 10);
}

TEST_F(ParameterRows, ATwoLineTextPutsItsLabelsEighteenPixelsApart)
{
    values_.rows[1] = {17, "First line\nSecond line", 0};
    values_.rows[2] = {2, "After", 0};
    build();
    ASSERT_EQ(list_->entries.size(), 2u);
    const PARAMETER_ROW* text = list_->entries[0];
    ASSERT_EQ(text->labels.size(), 2u);
    EXPECT_EQ(text->labels[1]->box.top - text->labels[0]->box.top, 18);
    const PARAMETER_ROW* next = list_->entries[1];
    // The two-line row takes 18 pixels for the first line and 20 for the second, 38 in all, so the
    // next one starts at 68 and ends at 88.
    EXPECT_EQ(next->field->textBox->box.top, 30 + 38);
    EXPECT_EQ(bounds_[3], 30 + 38 + 20);
}

}  // namespace parameter_controls_test
