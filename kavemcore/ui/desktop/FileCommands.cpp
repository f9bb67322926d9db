/*
 * Implements console commands that list, change, create, delete, rename and print files and
 * folders, show a bitmap in a panel and load a project list. The command functions sit in a table
 * pairing each with its typed name, and they return 0 even on failure, so a failure shows only in
 * what is printed. Several of them first pass their name through one shared check, which prints
 * the reason for a refusal and stops the command. Listing, printing a text file and showing a
 * bitmap are separate functions outside the anonymous namespace, which the commands merely call.
 */
#include "ui/desktop/FileCommands.h"

#include "mainlib/Lines.h"
#include "Photo/PhotoFileList.h"
#include "glue_vc/Files.h"
#include "mainlib/Bitmap8.h"
#include "document/Project.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/ValueLists.h"
#include "mainlib/EngineServices.h"
#include "ui/desktop/ProjectState.h"
#include "mainlib/ScreenBitmap.h"
#include "ui/desktop/Terminal.h"
#include "glue_vc/Text.h"
#include "mainlib/TextFiles.h"
#include "platform/Paths.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/PictureControl.h"
#include "glue_vc/Print.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/ScrollView.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kListedEntries = 0x30;  // folders and ordinary files, no system entries
constexpr int kPiece = 80;                 // `type` reads at most 79 characters at a time
// 1048576 bytes; the cast comes before the shift so that it is done in the wide type. The
// command's check and TypeFile must use the same limit, or a file could pass the first and be
// dropped silently by the second.
constexpr uintmax_t kMostTypedBytes = uintmax_t(1) << 20;

// ---- Names ------------------------------------------------------------------------------

// The system's name for a name given to a command; false for a name the
// system cannot have (none, or one with a drive letter).
bool SystemName(const char* name, std::string& path)
{
    if (!name || !name[0] || platform::hasDriveLetter(name))
        return false;
    path = platform::toNativePath(name);
    return true;
}

// ---- Picture panel --------------------------------------------------------------------------

constexpr int kPicturePanelSize = 256;

// ---- Commands -----------------------------------------------------------------------------

int DirCommand(int argc, char** argv)
{
    // The mask goes on as typed, without the name check the other file commands make.
    ListFolder(argc > 1 ? argv[1] : "*.*");
    return 0;
}

// The one line a failed file command prints: its name, the file and why.
void FileCommandFailed(const char* command, const char* name, const char* reason)
{
    GetPrintFunction()("%s: %s: %s\n", command, name ? name : "", reason);
}

// SystemName, or the line saying why there is none.
bool CommandName(const char* command, const char* name, std::string& path)
{
    if (SystemName(name, path))
        return true;
    // SystemName refuses for just two reasons, so a name that is neither null nor empty must have
    // had a drive letter, as in "C:\maps".
    FileCommandFailed(command, name, name && name[0] ? "drive letters have no meaning here" : "no name is given");
    return false;
}

int CdCommand(int, char** argv)
{
    std::string path;
    if (CommandName("cd", argv[1], path)) {
        // When no existing match is found, the converted path is still tried, so that chdir fails
        // and sets the errno the message needs.
        const std::optional<std::string> found = platform::findExisting(path);
        if (::chdir(found ? found->c_str() : path.c_str()) != 0)
            FileCommandFailed("cd", argv[1], std::strerror(errno));
    }
    // Runs after a refused or failed change too, then scanning from the unchanged folder.
    ScanPhotoFolder();
    return 0;
}

int MkdirCommand(int, char** argv)
{
    std::string path;
    // The mode is narrowed by the process umask, and only the last part of the path is created:
    // its parent must exist.
    if (CommandName("mkdir", argv[1], path) && ::mkdir(path.c_str(), 0777) != 0)
        FileCommandFailed("mkdir", argv[1], std::strerror(errno));
    return 0;
}

int DelCommand(int, char** argv)
{
    std::string path;
    // The converted path serves only as the check here; RemoveFile is given the name as typed.
    if (CommandName("del", argv[1], path) && RemoveFile(argv[1]) != 0)
        FileCommandFailed("del", argv[1], std::strerror(errno));
    return 0;
}

int RenameCommand(int, char** argv)
{
    std::string from;
    std::string to;
    // The && chain stops at the first bad name, so one failure prints one line. A failed rename is
    // reported under the old name.
    if (CommandName("rename", argv[1], from) && CommandName("rename", argv[2], to) &&
        RenameFile(argv[1], argv[2]) != 0)
        FileCommandFailed("rename", argv[1], std::strerror(errno));
    return 0;
}

int TypeCommand(int, char** argv)
{
    std::string path;
    if (CheckCommandTextFile("type", argv[1], kMostTypedBytes, true, &path))
        TypeFile(path.c_str());
    return 0;
}

int LoadBmpCommand(int, char** argv)
{
    ShowBitmapFile(argv[1]);
    return 0;
}

int LoadProjectListCommand(int, char** argv)
{
    LoadProjectListChecked("LoadProjectList", argv[1]);
    return 0;
}

