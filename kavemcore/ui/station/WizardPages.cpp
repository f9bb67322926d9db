/*
 * Supplies ready-made wizard pages (texts beside a picture, a header strip, an object list, file
 * and folder paths, text lines), the helpers that make and place their controls, and the frame
 * around a tuning wizard. A page keeps its settings from construction, makes its controls in
 * create, moves them between windows in attach and hands their boxes to the place function in
 * layout. Paths chosen in a dialog are stored by takePath and then announced through tell. The
 * pages delete their own controls, so a host only disposes of the page.
 */
#include "ui/station/WizardPages.h"

#include "mainlib/Object.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

// Where a header strip's picture starts.
constexpr int kHeaderPictureLeft = 435;

}  // namespace

// Takes the control off its window, gives it the panel's (none for null)
// and links it again.
void MoveWizardControl(Control* c, EDIT_PANEL* panel)
{
    // Pages pass their pointers without looking, so a control that was not made is skipped here.
    if (!c)
        return;
    // The order matters: the control leaves its old window while its window pointer still names
    // it, and only then is linked to the new one.
    c->detach();
    c->window = panel ? panel->getWindow() : nullptr;
    c->attach();
}

// fn with the control's box of its own size at (x, y).
void PlaceWizardControlAt(GROUP_PLACE_FN fn, Control* c, int x, int y, void* data)
{
    // The box is inclusive: an 80 x 20 control at (10, 5) gets right 89 and bottom 24.
    if (fn && c)
        fn(c, Gr_box{x, y, x + c->width() - 1, y + c->height() - 1}, data);
}

void PlaceWizardControlBox(GROUP_PLACE_FN fn, Control* c, int left, int top, int right, int bottom, void* data)
{
    if (fn && c)
        fn(c, Gr_box{left, top, right, bottom}, data);
}

BITMAP_CONTROL* MakeWizardPicture(EDIT_PANEL* frame, int colour, const char* file, int px, int py)
{
    // The 1 x 1 size is a placeholder; the page's layout gives the real box.
    auto* c = new BITMAP_CONTROL(frame->getWindow(), 0, 0, 1, 1);
    c->setLook(nullptr);
    c->setColors(colour, colour);
    // The same class makes the wizard's push buttons, so a mere picture has to be told to ignore
    // presses.
    c->flags |= WIDGET_IGNORE_PRESS;
    // Without a file the control remains a plain area in its colour, as the note of a text page
    // uses it.
    if (file && *file)
        c->setPictureFile(file, 0, px, py);
    return c;
}

TEXT_LABEL* MakeWizardLabel(EDIT_PANEL* frame, const char* text, int shadow, int background)
{
    auto* label = new TEXT_LABEL(frame->getWindow(), 0, 0, text ? text : "");
    label->setColors(0, shadow, background);
    return label;
}

namespace {

// The lines of text cut at each "\n"; a last line without one counts when
// not empty.
void AppendPageLines(std::vector<std::string>& out, const std::string& text)
{
    size_t at = 0;
    // Empty lines in the middle are kept: "a\n\nb" gives "a", "" and "b", whereas "a\n" gives only
    // "a".
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(text.substr(at, end - at));
    if (at < text.size())
        out.push_back(text.substr(at));
}

}  // namespace

// ---- TEXT_PAGE -------------------------------------------------------------------------------

TEXT_PAGE::TEXT_PAGE(const char* picture, const char* icon, bool okVariant)
    : picture(picture ? picture : ""), icon(icon ? icon : ""), ok_(okVariant)
{
}

TEXT_PAGE::~TEXT_PAGE()
{
    for (int i = 0; i < TEXT_PAGE_ROWS + 3; ++i)
        delete control(i);
}

