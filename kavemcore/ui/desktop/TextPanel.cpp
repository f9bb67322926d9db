/*
 * Loads a file into a document of paragraphs and runs, breaks it into lines of measured items, and
 * shows those in a scrolling view inside a panel. Control enters at ShowFileInPanel, directly or
 * from a console command; the panel's load functions build the document and then call
 * TEXT_DOCUMENT::layout, which replaces the view's lines. Layout neither sizes nor places anything
 * on screen, so TEXT_VIEW::update has to follow it. Bars and step buttons call back into scrollBy,
 * which changes the offsets and runs update again. Runs outlive the lines made from them, so the
 * same document can be laid out repeatedly. Measuring goes through replaceable font metrics.
 */
#include "ui/desktop/TextPanel.h"

#include "mainlib/GrayImage.h"
#include "glue_vc/Files.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Console.h"
#include "ui/desktop/FileCommands.h"
#include "mainlib/TextFiles.h"
#include "glue_vc/Text.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/NumberText.h"
#include "ui/toolkit/PictureControl.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The engine's bitmap font of a document font.
const FontMetrics* EngineFont(int font)
{
    // Runs before the font globals are read, on every lookup, so callers need no set-up step of
    // their own.
    CreateEngineFonts();
    switch (font) {
    case TEXT_FONT_FIXED:
        return MonoFont16;
    case TEXT_FONT_SYMBOL:
        return LargeFont;
    case TEXT_FONT_TERM12:
        return MonoFont12;
    default:
        return DefaultFont;
    }
}

int EngineTextWidth(int font, const char* text)
{
    return EngineFont(font)->textWidth(text);
}

int EngineFontHeight(int font)
{
    return EngineFont(font)->getHeight();
}

constexpr TEXT_FONT_METRICS kEngineMetrics = {&EngineTextWidth, &EngineFontHeight};

// Consulted for measuring only: WORD_ITEM::draw takes its font from EngineFont, so a replacement
// record moves line breaks and positions but not the glyphs drawn.
const TEXT_FONT_METRICS* gMetrics = &kEngineMetrics;

constexpr int kStep = 16;
constexpr int kHexBlock = 16;

// Gives 0 for a null text or a record without this callback, so a partly filled record can be
// installed.
int FontTextWidth(int font, const char* text)
{
    return text && gMetrics && gMetrics->textWidth ? gMetrics->textWidth(font, text) : 0;
}

int FontHeight(int font)
{
    return gMetrics && gMetrics->height ? gMetrics->height(font) : 0;
}

int LineWidth(const TEXT_LINE* line)
{
    int w = 0;
    int h = 0;
    line->measure(&w, &h);
    return w;
}

// ---- Reading -------------------------------------------------------------------------------

// The next line of the file: pieces of at most 79 characters joined until
// one ends in the line end, which becomes a blank (a CRLF end too) or
// until a piece is empty. A last line without line end is returned as it
// is. Nothing once the file is at its end.
std::optional<std::string> ReadDocumentLine(FILE* file)
{
    char piece[80];
    std::optional<std::string> line;
    while (std::fgets(piece, sizeof piece, file)) {
        // The string exists from the first piece on, which keeps an empty line (returned as one
        // blank) apart from the end of the file (returned as nothing).
        if (!line)
            line.emplace();
        std::size_t n = std::strlen(piece);
        if (n == 0)
            break;
        if (piece[n - 1] == '\n') {
            --n;
            if (n > 0 && piece[n - 1] == '\r')
                --n;
            line->append(piece, n);
            *line += ' ';
            break;
        }
        line->append(piece, n);
    }
    return line;
}

// Cuts the line at its control characters: a run up to each one, then an
// empty run for the control character itself, which is not shown.
void AddTextRuns(TEXT_PARAGRAPH* paragraph, const std::string& line, int font, int colour)
{
    const char* p = line.data();
    const char* end = p + line.size();
    // "ab\tcd " becomes the runs "ab", "" and "cd ". The check for the end comes after the append,
    // so even an empty line leaves one run in the paragraph.
    for (;;) {
        const char* q = p;
        while (q < end && static_cast<unsigned char>(*q) >= 32)
            ++q;
        paragraph->append(new TEXT_RUN(p, static_cast<int>(q - p), font, colour));
        if (q >= end)
            break;
        paragraph->append(new TEXT_RUN(q, 0, font, colour));
        p = q + 1;
    }
}

