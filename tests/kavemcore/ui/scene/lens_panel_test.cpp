// Lens objects and the lens panel: the record, the magnification edit and
// which panels it refreshes.

#include "FigurePanelsSupport.h"

#include "document/Lens.h"
#include "ui/scene/LensPanel.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"

#include <gtest/gtest.h>

#include <memory>

namespace lens_panel_test {

using figure_panels::RefStream;

TEST(Lens, ANewLensRoundTripsWithItsDefaults)
{
    OBJECT_LENS lens;
    // Construction alone must link the lens to the global anchor; the test makes no call to add
    // it.
    EXPECT_NE(nullptr, FindLinkTo(&GlobalObjectAnchor, &lens));
    MEMORY_STREAM stream(64);
    const int size = lens.getSize(stream);
    lens.write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    OBJECT_LENS copy;
    // Every field checked below is first moved off its default, so a field that read skipped would
    // show: magnification has to come back from 7 to 2.0.
    copy.setName("other");
    copy.magnification = 7;
    copy.fractionX = copy.fractionY = 1;
    copy.positionX = copy.positionY = 0.1;
    copy.colour = 3;
    copy.read(stream);
    // Reading must use up exactly the bytes that write produced, or whatever followed the record
    // in a stream would be read from the wrong place.
    EXPECT_EQ(stream.size(), stream.readPosition());
    EXPECT_EQ(2.0, copy.magnification);
    EXPECT_EQ(0.25, copy.fractionX);
    EXPECT_EQ(0.25, copy.fractionY);
    EXPECT_EQ(0.5, copy.positionX);
    EXPECT_EQ(0.5, copy.positionY);
    EXPECT_EQ(254, copy.colour);
    EXPECT_STREQ("Lens", copy.getName());
}

TEST(Lens, ATruncatedRecordThrowsAndChangesNothing)
{
    OBJECT_LENS lens;
    lens.setName("kept");
    MEMORY_STREAM full(64);
    OBJECT_LENS().write(full);
    // The last cut is one byte short of the full record, so nearly everything can be read before
    // the failure. A read that stored the name as it went would leave "Lens" here instead of
    // "kept".
    for (size_t cut : {size_t(2), size_t(10), full.size() - 1}) {
        MEMORY_STREAM part(64);
        part.write(full.data(), static_cast<int>(cut));
        EXPECT_ANY_THROW(lens.read(part)) << cut;
        EXPECT_STREQ("kept", lens.getName());
        EXPECT_EQ(2.0, lens.magnification);
    }
}

class LensPanel : public figure_panels::PanelTest {
protected:
    LENS_PANEL* open(OBJECT* object)
    {
        SetMousePosition(300, 200);
        return OpenLensPanel(object);
    }
    static void type(LENS_PANEL* panel, const char* text)
    {
        // The text is set first because the callback is what applies it to the lens.
        panel->magnification->setText(text);
        panel->magnification->fireCallback();
    }
};

TEST_F(LensPanel, TypingTheCurrentMagnificationChangesNothing)
{
    OBJECT_LENS lens;
    LENS_PANEL* panel = open(&lens);
    EXPECT_EQ(&lens, panel->lens());
    // Counted after opening, so refreshes made while the panel was being set up don't matter.
    const int before = panel->refreshes;
    // "2" equals the default magnification of 2.0, so the callback has to notice there is no
    // change and skip the refresh.
    type(panel, "2");
    EXPECT_EQ(2.0, lens.magnification);
    EXPECT_EQ(before, panel->refreshes);
}

TEST_F(LensPanel, AChangeInOnePanelRefreshesBoth)
{
    OBJECT_LENS lens;
    LENS_PANEL* first = open(&lens);
    LENS_PANEL* second = open(&lens);
    const int a = first->refreshes;
    const int b = second->refreshes;
    type(first, "5");
    EXPECT_DOUBLE_EQ(5.0, lens.magnification);
    // Exactly one refresh each: the panel that made the edit must not refresh a second time on its
    // own account.
    EXPECT_EQ(a + 1, first->refreshes);
    EXPECT_EQ(b + 1, second->refreshes);
    // Nothing was typed into the second panel, so its 5 has to come from the shared lens.
    EXPECT_DOUBLE_EQ(5.0, second->magnification->getValue());
}

TEST_F(LensPanel, TheRecordKeepsTheLensAndRefusesOtherObjects)
{
    OBJECT_LENS lens;
    LENS_PANEL* panel = open(&lens);
    RefStream stream;
    const int size = panel->getSize(stream);
    panel->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    auto* copy = new LENS_PANEL;
    copy->read(stream);
    // The lens and the edit's value are checked only after awake, which completes the restore
    // begun by read.
    copy->awake();
    // The record refers to the lens rather than holding a duplicate, so the same address must come
    // back.
    EXPECT_EQ(&lens, copy->lens());
    EXPECT_DOUBLE_EQ(2.0, copy->magnification->getValue());

    OBJECT notALens;
    LENS_PANEL* other = open(&notALens);
    // A plain OBJECT still gets a panel, but one with no lens, so callers of lens() must allow for
    // null.
    EXPECT_EQ(nullptr, other->lens());
}

}  // namespace lens_panel_test