// One numbering for every control of the page: 0 the strip, 1 the icon, 2 the note, and from 3 the
// text rows. The loops over TEXT_PAGE_ROWS + 3 in the destructor, attach and forEachControl rely
// on it, so a new control needs a number here and a larger bound there.
Control* TEXT_PAGE::control(int i) const
{
    if (i == 0)
        return strip;
    if (i == 1)
        return iconControl;
    if (i == 2)
        return note;
    return rows_[i - 3];
}

void TEXT_PAGE::create(EDIT_PANEL* frame)
{
    strip = MakeWizardPicture(frame, 193, picture.c_str(), 0, 0);
    iconControl = MakeWizardPicture(frame, 255, icon.c_str(), 0, 0);
    note = MakeWizardPicture(frame, 255, nullptr, 0, 0);
    // The variant made with okVariant, used as a closing page, gets an empty note, as no Next is
    // to be announced.
    auto* text = new CONTROL_TEXT(ok_ ? "" : "To continue, click Next.");
    text->setColors(0, 0);
    text->alignment = (text->alignment & ~0x0E) | 0x11;
    note->setTextObject(text);
    for (auto& r : rows_)
        r = MakeWizardLabel(frame, "", 255, 255);
    // Brings in texts that were given before the rows existed.
    fillRows();
}

void TEXT_PAGE::attach(EDIT_PANEL* frame)
{
    for (int i = 0; i < TEXT_PAGE_ROWS + 3; ++i)
        MoveWizardControl(control(i), frame);
}

void TEXT_PAGE::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    if (!place)
        return;
    // The strip is 183 pixels wide and 309 high. The icon's 60 x 60 box lies within it, and the
    // note starts three pixels after its right edge.
    PlaceWizardControlBox(place, strip, x, y, x + 182, y + 308, data);
    PlaceWizardControlBox(place, iconControl, x + 86, y + 18, x + 145, y + 77, data);
    PlaceWizardControlBox(place, note, x + 186, y, x + 494, y + 308, data);
    // getText may point into the very text that setText replaces, so a copy is handed over.
    if (note && note->getText())
        note->setText(std::string(note->getText()).c_str());
    // Rows are 18 pixels apart from y + 2: row 3 starts at y + 56. They lie over the note's area.
    for (int i = 0; i < TEXT_PAGE_ROWS; ++i)
        PlaceWizardControlAt(place, rows_[i], x + 188, y + 18 * i + 2, data);
}

void TEXT_PAGE::forEachControl(GROUP_VISIT_FN fn, void* data)
{
    if (!fn)
        return;
    for (int i = 0; i < TEXT_PAGE_ROWS + 3; ++i)
        if (Control* c = control(i))
            fn(c, data);
}

void TEXT_PAGE::setTexts(const char* a, const char* b)
{
    first = a ? a : "";
    second = b ? b : "";
    // Before create there are no rows to fill; the texts are only kept, and create shows them.
    if (rows_[0])
        fillRows();
}

void TEXT_PAGE::fillRows()
{
    // Both texts form one run of lines, the second starting on a new row. Rows left over are
    // emptied, so a shorter text leaves nothing of the former one; lines beyond TEXT_PAGE_ROWS are
    // dropped.
    std::vector<std::string> lines;
    AppendPageLines(lines, first);
    AppendPageLines(lines, second);
    for (int i = 0; i < TEXT_PAGE_ROWS; ++i) {
        rows_[i]->setText(i < static_cast<int>(lines.size()) ? lines[i].c_str() : "");
        rows_[i]->redraw();
    }
}

// ---- HEADER_PAGE -----------------------------------------------------------------------------

HEADER_PAGE::HEADER_PAGE(const char* picture) : picture(picture ? picture : "") {}

HEADER_PAGE::~HEADER_PAGE()
{
    for (int i = 0; i < 4; ++i)
        delete control(i);
}

Control* HEADER_PAGE::control(int i) const
{
    Control* all[4] = {strip, titleLabel, subtitleLabel, line};
    // i must be 0 to 3; the callers' loops keep to that.
    return all[i];
}