// Matches by prefix because the name still carries the blank that ReadDocumentLine put in place of
// the line end: "font_fixed " finds font_fixed. An unknown name gives the system font.
int FontByName(const char* name)
{
    static const struct {
        const char* name;
        int font;
    } kFonts[] = {
        {"font_system", TEXT_FONT_SYSTEM},
        {"font_fixed", TEXT_FONT_FIXED},
        {"font_symbol", TEXT_FONT_SYMBOL},
        {"font_term12", TEXT_FONT_TERM12},
    };
    for (const auto& f : kFonts)
        if (StrStartsWithNoCase(name, f.name))
            return f.font;
    return TEXT_FONT_SYSTEM;
}

// The rest of a tag line without the blank that replaced the line end or
// any other trailing blanks and control characters.
std::string TextPanelTagValue(const std::string& line, std::size_t tagLength)
{
    std::string value = line.substr(tagLength);
    while (!value.empty() && static_cast<unsigned char>(value.back()) <= 32)
        value.pop_back();
    return value;
}

// ---- Scrolling -------------------------------------------------------------------------------

// A bar was dragged: the document moves against the thumb by the dragged
// pixels in document pixels.
void TextViewDragged(void* argument, int* moveX, int* moveY)
{
    TEXT_VIEW* view = static_cast<TEXT_VIEW*>(argument);
    // Adding 0.5 before floor rounds to the nearest pixel, for negative moves too: -2.6 gives -3,
    // where a plain cast would give -2.
    const int dx = static_cast<int>(std::floor(*moveX * view->horizontalRatio + 0.5));
    const int dy = static_cast<int>(std::floor(*moveY * view->verticalRatio + 0.5));
    *moveX = 0;
    *moveY = 0;
    // The moves have been set to zero by now; the thumb gets its new place from SetThumb, which
    // update calls inside scrollBy.
    view->scrollBy(-dx, -dy);
}

int StepUp(void* view)
{
    static_cast<TEXT_VIEW*>(view)->scrollBy(0, -kStep);
    return 1;
}

int StepDown(void* view)
{
    static_cast<TEXT_VIEW*>(view)->scrollBy(0, kStep);
    return 1;
}

int StepLeft(void* view)
{
    static_cast<TEXT_VIEW*>(view)->scrollBy(-kStep, 0);
    return 1;
}

int StepRight(void* view)
{
    static_cast<TEXT_VIEW*>(view)->scrollBy(kStep, 0);
    return 1;
}

// Puts the control at (x, y) of that size and shows it.
void Show(Control* control, int x, int y, int w, int h)
{
    control->setBounds(x, y, w, h);
    control->attach();
}

// Takes the pointer by reference so that the button is created once, kept in the view's field and
// only moved on later calls. The view passed here becomes the argument of the step callback and
// must outlive the button; TEXT_VIEW's destructor deletes both together.
void ShowButton(BUTTON*& button, DesktopWindow* window, int x, int y, WIDGET_CALLBACK step, TEXT_VIEW* view)
{
    if (!button)
        button = new BUTTON(window, x, y, kStep, kStep, nullptr, step, view);
    Show(button, x, y, kStep, kStep);
}

// Accepts null because the view creates its bars, buttons and corner only when they are first
// needed.
void Hide(Control* control)
{
    if (control)
        control->detach();
}

// The thumb of a bar over a document of total length t of which length
// shown is visible, v of it scrolled past: its size and its position from
// the top (left) end.
void SetThumb(SCROLL_BAR* bar, double shown, double total, double passed)
{
    bar->setRange(0.0, 1.0);
    bar->thumbSize = total > 0.0 ? shown / total : 1.0;
    bar->setValue(total != shown ? passed / (total - shown) : 0.0);
}

// ---- Commands ------------------------------------------------------------------------------

// A panel's document grows a few times the bytes it shows.
uintmax_t MostShownBytes(int kind)
{
    // The hex limit is 262144 bytes, which already makes 16384 paragraphs of two runs each; the
    // other kinds may have 1048576 bytes.
    return kind == TEXT_KIND_HEX ? uintmax_t(256) << 10 : uintmax_t(1) << 20;
}

int ShowFileCommand(const char* command, const char* name, int kind)
{
    if (!CheckCommandFile(command, name, MostShownBytes(kind), true))
        return 0;
    return ShowFileInPanel(name, kind);
}

int ReadCommand(int, char** argv)
{
    return ShowFileCommand("read", argv[1], TEXT_KIND_PLAIN);
}

