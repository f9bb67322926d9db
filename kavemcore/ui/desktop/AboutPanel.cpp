#include "ui/desktop/AboutPanel.h"

#include "Device/PanelPositions.h"
#include "glue_vc/VersionText.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/SystemServices.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char kPicture[] = "System\\Rizi.bmp";

const char* const kAuthors[] = {"The Kavem engine team"};
const char* const kThanks[] = {"The station operators who tried every build"};
const char* const kModules[] = {"Ombrel.so", "Kestrin.so", "Pomarel.so", "Vorn.so", "Soventa.so",
                                "Ledrin.so", "KavemRP.so", "sysdeck.so", "KavemHWS.so", "Devoru.so"};

}  // namespace

ABOUT_PANEL::ABOUT_PANEL() : EDIT_PANEL(nullptr, 0, 0, ABOUT_PANEL_WIDTH, ABOUT_PANEL_HEIGHT, "About: Kavem 5")
{
    DesktopWindow* w = getWindow();
    new TEXT_LABEL(w, 8, 28, "Kavem 5");
    auto* version = new TEXT_CONTROL(w, TEXT_LEFT, 8, 172, KavemVersionText());
    auto* notice = new TEXT_CONTROL(w, TEXT_LEFT, 24, 190, "Gemstone planning and scanning engine");
    const char mark[2] = {static_cast<char>(0x93), 0};
    auto* sign = new TEXT_CONTROL(w, TEXT_LEFT, 8, 188, mark);
    if (LargeFont)
        sign->setFont(LargeFont);
    for (Control* c : {static_cast<Control*>(version), static_cast<Control*>(notice), static_cast<Control*>(sign)})
        c->setAnchor(ANCHOR_TOP | ANCHOR_BOTTOM);
    auto* frame = new FRAME_BOX(w, 72, 28, 256, 142);
    frame->setAnchor(ANCHOR_RIGHT | ANCHOR_BOTTOM);
    list = new SCROLL_VIEW(w, 73, 29, 254, 140);
    list->setAnchor(ANCHOR_RIGHT | ANCHOR_BOTTOM);
    if (ScreenBitmap* picture = LoadScreenBitmap(kPicture)) {
        ReleaseScreenBitmap(picture);
        auto* view = new BITMAP_CONTROL(w, 8, 46, 1, 1);
        view->setPictureFile(kPicture, 0, 0, 0);
        if (const BITMAP_PICTURE* p = view->getPicture())
            view->setBounds(8, 46, p->width(0), p->height(0));
    }

    addLine("Authors :", 4);
    for (const char* name : kAuthors)
        addLine(name, 16);
    addLine("", 4);
    addLine("Special thanks :", 4);
    for (const char* name : kThanks)
        addLine(name, 16);
    addLine("", 4);
    addLine("Version details:", 4);
    for (const char* module : kModules) {
        uint32_t v = 0;
        char text[96];
        if (GetModuleVersionNumber(&v, module))
            std::snprintf(text, sizeof text, "+ %s build %x.%x.%x.%x", module, v >> 24, (v >> 16) & 0xFF,
                          (v >> 8) & 0xFF, v & 0xFF);
        else
            std::snprintf(text, sizeof text, "- %s unknown or not loaded", module);
        addLine(text, 16);
    }
    addLine("", 4);
    list->setContentSize(contentWidth_, contentHeight_);
    list->attach();

    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    setRect(x - ABOUT_PANEL_WIDTH / 2, y - ABOUT_PANEL_HEIGHT, ABOUT_PANEL_WIDTH, ABOUT_PANEL_HEIGHT);
}

ABOUT_PANEL::~ABOUT_PANEL()
{
    for (TEXT_LABEL* line : lines) {
        list->removeChild(line);
        delete line;
    }
}

void ABOUT_PANEL::addLine(const char* text, int indent)
{
    auto* label = new TEXT_LABEL(getWindow(), 0, 0, text);
    const FontMetrics* font = GetDefaultFont();
    const int width = (font && *text ? font->textWidth(text) : 0) + indent + 2;
    const Gr_box box{indent, contentHeight_, indent + label->width() - 1, contentHeight_ + label->height() - 1};
    list->addChild(label, &box);
    lines.push_back(label);
    contentWidth_ = std::max(contentWidth_, width);
    contentHeight_ += ABOUT_LINE_PITCH;
}

std::vector<const char*> ABOUT_PANEL::lineTexts() const
{
    std::vector<const char*> texts;
    for (const TEXT_LABEL* line : lines)
        texts.push_back(line->getText() ? line->getText() : "");
    return texts;
}

ABOUT_PANEL* OpenAboutPanel()
{
    auto* panel = new ABOUT_PANEL();
    // The panel placed itself after its window joined the desktop.
    RepaintDesktop();
    panel->show(1);
    return panel;
}

// Key 1 in a field opens the panel wherever the panel is built in.
const bool kAboutKeyInstalled = (SetEditAboutOpener([] { OpenAboutPanel(); }), true);
