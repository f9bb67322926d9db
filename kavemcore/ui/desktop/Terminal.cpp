/*
 * Shows printed text as rows of a desktop panel and runs the commands typed below them. Output
 * enters through TerminalPanelView, which is installed while the library loads and finds or opens
 * the panel. Characters gather in the assembly buffer until a line feed turns them into a row,
 * which is also handed to the log. A typed line goes into the history, is echoed as a row and is
 * then run. The menu items, the commands and the drop handler work on that same panel or print
 * through the same output.
 */
#include "ui/desktop/Terminal.h"

#include "Diamond/ParameterTable.h"
#include "document/DiamondPrice.h"
#include "mainlib/NamedGroup.h"
#include "document/Figures.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "mainlib/ValueLists.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "glue_vc/Print.h"
#include "mainlib/ScreenOutput.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>


namespace {

constexpr int kTerminalAltFlags = 0x20;
constexpr int kTerminalCtrlFlags = 0x08;
constexpr int kTerminalListTop = 28;
constexpr int kMargin = 8;

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// A name the user gives for a file to write: relative names go to the data
// folder, rooted ones stay; empty for a name that cannot be used.
std::string WritablePath(const char* name)
{
    if (!name || !*name)
        return {};
    // Tested before the rooted case, so a name with a drive letter is refused with a message
    // whatever the rooted test would say of it.
    if (platform::hasDriveLetter(name)) {
        error_printf("Drive letters have no meaning here: %s\n", name);
        return {};
    }
    if (platform::isRootedPath(name))
        return platform::toNativePath(name);
    return platform::dataFilePath(name);
}

// Null for a missing node, a node without an object or an object without a name; callers that
// print put an empty string in its place.
const char* LineText(const LIST_NODE* node)
{
    OBJECT* line = node ? node->getObject() : nullptr;
    return line ? line->getName() : nullptr;
}

// ---- The panel's parts -----------------------------------------------------------------

int SelectAllLines(void* terminal)
{
    static_cast<Terminal*>(terminal)->selectLines(true, getkeyflags());
    return 1;
}

int DeselectAllLines(void* terminal)
{
    static_cast<Terminal*>(terminal)->selectLines(false, getkeyflags());
    return 1;
}

// The centre of volume of the polyhedron's solid, from the tetrahedra of
// each side's fan with the origin; the vertex centre when the volume
// vanishes.
DEVORU VolumeCentre(const POLYHEDRON& p)
{
    double volume = 0;
    DEVORU sum(0, 0, 0);
    for (int s = 0; s < p.sideCount; ++s) {
        const uint16_t* loop = p.sides[s].loop;
        if (!loop)
            continue;
        // The loop lists vertex indices and ends where the first one comes again; n becomes the
        // position of the last distinct entry. {0, 1, 2, 3, 0} gives n = 3 and the triangles 0-1-2
        // and 0-2-3. The limit of 4096 ends the walk when the first index does not return.
        int n = 0;
        while (loop[n + 1] != loop[0] && n < 4096)
            ++n;
        const DEVORU& a = p.vertices[loop[0]];
        for (int i = 1; i + 1 <= n; ++i) {
            const DEVORU& b = p.vertices[loop[i]];
            const DEVORU& c = p.vertices[loop[i + 1]];
            // The volume is signed: sides seen from opposite directions cancel, so the origin may
            // lie outside the solid.
            const double v = (a | (b & c)) / 6;
            volume += v;
            // A tetrahedron with one corner at the origin has its centre at (a + b + c) / 4,
            // weighted here by its volume. Corners at 6 on each axis give v = 36, sum (54, 54, 54)
            // and, after the division, the centre (1.5, 1.5, 1.5).
            sum = sum + (a + b + c) * (v / 4);
        }
    }
    if (std::fabs(volume) < 1e-300)
        return p.vertexCentre();
    return sum * (1 / volume);
}

void ReportDiamond(DIAMOND_ENTRY* d, PRINT_FUNCTION print)
{
    // May be null: the diameter then prints as 0, the three parameters as "n/a" and the plane
    // keeps its default.
    DIAMOND_PRICE* model = d->model;
    double diameter = 0;
    if (model)
        model->getValue(1, &diameter);
    print("Diamond '%s' Diameter %.3f mass %.4f", d->getName() ? d->getName() : "", diameter,
          d->placed ? d->placed->mass : 0.0);
    for (int id : {38, 7, 19}) {
        char label[64];
        FormatParameterName(label, sizeof label, id);
        double value = 0;
        if (model && model->getValue(id, &value)) {
            char number[64];
            // The model holds fractions and the report shows percentages: 0.575 prints as 57.50.
            std::snprintf(number, sizeof number, "%.2f", value * 100);
            print(" %s %s", label, number);
        } else {
            print(" %s %s", label, "n/a");
        }
    }
    BASIS basis;
    d->getBasis(basis);
    // The model's first side stands for the diamond's plane.
    PLANE plane(DEVORU(0, 0, 1), 0);
    if (model && model->sideCount > 0)
        plane = model->sides[0].plane;
    const DEVORU n = basis.spin(plane.normal);
    // The normal is only turned, while the distance is scaled and then corrected for the shift.
    // With d = 2, scale 3 and a shift of 1 along the normal the offset is 2 * 3 - 1 = 5.
    const double offset = plane.d * basis.scale - (n | basis.shift);
    print(" center %.3f %.3f %.3f plane %.5f %.5f %.5f %.3f\n", basis.shift.x, basis.shift.y, basis.shift.z, n.x, n.y,
          n.z, offset);
}

void ReportFigure(FIGURE_ENTRY* f, PRINT_FUNCTION print)
{
    const POLYHEDRON* p = f->placed ? f->placed->polyhedron : nullptr;
    if (!p)
        return;
    // Counts, mass and centres go to the caller's print function; the long vertex, bone and side
    // lists go to the debug output only.
    print("nverts = %i, nbones = %i, nsides = %i\n", p->vertexCount, p->boneCount, p->sideCount);
    debug_printf("vertex\n");
    for (int i = 0; i < p->vertexCount; ++i)
        debug_printf("%i:\t%6.4f %6.4f %6.4f\n", i, p->vertices[i].x, p->vertices[i].y, p->vertices[i].z);
    debug_printf("bone\n");
    for (int i = 0; i < p->boneCount; ++i)
        debug_printf("%i:\t%i, %i; %i, %i\n", i, p->bones[i].first, p->bones[i].second, p->bones[i].firstSide,
                     p->bones[i].secondSide);
    debug_printf("side\n");
    for (int i = 0; i < p->sideCount; ++i) {
        const POLY_SIDE& side = p->sides[i];
        // Gathered in a string because a side can have more indices than part holds; the whole
        // side is then printed in one call.
        std::string line;
        char part[160];
        std::snprintf(part, sizeof part, "%i:\t%6.4f %6.4f %6.4f %6.4f\n\t\t %i", i, side.plane.normal.x,
                      side.plane.normal.y, side.plane.normal.z, side.plane.d, side.loop ? side.loop[0] : 0);
        line += part;
        for (int k = 1; side.loop && side.loop[k] != side.loop[0] && k < 4096; ++k) {
            std::snprintf(part, sizeof part, ", %i", side.loop[k]);
            line += part;
        }
        debug_printf("%s\n", line.c_str());
    }
    print("Mass of %s is %.6f\n", f->getName() ? f->getName() : "", f->placed->mass);
    BASIS basis;
    f->getBasis(basis);
    // Both centres are found in the polyhedron's own coordinates and carried by the basis to where
    // the figure is placed.
    const DEVORU mass = basis(VolumeCentre(*p));
    const DEVORU vertex = basis(p->vertexCentre());
    print("Mass center: %.7f %.7f, %.7f. Vertex center %.7f %.7f, %.7f. Basis trans %.7f %.7f, %.7f.\n", mass.x,
          mass.y, mass.z, vertex.x, vertex.y, vertex.z, basis.shift.x, basis.shift.y, basis.shift.z);
}

// Objects dragged from a list and dropped on the text: while a button is
// still down only the drop is accepted; on release the selected objects of
// the list are reported in list order: diamond entries with their
// proportions and plane, other figures with their geometry and mass.
int DropOnText(DROP_AREA*, OBJECT* dragged, int flags)
{
    // Refusing every other type here is what makes the cast to LIST_MODEL below valid.
    if (!dragged || dragged->getType() != LIST_MODEL_TYPE)
        return 0;
    if (flags & 5)
        return 1;
    auto* model = static_cast<LIST_MODEL*>(dragged);
    const PRINT_FUNCTION print = GetPrintFunction();
    for (LIST_NODE* node = model->firstSelected(); node; node = model->nextSelected(node)) {
        OBJECT* object = node->getObject();
        // The diamond test must stay first: an entry that passes both tests would otherwise get
        // the plain figure report.
        if (IsDiamondEntry(object))
            ReportDiamond(static_cast<DIAMOND_ENTRY*>(object), print);
        else if (IsFigure(object))
            ReportFigure(static_cast<FIGURE_ENTRY*>(object), print);
    }
    return 1;
}

void ClearItem(void*)
{
    ClearTerminal();
}

void WriteItem(void*)
{
    WriteTerminalFile();
}

void MailItem(void*)
{
    MailTerminal();
}

void RunRecordItem(void* record)
{
    ExecuteCommandRecord(static_cast<NAMED_GROUP*>(static_cast<OBJECT*>(record)));
}

// ---- Commands -----------------------------------------------------------------------------

int ClsCommand(int, char**)
{
    ClearTerminal();
    return 0;
}

int WriteCommand(int, char** argv)
{
    // Looks only for an open terminal; FindTerminal would open an empty one that has nothing to
    // write.
    Terminal* terminal = GetOpenTerminal();
    if (!terminal)
        return 0;
    const std::string path = WritablePath(argv[1]);
    if (path.empty())
        return 0;
    // Append mode: writing to the same name again adds the selected lines after the earlier ones.
    FilePtr file(std::fopen(path.c_str(), "a+"));
    if (!file)
        return 0;
    LIST_MODEL* lines = terminal->getLines();
    LIST_NODE* node = lines->firstSelected();
    if (!node) {
        message_printf("Not found searched string. Select something and retry.\n");
        return 0;
    }
    for (; node; node = lines->nextSelected(node)) {
        const char* text = LineText(node);
        std::fprintf(file.get(), "%s\n", text ? text : "");
    }
    return 0;
}

int SetLogCommand(int argc, char** argv)
{
    // Without an argument logging goes on, and only an argument starting with a capital N turns it
    // off: "No" does, "no" does not.
    SetTerminalLogging(argc < 2 || argv[1][0] != 'N');
    return 0;
}

int MailCommand(int argc, char** argv)
{
    // Drops the command's own name, so the mail program gets just the arguments.
    RunMailProgram(argc - 1, argv + 1);
    return 0;
}

CommandBinding gTerminalBindings[] = {
    {"cls", &ClsCommand},
    {"write", &WriteCommand},
    {"setLog", &SetLogCommand},
    {"Mail", &MailCommand},
};

}  // namespace