int ReadDocCommand(int, char** argv)
{
    return ShowFileCommand("readdoc", argv[1], TEXT_KIND_MARKUP);
}

int ReadHexCommand(int, char** argv)
{
    return ShowFileCommand("readhex", argv[1], TEXT_KIND_HEX);
}

CommandBinding gTextPanelBindings[] = {
    {"read", &ReadCommand},
    {"readdoc", &ReadDocCommand},
    {"readhex", &ReadHexCommand},
};

}  // namespace

void SetTextFontMetrics(const TEXT_FONT_METRICS* metrics)
{
    // Existing lines are measured with the new metrics from the next update or draw on, but their
    // line breaks stay as they are until the document is laid out again.
    gMetrics = metrics ? metrics : &kEngineMetrics;
}

// ---- Runs and paragraphs ----------------------------------------------------------------

DOC_RUN::~DOC_RUN() = default;

// A length of zero or less gives an empty text, and source is then not read. The colour is cut to
// eight bits, so callers keep it within 0 to 255.
TEXT_RUN::TEXT_RUN(const char* source, int length, int runFont, int runColour)
    : text(new char[std::max(length, 0) + 1]), font(runFont), colour(static_cast<uint8_t>(runColour))
{
    if (length > 0)
        std::memcpy(text, source, static_cast<std::size_t>(length));
    text[std::max(length, 0)] = '\0';
}

TEXT_RUN::~TEXT_RUN()
{
    delete[] text;
}

void TEXT_RUN::layout(TEXT_VIEW* view, int limit, TEXT_LINE** line)
{
    // Continues after whatever earlier runs left on the line. The position is then tracked here
    // instead of measuring the line again for each word, in 64 bits because the limit may be the
    // largest int.
    long long x = LineWidth(*line);
    const char* p = text;
    while (*p) {
        // Needed for the loop to end: a control character is neither a blank nor above 32, so the
        // scans below would not move past it.
        if (static_cast<unsigned char>(*p) < 32) {
            ++p;
            continue;
        }
        // Blanks belong to the word after them: "ab  cd" gives "ab" and "  cd". Blanks at the end
        // of the text form a token of their own.
        const char* start = p;
        while (*p == ' ')
            ++p;
        while (static_cast<unsigned char>(*p) > 32)
            ++p;
        const std::string token(start, p);
        WORD_ITEM* item = new WORD_ITEM(token.c_str(), font, colour);
        int w = 0;
        int h = 0;
        item->measure(&w, &h);
        // With a limit of 100 and x at 80, a 30 pixel wide " word" would reach 110, so it moves to
        // a new line. It loses one blank and is measured again, since x must start from the
        // shortened width. Of several leading blanks only the first goes.
        if (x + w > limit) {
            if (token[0] == ' ') {
                item->dropFirstCharacter();
                item->measure(&w, &h);
            }
            *line = view->appendLine();
            x = w;
        } else {
            x += w;
        }
        (*line)->append(item);
    }
}

BITMAP_RUN::BITMAP_RUN(const char* name) : fileName(StrDup(name ? name : "")) {}

BITMAP_RUN::~BITMAP_RUN()
{
    delete[] fileName;
}

void BITMAP_RUN::layout(TEXT_VIEW* view, int limit, TEXT_LINE** line)
{
    // The file is read again at each layout; the run itself keeps only the name.
    GRAY_IMAGE* image = LoadBitmap8(fileName);
    if (!image)
        return;
    PICTURE_CONTROL* picture = new PICTURE_CONTROL(view->host->getWindow(), 0, 0);
    // The image is set before the width is compared with the limit below, as the control's size
    // decides on the line break. The control is detached because PICTURE_ITEM draws it as part of
    // a line.
    picture->setImage(image);
    picture->detach();
    PICTURE_ITEM* item = new PICTURE_ITEM(picture);
    if (static_cast<long long>(limit) < static_cast<long long>(LineWidth(*line)) + picture->width())
        *line = view->appendLine();
    (*line)->append(item);
}

TEXT_PARAGRAPH::~TEXT_PARAGRAPH()
{
    clear();
}

void TEXT_PARAGRAPH::clear()
{
    while (DOC_RUN* run = firstRun) {
        firstRun = run->next;
        delete run;
    }
    // Must be reset along with firstRun, or the next append would link its run to a deleted one.
    lastRun = nullptr;
}