void HEADER_PAGE::create(EDIT_PANEL* frame)
{
    strip = MakeWizardPicture(frame, 255, picture.c_str(), kHeaderPictureLeft, 0);
    titleLabel = MakeWizardLabel(frame, title.c_str(), 255, 255);
    subtitleLabel = MakeWizardLabel(frame, subtitle.c_str(), 255, 255);
    line = new FRAME(frame->getWindow(), 0, 0, 2, 2);
}

void HEADER_PAGE::attach(EDIT_PANEL* frame)
{
    for (int i = 0; i < 4; ++i)
        MoveWizardControl(control(i), frame);
}

void HEADER_PAGE::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    PlaceWizardControlBox(place, strip, x, y, x + 494, y + 59, data);
    // The texts end before the strip's picture, which starts at x + 435:
    // a long one is cut there rather than run under it.
    const int right = x + kHeaderPictureLeft - 4;
    // With x = 4 the limit is 435. A title starting at 28 and 500 wide would end at 527 and is cut
    // to 435, while one 100 wide ends at 127 as it is.
    for (auto [label, left, top] : {std::tuple{titleLabel, x + 24, y + 14}, std::tuple{subtitleLabel, x + 48, y + 32}})
        if (label)
            PlaceWizardControlBox(place, label, left, top, std::min(left + label->width() - 1, right),
                                  top + label->height() - 1, data);
    // The dividing line takes the two rows right below the strip and reaches two pixels beyond it
    // on either side.
    PlaceWizardControlBox(place, line, x - 2, y + 60, x + 496, y + 61, data);
}

void HEADER_PAGE::forEachControl(GROUP_VISIT_FN fn, void* data)
{
    if (!fn)
        return;
    for (int i = 0; i < 4; ++i)
        if (Control* c = control(i))
            fn(c, data);
}

void HEADER_PAGE::setTexts(const char* t, const char* s)
{
    // Only stored: the labels take the texts when create makes them, so this is called before the
    // page is added to a frame.
    title = t ? t : "";
    subtitle = s ? s : "";
}

// ---- OBJECT_LIST_PAGE ------------------------------------------------------------------------

namespace {

void ObjectListPageChanged(OBJECT_VIEW_ITEM*, void* page)
{
    auto* p = static_cast<OBJECT_LIST_PAGE*>(page);
    // Read at each change, so a listener may be set or removed after the view was made.
    if (p->listener)
        p->listener->pageChanged(p);
}

}  // namespace

OBJECT_LIST_PAGE::OBJECT_LIST_PAGE(int width, int height) : width(width), height(height) {}

OBJECT_LIST_PAGE::~OBJECT_LIST_PAGE()
{
    delete view;
    delete box;
}

void OBJECT_LIST_PAGE::create(EDIT_PANEL* frame)
{
    // The view is 4 smaller than the page each way, leaving 2 pixels on every side for the box.
    // With a width of 300 it is 296 wide, from x + 2 to x + 297, as layout places it.
    view = new OBJECT_VIEW(frame->getWindow(), 0, 0, width - 4, height - 4);
    view->setCallback(&ObjectListPageChanged, this);
    box = new FRAME_BOX(frame->getWindow(), 0, 0, width, height);
}

void OBJECT_LIST_PAGE::attach(EDIT_PANEL* frame)
{
    MoveWizardControl(view, frame);
    MoveWizardControl(box, frame);
    // The view arranges its contents only when it goes onto a window; when taken off there is
    // nothing to arrange them for.
    if (frame && view)
        view->layout();
}

void OBJECT_LIST_PAGE::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    // Clears the two lowest flag bits before the view is placed and leaves the others as they are.
    if (view)
        view->setFlags(view->viewFlags & ~3);
    PlaceWizardControlBox(place, view, x + 2, y + 2, x + width - 3, y + height - 3, data);
    PlaceWizardControlBox(place, box, x, y, x + width - 1, y + height - 1, data);
}