// ---- TERMINAL_INPUT -------------------------------------------------------------------------------

TERMINAL_INPUT::TERMINAL_INPUT(Terminal* owner, int x, int y, int w)
    : EDIT(owner, x, y, w, TERMINAL_INPUT_LENGTH, 0), terminal(owner)
{
}

int TERMINAL_INPUT::getType() const
{
    return TERMINAL_INPUT_TYPE;
}

void TERMINAL_INPUT::fireCallback()
{
    terminal->enterCommand();
}

// ---- Terminal ----------------------------------------------------------------------------------------

Terminal::Terminal(int x, int y, int w, int h)
    : EDIT_PANEL(&DesktopObject, x, y, w, h, "DISPLAY"),
      lines_(new LIST_MODEL),
      list_(nullptr),
      lineCount_(0),
      visibleRows_((h - 64) / 16),
      assembly_(new char[8]),
      length_(0),
      capacity_(8),
      historyPosition_(0),
      input_(nullptr),
      dropArea_(nullptr),
      selectButton_(nullptr),
      cachedIndex_(-1),
      cachedNode_(nullptr)
{
    // The buffer is a terminated string from the start, since a line feed as the very first
    // character commits it as an empty line.
    assembly_[0] = '\0';
    // The list and the drop area share the same corner, width and row count. At a height of 256
    // there are (256 - 64) / 16 = 12 rows and the input line sits at 226.
    list_ = new LIST_CONTROL(this, kMargin, kTerminalListTop, w - 2 * kMargin, visibleRows_, nullptr);
    list_->setModel(lines_);
    dropArea_ = new DROP_AREA(window, kMargin, kTerminalListTop, w - 2 * kMargin, visibleRows_ * LIST_ROW_HEIGHT);
    dropArea_->setHandler(&DropOnText);
    const int inputY = h - 30;
    input_ = new TERMINAL_INPUT(this, kMargin, inputY, w - 2 * kMargin - 24);
    selectButton_ = new TOGGLE_BUTTON(window, 0, w - kMargin - 20, inputY, 20, 20, &SelectAllLines,
                                      &DeselectAllLines, this);
}