// Overwrites both links, so the run must not be in another paragraph.
void TEXT_PARAGRAPH::append(DOC_RUN* run)
{
    run->previous = lastRun;
    run->next = nullptr;
    if (lastRun)
        lastRun->next = run;
    else
        firstRun = run;
    lastRun = run;
}

int TEXT_PARAGRAPH::runCount() const
{
    int n = 0;
    for (const DOC_RUN* r = firstRun; r; r = r->next)
        ++n;
    return n;
}

TEXT_DOCUMENT::~TEXT_DOCUMENT()
{
    while (TEXT_PARAGRAPH* p = first) {
        first = p->next;
        delete p;
    }
}

TEXT_PARAGRAPH* TEXT_DOCUMENT::appendParagraph()
{
    TEXT_PARAGRAPH* p = new TEXT_PARAGRAPH;
    p->previous = last;
    if (last)
        last->next = p;
    else
        first = p;
    last = p;
    return p;
}

int TEXT_DOCUMENT::paragraphCount() const
{
    int n = 0;
    for (const TEXT_PARAGRAPH* p = first; p; p = p->next)
        ++n;
    return n;
}

void TEXT_DOCUMENT::layout(TEXT_VIEW* view)
{
    // Old lines go first, so a repeated layout replaces them instead of adding to them. The scroll
    // offsets are kept.
    view->clearLines();
    // The box edges are inclusive, so a view 494 pixels wide has right - left = 493 and a limit of
    // 478.
    const int limit = noWrap ? TEXT_NO_LIMIT : view->box.right - view->box.left - 15;
    for (TEXT_PARAGRAPH* p = first; p; p = p->next) {
        TEXT_LINE* line = view->appendLine();
        for (DOC_RUN* run = p->firstRun; run; run = run->next)
            run->layout(view, limit, &line);
        // Gives an empty paragraph the height of a text line; a line without items measures 0 x 0
        // and would vanish. This blank is not checked against the limit.
        line->append(new WORD_ITEM(" ", TEXT_FONT_FIXED, TEXT_COLOUR));
    }
}

void HexDumpToDocument(TEXT_DOCUMENT* document, const char* path)
{
    if (!document)
        return;
    const int fd = OpenFileRead(path);
    if (fd < 0)
        return;
    // Counts in steps of 16 and is printed with eight hex digits, so the second paragraph starts
    // with "00000010: ".
    unsigned int offset = 0;
    for (;;) {
        unsigned char block[kHexBlock];
        int count = 0;
        // A read may return fewer bytes than asked for. Filling the block in a loop keeps each
        // paragraph but the last at 16 bytes, which matters because a short block is taken as the
        // end below. An interrupted read is tried again; after another error the bytes already
        // gathered are still shown.
        while (count < kHexBlock) {
            const ssize_t got = ::read(fd, block + count, static_cast<std::size_t>(kHexBlock - count));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            count += static_cast<int>(got);
        }
        // Reached when the length is a multiple of 16, so that no empty paragraph follows the last
        // full one.
        if (count == 0)
            break;
        // A full block takes 10 characters for the offset, 32 digits and 4 blanks, 46 of the 64
        // available.
        char hex[16 + 3 * kHexBlock];
        int n = std::snprintf(hex, sizeof hex, "%08X: ", offset);
        char shown[kHexBlock];
        for (int i = 0; i < count; ++i) {
            n += std::snprintf(hex + n, sizeof hex - static_cast<std::size_t>(n), "%02X", block[i]);
            // Overwrites the terminator that snprintf left. The next snprintf writes a new one,
            // and TEXT_RUN is given the length n, so the text needs none at the end.
            if (i % 4 == 3)
                hex[n++] = ' ';
            // Replacing codes below 0x20 also removes zero bytes, which would otherwise end the
            // run's text early, since TEXT_RUN::layout stops at the first one.
            shown[i] = block[i] < 0x20 ? '.' : static_cast<char>(block[i]);
        }
        TEXT_PARAGRAPH* paragraph = document->appendParagraph();
        paragraph->append(new TEXT_RUN(hex, n, TEXT_FONT_FIXED, TEXT_COLOUR));
        paragraph->append(new TEXT_RUN(shown, count, TEXT_FONT_FIXED, TEXT_COLOUR));
        offset += kHexBlock;
        if (count < kHexBlock)
            break;
    }
    ::close(fd);
}

// ---- Line items ---------------------------------------------------------------------------

LINE_ITEM::~LINE_ITEM() = default;