CommandBinding gFileCommandsBindings[] = {
    {"dir", &DirCommand},
    {"cd", &CdCommand},
    {"mkdir", &MkdirCommand},
    {"del", &DelCommand},
    {"rename", &RenameCommand},
    {"type", &TypeCommand},
    {"loadbmp", &LoadBmpCommand},
    {"LoadProjectList", &LoadProjectListCommand},
};

}  // namespace

// ---- dir and type -----------------------------------------------------------------------

void ListFolder(const char* mask)
{
    const PRINT_FUNCTION print = GetPrintFunction();
    int folders = 0;
    int files = 0;
    unsigned long long bytes = 0;
    FIND_RECORD record{};
    for (int end = FindFirst(&record, mask, kListedEntries); end == 0; end = FindNext(&record)) {
        const char* name = record.data.name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // Large enough for the longest 64-bit number, 20 digits and the terminator.
        char size[24];
        if (record.attributes & FILE_ATTR_DIRECTORY) {
            std::snprintf(size, sizeof size, "<DIR>");
            ++folders;
        } else {
            std::snprintf(size, sizeof size, "%llu", static_cast<unsigned long long>(record.data.size));
            ++files;
            bytes += record.data.size;
        }
        // The modification time in the run-time's time text.
        FIND_RECORD written = record;
        // The change is made in a copy because FindNext continues from the original record.
        written.data.timeCreate = record.data.timeWrite;
        char time[26];
        FileTimeText(time, &written);
        print("%-12s %8s  %s\n", name, size, time);
    }
    FindClose(&record);
    print("%i dir%s, %i file%s %llu byte%s\n", folders, folders > 1 ? "s" : "", files, files > 1 ? "s" : "", bytes,
          bytes > 1 ? "s" : "");
}

void TypeFile(const char* path)
{
    // Returns without a message; TypeCommand has already run its own check by then.
    if (!FileReadProblem(path, kMostTypedBytes, true).empty())
        return;
    FILE* file = OpenTextFile(path);
    if (!file)
        return;
    char piece[kPiece];
    // A line longer than a piece takes several terminal rows: 100 characters become rows of 79 and
    // 21. A carriage return is dropped only directly before the newline.
    while (std::fgets(piece, sizeof piece, file)) {
        std::size_t n = std::strlen(piece);
        if (n > 0 && piece[n - 1] == '\n') {
            piece[--n] = '\0';
            if (n > 0 && piece[n - 1] == '\r')
                piece[--n] = '\0';
        }
        TerminalWriteLine(piece, 0, TERMINAL_COLOUR_TEXT);
    }
    std::fclose(file);
    // Once: the view moves to the last line.
    if (Terminal* terminal = GetOpenTerminal()) {
        LIST_CONTROL* list = terminal->getList();
        // Rows count from 1. With 100 lines and 20 visible rows the top becomes 81, showing 81 to
        // 100; with 5 lines the sum is -14, which max raises to 1.
        list->setTop(std::max(1, terminal->getLineCount() - terminal->getVisibleRows() + 1));
        list->updateRows();
    }
}

// ---- loadbmp ------------------------------------------------------------------------------

PICTURE_PANEL::PICTURE_PANEL(const char* fileName, int x, int y)
    : PANEL(nullptr, x, y, kPicturePanelSize, kPicturePanelSize, fileName), view(nullptr), picture(nullptr)
{
    view = new SCROLL_VIEW(window, 8, 32, 240, 216);
    view->attach();
    picture = new PICTURE_CONTROL(window, 0, 0);
    picture->setImage(LoadBitmap8(fileName));
    view->addChild(picture, nullptr);
    // Must follow setImage, since the scrollable size is read from the picture.
    view->setContentSize(picture->width(), picture->height());
}

PICTURE_PANEL::~PICTURE_PANEL()
{
    // The view lets go of its child before the window's controls go.
    delete view;
    view = nullptr;
    delete picture;
    picture = nullptr;
}

// Loads the bitmap once merely to learn whether it can be read; the panel loads the file again for
// itself, so this copy is released on every path. Answers null when no panel was made.
PICTURE_PANEL* ShowBitmapFile(const char* fileName)
{
    ScreenBitmap* bitmap = LoadScreenBitmap(fileName);
    PICTURE_PANEL* panel = nullptr;
    if (bitmap && bitmap->pixels) {
        int x = 0;
        int y = 0;
        GetMousePosition(&x, &y);
        // Puts the pointer at the middle of the panel's 256-pixel width, 8 pixels below its top: a
        // pointer at (400, 300) gives a panel at (272, 292).
        panel = new PICTURE_PANEL(fileName, x - 128, y - 8);
    } else if (!FileExists(fileName)) {
        // A file that is there but not read was reported by its reader.
        GetPrintFunction()("Can not find file '%s'\n", fileName ? fileName : "");
    }
    ReleaseScreenBitmap(bitmap);
    return panel;
}