Terminal::~Terminal()
{
    delete dropArea_;
    // The list was given lines_ as its model, so it goes before the model does.
    delete list_;
    delete lines_;
    delete[] assembly_;
}

int Terminal::getType() const
{
    return TERMINAL_TYPE;
}

void Terminal::appendChar(char c)
{
    // One place is kept for the closing zero: a capacity of 8 holds 7 characters, and the eighth
    // first doubles it to 16.
    if (length_ + 1 >= capacity_) {
        const int grown = capacity_ * 2;
        char* bigger = new char[static_cast<size_t>(grown)];
        // The extra byte carries the closing zero along.
        std::memcpy(bigger, assembly_, static_cast<size_t>(length_) + 1);
        delete[] assembly_;
        assembly_ = bigger;
        capacity_ = grown;
    }
    assembly_[length_++] = c;
    assembly_[length_] = '\0';
}

void Terminal::putChar(int character)
{
    const char c = static_cast<char>(character);
    if (c == '\n') {
        addLine(assembly_, 1, GetTerminalColour());
        // Only the length is reset; the buffer keeps the capacity it has grown to.
        length_ = 0;
        assembly_[0] = '\0';
    } else if (c == '\t') {
        // At least one blank and at most eight: length 5 gets 3, length 8 gets 8.
        const int blanks = 8 - length_ % 8;
        for (int i = 0; i < blanks; ++i)
            appendChar(' ');
    } else {
        appendChar(c);
    }
}

