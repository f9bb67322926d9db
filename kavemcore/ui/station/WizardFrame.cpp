/*
 * Moves a wizard between its pages and keeps its four buttons in step with the page on show.
 * Button presses arrive through small callbacks; advance, back and finish ask the current page for
 * a target, and advance and back fall back on the neighbouring index when it names none. Changes
 * of page go through selectPage, which alone sets current, swaps the controls and calls refresh.
 * An index outside the list is a legal state that shows buttons without a page.
 */
#include "ui/station/WizardFrame.h"

#include "Device/PanelPositions.h"
#include "mainlib/Desktop.h"
#include "report/Sounds.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

namespace {

// The widget passes its argument back as void*, so it must have been a WIZARD_FRAME* when
// registered: with several base classes, a pointer to another base would have a different address.
// The same holds for the three callbacks below.
int WizardNextAction(void* frame)
{
    static_cast<WIZARD_FRAME*>(frame)->advance();
    return 0;
}

int WizardBackAction(void* frame)
{
    static_cast<WIZARD_FRAME*>(frame)->back();
    return 0;
}

int WizardFinishAction(void* frame)
{
    static_cast<WIZARD_FRAME*>(frame)->finish();
    return 0;
}

int WizardCancelAction(void* frame)
{
    static_cast<WIZARD_FRAME*>(frame)->cancel();
    return 0;
}

BITMAP_CONTROL* MakeWizardButton(DesktopWindow* window, int x, const char* text, WIDGET_CALLBACK action, void* frame)
{
    auto* button = new BITMAP_CONTROL(window, x, WIZARD_BUTTON_Y, WIZARD_BUTTON_WIDTH, WIZARD_BUTTON_HEIGHT, action, frame);
    button->setText(text);
    return button;
}

}  // namespace

