#pragma once
// Live photo views: a PHOTO_VIEW ties a camera photo to the control that
// shows it, with a grey translation table and a channel table. Every view
// is kept in one global ring; the refresh step of the main loop redraws
// the views that changed.
//
// A PHOTO_VIEW_CONTROL shows one view. A button press on it activates the
// photo panel that shows the view's photo and starts a mouse drag
// session; photo files and object lists dropped on it go to the view's
// photo or to that panel.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "Photo/PHOTOCVT.h"
#include "ui/toolkit/PictureControl.h"
#include "ui/toolkit/RingNodes.h"

#include <cstdint>

class IMAGE_CANVAS;
class OBJECT;
class PHOTO;
class PHOTO_VIEW_CONTROL;
class WINDOW_MOUSE_EVENT;

enum : int {
    PHOTO_VIEW_ALL_CHANGED = 31,  // change flags of a view not drawn yet
    PHOTO_VIEW_DRAWING = 0x10,    // change flag while it is drawn
    PHOTO_VIEW_CROPPED = 0x1,     // option: show only the first frame's area
    EVENT_PHOTO_CHANGED = 7938,
    PHOTO_XLAT_SIZE = 256,
    // Display flags of a view.
    PHOTO_VIEW_SHOW_FRAME = 0x1,   // the outline of the first photo frame
    PHOTO_VIEW_BLANK = 0x2,        // a black picture instead of the photo
    PHOTO_VIEW_SCALE_RECORD = 0x8, // the overlays get a scale record
    PHOTO_VIEW_FRAME_COLOR = 210,
};

// What the overlays of a view with PHOTO_VIEW_SCALE_RECORD get: the
// diagonal is hypot(tx, ty) * 4000, where tx (ty) is the control's width
// (height) over 512 times the first (second) calibration value, 1,000,000
// for a calibration of 0.
struct PHOTO_SCALE_RECORD {
    int present;
    double diagonal;
    double x;  // tx * PhotoScaleFactorX
    double y;  // ty * PhotoScaleFactorY
    double diagonal2;
};

// The factors of the scale record's x and y.
KAVEM_API extern double PhotoScaleFactorX;
KAVEM_API extern double PhotoScaleFactorY;

class PHOTO_VIEW;

// Where an overlay draws: the view (its settings), the calibration values,
// the point of the picture that the photo's centre falls on and the scale
// record (null: none). inset is set while it draws into a magnified inset.
struct PHOTO_OVERLAY_PLACE {
    const PHOTO_VIEW* view;
    double calibrationX;
    double calibrationY;
    double originX;
    double originY;
    const PHOTO_SCALE_RECORD* scale;
    bool inset;
};

// A magnified detail of a view: magnification, size and centre as
// fractions of the control's size, and the colour of its frame.
struct PHOTO_INSET_RECORD {
    double magnification;
    double width;
    double height;
    double centreX;
    double centreY;
    unsigned char frameColor;
};

// An inset in the ring of its view, with the frame colour its record had
// when it was made.
class KAVEM_API PHOTO_INSET : public RING_NODE {
public:
    explicit PHOTO_INSET(const PHOTO_INSET_RECORD& record);
    PHOTO_INSET(const PHOTO_INSET&) = delete;
    PHOTO_INSET& operator=(const PHOTO_INSET&) = delete;
    // Leaves its view's ring.
    ~PHOTO_INSET();

    PHOTO_INSET_RECORD record;
    unsigned char frameColor;
};

// What the owning window's creation record gives a view.
struct PHOTO_VIEW_SETUP {
    int32_t values[8];
    DEVORU vector;
    double extra[2];
    double cameraScale;
};

// Something drawn over a view; it tells whether it changed since the view
// was last drawn. It belongs to its maker and leaves its view's ring when
// it goes.
class KAVEM_API PHOTO_OVERLAY : public RING_NODE {
public:
    PHOTO_OVERLAY() = default;
    PHOTO_OVERLAY(const PHOTO_OVERLAY&) = delete;
    PHOTO_OVERLAY& operator=(const PHOTO_OVERLAY&) = delete;
    virtual ~PHOTO_OVERLAY();

    virtual int changed() = 0;
    // Draws itself over the photo in the view's picture; nothing here.
    virtual void draw(IMAGE_CANVAS& canvas);
    // Draws itself at the place. An overlay that knows no place draws
    // (draw) over the whole picture only, not into the insets.
    virtual void drawAt(IMAGE_CANVAS& canvas, const PHOTO_OVERLAY_PLACE& place);
};

class KAVEM_API PHOTO_VIEW : public RING_NODE {
public:
    // A cleared photo, mode 2, no control and no overlays, the setup
    // copied with the frame size of the capture and twice the camera
    // scale, change flags 31, options 0, the identity translation table
    // and the channel table's five disabled entries; the view goes before
    // the ring's head.
    explicit PHOTO_VIEW(const PHOTO_VIEW_SETUP& setup);
    PHOTO_VIEW(const PHOTO_VIEW&) = delete;
    PHOTO_VIEW& operator=(const PHOTO_VIEW&) = delete;
    // Leaves the ring, its control and its overlays; deletes the photo
    // and both tables.
    ~PHOTO_VIEW();

    // Copies PHOTO_XLAT_SIZE bytes in.
    void setXlatTable(const unsigned char* table);
    // Asks every overlay; whether any changed.
    int overlaysChanged();
    void addOverlay(PHOTO_OVERLAY* overlay);
    void removeOverlay(PHOTO_OVERLAY* overlay);
    // The view owns its insets; removing one deletes it.
    PHOTO_INSET* addInset(const PHOTO_INSET_RECORD& record);
    void removeInset(PHOTO_INSET* inset);