void Terminal::putString(const char* text)
{
    if (!text)
        return;
    // Going through unsigned char keeps bytes from 0x80 up positive in the int parameter.
    for (; *text; ++text)
        putChar(static_cast<unsigned char>(*text));
}

void Terminal::addLine(const char* text, int scroll, int colour)
{
    if (text) {
        LIST_NODE* node = lines_->add(new NAMED_GROUP(text));
        node->setColors(colour, TERMINAL_ROW_COLOUR);
        // Counted before the test below. With 12 visible rows and top 0 the twelfth line asks for
        // top 1, and each later one for one more. After scrolling back, say 30 lines with top 5,
        // the difference is 25 and the view stays where the reader left it.
        ++lineCount_;
        // A view that showed the last line follows the text.
        if (scroll && lineCount_ - list_->getTop() == visibleRows_)
            list_->setTop(list_->getTop() + 1);
        LogTerminalLine(text);
    }
    // A null text with scroll set adds nothing and just redraws the list; lines added without
    // scroll wait for a later refresh.
    if (scroll)
        list_->refresh();
}

void Terminal::clear()
{
    lines_->clear();
    lineCount_ = 0;
    // The cached node belonged to the removed rows and must not be followed again. Text still
    // being assembled is not touched and becomes part of the next line.
    cachedIndex_ = -1;
    cachedNode_ = nullptr;
    list_->setTop(0);
    list_->refresh();
}

void Terminal::enterCommand()
{
    const std::string text = input_->getValue();
    AddHistoryCommand(text.c_str());
    // Echoed before it runs, so that the command stands above its own output.
    addLine(text.c_str(), 1, TERMINAL_COLOUR_TEXT);
    RunCommandLine(text.c_str(), 1);
    input_->setText("");
}

void Terminal::selectLines(bool all, int keyFlags)
{
    list_->pressSelectButton(all, keyFlags);
}

void Terminal::onKey(int key)
{
    const int before = historyPosition_;
    // 0 means the history has not been walked yet. Up stops at the history's count and Down at 1,
    // so once begun the walk does not return to 0.
    if (key == KEY_UP && historyPosition_ < GetCommandHistoryCount())
        ++historyPosition_;
    else if (key == KEY_DOWN && historyPosition_ > 1)
        --historyPosition_;
    // At either end the position does not change, and a line being edited is left alone.
    if (historyPosition_ != before) {
        if (const char* command = GetHistoryCommand(historyPosition_))
            input_->setText(command);
    }
    EDIT_PANEL::onKey(key);
}

