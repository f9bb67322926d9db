#include "ui/toolkit/ValuesPanel.h"

#include "mainlib/Desktop.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ScrollView.h"

namespace {

constexpr int kValuesPanelFollowRightAndBottom = 0x1C;

void AddToValuesView(Control* part, void* view)
{
    static_cast<SCROLL_VIEW*>(view)->addChild(part, nullptr);
}

void RemoveFromValuesView(Control* part, void* view)
{
    static_cast<SCROLL_VIEW*>(view)->removeChild(part);
}

}  // namespace

VALUES_PANEL::VALUES_PANEL(CALLBACK_LIST* source, const char* title, int x, int y, int column)
    : source(source), controls(nullptr), frame(nullptr), view(nullptr)
{
    PANEL_WINDOW* w = getWindow();
    // Border width 1 and every edge resizable.
    w->style = (w->style & ~0x8) | 0x4 | WINDOW_STYLE_RESIZE_LEFT | WINDOW_STYLE_RESIZE_TOP |
               WINDOW_STYLE_RESIZE_RIGHT | WINDOW_STYLE_RESIZE_BOTTOM;
    delete client;
    client = nullptr;
    frame = new FRAME_BOX(w, 4, 28, 248, 224);
    frame->rings = (frame->rings & ~0xE) | 1;
    frame->setAnchor(kValuesPanelFollowRightAndBottom);
    frame->attach();
    view = new SCROLL_VIEW(w, 6, 30, 244, 220);
    view->setAnchor(kValuesPanelFollowRightAndBottom);
    view->attach();
    setRect(x - 128, y - 8, 256, 256);
    if (title)
        setTitle(title);
    if (auto* counted = dynamic_cast<COUNTED_CALLBACK_LIST*>(source))
        counted->addRef();
    int bounds[4] = {column, 1, column, 1};
    BuildParameterControls(this, &controls, source, bounds, AddToValuesView, view);
    view->setContentSize(bounds[2] + 1, bounds[3] + 1);
    view->layout();
}

VALUES_PANEL::~VALUES_PANEL()
{
    FreeParameterControls(controls, source, RemoveFromValuesView, view);
    controls = nullptr;
    if (source)
        source->release();
    delete view;
    view = nullptr;
}

VALUES_PANEL* OpenValuesPanel(CALLBACK_LIST* source, const char* title, int x, int y, int column)
{
    auto* panel = new VALUES_PANEL(source, title, x, y, column);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