void OBJECT_LIST_PAGE::forEachControl(GROUP_VISIT_FN fn, void* data)
{
    if (!fn)
        return;
    fn(view, data);
    fn(box, data);
}

// ---- PATH_PAGE -------------------------------------------------------------------------------

namespace {

int PathPageBrowse(void* page)
{
    static_cast<PATH_PAGE*>(page)->browse();
    return 0;
}

}  // namespace

PATH_PAGE::PATH_PAGE(const char* label, const char* path, const char* dialogTitle, int width)
    : label(label ? label : ""), path(path ? path : ""), dialogTitle(dialogTitle ? dialogTitle : ""), width(width)
{
}

PATH_PAGE::~PATH_PAGE()
{
    delete labelControl;
    delete field;
    delete button;
}

void PATH_PAGE::create(EDIT_PANEL* frame)
{
    labelControl = MakeWizardLabel(frame, label.c_str(), 184, 184);
    // The field is read-only, so the user changes the path only through the dialog, and takePath
    // keeps field and path equal.
    field = new EDIT(frame, 0, 0, 100, path.c_str(), 512, EDIT_READ_ONLY);
    field->setHeight(20);
    field->setGreyColors();
    button = new BITMAP_CONTROL(frame->getWindow(), 0, 0, 80, 20, &PathPageBrowse, this);
    button->setText("Browze...");
    // The group serves attach only. Its offsets are all 0 because layout works out the places
    // itself.
    group_.addControl(labelControl, 0, 0);
    group_.addEdit(field, 0, 0);
    group_.addControl(button, 0, 0);
}

void PATH_PAGE::attach(EDIT_PANEL* frame)
{
    group_.attachToPanel(frame);
}

void PATH_PAGE::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    // create makes the three controls together, so the label stands for all of them in this test,
    // as in forEachControl.
    if (!place || !labelControl)
        return;
    PlaceWizardControlAt(place, labelControl, x, y + 2, data);
    // The field begins two pixels after the label: a label 60 wide ends at x + 59 and the field
    // starts at x + 62. With a page width of 400 the field ends at x + 317 and the button covers x
    // + 320 to x + 399.
    const int left = labelControl->box.right + 3 - labelControl->box.left + x;
    PlaceWizardControlBox(place, field->textBox, left, y, x + width - 83, y + 19, data);
    PlaceWizardControlBox(place, button, x + width - 80, y, x + width - 1, y + 19, data);
    button->setText("Browze...");
}

void PATH_PAGE::forEachControl(GROUP_VISIT_FN fn, void* data)
{
    if (!fn || !labelControl)
        return;
    fn(labelControl, data);
    fn(field->textBox, data);
    fn(button, data);
}

void PATH_PAGE::tell()
{
    if (listener)
        listener->pageChanged(this);
}

void PATH_PAGE::takePath(const std::string& text)
{
    // Kept even when there is no field yet, since create fills the field from path. The listener
    // is not told here; callers follow with tell, so that it already finds the new path.
    path = text;
    if (field) {
        field->setText(path.c_str());
        field->textBox->redraw();
    }
}

// ---- FILE_PAGE -------------------------------------------------------------------------------

FILE_PAGE::FILE_PAGE(int kind, const char* label, const char* file, const char* dialogTitle, int width,
                     bool noNewFolder)
    : PATH_PAGE(label, file, dialogTitle, width), kind(kind), noNewFolder(noNewFolder), open(new OBJECT_REF())
{
}

FILE_PAGE::~FILE_PAGE()
{
    // Cleared first, so that nothing happening while the browser closes reports a page that is
    // being destroyed.
    listener = nullptr;
    if (FILE_BROWSER* b = browser()) {
        b->data = nullptr;  // its callback finds no page from now on
        PANEL::destroy(b);
    }
    delete open;
}

FILE_BROWSER* FILE_PAGE::browser() const
{
    return static_cast<FILE_BROWSER*>(open->get());
}