WORD_ITEM::WORD_ITEM(const char* word, int wordFont, int wordColour)
    : font(wordFont), text(StrDup(word)), colour(static_cast<uint8_t>(wordColour))
{
}

WORD_ITEM::~WORD_ITEM()
{
    delete[] text;
}

void WORD_ITEM::draw(IMAGE_CANVAS& canvas) const
{
    if (text)
        canvas.text(0, 0, text, EngineFont(font), colour);
}

void WORD_ITEM::measure(int* width, int* height) const
{
    *width = FontTextWidth(font, text);
    *height = FontHeight(font);
}

void WORD_ITEM::dropFirstCharacter()
{
    // The strlen(text) bytes from text + 1 include the terminator: for " ab" three bytes move,
    // 'a', 'b' and the zero. The ranges overlap, hence memmove.
    if (text && text[0])
        std::memmove(text, text + 1, std::strlen(text));
}

PICTURE_ITEM::PICTURE_ITEM(PICTURE_CONTROL* picture) : control(picture) {}

PICTURE_ITEM::~PICTURE_ITEM()
{
    delete control;
}

void PICTURE_ITEM::draw(IMAGE_CANVAS& canvas) const
{
    if (control)
        control->draw(canvas);
}

void PICTURE_ITEM::measure(int* width, int* height) const
{
    *width = control ? control->width() : 0;
    *height = control ? control->height() : 0;
}

TEXT_LINE::~TEXT_LINE()
{
    while (LINE_ITEM* item = first) {
        first = item->next;
        delete item;
    }
}

void TEXT_LINE::append(LINE_ITEM* item)
{
    item->previous = last;
    item->next = nullptr;
    if (last)
        last->next = item;
    else
        first = item;
    last = item;
}

void TEXT_LINE::measure(int* width, int* height) const
{
    // Summed in 64 bits and capped at the end, as an unwrapped line may grow past the int range.
    long long w = 0;
    int h = 0;
    for (const LINE_ITEM* item = first; item; item = item->next) {
        int iw = 0;
        int ih = 0;
        item->measure(&iw, &ih);
        w += iw;
        h = std::max(h, ih);
    }
    *width = static_cast<int>(std::min<long long>(w, TEXT_NO_LIMIT));
    *height = h;
}

int TEXT_LINE::itemCount() const
{
    int n = 0;
    for (const LINE_ITEM* item = first; item; item = item->next)
        ++n;
    return n;
}

void TEXT_LINE::draw(IMAGE_CANVAS& canvas) const
{
    int w = 0;
    int h = 0;
    measure(&w, &h);
    // Items share the line's height, cut to the canvas, and are drawn from its top edge, so words
    // beside a taller picture line up with the picture's top.
    h = std::min(h, canvas.height);
    long long x = 0;
    for (const LINE_ITEM* item = first; item && x < canvas.width; item = item->next) {
        int iw = 0;
        int ih = 0;
        item->measure(&iw, &ih);
        if (iw > 0 && h > 0) {
            // Canvas edges are inclusive. An item 20 wide at x = 90 on a canvas 100 wide gets
            // right = 99 and is cut there; items that would start at or past the right edge end
            // the loop.
            const int right = static_cast<int>(std::min<long long>(x + iw, canvas.width)) - 1;
            IMAGE_CANVAS part(canvas, static_cast<int>(x), 0, right, h - 1);
            item->draw(part);
        }
        x += iw;
    }
}

// ---- The view -----------------------------------------------------------------------------

TEXT_VIEW_CONTROL::TEXT_VIEW_CONTROL(DesktopWindow* owner, int x, int y, int w, int h)
    : Control(owner, x, y, w, h), background(TEXT_VIEW_BACKGROUND), view(nullptr)
{
    attach();
}

TEXT_VIEW_CONTROL::~TEXT_VIEW_CONTROL()
{
    detach();
}

void TEXT_VIEW_CONTROL::draw(IMAGE_CANVAS* canvas)
{
    if (canvas)
        draw(*canvas);
}

void TEXT_VIEW_CONTROL::draw(IMAGE_CANVAS& canvas) const
{
    // There is no view between the construction of the host and that of its TEXT_VIEW, nor after
    // the view is deleted.
    if (view)
        view->draw(canvas);
    else
        canvas.fill(background);
}

