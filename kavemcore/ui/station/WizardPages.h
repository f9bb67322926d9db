#pragma once
// The standard wizard pages: a text page with pictures, a header with
// title and subtitle, an object list, a file source (project export data
// or an 8-bit bitmap), a folder source and a page of text lines. Each can
// be a page of a frame or a component that a holder page forwards to.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/station/WizardFrame.h"

#include <string>
#include <utility>
#include <vector>

class BITMAP_CONTROL;
class EDIT;
class FRAME;
class FRAME_BOX;
class OBJECT_REF;
class OBJECT_VIEW;
class TEXT_LABEL;

enum : int { TEXT_PAGE_ROWS = 16 };

// The pages' own pieces, for the pages of the tuning wizards too.
// The control off its window, onto the panel's (none for null), again.
KAVEM_API void MoveWizardControl(Control* c, EDIT_PANEL* panel);
// fn with the control's box of its own size at (x, y); nothing without
// fn or control.
KAVEM_API void PlaceWizardControlAt(GROUP_PLACE_FN fn, Control* c, int x, int y, void* data);
KAVEM_API void PlaceWizardControlBox(GROUP_PLACE_FN fn, Control* c, int left, int top, int right, int bottom,
                                     void* data);
// A face of the colour without a look that takes no press, showing the
// file's picture at (px, py) (none for null or "").
KAVEM_API BITMAP_CONTROL* MakeWizardPicture(EDIT_PANEL* frame, int colour, const char* file, int px, int py);
// A label in colour 0 with that shadow and background.
KAVEM_API TEXT_LABEL* MakeWizardLabel(EDIT_PANEL* frame, const char* text, int shadow, int background);

// A picture strip at the left, an icon, a note and 16 text rows.
class KAVEM_API TEXT_PAGE : public WIZARD_STEP {
public:
    // okVariant: the one-button page (Next only, labelled "OK", no note).
    TEXT_PAGE(const char* picture, const char* icon, bool okVariant = false);
    ~TEXT_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(GROUP_VISIT_FN fn, void* data) override;
    int buttonFlags() override { return ok_ ? 0x30 : 0xF4; }
    const char* nextText() override { return ok_ ? "OK" : WIZARD_STEP::nextText(); }

    // The first text's lines from row 0, the second's after them; the
    // rows refilled at once when they exist.
    void setTexts(const char* first, const char* second);
    TEXT_LABEL* row(int i) const { return rows_[i]; }

    std::string picture, icon, first, second;
    BITMAP_CONTROL* strip = nullptr;
    BITMAP_CONTROL* iconControl = nullptr;
    BITMAP_CONTROL* note = nullptr;

private:
    void fillRows();
    Control* control(int i) const;
    bool ok_;
    TEXT_LABEL* rows_[TEXT_PAGE_ROWS] = {};
};

// A tuning wizard's frame around its chapters: StartTuneWizard adds the
// welcome page (title, text) first and answers the one-button closing
// page, which EndTuneWizard adds last before showing the first page. Both
// show "Wizard\TuneWizard.bmp" and "Wizard\TuneIcon.bmp".
KAVEM_API TEXT_PAGE* StartTuneWizard(WIZARD_HOST* host, const char* title, const char* text);
KAVEM_API WIZARD_HOST* EndTuneWizard(WIZARD_HOST* host, TEXT_PAGE* closing);

// A strip with the picture at its right, the title, the subtitle and a
// separator line.
class KAVEM_API HEADER_PAGE : public WIZARD_STEP {
public:
    explicit HEADER_PAGE(const char* picture);
    ~HEADER_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(GROUP_VISIT_FN fn, void* data) override;
    int buttonFlags() override { return 0xFC; }
    // Taken by the labels when they are created.
    void setTexts(const char* title, const char* subtitle);

    std::string picture, title, subtitle;
    BITMAP_CONTROL* strip = nullptr;
    TEXT_LABEL* titleLabel = nullptr;
    TEXT_LABEL* subtitleLabel = nullptr;
    FRAME* line = nullptr;

private:
    Control* control(int i) const;
};