void PlaceWizardControl(Control* control, const Gr_box& box, void*)
{
    // Box edges are inclusive, hence the + 1: left 4 and right 498 make a width of 495.
    control->setBounds(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
}

WIZARD_FRAME::WIZARD_FRAME(const char* title) : NAMED_PANEL()
{
    // These controls of the base panel are not used by a wizard; the pointers are nulled so that
    // nothing reaches them after deletion.
    delete closeButton;
    closeButton = nullptr;
    delete hideButton;
    hideButton = nullptr;
    delete client;
    client = nullptr;
    if (this->title) {
        this->title->setLook(nullptr);
        this->title->setColors(201, 201);
        auto* text = new CONTROL_TEXT(title);
        text->setColors(255, 255);
        text->alignment = (text->alignment & ~0x17) | 0x08;
        this->title->setTextObject(text);
    }
    separator = new FRAME(window, 2, 334, 500, 2);
    finishButton = MakeWizardButton(window, 146, "Retry", &WizardFinishAction, this);
    backButton = MakeWizardButton(window, 238, "<< Back", &WizardBackAction, this);
    nextButton = MakeWizardButton(window, 318, "Next >>", &WizardNextAction, this);
    cancelButton = MakeWizardButton(window, 410, "Cancel", &WizardCancelAction, this);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    // Half of 504 x 384 is taken off, so a stored position of (640, 512) puts the corner at (388,
    // 320).
    setRect(x - WIZARD_WIDTH / 2, y - WIZARD_HEIGHT / 2, WIZARD_WIDTH, WIZARD_HEIGHT);
    setTitle(title);
}

WIZARD_FRAME::~WIZARD_FRAME()
{
    for (WIZARD_STEP* p : pages)
        if (p)
            p->stop();
    for (size_t i = pages.size(); i-- > 0;)
        if (pages[i])
            pages[i]->release();
    pages.clear();
    delete finishButton;
    delete backButton;
    delete nextButton;
    delete cancelButton;
    finishButton = backButton = nextButton = cancelButton = nullptr;
    // The clean-ups run after the pages are gone, so an argument may own something that the pages
    // use up to their release.
    for (size_t i = cleanups.size(); i-- > 0;)
        if (cleanups[i])
            cleanups[i](cleanupArguments[i]);
}

WIZARD_STEP* WIZARD_FRAME::currentPage() const
{
    return current >= 0 && current < static_cast<int>(pages.size()) ? pages[current] : nullptr;
}

int WIZARD_FRAME::findPage(const WIZARD_STEP* page) const
{
    for (int i = static_cast<int>(pages.size()) - 1; i >= 0; --i)
        if (pages[i] == page)
            return i;
    return -1;
}

int WIZARD_FRAME::addPage(WIZARD_STEP* page)
{
    // A null page is not added and the count stays as it was. The answer is a count, not an index:
    // the first page gives 1 and sits at index 0.
    if (!page)
        return static_cast<int>(pages.size());
    page->create(this);
    page->attach(nullptr);
    pages.push_back(page);
    return static_cast<int>(pages.size());
}

void WIZARD_FRAME::selectPage(int index)
{
    // Selecting the index already shown does nothing, not even a refresh; a page whose flags or
    // texts changed has to ask for refresh itself.
    if (index == current)
        return;
    if (WIZARD_STEP* old = currentPage())
        old->attach(nullptr);
    // Set before the lookup, which reads it. The index is not limited to the list: outside it
    // there is no page and refresh gets null.
    current = index;
    WIZARD_STEP* page = currentPage();
    if (page) {
        page->attach(this);
        page->layout(&PlaceWizardControl, WIZARD_PAGE_X, WIZARD_PAGE_Y, nullptr);
    }
    refresh(page);
}

void WIZARD_FRAME::addCleanup(void (*fn)(void*), void* argument)
{
    // The two vectors grow together, since the destructor pairs function and argument by index.
    cleanups.push_back(fn);
    cleanupArguments.push_back(argument);
}

void WIZARD_FRAME::refresh(WIZARD_STEP* page)
{
    int flags;
    const char* next = "Next >>";
    const char* extra = "Retry";
    if (page) {
        flags = page->buttonFlags();
        next = page->nextText();
        extra = page->finishText();
    } else {
        // Before the first page 0xF4 shows Back greyed, with Next and Cancel enabled. Otherwise
        // 0xD4 greys Next as well, and past the last page 0x08 enables Back, giving 0xDC.
        flags = current < 0 ? 0xF4 : 0xD4;
        if (current >= static_cast<int>(pages.size()))
            flags |= 0x08;
    }
    BITMAP_CONTROL* buttons[4] = {finishButton, backButton, nextButton, cancelButton};
    for (int i = 0; i < 4; ++i) {
        // Button i owns bits 2i (shown) and 2i + 1 (enabled): for Next, i = 2, these are 0x10 and
        // 0x20.
        if (flags & (1 << (2 * i)))
            buttons[i]->attach();
        else
            buttons[i]->detach();
        buttons[i]->enable((flags & (2 << (2 * i))) != 0);
    }
    finishButton->setText(extra ? extra : "");
    nextButton->setText(next ? next : "");
    show(1);
}

bool WIZARD_FRAME::go(WIZARD_STEP* target)
{
    // A page stays put by naming itself as target: the sound plays, selectPage finds the index
    // unchanged, and the true answer keeps the caller from its default move.
    if (target == currentPage())
        PlaySoundSync("System\\WizardError.wav");
    const int at = findPage(target);
    if (at < 0)
        return false;
    selectPage(at);
    return true;
}

void WIZARD_FRAME::advance()
{
    WIZARD_STEP* page = currentPage();
    WIZARD_STEP* target = page ? page->runStep() : nullptr;
    if (target && go(target))
        return;
    // The cast keeps the subtraction signed: with no pages, -1 >= -1 closes the frame, while with
    // one page and current -1 the page at 0 is selected.
    if (current >= static_cast<int>(pages.size()) - 1)
        PANEL::close(this);
    else
        selectPage(current + 1);
}

void WIZARD_FRAME::back()
{
    WIZARD_STEP* page = currentPage();
    WIZARD_STEP* target = page ? page->onBack() : nullptr;
    if (target && go(target))
        return;
    // From index 0 this leads to -1, the state without a page, from which Next returns to page 0.
    selectPage(current - 1);
}

void WIZARD_FRAME::finish()
{
    WIZARD_STEP* page = currentPage();
    WIZARD_STEP* target = page ? page->onFinish() : nullptr;
    // Finish has no default move: a null target, the page itself or one not in the list leaves the
    // page in place without a sound.
    if (target && target != page) {
        const int at = findPage(target);
        if (at >= 0)
            selectPage(at);
    }
}

void WIZARD_FRAME::cancel()
{
    PANEL::close(this);
}

WIZARD_HOST* CreateWizardFrame(const char* title)
{
    auto* frame = new WIZARD_FRAME(title);
    RepaintDesktop();
    return frame;
}

TEXT_LABEL* CreateWizardLabel(EDIT_PANEL* frame, const char* text)
{
    auto* label = new TEXT_LABEL(frame ? frame->getWindow() : nullptr, 0, 0, text);
    label->setColors(0, 184, 184);
    return label;
}
