#pragma once
// The about panel: the engine's name and version, its picture, the
// credits and the builds of the companion libraries.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <vector>

class SCROLL_VIEW;
class TEXT_LABEL;

enum : int {
    ABOUT_PANEL_WIDTH = 336,
    ABOUT_PANEL_HEIGHT = 216,
    ABOUT_LINE_PITCH = 18,
};

class KAVEM_API ABOUT_PANEL : public EDIT_PANEL {
public:
    ABOUT_PANEL();
    // Takes the list lines out of the view and deletes them.
    ~ABOUT_PANEL() override;

    // The texts of the list, in order ("" for an empty line).
    std::vector<const char*> lineTexts() const;

    SCROLL_VIEW* list;
    std::vector<TEXT_LABEL*> lines;

private:
    void addLine(const char* text, int indent);
    int contentWidth_ = 0;
    int contentHeight_ = 0;
};

// Opens an about panel at the screen centre.
KAVEM_API ABOUT_PANEL* OpenAboutPanel();