void FILE_PAGE::browse()
{
    // A second press points to the browser already open instead of opening another, so a page has
    // one at a time.
    if (FILE_BROWSER* b = browser()) {
        FlashPanel(b);
        return;
    }
    open->set(OpenFileDialog(&FILE_PAGE::browserCallback, this));
}

void FILE_PAGE::describeFileType(FILE_BROWSER_REQUEST request, FILE_BROWSER* b)
{
    // The type is passed as four lines, each ended by a newline: description, pattern, extension
    // and a number. Any kind other than FILE_PAGE_BITMAP gets the .mmd entry.
    char text[96];
    if (kind == FILE_PAGE_BITMAP)
        std::snprintf(text, sizeof text, "Bitmap 8-bit (*.bmp)\n*.bmp\nBmp\n%i\n", 3);
    else
        std::snprintf(text, sizeof text, "Kavem export data format (*.mmd)\n*.mmd\nMmd\n%i\n", 2);
    FILE_DIALOG_SITE(request, b).addFileType(text);
}

int FILE_PAGE::browserCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* b)
{
    auto* page = static_cast<FILE_PAGE*>(data);
    // The page's destructor nulls the browser's data, so a call that comes after it ends here.
    if (!page)
        return 0;
    FILE_DIALOG_SITE site(request, b);
    // kind is the browser's event here, hiding nothing of the page: the page's own kind is read in
    // describeFileType.
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle(page->dialogTitle.c_str());
        site.setButtonText("OK");
        site.setMustExist(page->noNewFolder);
        page->describeFileType(request, b);
        site.setListMode(true);
        std::string p = page->path;
        // Trailing blanks go before the split, or they would become part of the proposed name.
        while (!p.empty() && p.back() == ' ')
            p.pop_back();
        // The last backslash parts folder and name: "C:\data\a.bmp" proposes folder "C:\data" and
        // name "a.bmp". Without a backslash the whole text is the name and no folder is set.
        const size_t slash = p.rfind('\\');
        FILE_BROWSER_VALUE v;
        if (slash != std::string::npos) {
            // v.text only points at the characters, so the folder needs a named string that lives
            // through the request.
            const std::string folder = p.substr(0, slash);
            v.text = folder.c_str();
            request(BROWSER_SET_FOLDER, b, &v, BROWSER_TEXT);
            p = p.substr(slash + 1);
        }
        v.text = p.c_str();
        request(BROWSER_SET_NAME, b, &v, BROWSER_TEXT);
    } else if (kind == BROWSER_RUN) {
        std::string chosen;
        // Without a path the page keeps its old one and the listener hears nothing.
        if (!site.getPath(chosen))
            return 0;
        page->takePath(chosen);
        page->tell();
    }
    return 0;
}

// ---- FOLDER_PAGE -----------------------------------------------------------------------------

FOLDER_PAGE::FOLDER_PAGE(const char* label, const char* folder, const char* dialogTitle, int width)
    : PATH_PAGE(label, folder, dialogTitle, width)
{
}

FOLDER_PAGE::~FOLDER_PAGE()
{
    // The chooser's end reaches destroy() below while the page still is.
    listener = nullptr;
    if (chooser)
        PANEL::destroy(chooser);
}

void FOLDER_PAGE::browse()
{
    // While a chooser is open another press does nothing; destroy clears the pointer and so allows
    // the next one.
    if (chooser)
        return;
    chooser = OpenFileDialogForObject(this);
}

void FOLDER_PAGE::describe()
{
    if (!site)
        return;
    site->setTitle("Select folder");
    site->setButtonText("Select");
    site->setFolderMode(true);
    site->setListMode(true);
    site->setMustExist(true);
    site->setExtraField(false);
    site->setTitle("Select folder with images");
    AddPhotoFileFilters(site, true);
    if (!chooser)
        chooser = site->browser;  // described while it is being opened
    // The listener is told on opening and closing as well as on a new path, so pageChanged from
    // this page does not by itself mean that the path differs.
    tell();
}

