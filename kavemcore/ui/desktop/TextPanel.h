#pragma once
// The text panel: a read-only viewer of a text document built from a
// plain text file, from a small markup language with pictures, colours
// and fonts, or from a hexadecimal dump of any file. The document is laid
// out into lines of words and pictures and shown in a text view whose
// scroll bars appear only when the laid-out document does not fit.
//
// The console commands `read`, `readdoc` and `readhex` open it.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Edit.h"

#include <cstdint>
#include <cstdio>

class BITMAP_CONTROL;
class BUTTON;
class HSCROLL_BAR;
class IMAGE_CANVAS;
class PICTURE_CONTROL;
class SCROLL_BAR;
class TEXT_LINE;
class TEXT_VIEW;

// The screen fonts a document names.
enum TEXT_FONT : int {
    TEXT_FONT_SYSTEM = 0,
    TEXT_FONT_FIXED = 1,
    TEXT_FONT_SYMBOL = 2,
    TEXT_FONT_TERM12 = 3,
};

// Sizes of texts in the screen fonts: the engine's bitmap fonts (system:
// the default font, fixed: the 16-pixel fixed font, symbol: the large
// font, term12: the 12-pixel fixed font) unless others are installed.
struct TEXT_FONT_METRICS {
    int (*textWidth)(int font, const char* text);
    int (*height)(int font);
};

// The caller keeps the record alive while it is installed; null goes back
// to the engine's fonts.
KAVEM_API void SetTextFontMetrics(const TEXT_FONT_METRICS* metrics);

enum : int {
    TEXT_COLOUR = 176,
    TEXT_VIEW_BACKGROUND = 188,
    TEXT_NO_LIMIT = 2147483647,
    // Kinds of ShowFileInPanel.
    TEXT_KIND_PLAIN = 0,
    TEXT_KIND_MARKUP = 1,
    TEXT_KIND_HEX = 2,
};

// ---- The document ---------------------------------------------------------------------------

// A piece of a paragraph that lays itself out into the view's lines.
class KAVEM_API DOC_RUN {
public:
    DOC_RUN() = default;
    DOC_RUN(const DOC_RUN&) = delete;
    DOC_RUN& operator=(const DOC_RUN&) = delete;
    virtual ~DOC_RUN();

    // Adds its items to *line, appending new lines to the view (and making
    // the last one *line) when the width limit is passed.
    virtual void layout(TEXT_VIEW* view, int limit, TEXT_LINE** line) = 0;

    DOC_RUN* next = nullptr;
    DOC_RUN* previous = nullptr;
};

class KAVEM_API TEXT_RUN : public DOC_RUN {
public:
    // A copy of the first length characters of text.
    TEXT_RUN(const char* text, int length, int font, int colour);
    ~TEXT_RUN() override;

    // Each token (blanks, then the characters above code 32 that follow
    // them) becomes a word; a word that passes the limit starts a new line
    // without its first blank.
    void layout(TEXT_VIEW* view, int limit, TEXT_LINE** line) override;

    char* text;
    int font;
    uint8_t colour;
};

class KAVEM_API BITMAP_RUN : public DOC_RUN {
public:
    explicit BITMAP_RUN(const char* fileName);
    ~BITMAP_RUN() override;

    // The bitmap as a picture item, on a new line when it passes the
    // limit; nothing when the file cannot be read.
    void layout(TEXT_VIEW* view, int limit, TEXT_LINE** line) override;

    char* fileName;
};

class KAVEM_API TEXT_PARAGRAPH {
public:
    TEXT_PARAGRAPH() = default;
    TEXT_PARAGRAPH(const TEXT_PARAGRAPH&) = delete;
    TEXT_PARAGRAPH& operator=(const TEXT_PARAGRAPH&) = delete;
    // Deletes the runs.
    ~TEXT_PARAGRAPH();

    // Deletes the runs from the first to the last; the paragraph is then
    // empty and takes new runs.
    void clear();
    // Takes the run and appends it.
    void append(DOC_RUN* run);
    int runCount() const;

    TEXT_PARAGRAPH* next = nullptr;
    TEXT_PARAGRAPH* previous = nullptr;
    DOC_RUN* firstRun = nullptr;
    DOC_RUN* lastRun = nullptr;
};

class KAVEM_API TEXT_DOCUMENT {
public:
    TEXT_DOCUMENT() = default;
    TEXT_DOCUMENT(const TEXT_DOCUMENT&) = delete;
    TEXT_DOCUMENT& operator=(const TEXT_DOCUMENT&) = delete;
    // Deletes the paragraphs.
    ~TEXT_DOCUMENT();

    // A new empty paragraph at the end.
    TEXT_PARAGRAPH* appendParagraph();
    int paragraphCount() const;
    // Replaces the view's lines: one or more lines per paragraph, each
    // paragraph ended by a blank word. Without wrapping the lines are not
    // limited; otherwise they are limited to the view's width less 16.
    void layout(TEXT_VIEW* view);

    int noWrap = 0;
    TEXT_PARAGRAPH* first = nullptr;
    TEXT_PARAGRAPH* last = nullptr;
};

// Appends the hexadecimal dump of the file: one paragraph per 16 bytes
// with two runs in the fixed font, "%08X: " and the bytes as "%02X" (a
// blank after every fourth), then the bytes as characters ('.' below
// 0x20). Nothing when the file cannot be read; a failing read ends it.
KAVEM_API void HexDumpToDocument(TEXT_DOCUMENT* document, const char* path);

// ---- The layout ----------------------------------------------------------------------------

