#pragma once
// A clip area: a rectangle of a window holding controls that move
// together; a control is on the window only while it lies wholly inside
// the rectangle. Scrolling lists move their rows with it.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "mainlib/Desktop.h"

class Control;
class DesktopWindow;

class KAVEM_API CLIP_AREA : public OBJECT {
public:
    struct Entry {
        Entry* previous;
        Entry* next;
        int shown;  // 1 while the control is attached to its window
        Control* control;

        // Attaches the control when it was hidden; detaches it when shown.
        void show();
        void hide();
    };

    // The box (x, y) to (x + width - 1, y + height - 1), and an outline of
    // colour 178 one pixel outside it, on the window.
    CLIP_AREA(DesktopWindow* window, int x, int y, int width, int height);
    // Frees the entries; the controls stay as they are.
    ~CLIP_AREA() override;

    // Appends an entry for the control, marked shown.
    void add(Control* control);
    // The control's first entry goes (the control shown again when the area
    // had hidden it): 1; 0 when the control is not in the area.
    int remove(Control* control);
    Entry* find(Control* control) const;
    // Moves the controls of every entry from `from` (the first for null)
    // to the last; each is then shown when wholly inside the box, else
    // hidden. Nothing is redrawn.
    void moveBy(int dx, int dy, Entry* from);
    void redrawWindow();

    DesktopWindow* window;
    Gr_box box;
    Entry* first;
    Entry* last;
};