TEXT_VIEW::TEXT_VIEW(TEXT_VIEW_CONTROL* hostControl)
    : firstLine(nullptr),
      lastLine(nullptr),
      verticalBar(nullptr),
      horizontalBar(nullptr),
      upButton(nullptr),
      downButton(nullptr),
      leftButton(nullptr),
      rightButton(nullptr),
      corner(nullptr),
      host(hostControl),
      box{hostControl->box.left + 1, hostControl->box.top + 1, hostControl->box.right - 1,
          hostControl->box.bottom - 1},
      scrollX(0),
      scrollY(0),
      verticalRatio(0.0),
      horizontalRatio(0.0)
{
    // From here on the host draws this view; the destructor undoes the link only if the host still
    // points to this view.
    host->view = this;
}

TEXT_VIEW::~TEXT_VIEW()
{
    clearLines();
    delete verticalBar;
    delete horizontalBar;
    delete upButton;
    delete downButton;
    delete leftButton;
    delete rightButton;
    delete corner;
    if (host && host->view == this)
        host->view = nullptr;
}

TEXT_LINE* TEXT_VIEW::appendLine()
{
    TEXT_LINE* line = new TEXT_LINE;
    line->previous = lastLine;
    if (lastLine)
        lastLine->next = line;
    else
        firstLine = line;
    lastLine = line;
    return line;
}

void TEXT_VIEW::clearLines()
{
    while (TEXT_LINE* line = firstLine) {
        firstLine = line->next;
        delete line;
    }
    // appendLine links through lastLine, which would otherwise point to a deleted line.
    lastLine = nullptr;
}

int TEXT_VIEW::lineCount() const
{
    int n = 0;
    for (const TEXT_LINE* line = firstLine; line; line = line->next)
        ++n;
    return n;
}

// Nothing is cached: each call measures every item again, so a change of metrics or items shows
// without further notice.
void TEXT_VIEW::measureDocument(int* width, int* height) const
{
    int widest = 0;
    long long total = 0;
    for (const TEXT_LINE* line = firstLine; line; line = line->next) {
        int w = 0;
        int h = 0;
        line->measure(&w, &h);
        widest = std::max(widest, w);
        total += h;
    }
    *width = widest;
    *height = static_cast<int>(std::min<long long>(total, TEXT_NO_LIMIT));
}

bool TEXT_VIEW::verticalBarShown() const
{
    return verticalBar && verticalBar->isAttached();
}

bool TEXT_VIEW::horizontalBarShown() const
{
    return horizontalBar && horizontalBar->isAttached();
}

bool TEXT_VIEW::cornerShown() const
{
    return corner && corner->isAttached();
}