// A word or a picture on a line.
class KAVEM_API LINE_ITEM {
public:
    LINE_ITEM() = default;
    LINE_ITEM(const LINE_ITEM&) = delete;
    LINE_ITEM& operator=(const LINE_ITEM&) = delete;
    virtual ~LINE_ITEM();

    // Draws at (0, 0) of the canvas.
    virtual void draw(IMAGE_CANVAS& canvas) const = 0;
    virtual void measure(int* width, int* height) const = 0;

    LINE_ITEM* next = nullptr;
    LINE_ITEM* previous = nullptr;
};

class KAVEM_API WORD_ITEM : public LINE_ITEM {
public:
    // A copy of text (null: none).
    WORD_ITEM(const char* text, int font, int colour);
    ~WORD_ITEM() override;

    void draw(IMAGE_CANVAS& canvas) const override;
    // The text's width in the font (0 without text) and the font's height.
    void measure(int* width, int* height) const override;
    // Drops the first character (a blank the line break replaced).
    void dropFirstCharacter();

    int font;
    char* text;
    uint8_t colour;
};

class KAVEM_API PICTURE_ITEM : public LINE_ITEM {
public:
    // Owns the control (detached; it only serves as the picture).
    explicit PICTURE_ITEM(PICTURE_CONTROL* control);
    ~PICTURE_ITEM() override;

    void draw(IMAGE_CANVAS& canvas) const override;
    // The control's size; 0 x 0 without one.
    void measure(int* width, int* height) const override;

    PICTURE_CONTROL* control;
};

class KAVEM_API TEXT_LINE {
public:
    TEXT_LINE() = default;
    TEXT_LINE(const TEXT_LINE&) = delete;
    TEXT_LINE& operator=(const TEXT_LINE&) = delete;
    // Deletes the items.
    ~TEXT_LINE();

    // Takes the item and appends it.
    void append(LINE_ITEM* item);
    // The sum of the item widths and the largest item height.
    void measure(int* width, int* height) const;
    int itemCount() const;
    // Draws the items left to right, each into a canvas as wide as the
    // item and as high as the line.
    void draw(IMAGE_CANVAS& canvas) const;

    LINE_ITEM* first = nullptr;
    LINE_ITEM* last = nullptr;
    TEXT_LINE* next = nullptr;
    TEXT_LINE* previous = nullptr;
};

// The control that hosts a text view.
class KAVEM_API TEXT_VIEW_CONTROL : public Control {
public:
    // Attaches itself.
    TEXT_VIEW_CONTROL(DesktopWindow* window, int x, int y, int width, int height);
    ~TEXT_VIEW_CONTROL() override;

    // The view's picture, or the background while no view is set.
    void draw(IMAGE_CANVAS& canvas) const;
    void draw(IMAGE_CANVAS* canvas) override;

    uint8_t background;
    TEXT_VIEW* view;
};

// The scrolling view of a laid-out document. The scroll offsets place the
// document's top-left corner relative to the view's inner area (negative
// once scrolled up or left); scrolling is not bounded.
class KAVEM_API TEXT_VIEW {
public:
    // Inside the host's box less one pixel on every side.
    explicit TEXT_VIEW(TEXT_VIEW_CONTROL* host);
    TEXT_VIEW(const TEXT_VIEW&) = delete;
    TEXT_VIEW& operator=(const TEXT_VIEW&) = delete;
    // Deletes the lines, the bars, their buttons and the corner.
    ~TEXT_VIEW();

    // A new empty line at the end.
    TEXT_LINE* appendLine();
    void clearLines();
    int lineCount() const;
    // The widest line and the sum of the line heights.
    void measureDocument(int* width, int* height) const;

    // Shows a bar (with its two step buttons) for each direction in which
    // the document is scrolled or does not fit, the corner when both are
    // shown, sets the thumbs and drag ratios, and sizes the host to the
    // area left.
    void update();
    // Adds to the scroll offsets, updates and redraws.
    void scrollBy(int dx, int dy);
    // Fills with the background and draws the lines that meet the inner
    // area.
    void draw(IMAGE_CANVAS& canvas) const;

    bool verticalBarShown() const;
    bool horizontalBarShown() const;
    bool cornerShown() const;

    TEXT_LINE* firstLine;
    TEXT_LINE* lastLine;
    SCROLL_BAR* verticalBar;
    HSCROLL_BAR* horizontalBar;
    BUTTON* upButton;
    BUTTON* downButton;
    BUTTON* leftButton;
    BUTTON* rightButton;
    BITMAP_CONTROL* corner;
    TEXT_VIEW_CONTROL* host;
    Gr_box box;  // fixed at creation
    int scrollX;
    int scrollY;
    double verticalRatio;
    double horizontalRatio;
};

// ---- The panel -----------------------------------------------------------------------------

class KAVEM_API SPECIAL_PANEL : public EDIT_PANEL {
public:
    // "Special panel" at (256, 256), 512 x 512, without parent; its view's
    // host at (8, 32), 496 x 472.
    SPECIAL_PANEL();
    // Frees the lines, bars, host, paragraphs, then the panel.
    ~SPECIAL_PANEL() override;

    // Read an open text file to its end into the document and lay it out:
    // one paragraph per line, or the markup language.
    void loadText(FILE* file);
    void loadMarkup(FILE* file);
    // The hex dump of the file, laid out.
    void loadHexDump(const char* path);

    TEXT_VIEW_CONTROL* control;
    TEXT_DOCUMENT document;
    TEXT_VIEW* view;
};

// Opens a text panel titled with the path showing the file as plain text
// (kind 0), markup (1) or hex dump (2); any other kind shows an empty
// document. 0 (and no panel) when the file cannot be opened, else 1.
KAVEM_API int ShowFileInPanel(const char* path, int kind);