    PHOTO* photo;
    int mode;
    PHOTO_VIEW_CONTROL* control;
    RING_NODE* overlays;
    int32_t setupValues[8];
    DEVORU setupVector;
    double setupExtra[2];
    int32_t frameWidth;
    int32_t frameHeight;
    double scale;
    int changeFlags;
    int options;
    RING_NODE* insets;
    int32_t calibration[2];
    int displayFlags;
    unsigned char xlat[PHOTO_XLAT_SIZE];
    ViewChannelTable* channels;
};

// The ring's head; null when there is no view.
KAVEM_API PHOTO_VIEW* GetPhotoViews();
// Whether the view is in the ring (not yet destroyed).
KAVEM_API bool IsPhotoView(const PHOTO_VIEW* view);

// Redraws, in ring order, every view with a control that has a picture
// whose change flags are set or one of whose overlays changed: the photo
// goes into the control's picture through the translation table (only
// the first frame's area with the cropped option), the overlays draw over
// it in ring order, the control is painted and the flags return to 0.
KAVEM_API void RefreshPhotoViews();

// The visible area of a 512 x 512 photo in a view of the given size: the
// first frame's left and top insets, 512 minus its right and bottom
// insets (each at least the left or top), all times size / 512 rounded
// down. width and height are the area's right and bottom ends.
KAVEM_API void PhotoViewArea(int& x, int& y, int& width, int& height, int size);

// The setXlat levels: "normal" (any case) gives the identity; otherwise
// entries below l1 become 0, up to l2 16, up to l3 32 and the rest 48,
// with l1 kept in 1..256, l2 in l1..256 and l3 in l2..256; a level not
// given leaves 48 from the one before on. words are l1 [l2 [l3]].
KAVEM_API void MakeXlatTable(unsigned char* table, int count, char** words);


// The mouse guard of the view controls: set while a press is handed to a
// photo panel. The checkmouse command clears one left set.
KAVEM_API int GetPhotoViewMouseGuard();
KAVEM_API void ClearPhotoViewMouseGuard();

// What a live view asks of the photo panel that shows its photo. The
// photo panels register themselves while they are open; the first
// registered whose photo source is the photo shows it.
class KAVEM_API PhotoPanelLink {
public:
    PhotoPanelLink() = default;
    PhotoPanelLink(const PhotoPanelLink&) = delete;
    PhotoPanelLink& operator=(const PhotoPanelLink&) = delete;
    virtual ~PhotoPanelLink();

    virtual const OBJECT* photoSource() = 0;
    virtual int isActivePhotoPanel() = 0;
    virtual void activate() = 0;
    // The panel's photo command (2: the view's file command).
    virtual void photoCommand(int command) = 0;
    // Adds the object to the panel's window list.
    virtual void addEntry(OBJECT* object) = 0;
    // Brings the panel's window to the front.
    virtual void raiseWindow() = 0;
};

KAVEM_API void RegisterPhotoPanel(PhotoPanelLink* panel);
KAVEM_API void UnregisterPhotoPanel(PhotoPanelLink* panel);
// Null for a null photo or when no registered panel shows it.
KAVEM_API PhotoPanelLink* FindPhotoPanel(const OBJECT* photo);

class KAVEM_API PHOTO_VIEW_CONTROL : public PICTURE_CONTROL {
public:
    // A picture of width x height (none for a size below 1) at (x, y),
    // attached; shows the view when one is given.
    PHOTO_VIEW_CONTROL(DesktopWindow* window, int x, int y, int width, int height, PHOTO_VIEW* view);
    // Leaves the view.
    ~PHOTO_VIEW_CONTROL() override;

    // Shows the view (null: none) and paints it into the picture; the old
    // view and the new view's old control are let go.
    void setView(PHOTO_VIEW* view);
    PHOTO_VIEW* getView() const { return view_; }

    // PaintPhotoViewControl over the whole picture.
    void repaintAll();
    // With the view's change word set: repaints everything (0x10 in the
    // word meanwhile) and clears the word. Then copies the picture to
    // (0, 0) of the canvas.
    void paintTo(IMAGE_CANVAS& canvas);

    // 1 for anything but a button press; 0 while the guard is set or when
    // no photo panel shows the view's photo; otherwise the panel is
    // activated (unless it is the active one) and the answer is
    // StartMouseDrag's.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;

    // An object dropped (flags: the buttons word; bit 0 or 2 set: the
    // drag still hovers). A photo-file entry or a list model is taken (1)
    // and handled on a later turn; anything else is not (0).
    int drop(OBJECT* dragged, int flags);

private:
    PHOTO_VIEW* view_;
};

// Repaints the rectangle (control coordinates, corners included) of the
// control's picture: the photo at the view's resolution (or 0 when blank),
// the overlays, the insets whose centre lies in the rectangle (clipped to
// it) and the first frame's outline in PHOTO_VIEW_FRAME_COLOR.
KAVEM_API void PaintPhotoViewControl(PHOTO_VIEW_CONTROL* control, int left, int top, int right, int bottom);

// Moves start into [low, high + 1]; the length becomes what is left of the
// span (start, length) from the new start up to high, 0 when nothing.
KAVEM_API void ClipSpan(int& start, int& length, int low, int high);