// An object view in a box; the holder fills the view.
class KAVEM_API OBJECT_LIST_PAGE : public WIZARD_STEP {
public:
    OBJECT_LIST_PAGE(int width, int height);
    ~OBJECT_LIST_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(GROUP_VISIT_FN fn, void* data) override;
    int buttonFlags() override { return 0xFC; }
    void setListener(WIZARD_LISTENER* l) override { listener = l; }
    OBJECT_VIEW* getView() const { return view; }

    int width, height;
    WIZARD_LISTENER* listener = nullptr;
    OBJECT_VIEW* view = nullptr;
    FRAME_BOX* box = nullptr;
};

// A label, a read-only path field and a "Browze..." button: the base of the
// file and folder pages.
class KAVEM_API PATH_PAGE : public WIZARD_STEP {
public:
    PATH_PAGE(const char* label, const char* path, const char* dialogTitle, int width);
    ~PATH_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(GROUP_VISIT_FN fn, void* data) override;
    int buttonFlags() override { return 0xFC; }
    void setListener(WIZARD_LISTENER* l) override { listener = l; }
    const std::string& getPath() const { return path; }
    // The new path shown, the listener told.
    void takePath(const std::string& text);
    // The button's action.
    virtual void browse() = 0;

    std::string label, path, dialogTitle;
    int width;
    WIZARD_LISTENER* listener = nullptr;
    TEXT_LABEL* labelControl = nullptr;
    EDIT* field = nullptr;
    BITMAP_CONTROL* button = nullptr;

protected:
    void tell();
    CONTROL_GROUP group_;
};

enum : int {
    FILE_PAGE_EXPORT_DATA = 2,
    FILE_PAGE_BITMAP = 3,
};

// Chooses one file through the engine's file browser.
class KAVEM_API FILE_PAGE : public PATH_PAGE {
public:
    // kind FILE_PAGE_EXPORT_DATA or FILE_PAGE_BITMAP: the file type offered.
    FILE_PAGE(int kind, const char* label, const char* file, const char* dialogTitle, int width, bool noNewFolder);
    // Closes its open browser.
    ~FILE_PAGE() override;

    void browse() override;
    void describeFileType(FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
    // The browser's owner callback (the page is data).
    static int browserCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
    // The open browser, null when none.
    FILE_BROWSER* browser() const;

    int kind;
    bool noNewFolder;
    OBJECT_REF* open;
};

// Chooses a folder of images.
class KAVEM_API FOLDER_PAGE : public PATH_PAGE, private FILE_DIALOG_CLIENT {
public:
    FOLDER_PAGE(const char* label, const char* folder, const char* dialogTitle, int width);
    // Detaches its chooser.
    ~FOLDER_PAGE() override;

    int buttonFlags() override { return chooser ? 0xD4 : 0xFC; }
    void browse() override;

    FILE_BROWSER* chooser = nullptr;
    FILE_DIALOG_SITE* site = nullptr;

private:
    void setSite(FILE_DIALOG_SITE* s) override { site = s; }
    void describe() override;
    void run() override;
    void destroy() override;
    void cancel() override {}
    void listFilled() override {}
    void selectionChanged() override {}
    void objectClicked() override {}
};

// Writes the lines of a column of texts.
class KAVEM_API TEXT_LINES {
public:
    // index -1 scrolls up one line and writes the last.
    virtual void setLine(int index, const char* text) = 0;
    virtual void clearLines() = 0;

protected:
    ~TEXT_LINES() = default;
};

// A column of text lines, 20 pixels apart.
class KAVEM_API LABELS_PAGE : public WIZARD_STEP, public TEXT_LINES {
public:
    LABELS_PAGE(int width, int lineCount);
    ~LABELS_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override { group.attachToPanel(frame); }
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override { group.forEachWithRect(place, x, y, data); }
    void forEachControl(GROUP_VISIT_FN fn, void* data) override { group.forEach(fn, data); }
    // Before create the pair is kept and applied by create, in order.
    void setLine(int index, const char* text) override;
    void clearLines() override;

    int width, lineCount;
    CONTROL_GROUP group;
    std::vector<TEXT_LABEL*> lines;
    std::vector<std::pair<int, std::string>> pending;
};