void FOLDER_PAGE::run()
{
    std::string folder;
    // A missing or empty folder is refused and the path stays as it was. The site is tested again
    // below because it may be the part that is missing.
    if (!site || !site->getFolder(folder) || folder.empty()) {
        if (site)
            site->refuse();
        return;
    }
    takePath(folder);
    tell();
}

void FOLDER_PAGE::destroy()
{
    // Both pointers are cleared before the listener is told, so it sees the page with no chooser
    // and may start a new one. During the page's own destruction the listener is already null and
    // tell does nothing.
    site = nullptr;
    chooser = nullptr;
    tell();
}

// ---- LABELS_PAGE -----------------------------------------------------------------------------

LABELS_PAGE::LABELS_PAGE(int width, int lineCount) : width(width), lineCount(lineCount < 0 ? 0 : lineCount) {}

LABELS_PAGE::~LABELS_PAGE()
{
    for (TEXT_LABEL* l : lines)
        delete l;
}

void LABELS_PAGE::create(EDIT_PANEL* frame)
{
    for (int i = 0; i < lineCount; ++i) {
        TEXT_LABEL* l = MakeWizardLabel(frame, "", 184, 184);
        l->setBounds(0, 0, width, 16);
        lines.push_back(l);
        group.addControl(l, 0, 20 * i);
    }
    // Replayed only when all lines exist, and in the order given, because index -1 scrolls and its
    // result depends on what came before. The list is moved out first, then cleared, as a
    // moved-from vector has no promised contents.
    auto stored = std::move(pending);
    pending.clear();
    for (auto& [index, text] : stored)
        setLine(index, text.c_str());
}

void LABELS_PAGE::setLine(int index, const char* text)
{
    // Before create the writes are queued. A page with no lines at all never queues: it falls
    // through, and the range test below ignores the text.
    if (lines.empty() && lineCount > 0) {
        pending.emplace_back(index, text ? text : "");
        return;
    }
    const int n = static_cast<int>(lines.size());
    // With 4 lines, texts 1 to 3 move up to 0 to 2 and the new one goes to 3. Colours need no
    // moving, as create gives every line the same.
    if (index == -1 && n > 0) {
        for (int i = 0; i + 1 < n; ++i) {
            lines[i]->replaceText(lines[i + 1]->getText());
            lines[i]->redraw();
        }
        index = n - 1;
    }
    if (index < 0 || index >= n)
        return;
    lines[index]->replaceText(text ? text : "");
    lines[index]->redraw();
}

void LABELS_PAGE::clearLines()
{
    // Queued texts are dropped too, or create would bring them back.
    pending.clear();
    for (TEXT_LABEL* l : lines) {
        l->replaceText("");
        l->redraw();
    }
}

// ---- the tuning wizards' frame -----------------------------------------------------------------

namespace {

constexpr const char* WpkTunePicture = "Wizard\\TuneWizard.bmp";
constexpr const char* WpkTuneIcon = "Wizard\\TuneIcon.bmp";

}  // namespace

// Adds the welcome page but only makes and returns the closing one. The caller adds its own pages
// in between and then gives the closing page to EndTuneWizard; until then it belongs to the
// caller, as no host holds it.
TEXT_PAGE* StartTuneWizard(WIZARD_HOST* host, const char* title, const char* text)
{
    auto* welcome = new TEXT_PAGE(WpkTunePicture, WpkTuneIcon);
    welcome->setTexts(title, text);
    host->addPage(welcome);
    return new TEXT_PAGE(WpkTunePicture, WpkTuneIcon, true);
}

WIZARD_HOST* EndTuneWizard(WIZARD_HOST* host, TEXT_PAGE* closing)
{
    // Added last, so that the closing page has the highest index, where the frame's default Next
    // closes the wizard. Only then is page 0, the welcome page if the host was empty at the start,
    // put on show.
    host->addPage(closing);
    host->selectPage(0);
    return host;
}