// Starts from the box and not from the host's current bounds. The host shrinks when bars appear,
// so working from its size would shrink it further on each call.
void TEXT_VIEW::update()
{
    int documentWidth = 0;
    int documentHeight = 0;
    measureDocument(&documentWidth, &documentHeight);
    int w = box.right - box.left + 1;
    int h = box.bottom - box.top + 1;
    // Both directions are tested against the full box before a bar takes its space, so one bar
    // does not bring up the other. In a view 494 wide, a document of 480 needs no bar at offset 0,
    // but gets one at offset 20, as 500 >= 494.
    const bool horizontal = scrollX < 0 || static_cast<long long>(scrollX) + documentWidth >= w;
    const bool vertical = scrollY < 0 || static_cast<long long>(scrollY) + documentHeight >= h;
    if (horizontal)
        h -= SCROLL_BAR_WIDTH;
    if (vertical)
        w -= SCROLL_BAR_WIDTH;
    DesktopWindow* window = host->getWindow();

    if (horizontal && vertical) {
        if (!corner)
            corner = new BITMAP_CONTROL(window, box.right - 14, box.bottom - 14, SCROLL_BAR_WIDTH, SCROLL_BAR_WIDTH);
        Show(corner, box.right - 14, box.bottom - 14, SCROLL_BAR_WIDTH, SCROLL_BAR_WIDTH);
    } else {
        Hide(corner);
    }

    // Bars and buttons that are not needed are hidden, not destroyed: a
    // step button's own click may have scrolled the document into view.
    if (vertical) {
        if (!verticalBar) {
            // The bar is h - 30 long and starts one pixel above the box, so it ends just before
            // the up button at top + h - 31; the down button follows 16 pixels further on.
            verticalBar = new SCROLL_BAR(window, box.right - 14, box.top - 1, SCROLL_BAR_WIDTH, h - 30);
            verticalBar->setCallback(&TextViewDragged, this);
        }
        Show(verticalBar, box.right - 14, box.top - 1, SCROLL_BAR_WIDTH, h - 30);
        ShowButton(upButton, window, box.right - 14, box.top + h - 31, &StepUp, this);
        ShowButton(downButton, window, box.right - 14, box.top + h - 15, &StepDown, this);
        const double passed = std::max(0, -scrollY);
        // Total is the span the bar stands for: the part scrolled past plus the larger of the view
        // and what remains. With h = 200, a document height of 1000 and an offset of -300, that is
        // 300 + 700 = 1000. At -900 it is 900 + 200 = 1100, so scrolling beyond the end stretches
        // the span and the thumb stays at its end.
        const double total = passed + std::max<double>(h, static_cast<double>(scrollY) + documentHeight);
        // Document pixels per bar pixel, for TextViewDragged: a total of 1000 over a bar of 200
        // gives 5. A view too small for a bar uses the total itself, which avoids a division by
        // zero or a negative ratio.
        verticalRatio = h - 30 > 0 ? total / (h - 30) : total;
        SetThumb(verticalBar, h, total, passed);
    } else {
        Hide(verticalBar);
        Hide(upButton);
        Hide(downButton);
    }

    if (horizontal) {
        if (!horizontalBar) {
            horizontalBar = new HSCROLL_BAR(window, box.left - 1, box.bottom - 14, w - 30, SCROLL_BAR_WIDTH);
            horizontalBar->setCallback(&TextViewDragged, this);
        }
        Show(horizontalBar, box.left - 1, box.bottom - 14, w - 30, SCROLL_BAR_WIDTH);
        ShowButton(leftButton, window, box.left + w - 31, box.bottom - 14, &StepLeft, this);
        ShowButton(rightButton, window, box.left + w - 15, box.bottom - 14, &StepRight, this);
        const double passed = std::max(0, -scrollX);
        const double total = passed + std::max<double>(w, static_cast<double>(scrollX) + documentWidth);
        horizontalRatio = w - 30 > 0 ? total / (w - 30) : total;
        SetThumb(horizontalBar, w, total, passed);
    } else {
        Hide(horizontalBar);
        Hide(leftButton);
        Hide(rightButton);
    }

    // Puts back the one pixel border that the constructor took off each side, around the area the
    // bars leave free.
    host->setBounds(box.left - 1, box.top - 1, w + 2, h + 2);
}

void TEXT_VIEW::scrollBy(int dx, int dy)
{
    // Not bounded; kept within the int range.
    scrollX = static_cast<int>(std::clamp<long long>(static_cast<long long>(scrollX) + dx, -TEXT_NO_LIMIT, TEXT_NO_LIMIT));
    // The lower bound is -2147483647 and not the smallest int, so that update can negate either
    // offset without overflow.
    scrollY = static_cast<int>(std::clamp<long long>(static_cast<long long>(scrollY) + dy, -TEXT_NO_LIMIT, TEXT_NO_LIMIT));
    update();
}

void TEXT_VIEW::draw(IMAGE_CANVAS& canvas) const
{
    canvas.fill(TEXT_VIEW_BACKGROUND);
    if (canvas.width < 4 || canvas.height < 4)
        return;
    // The edges are inclusive, so a canvas of width 4 leaves a one pixel inner area; anything
    // smaller would leave none, hence the check above.
    IMAGE_CANVAS inner(canvas, 1, 1, canvas.width - 3, canvas.height - 3);
    long long y = scrollY;
    // Lines above the visible area are still measured, as their heights decide where the later
    // ones go. The loop ends at the first line that starts below the area.
    for (const TEXT_LINE* line = firstLine; line && y < inner.height; line = line->next) {
        int w = 0;
        int h = 0;
        line->measure(&w, &h);
        if (w > 0 && h > 0) {
            const long long x = scrollX;
            // A line that lies wholly inside is drawn straight into a part of the canvas.
            if (x >= 0 && y >= 0 && x + w <= inner.width && y + h <= inner.height) {
                IMAGE_CANVAS part(inner, static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w - 1),
                                  static_cast<int>(y + h - 1));
                line->draw(part);
            } else if (x < inner.width && x + w > 0 && y + h > 0) {
                GRAY_IMAGE picture(w, h);
                // Without pixel memory the line is left out, but its height still counts, so the
                // lines below keep their places.
                if (picture.pixels()) {
                    IMAGE_CANVAS whole(&picture);
                    whole.fill(TEXT_VIEW_BACKGROUND);
                    line->draw(whole);
                    inner.putBlock(static_cast<int>(x), static_cast<int>(y), picture.pixels(), w, h);
                }
            }
        }
        y += h;
    }
}

