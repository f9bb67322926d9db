// Clearing a paragraph of the special panel's text documents.

#include "ui/desktop/TextPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_paragraph_test {

std::vector<std::string> gDeleted;

class LoggedText : public TEXT_RUN {
public:
    LoggedText() : TEXT_RUN("text", 4, 0, 176) {}
    ~LoggedText() override { gDeleted.push_back("text"); }
};

class LoggedBitmap : public BITMAP_RUN {
public:
    LoggedBitmap() : BITMAP_RUN("System\\Button.bmp") {}
    ~LoggedBitmap() override { gDeleted.push_back("bitmap"); }
};

TEST(TextParagraph, ClearingDeletesTheRunsFirstToLastAndLeavesItEmptyForNewRuns)
{
    gDeleted.clear();
    TEXT_PARAGRAPH paragraph;
    paragraph.clear();  // empty: nothing happens
    EXPECT_TRUE(gDeleted.empty());
    EXPECT_EQ(nullptr, paragraph.firstRun);

    paragraph.append(new LoggedText);
    paragraph.append(new LoggedBitmap);
    paragraph.clear();
    EXPECT_EQ((std::vector<std::string>{"text", "bitmap"}), gDeleted);
    EXPECT_EQ(nullptr, paragraph.firstRun);
    EXPECT_EQ(0, paragraph.runCount());

    // A new run is the first and the last again.
    auto* again = new LoggedBitmap;
    paragraph.append(again);
    EXPECT_EQ(again, paragraph.firstRun);
    EXPECT_EQ(nullptr, again->previous);
    gDeleted.clear();
}

}  // namespace text_paragraph_test
