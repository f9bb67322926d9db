#pragma once
// The locate panel: photos chosen from a list, the spot tracking values,
// the model; Run locates the tracked spots in the model. Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <string>
#include <vector>

class BUTTON;
class LIST_CONTROL;
class LIST_MODEL;
class NUMBER_EDIT;
class OBJECT_COMBO;
class TOGGLE_BUTTON;

class KAVEM_API LOCATE_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y), "Locate": the list holds the photo name of each
    // listed contour (greyed when it names no usable file), then
    // "Photo000.bmp" to "Photo029.bmp".
    LOCATE_PANEL(int x, int y);
    ~LOCATE_PANEL() override;

    // The selected photo names of usable files, in list order.
    std::vector<std::string> chosenPhotos() const;
    void run();

    LIST_MODEL* photos;
    LIST_CONTROL* list;
    TOGGLE_BUTTON* selectAll;
    NUMBER_EDIT* level;
    NUMBER_EDIT* percentage;
    NUMBER_EDIT* minWidth;
    NUMBER_EDIT* minHeight;
    NUMBER_EDIT* maxSquare;
    OBJECT_COMBO* model;
    BUTTON* runButton;
};

// The panel at the stored position of panel id 0, shown.
KAVEM_API LOCATE_PANEL* OpenLocatePanel();
