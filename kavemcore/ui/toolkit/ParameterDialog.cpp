/*
 * Builds a dialog in one pass: the source's rows fill a scroll view, the dialog source adds
 * buttons beneath them, and the window is then sized to fit both. A click travels from the control
 * through its Button record to clicked, which reports it to the dialog source and then asks
 * whether to close or play the warning. The destructor undoes the construction in an order that
 * keeps the view and both sources usable until nothing needs them. The published button array is
 * shared by all dialogs.
 */
#include "ui/toolkit/ParameterDialog.h"

#include "mainlib/Desktop.h"
#include "report/Sounds.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>

BITMAP_CONTROL* PublishedDialogButtons[PUBLISHED_BUTTONS] = {};

namespace {

constexpr const char* kWarning = "System\\Warning.wav";
// One less than PUBLISHED_BUTTONS, so the last slot stays null and ends the list for a reader.
constexpr int kMostPublished = 9;

void Acquire(CALLBACK_LIST* object)
{
    // Only a counted object gains a reference; a null pointer casts to null and is skipped.
    if (auto* counted = dynamic_cast<COUNTED_CALLBACK_LIST*>(object))
        counted->addRef();
}

void Release(CALLBACK_LIST* object)
{
    if (object)
        object->release();
}

void SetFlag(CALLBACK_LIST* object, int id)
{
    // The value is a local, so the pointer given to setValue is good only during that call.
    const int one = 1;
    if (object)
        object->setValue(id, 2, &one);
}

struct Extent {
    SCROLL_VIEW* view;
    int right;
    int bottom;
};

// A part of a row goes into the view; the extent grows with it.
void AddToView(Control* part, void* argument)
{
    auto* e = static_cast<Extent*>(argument);
    e->view->addChild(part, nullptr);
    // box.right is the last pixel inside the part, hence the + 1: a part ending at column 119
    // makes the extent 120.
    e->right = std::max(e->right, part->box.right + 1);
    e->bottom = std::max(e->bottom, part->box.bottom + 1);
}

void RemoveFromView(Control* part, void* view)
{
    static_cast<SCROLL_VIEW*>(view)->removeChild(part);
}

int ButtonClicked(void* argument)
{
    auto* b = static_cast<PARAMETER_DIALOG::Button*>(argument);
    b->dialog->clicked(b->id);
    return 0;
}

}  // namespace

PARAMETER_DIALOG::PARAMETER_DIALOG(CALLBACK_LIST* source, CALLBACK_LIST* dialogSource)
    : source(source), dialogSource(dialogSource), controls(nullptr), view(nullptr)
{
    view = new SCROLL_VIEW(getWindow(), 4, 24, 248, 228);
    const Gr_box screen = GetScreenBox();
    const int cx = (screen.left + screen.right + 1) / 2;
    const int cy = (screen.top + screen.bottom + 1) / 2;
    setRect(cx - 128, cy - 8, 256, 256);
    int maxRight = 0;
    int maxBottom = 0;
    if (source) {
        Acquire(source);
        Extent extent{view, 0, 0};
        int bounds[4] = {1, 1, 0, 0};
        BuildParameterControls(this, &controls, source, bounds, AddToView, &extent);
        maxRight = extent.right;
        maxBottom = extent.bottom;
        view->setBounds(8, 28, maxRight, maxBottom);
        view->setContentSize(maxRight, maxBottom);
    }
    const char* title = nullptr;
    if (dialogSource) {
        Acquire(dialogSource);
        // A failed request may have touched the pointer, so it is put back to null. The text is
        // used only at the end of the constructor, so it must stay valid through the requests in
        // between.
        if (dialogSource->getValue(DIALOG_TITLE, 1, &title) != 0)
            title = nullptr;
        const int n = std::max(0, ask(DIALOG_BUTTON_COUNT, 0));
        if (n > 0) {
            // Buttons share the row width evenly but get at least 80 pixels each. With maxRight
            // 200 and 3 buttons the pitch is 80, maxRight becomes 240 and the buttons start at 16,
            // 96 and 176.
            const int pitch = std::max(maxRight / n, 80);
            maxRight = std::max(maxRight, n * pitch);
            for (int i = 0; i < n; ++i) {
                // The control takes the record as its click argument, so the record is made first
                // and its control filled in afterwards.
                auto* record = new Button{this, nullptr, i};
                auto* control = new BITMAP_CONTROL(getWindow(), (pitch - 64) / 2 + 8 + i * pitch, maxBottom + 32, 64,
                                                   20, ButtonClicked, record);
                const char* text = nullptr;
                if (dialogSource->getValue(DIALOG_BUTTON + i, 1, &text) == 0 && text)
                    control->setText(text);
                if (ask(DIALOG_BUTTON_ENABLED + i, 1) == 0)
                    control->flags |= WIDGET_DISABLED;
                control->attach();
                record->control = control;
                buttons.push_back(record);
            }
            maxBottom += 32;
        }
    }
    // The newest dialog's first nine buttons, then the end.
    std::fill(std::begin(PublishedDialogButtons), std::end(PublishedDialogButtons), nullptr);
    for (int i = 0; i < std::min(kMostPublished, static_cast<int>(buttons.size())); ++i)
        PublishedDialogButtons[i] = buttons[static_cast<size_t>(i)]->control;
    const DesktopWindow* w = getWindow();
    // Keeps the horizontal middle and the top of the rectangle set earlier, so the dialog grows
    // downwards. Without either source it ends up 16 by 30.
    setRect((w->left + w->right - maxRight - 16) / 2, w->top, maxRight + 16, maxBottom + 30);
    if (title)
        setTitle(title);
}

PARAMETER_DIALOG::~PARAMETER_DIALOG()
{
    std::fill(std::begin(PublishedDialogButtons), std::end(PublishedDialogButtons), nullptr);
    if (controls) {
        // Needs both the view, which RemoveFromView takes the parts out of, and the source, so it
        // runs before either is let go.
        FreeParameterControls(controls, source, RemoveFromView, view);
        controls = nullptr;
    }
    Release(source);
    for (Button* b : buttons) {
        delete b->control;
        delete b;
    }
    buttons.clear();
    delete view;
    // The last notice to the dialog source, sent while the dialog still holds it.
    SetFlag(dialogSource, DIALOG_DESTROYED);
    Release(dialogSource);
}

int PARAMETER_DIALOG::ask(int id, int fallback)
{
    int v = 0;
    return dialogSource && dialogSource->getValue(id, 2, &v) == 0 ? v : fallback;
}

void PARAMETER_DIALOG::clicked(int index)
{
    SetFlag(dialogSource, DIALOG_CLICKED);
    SetFlag(dialogSource, DIALOG_BUTTON + index);
    // Asked only after both flags are set, so the dialog source can decide by the button clicked.
    // Nothing here uses the dialog once it has been closed.
    if (ask(DIALOG_CLOSE_AFTER_CLICK, 0)) {
        PANEL::close(this);
        return;
    }
    if (!ask(DIALOG_QUIET, 0))
        PlaySoundSync(kWarning);
}

PARAMETER_DIALOG* OpenParameterDialog(CALLBACK_LIST* source, CALLBACK_LIST* dialogSource)
{
    auto* dialog = new PARAMETER_DIALOG(source, dialogSource);
    RepaintDesktop();
    dialog->show(1);
    if (!dialog->ask(DIALOG_QUIET, 0))
        PlaySoundSync(kWarning);
    return dialog;
}