// ---- SPECIAL_PANEL ------------------------------------------------------------------------

SPECIAL_PANEL::SPECIAL_PANEL()
    : EDIT_PANEL(nullptr, 256, 256, 512, 512, "Special panel"),
      control(new TEXT_VIEW_CONTROL(window, 8, 32, 496, 472)),
      view(new TEXT_VIEW(control))
{
}

SPECIAL_PANEL::~SPECIAL_PANEL()
{
    // The view goes first because its destructor reads the host. The document member is destroyed
    // after this body and the base panel last.
    delete view;
    view = nullptr;
    delete control;
    control = nullptr;
}

void SPECIAL_PANEL::loadText(FILE* file)
{
    while (std::optional<std::string> line = ReadDocumentLine(file))
        AddTextRuns(document.appendParagraph(), *line, TEXT_FONT_SYSTEM, TEXT_COLOUR);
    // Uses document.noWrap, which therefore has to be set before loading.
    document.layout(view);
}

void SPECIAL_PANEL::loadMarkup(FILE* file)
{
    static constexpr char kBitmap[] = "[bitmap]:file=";
    static constexpr char kParagraph[] = "[paragraph]";
    static constexpr char kColour[] = "[color]:color=";
    static constexpr char kFont[] = "[font]:font=";

    // Takes the text that comes before the first paragraph tag. Successive text lines join the
    // same paragraph, with the blank from each line end keeping their words apart.
    TEXT_PARAGRAPH* current = document.appendParagraph();
    // Font and colour stay in force until the next tag of their kind, across paragraphs too.
    int font = TEXT_FONT_SYSTEM;
    int colour = TEXT_COLOUR;
    while (std::optional<std::string> line = ReadDocumentLine(file)) {
        const char* text = line->c_str();
        // Tags count only at the start of a line, in either case; elsewhere they are shown as
        // text. The sizeof - 1 leaves out the terminator, giving the offset of the value.
        if (StrStartsWithNoCase(text, kBitmap)) {
            current->append(new BITMAP_RUN(TextPanelTagValue(*line, sizeof kBitmap - 1).c_str()));
        } else if (StrStartsWithNoCase(text, kParagraph)) {
            current = document.appendParagraph();
        } else if (StrStartsWithNoCase(text, kColour)) {
            double v = 0.0;
            // A value that does not parse or lies outside 0 to 255 leaves the colour as it was.
            // Others are rounded, 100.5 to 101, and fit the run's eight bits.
            if (ParseNumber(&v, text + sizeof kColour - 1) && v >= 0.0 && v <= 255.0)
                colour = static_cast<int>(std::floor(v + 0.5));
        } else if (StrStartsWithNoCase(text, kFont)) {
            font = FontByName(text + sizeof kFont - 1);
        } else {
            AddTextRuns(current, *line, font, colour);
        }
    }
    document.layout(view);
}

void SPECIAL_PANEL::loadHexDump(const char* path)
{
    HexDumpToDocument(&document, path);
    document.layout(view);
}

int ShowFileInPanel(const char* path, int kind)
{
    // Only a regular file of a size a panel can hold: a device never ends.
    if (!FileReadProblem(path, MostShownBytes(kind), true).empty())
        return 0;
    // Opened before the panel is created, so a failure leaves no panel behind.
    FILE* file = OpenTextFile(path);
    if (!file)
        return 0;
    SPECIAL_PANEL* panel = new SPECIAL_PANEL;
    switch (kind) {
    case TEXT_KIND_PLAIN:
        panel->document.noWrap = 1;
        panel->loadText(file);
        break;
    case TEXT_KIND_MARKUP:
        panel->document.noWrap = 0;
        panel->loadMarkup(file);
        break;
    case TEXT_KIND_HEX:
        // The dump opens the path itself; clearing the pointer keeps the fclose at the end from
        // closing this file twice.
        std::fclose(file);
        file = nullptr;
        panel->document.noWrap = 1;
        panel->loadHexDump(path);
        break;
    default:
        break;
    }
    panel->setTitle(path);
    // Loading has only filled the lines; this call chooses and places the bars and sizes the host.
    panel->view->update();
    if (file)
        std::fclose(file);
    return 1;
}
