/*
 * Builds a message box from a QUESTION_SOURCE: text items become lines, other items become check
 * boxes, and the buttons follow. Toggles and presses go back to the source through questionAction,
 * each by way of a small record naming the panel and the item. The panel owns the source and these
 * records. Layout has to wait until all lines, rows and buttons are added, and centring has to
 * wait for the size that the layout finds.
 */
#include "ui/toolkit/QuestionPanel.h"

#include "mainlib/Desktop.h"
#include "report/Sounds.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/MessageBox.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int kQuestionRowHeight = 18;

class QUESTION_PANEL : public MESSAGE_BOX {
public:
    explicit QUESTION_PANEL(QUESTION_SOURCE* source) : MESSAGE_BOX(nullptr, nullptr, nullptr), source(source) {}
    // The rows and actions go before the source they point at.
    ~QUESTION_PANEL() override
    {
        rows.clear();
        presses.clear();
    }

    // Handed to the check box as its callback argument. It is held by unique_ptr so its address
    // stays the same while the rows vector grows.
    struct ROW {
        QUESTION_PANEL* panel;
        int item;
        CHECK_BOX* box;
    };
    struct PRESS {
        QUESTION_PANEL* panel;
        int item;
    };
    std::unique_ptr<QUESTION_SOURCE> source;
    std::vector<std::unique_ptr<ROW>> rows;
    std::vector<std::unique_ptr<PRESS>> presses;
};

int QuestionPanelToggled(void* argument)
{
    auto* row = static_cast<QUESTION_PANEL::ROW*>(argument);
    row->panel->source->questionAction(row->item, row->box->isChecked() ? 1 : 0);
    return 0;
}

void QuestionPanelPressed(void* argument)
{
    auto* press = static_cast<QUESTION_PANEL::PRESS*>(argument);
    press->panel->source->questionAction(press->item, 1);
}

// The check boxes go where the layout put the buttons; the buttons and
// the panel move down by their rows.
void QuestionPanelLayout(QUESTION_PANEL* panel)
{
    panel->layout();
    // The rows start here when there are no lines; otherwise 3 pixels below the last one, so a
    // line ending at 43 puts the first row at 47.
    int y = 32;
    for (int i = 0; i < std::min(panel->getLineCount(), static_cast<int>(MESSAGE_BOX_MAX_LINES)); ++i)
        y = panel->getLine(i)->box.bottom + 1 + 3;
    // Two rows make 36: the buttons move down by that much and the panel grows by the same height.
    const int shift = static_cast<int>(panel->rows.size()) * kQuestionRowHeight;
    int width = panel->window->width;
    for (auto& row : panel->rows) {
        row->box->setBounds(8, y, row->box->box.right - row->box->box.left + 1, 16);
        // Leaves 8 pixels free on the right, like the 8 on the left: a box ending at column 199
        // needs a width of 208.
        width = std::max(width, row->box->box.right + 9);
        y += kQuestionRowHeight;
    }
    for (int i = 0; i < panel->getButtonCount(); ++i) {
        BITMAP_CONTROL* b = panel->getButton(i);
        b->setBounds(b->box.left, b->box.top + shift, b->box.right - b->box.left + 1, MESSAGE_BUTTON_HEIGHT);
        b->layout();
    }
    panel->setRect(0, 0, width, panel->window->height + shift);
}

}  // namespace

MESSAGE_BOX* OpenQuestionPanel(QUESTION_SOURCE* source)
{
    if (!source)
        return nullptr;
    auto* panel = new QUESTION_PANEL(source);
    for (int item : source->questionItems()) {
        const char* text = source->questionText(item);
        if (source->questionStyle(item) == QUESTION_ITEM_TEXT) {
            const std::string copy = text ? text : "";
            size_t at = 0;
            // Each newline ends a line, so an empty line in the middle is kept, while a newline at
            // the very end adds none: "a\n\nb\n" gives "a", "" and "b".
            for (size_t end; (end = copy.find('\n', at)) != std::string::npos; at = end + 1)
                panel->addLine(copy.substr(at, end - at).c_str());
            if (at < copy.size())
                panel->addLine(copy.substr(at).c_str());
            continue;
        }
        // The record comes first because the check box needs its address; the box pointer is
        // filled in next, before a toggle can read it.
        auto row = std::make_unique<QUESTION_PANEL::ROW>(QUESTION_PANEL::ROW{panel, item, nullptr});
        row->box = new CHECK_BOX(panel->window, 8, 32, &QuestionPanelToggled, &QuestionPanelToggled, row.get(),
                                 text ? text : "");
        int value = 0;
        // Writing the flag directly shows the starting state without calling questionAction.
        if (source->questionValue(item, value) && value)
            row->box->flags |= WIDGET_PRESSED;
        panel->rows.push_back(std::move(row));
    }
    int buttons = 1;
    // A source that gives no count gets one button. The count is then held within 0 to 8, so 12
    // becomes 8 and 0 leaves the panel without buttons.
    if (!source->questionValue(QUESTION_BUTTON_COUNT, buttons))
        buttons = 1;
    buttons = std::clamp(buttons, 0, 8);
    for (int i = 0; i < buttons; ++i) {
        const int item = QUESTION_FIRST_BUTTON + i;
        panel->presses.push_back(std::make_unique<QUESTION_PANEL::PRESS>(QUESTION_PANEL::PRESS{panel, item}));
        panel->addButton(source->questionText(item), &QuestionPanelPressed, panel->presses.back().get(), i);
    }
    QuestionPanelLayout(panel);
    if (const char* title = source->questionText(QUESTION_TITLE))
        panel->setTitle(title);
    const Gr_box screen = GetScreenBox();
    const int width = panel->window->width;
    const int height = panel->window->height;
    // The layout left the panel at (0, 0) with its final size, so only the position changes: on a
    // screen from 0 to 1023, a width of 300 starts at 511 - 150 = 361.
    panel->setRect((screen.left + screen.right) / 2 - width / 2, (screen.top + screen.bottom) / 2 - height / 2,
                   width, height);
    RepaintDesktop();
    panel->window->bringToFront();
    int quiet = 0;
    // The sound plays unless the source answers with a non-zero value.
    if (!source->questionValue(QUESTION_NO_SOUND, quiet) || !quiet)
        PlaySoundAsync("System\\Warning.wav");
    return panel;
}

QUESTION_SOURCE* QuestionPanelSource(MESSAGE_BOX* box)
{
    // Gives null for a null box or one of another kind. The source returned still belongs to the
    // panel and goes with it.
    auto* panel = dynamic_cast<QUESTION_PANEL*>(box);
    return panel ? panel->source.get() : nullptr;
}

TOGGLE_BUTTON* QuestionPanelCheckBox(MESSAGE_BOX* box, int i)
{
    auto* panel = dynamic_cast<QUESTION_PANEL*>(box);
    // i counts the check boxes in the order they were added, not the item ids; text items are not
    // counted.
    return panel && i >= 0 && i < static_cast<int>(panel->rows.size()) ? panel->rows[i]->box : nullptr;
}
