#include "mainlib/Terminal.h"

#include "Photo/NamedGroup.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Text.h"
#include "mainlib/ValueLists.h"
#include "platform/Paths.h"
#include "sysdeck/Input.h"
#include "ui/Frames.h"
#include "ui/ListControl.h"
#include "ui/Menu.h"
#include "ui/ScreenOutput.h"
#include "ui/Widgets.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kCommandType = NAMED_GROUP_TYPE;  // history entries
constexpr int kAltFlags = 0x20;
constexpr int kCtrlFlags = 0x08;
constexpr int kListTop = 28;
constexpr int kMargin = 8;
constexpr const char* kTerminalFile = "CurrentTerminal.txt";
constexpr const char* kNoMessage = "NO MESSAGE IN REPORT";

int gColour = TERMINAL_COLOUR_TEXT;
// The typed commands, newest link first; lives with the library.
constinit OBJECT gHistory;
int gHistoryCount = 0;
std::string gLogName;
int gLogging = 0;

// The log's name is set once the library is loaded.
struct LogNameAtLoad {
    LogNameAtLoad() { SetTerminalLogFile(); }
} gLogNameAtLoad;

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
    if (platform::hasDriveLetter(name)) {
        error_printf("Drive letters have no meaning here: %s\n", name);
        return {};
    }
    if (platform::isRootedPath(name))
        return platform::toNativePath(name);
    return platform::dataFilePath(name);
}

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

// Objects dragged from a list and dropped on the text: only a list's
// selection is taken, and only once the button is released (before, the
// drop pointer shows, which comes with the drag images). The selected
// objects are then reported in list order; the reports of contours,
// diamond entries and figures come with those objects.
int DropOnText(DROP_AREA*, OBJECT* dragged, int)
{
    if (!dragged || dragged->getType() != LIST_MODEL_TYPE)
        return 0;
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
    Terminal* terminal = GetOpenTerminal();
    if (!terminal)
        return 0;
    const std::string path = WritablePath(argv[1]);
    if (path.empty())
        return 0;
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
    SetTerminalLogging(argc < 2 || argv[1][0] != 'N');
    return 0;
}

int MailCommand(int argc, char** argv)
{
    RunMailProgram(argc - 1, argv + 1);
    return 0;
}

CommandBinding gBindings[] = {
    {"cls", &ClsCommand},
    {"write", &WriteCommand},
    {"setLog", &SetLogCommand},
    {"Mail", &MailCommand},
};

}  // namespace

// ---- Colour and characters ------------------------------------------------------------------

int SetTerminalColour(int colour)
{
    const int previous = gColour;
    gColour = colour;
    return previous;
}

void TerminalPutChar(int character)
{
    if (Terminal* t = FindTerminal())
        t->putChar(character);
}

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
    assembly_[0] = '\0';
    list_ = new LIST_CONTROL(this, kMargin, kListTop, w - 2 * kMargin, visibleRows_, nullptr);
    list_->setModel(lines_);
    dropArea_ = new DROP_AREA(window, kMargin, kListTop, w - 2 * kMargin, visibleRows_ * LIST_ROW_HEIGHT);
    dropArea_->setHandler(&DropOnText);
    const int inputY = h - 30;
    input_ = new TERMINAL_INPUT(this, kMargin, inputY, w - 2 * kMargin - 24);
    selectButton_ = new TOGGLE_BUTTON(window, 0, w - kMargin - 20, inputY, 20, 20, &SelectAllLines,
                                      &DeselectAllLines, this);
}

