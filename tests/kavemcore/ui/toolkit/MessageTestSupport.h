#pragma once
// Helpers for the message box tests: whether a panel is still open, a
// fixture that closes the boxes left open, and the texts of a box's lines
// and buttons.

#include "mainlib/Object.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace message_test {

inline bool IsOpen(const PANEL* panel)
{
    LINK_LOCK hold;
    return FindLinkTo(&PanelList, panel) != nullptr;
}

// Destroys the boxes a test leaves open.
class BoxTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (MESSAGE_BOX* box : boxes_)
            if (IsOpen(box))
                PANEL::destroy(box);
    }

    MESSAGE_BOX* keep(MESSAGE_BOX* box)
    {
        boxes_.push_back(box);
        return box;
    }

    std::vector<MESSAGE_BOX*> boxes_;
};

inline std::string TextOf(const BITMAP_CONTROL* control)
{
    const char* text = control ? control->getText() : nullptr;
    return text ? text : "";
}

inline std::vector<std::string> LineTexts(const MESSAGE_BOX* box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box->getLineCount(); ++i)
        texts.push_back(TextOf(box->getLine(i)));
    return texts;
}

inline std::vector<std::string> ButtonTexts(const MESSAGE_BOX* box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box->getButtonCount(); ++i)
        texts.push_back(TextOf(box->getButton(i)));
    return texts;
}

inline std::string TitleOf(MESSAGE_BOX* box)
{
    const char* title = box->getTitle();
    return title ? title : "";
}

inline int WidthOf(const Control* c)
{
    return c->box.right - c->box.left + 1;
}

}  // namespace message_test