void Terminal::fillSystemMenu(MENU* menu)
{
    menu->addItem(&ClearItem, nullptr, "Clear", 0);
    menu->addItem(&WriteItem, nullptr, "Write terminal to file CurrentTerminal.txt", 0);
    menu->addSeparator();
    auto* start = new NAMED_GROUP("Run Set\\start");
    // The menu item carries a bare pointer to this record and nothing here deletes it, so it is
    // handed to the menu as well.
    menu->addDependent(start);
    menu->addItem(&RunRecordItem, start, "Start optimization test (set\\start)", 0);
    auto* report = new NAMED_GROUP("RunCommands ShortReport");
    menu->addDependent(report);
    // Without a script value named "ShortReport" the item is shown but disabled.
    menu->addItem(&RunRecordItem, report, "Make short report", GetScriptValue("ShortReport") ? 0 : MENU_ITEM_DISABLED);
    menu->addSeparator();
    EDIT_PANEL::fillSystemMenu(menu);
    menu->addSeparator();
    menu->addItem(&MailItem, nullptr, "Send terminal by mail", 0);
}

const void* Terminal::nodeAt(int i) const
{
    if (i < 0 || i >= lines_->count())
        return nullptr;
    const LIST_NODE* node;
    int at;
    if (cachedNode_ && cachedIndex_ <= i) {
        node = static_cast<const LIST_NODE*>(cachedNode_);
        at = cachedIndex_;
    } else {
        node = lines_->first();
        at = 0;
    }
    for (; node && at < i; ++at)
        node = node->next;
    cachedIndex_ = i;
    cachedNode_ = node;
    return node;
}

const char* Terminal::getLineText(int i) const
{
    return LineText(static_cast<const LIST_NODE*>(nodeAt(i)));
}

int Terminal::getLineColour(int i) const
{
    const auto* node = static_cast<const LIST_NODE*>(nodeAt(i));
    return node ? node->textColour : 0;
}

std::string Terminal::pendingText() const
{
    return std::string(assembly_, static_cast<size_t>(length_));
}

// ---- Finding and opening ---------------------------------------------------------------------------

void OpenTerminal()
{
    // What the terminal prints while it is being made finds no terminal
    // instead of opening another; the debug lines of the bitmaps its panel
    // reads are not printed.
    static bool opening = false;
    if (opening)
        return;
    // The destructor clears the flag on every way out, an exception included; left set, it would
    // block every later opening.
    struct Opening {
        Opening() { opening = true; }
        ~Opening() { opening = false; }
    } hold;
    DebugOutputPause quiet;
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    const int keys = getkeyflags();
    int width = 224;
    // Ctrl counts only together with Alt; alone it leaves the width at 224.
    if (keys & kTerminalAltFlags)
        width = (keys & kTerminalCtrlFlags) ? 768 : 512;
    // The pointer is not kept: the panel links itself to the desktop object, where GetOpenTerminal
    // finds it by type.
    new Terminal(x - 128, y - 8, width, TERMINAL_HEIGHT);
}

Terminal* GetOpenTerminal()
{
    LINK_LOCK hold;
    OBJECT_LINK* link = DesktopObject.findLinkOfType(TERMINAL_TYPE);
    return link ? static_cast<Terminal*>(link->target()) : nullptr;
}

Terminal* FindTerminal()
{
    if (Terminal* t = GetOpenTerminal())
        return t;
    OpenTerminal();
    // Looked up again because OpenTerminal may have done nothing: while a terminal is being made
    // this answers null, and the view reports the text as not shown.
    return GetOpenTerminal();
}

// ---- The view the lower layers print through ------------------------------------------------

namespace {

// Output opens a terminal when there is none; clearing and reading use only one that is already
// open.
class TerminalPanelView final : public TerminalView {
public:
    bool putChar(int character) override
    {
        Terminal* t = FindTerminal();
        if (t)
            t->putChar(character);
        return t != nullptr;
    }
    bool addLine(const char* text, int scroll, int colour) override
    {
        Terminal* t = FindTerminal();
        if (t)
            t->addLine(text, scroll, colour);
        return t != nullptr;
    }
    void clear() override
    {
        if (Terminal* t = GetOpenTerminal())
            t->clear();
    }
    bool text(std::string& out) override
    {
        Terminal* t = GetOpenTerminal();
        if (!t)
            return false;
        // Appends to what out already holds, one line feed after each row; text still being
        // assembled is left out.
        for (const LIST_NODE* node = t->getLines()->first(); node; node = node->next) {
            const char* line = LineText(node);
            out += line ? line : "";
            out += '\n';
        }
        return true;
    }
};

TerminalPanelView gTerminalPanelView;

// Defined after the view, so it is destroyed before it: the view is taken out while it still
// exists.
struct TerminalViewInstaller {
    TerminalViewInstaller() { InstallTerminalView(&gTerminalPanelView); }
    ~TerminalViewInstaller() { InstallTerminalView(nullptr); }
} gTerminalViewInstaller;

}  // namespace