Terminal::~Terminal()
{
    delete dropArea_;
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
    if (length_ + 1 >= capacity_) {
        const int grown = capacity_ * 2;
        char* bigger = new char[static_cast<size_t>(grown)];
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
        addLine(assembly_, 1, gColour);
        length_ = 0;
        assembly_[0] = '\0';
    } else if (c == '\t') {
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
    for (; *text; ++text)
        putChar(static_cast<unsigned char>(*text));
}

void Terminal::addLine(const char* text, int scroll, int colour)
{
    if (!text)
        return;
    LIST_NODE* node = lines_->add(new NAMED_GROUP(text));
    node->setColors(colour, TERMINAL_ROW_COLOUR);
    ++lineCount_;
    if (scroll) {
        // A view that showed the last line follows the text.
        if (lineCount_ - list_->getTop() == visibleRows_)
            list_->setTop(list_->getTop() + 1);
        if (list_->getTop() == 0)
            list_->setTop(1);
    }
    if (gLogging) {
        FilePtr log(std::fopen(GetTerminalLogPath().c_str(), "a+"));
        if (log)
            std::fprintf(log.get(), "%s\n", text);
    }
}

void Terminal::clear()
{
    lines_->clear();
    lineCount_ = 0;
    cachedIndex_ = -1;
    cachedNode_ = nullptr;
    list_->setTop(0);
    list_->updateRows();
}

void Terminal::enterCommand()
{
    const std::string text = input_->getValue();
    LinkObjects(&gHistory, new NAMED_GROUP(text.c_str()));
    ++gHistoryCount;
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
    if (key == KEY_UP && historyPosition_ < gHistoryCount)
        ++historyPosition_;
    else if (key == KEY_DOWN && historyPosition_ > 1)
        --historyPosition_;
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
    menu->addDependent(start);
    menu->addItem(&RunRecordItem, start, "Start optimization test (set\\start)", 0);
    auto* report = new NAMED_GROUP("RunCommands ShortReport");
    menu->addDependent(report);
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
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    const int keys = getkeyflags();
    int width = 224;
    if (keys & kAltFlags)
        width = (keys & kCtrlFlags) ? 768 : 512;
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
    return GetOpenTerminal();
}

void TerminalWriteLine(const char* text)
{
    if (!text)
        return;
    if (Terminal* t = FindTerminal())
        t->addLine(text, 1, TERMINAL_COLOUR_TEXT);
}

void TerminalWriteLine(const char* text, int scroll, int colour)
{
    Terminal* t = FindTerminal();
    if (!t)
        return;
    if (text)
        t->addLine(text, scroll, colour);
    else
        t->addLine(kNoMessage, scroll, TERMINAL_COLOUR_REPORT);
}

void ClearTerminal()
{
    if (Terminal* t = GetOpenTerminal())
        t->clear();
}

std::string GetTerminalFilePath()
{
    return platform::dataFilePath(kTerminalFile);
}

bool WriteTerminalFile()
{
    Terminal* t = GetOpenTerminal();
    if (!t)
        return false;
    std::string text;
    for (const LIST_NODE* node = t->getLines()->first(); node; node = node->next) {
        const char* line = LineText(node);
        text += line ? line : "";
        text += '\n';
    }
    return platform::writeFileAtomic(GetTerminalFilePath(), text);
}

void MailTerminal()
{
    WriteTerminalFile();
    // The attachment goes by its full path, as one word whatever it holds.
    const std::string path = GetTerminalFilePath();
    std::vector<std::string> words = {"Mail",    "-subject", "Current terminal", "-attach",
                                      path,      "-body",    "Automatic sended by Kavem program"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    DispatchCommand(static_cast<int>(argv.size()), argv.data());
}

// ---- Log and history ---------------------------------------------------------------------------------

void SetTerminalLogFile()
{
    gLogName = "PROJECT.LOG";
}

std::string GetTerminalLogPath()
{
    return platform::dataFilePath(gLogName);
}

void SetTerminalLogging(int on)
{
    gLogging = on ? 1 : 0;
}

int IsTerminalLogging()
{
    return gLogging;
}

int GetCommandHistoryCount()
{
    return gHistoryCount;
}

const char* GetHistoryCommand(int n)
{
    if (n < 1)
        return nullptr;
    LINK_LOCK hold;
    OBJECT_LINK* link = gHistory.findLinkOfType(kCommandType);
    for (int i = 1; link && i < n; ++i)
        link = gHistory.findNextLinkOfType(kCommandType, link);
    return link ? link->target()->getName() : nullptr;
}

// ---- Mail ------------------------------------------------------------------------------------------------

void RunMailProgram(int argc, const char* const* argv)
{
    const auto program = platform::resolveFile("Set/Mail", platform::programDir());
    if (!program) {
        error_printf("The mail program Set/Mail is missing: nothing was mailed.\n");
        return;
    }
    std::vector<std::string> words = {*program};
    for (int i = 0; i < argc; ++i)
        if (argv[i] && StrCompareNoCase(argv[i], "-showwindow") != 0)
            words.emplace_back(argv[i]);
    std::vector<char*> arguments;
    for (std::string& w : words)
        arguments.push_back(w.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, program->c_str(), nullptr, nullptr, arguments.data(), environ) != 0)
        return;
    // Callers rely on the mail being sent when the command returns.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}
