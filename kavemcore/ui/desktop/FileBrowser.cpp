/*
 * Lets a user pick a file, a folder or an object inside a project file, while the dialog's owner
 * steers it through notifications and request codes. OpenFileDialog builds the panel, sends
 * BROWSER_DESCRIBE so that the owner can set it up, then restores the remembered folder and file
 * type and lists the folder. Clicks and typed names lead to enterAction or accept; accept sends
 * BROWSER_RUN and leaves the panel open if the owner refuses. The destructor sends BROWSER_CANCEL
 * when nothing was accepted, then BROWSER_DESTROY, where the owners here free their data. Owners
 * answer through FileBrowserRequest, directly or wrapped in a FILE_DIALOG_SITE. Paths are held
 * with backslashes and turned into native ones for display.
 */
#include "ui/desktop/FileBrowser.h"

#include "Device/PanelPositions.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "document/Project.h"
#include "glue_vc/Files.h"
#include "glue_vc/Text.h"
#include "mainlib/EngineError.h"
#include "ui/desktop/FileCommands.h"
#include "mainlib/Lines.h"
#include "ui/desktop/SaveLoadPanel.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/SplitView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace {

// The memory tables compare addresses, not text. Browsers left on this key share one remembered
// folder, while their file types are still kept apart by callback (see typeKey).
constexpr const char* kNoKey = "";  // the memory key of a browser whose owner set none
constexpr const char* kFolderIcon = "System\\DefIcon.bmp";
constexpr const char* kFileIcon = "System\\DefFile.bmp";
constexpr int kLookWord = 0x0F10;
constexpr int kFieldHeight = 20;
constexpr int kFolderFieldLength = 1024;

// What dialogs remember between openings.
std::map<const void*, std::string>& FolderMemory()
{
    // Allocated once and not freed, so the table outlives static destructors and a dialog closed
    // late in program exit can still write to it.
    static auto* table = new std::map<const void*, std::string>;
    return *table;
}

std::map<const void*, int>& TypeMemory()
{
    // Holds an index into the owner's list of types, not a type number. The owner may register
    // fewer types next time, so selectType checks the range.
    static auto* table = new std::map<const void*, int>;
    return *table;
}

// The stored join of a folder and a name (a folder ending in a backslash,
// the root, takes the name as it is; a rooted name stays as it is).
std::string JoinStored(const std::string& folder, const std::string& name)
{
    // Folder "\tmp" and name "a.mmd" give "\tmp\a.mmd"; the root "\" gives "\a.mmd". The test for
    // an empty folder also protects back() below, which is undefined on an empty string.
    if (folder.empty() || platform::isRootedPath(name))
        return name;
    return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// The first word of a text split like a command line; empty when none.
std::string FirstWord(const char* text)
{
    if (!text)
        return {};
    // SplitCommandLine works on a writable buffer, so it gets a copy. The first word is copied out
    // before the array is freed, and count is tested because a blank text yields no word.
    std::string copy = text;
    int count = 0;
    char** words = nullptr;
    SplitCommandLine(copy.data(), count, words);
    std::string first = count > 0 ? words[0] : "";
    delete[] words;
    return first;
}

// The name typed into the name field: all of it less the blanks around it
// ("dir with space/Abs One.mmd" is one name), or the quoted word of a text
// that starts with a quote.
std::string TypedName(const char* text)
{
    if (!text)
        return {};
    std::string name = text;
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Leading blanks go first so that a quote after them is still seen at name[0]. Both "  Abs
    // One.mmd  " and the same name in quotes come out as Abs One.mmd. The last erase cannot miss,
    // since a non-blank character was found above.
    name.erase(0, first);
    if (name[0] == '"')
        return FirstWord(name.c_str());
    name.erase(name.find_last_not_of(" \t") + 1);
    return name;
}

bool HasBlankOrControl(const char* text)
{
    // The cast to unsigned matters: bytes from 0x80 up, as in UTF-8 names, would be negative in a
    // signed char and count as control characters.
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) <= ' ')
            return true;
    return false;
}

std::string Quoted(const char* text)
{
    // Undone by TypedName: Abs One.mmd goes into the name field with quotes around it and is read
    // back without them. Names free of blanks are shown bare.
    return HasBlankOrControl(text) ? std::string("\"") + text + "\"" : std::string(text);
}

// A name that would not stay a name in the current folder: it holds a
// separator or a drive part.
bool IsPlainName(const std::string& name)
{
    // True for "Abs One.mmd" and "..", false for "a/b", "c:x" and the empty name.
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos;
}

// Splits a four-line file type text; false when a line is missing.
bool ParseFileType(const char* text, FILE_BROWSER_TYPE& type)
{
    // Each of the four lines must end in a newline, the last one too: "Bitmaps\n*.bmp\nBmp\n7\n"
    // parses, the same text without the final newline does not. On failure type is untouched,
    // because its fields are filled after the loop.
    std::string lines[4];
    const char* p = text;
    for (std::string& line : lines) {
        const char* end = std::strchr(p, '\n');
        if (!end)
            return false;
        line.assign(p, end);
        p = end + 1;
    }
    type.name = lines[0];
    type.patterns = lines[1];
    type.extension = lines[2];
    type.number = 0;
    // The number must fill its line: "7" gives 7, while "7x" or an empty line gives 0 and the type
    // is still accepted.
    if (!lines[3].empty()) {
        char* end = nullptr;
        const long n = std::strtol(lines[3].c_str(), &end, 10);
        type.number = end && *end == '\0' ? static_cast<int>(n) : 0;
    }
    return true;
}

// One row of a listing. The attributes keep the folder bit, which the sort and later
// Directory::setFlags rely on.
struct Entry {
    std::string name;
    int attributes;
};

// The entries of the folder: folders of "*.*", then the files of each
// pattern (patterns naming another folder are left out); folders first,
// then by name in any case.
std::vector<Entry> ReadFolder(const std::string& folder, const std::string& patterns)
{
    std::vector<Entry> entries;
    // Shared by the folder pass and the pattern passes, so a file that matches twice, such as
    // "a.bmp" under "*.bmp;a*", is listed once. Names are compared exactly here, case included,
    // unlike in the sort below.
    std::set<std::string> seen;
    auto collect = [&](const std::string& pattern, bool folders) {
        FIND_RECORD record;
        const std::string mask = JoinStored(folder, pattern);
        if (FindFirst(&record, mask.c_str(), 0) == 0) {
            // In a do-while, continue jumps to the FindNext test, so a skipped entry still moves
            // the search on. Plain files met by the folder pass are dropped here and come back
            // through a matching pattern.
            do {
                const bool isFolder = (record.attributes & DIRECTORY_IS_FOLDER) != 0;
                const std::string name = record.data.name;
                // A name with a backslash would read as a path here.
                if (isFolder != folders || name.find('\\') != std::string::npos)
                    continue;
                if (seen.insert(name).second)
                    entries.push_back(Entry{name, static_cast<int>(record.attributes)});
            } while (FindNext(&record) == 0);
        }
        FindClose(&record);
    };
    // Folders get a pass of their own, so they stay reachable whatever patterns the file type has.
    collect("*.*", true);
    size_t start = 0;
    for (;;) {
        // For "*.bmp;*.jpg" the first cut is at 5 and start moves to 6; then no cut is found and
        // the rest is the last pattern. An empty piece counts as "*.*", so an empty patterns text
        // lists the files unfiltered.
        const size_t cut = patterns.find(';', start);
        std::string pattern = patterns.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (pattern.empty())
            pattern = "*.*";
        if (IsPlainName(pattern))
            collect(pattern, false);
        if (cut == std::string::npos)
            break;
        start = cut + 1;
    }
    // Names that differ just in case compare as equal, and the stable sort leaves those in the
    // order they were read.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const bool fa = (a.attributes & DIRECTORY_IS_FOLDER) != 0;
        const bool fb = (b.attributes & DIRECTORY_IS_FOLDER) != 0;
        if (fa != fb)
            return fa;
        return StrCompareNoCase(a.name.c_str(), b.name.c_str()) < 0;
    });
    return entries;
}

const char* FileBrowserEntryIcon(OBJECT_VIEW_ITEM* item, void*)
{
    auto* entry = dynamic_cast<Directory*>(item->get());
    return entry && entry->isFolder() ? kFolderIcon : kFileIcon;
}

FILE_BROWSER* Browser(void* argument)
{
    // The argument must have been stored from a FILE_BROWSER pointer. A void* made from a pointer
    // to one of its bases need not convert back to the right address.
    return static_cast<FILE_BROWSER*>(argument);
}

int UpClicked(void* argument)
{
    Browser(argument)->changeFolder("..");
    return 0;
}

int ListModeOn(void* argument)
{
    Browser(argument)->setListMode(true);
    return 0;
}

int ListModeOff(void* argument)
{
    Browser(argument)->setListMode(false);
    return 0;
}

int OkClicked(void* argument)
{
    FILE_BROWSER* b = Browser(argument);
    // Outside folder mode the button does the same as Enter in the name field, including the not
    // found message and the overwrite question.
    if (!(b->status & BROWSER_FOLDER_MODE_BIT)) {
        b->enterAction();
        return 0;
    }
    // Folder mode: a named sub-folder is entered first.
    const std::string part = TypedName(b->nameField->getValue().c_str());
    // With the folder "\tmp" and "x" typed, an existing "\tmp\x" becomes the browser's folder
    // before accept, so BROWSER_GET_PATH hands out "\tmp\x". A name that is no sub-folder is
    // passed over and the current folder is accepted.
    FIND_RECORD record;
    if (IsPlainName(part) && GetFileInfo(&record, JoinStored(b->folder.getPath(), part).c_str(), DIRECTORY_IS_FOLDER))
        b->changeFolder(part.c_str());
    b->accept();
    return 0;
}

int FileBrowserCancelClicked(void* argument)
{
    // BROWSER_ACCEPTED stays unset on this path, and that is what makes the destructor tell the
    // owner BROWSER_CANCEL.
    PANEL::close(Browser(argument));
    return 0;
}

void NameEntered(void* argument)
{
    Browser(argument)->enterAction();
}

// A folder typed into the folder field; another text puts the folder's
// own name back and says why.
void FolderEntered(void* argument)
{
    FILE_BROWSER* b = Browser(argument);
    const std::string typed = FirstWord(b->folderField->getValue().c_str());
    FIND_RECORD record;
    // setFolderText reads relative text from "." and not from the folder on show, so the typed
    // text is joined to the current folder first.
    const std::string asFolder = JoinStored(b->folder.getPath(), typed);
    if (!typed.empty() && !std::strchr(typed.c_str(), ':') &&
        GetFileInfo(&record, asFolder.c_str(), DIRECTORY_IS_FOLDER)) {
        // A file name already typed is kept, so the user can change the folder without entering
        // the name again.
        b->setFolderText(asFolder.c_str(), true);
        return;
    }
    // The field is put back for an empty text as well, which then gives no message.
    b->refreshFolderLine();
    if (!typed.empty()) {
        const std::string text = "Folder " + platform::toNativePath(typed) + " not found.";
        ShowMessage("Warning !", text.c_str(), "OK", nullptr, nullptr);
    }
}

void EntrySelected(OBJECT_VIEW_ITEM* item, void* argument)
{
    if (item)
        Browser(argument)->entryClicked(item);
}

void EntryActivated(OBJECT_VIEW_ITEM* item, void* argument)
{
    FILE_BROWSER* b = Browser(argument);
    // The name goes into the field first because enterAction reads it from there. A folder is thus
    // entered and a file gets the same checks as a typed name.
    if (item && item->get())
        b->setNameText(item->get()->getName());
    b->enterAction();
}

void ObjectClicked(OBJECT_VIEW_ITEM*, void* argument)
{
    Browser(argument)->notify(BROWSER_OBJECT);
}

void ObjectActivated(OBJECT_VIEW_ITEM*, void* argument)
{
    Browser(argument)->enterAction();
}

void TypeChosen(void* argument, int index)
{
    Browser(argument)->selectType(index);
}

void FillTypeMenu(MENU* menu, void* argument)
{
    FILE_BROWSER* b = Browser(argument);
    for (size_t i = 0; i < b->types.size(); ++i)
        menu->addValueItem(&TypeChosen, b, static_cast<int>(i), b->types[i].name.c_str(),
                           static_cast<int>(i) == b->selectedType ? MENU_ITEM_EMPHASISED : 0);
}

void DiskChosen(void* argument, int index)
{
    // The list is fetched again and walked up to its null end, so an index that no longer fits the
    // disks is ignored instead of read out of bounds.
    char* const* disks = GetDiskList();
    if (!disks)
        return;
    for (int i = 0; disks[i]; ++i)
        if (i == index) {
            Browser(argument)->setFolderText(disks[i]);
            return;
        }
}

void FillDiskMenu(MENU* menu, void* argument)
{
    char* const* disks = GetDiskList();
    for (int i = 0; disks && disks[i]; ++i)
        menu->addValueItem(&DiskChosen, argument, i, disks[i], 0);
}

void NewFolderChosen(void* argument)
{
    Browser(argument)->openCreateFolder();
}

void ListChosen(void* argument)
{
    Browser(argument)->setListMode(true);
}

void DetailChosen(void* argument)
{
    Browser(argument)->setListMode(false);
}

void FillListMenu(MENU* menu, void* argument)
{
    FILE_BROWSER* b = Browser(argument);
    // A browser limited to existing files leaves out the folder item together with its separator.
    if (!(b->status & BROWSER_MUST_EXIST_BIT)) {
        menu->addItem(&NewFolderChosen, b, "New folder", 0);
        menu->addSeparator();
    }
    const bool list = b->listModeButton->isChecked();
    menu->addItem(&ListChosen, b, "List", list ? MENU_ITEM_EMPHASISED : 0);
    menu->addItem(&DetailChosen, b, "Detail", list ? 0 : MENU_ITEM_EMPHASISED);
}

int CreateFolderAnswer(int kind, void* data, const char** text)
{
    FILE_BROWSER* b = Browser(data);
    if (kind == 3 && text) {
        // The panel reads the text after this function has returned, so the string has to outlive
        // the call. It holds until the next proposal on the same thread.
        static thread_local std::string proposal;
        // Quoted, so that the field's first word is the whole name.
        proposal = Quoted(JoinStored(b->folder.getPath(), "New Folder").c_str());
        *text = proposal.c_str();
    } else if (kind == 2) {
        // CREATE_FOLDER_PANEL sends kind 2 after both OK and Cancel, so the folder is read again
        // either way and a new folder shows up at once.
        b->listFolder(b->selectedPatterns());
    }
    return 0;
}

// The white line of the folder and of the file type.
BITMAP_CONTROL* MakeLine(DesktopWindow* window, int x, int y, int width, FILE_BROWSER* b)
{
    auto* line = new BITMAP_CONTROL(window, x, y, width, kFieldHeight, nullptr, b);
    line->setColors(255, 255);
    line->flags |= WIDGET_IGNORE_PRESS;
    auto* look = new CONTROL_LOOK;
    look->setColors(188, 180);
    look->setStyle(kLookWord);
    line->setLook(look);
    line->setTextObject(new SIMPLE_TEXT(nullptr));
    return line;
}

void SetLineText(BITMAP_CONTROL* line, const char* text)
{
    line->setText(text);
    if (CONTROL_TEXT* t = line->getTextObject()) {
        t->setColors(176, 176);
        t->setOffset(3, 2);
    }
    line->layout();
    line->redraw();
}

BITMAP_CONTROL* MakeButton(DesktopWindow* window, int x, int y, const char* text, WIDGET_CALLBACK click, void* arg)
{
    auto* button = new BITMAP_CONTROL(window, x, y, 76, kFieldHeight, click, arg);
    button->setText(text);
    return button;
}

}  // namespace

// ---- FILE_BROWSER ------------------------------------------------------------------------

FILE_BROWSER::FILE_BROWSER(FILE_BROWSER_CALLBACK ownerCallback, void* ownerData)
    : callback(ownerCallback), data(ownerData), memoryKey(kNoKey), createPanel(new OBJECT_REF)
{
    // Centred across the screen and 8 pixels above its middle. The right edge is taken as
    // inclusive: a screen from 0 to 1023 and a width of 400 would give x = 312.
    const Gr_box screen = GetScreenBox();
    const int x = (screen.left + screen.right + 1 - FILE_BROWSER_WIDTH) / 2;
    const int y = (screen.top + screen.bottom - FILE_BROWSER_HEIGHT) / 2 - 8;
    setRect(x, y, FILE_BROWSER_WIDTH, FILE_BROWSER_HEIGHT);
    setTitle("Save");
    DesktopWindow* w = getWindow();
    w->minWidth = 256;
    w->minHeight = 256;

    // A starting folder for an owner that sets none and has none remembered: the first disk, or
    // "." without disks. BROWSER_SET_FOLDER or the folder memory replaces it in OpenFileDialog.
    char* const* disks = GetDiskList();
    folder.setPath(disks && disks[0] ? disks[0] : ".");

    folderLabel = new TEXT_LABEL2(w, 98, 30, "Folder");
    addControl(folderLabel, "FolderLabel");
    // The folder takes typing: Enter goes to the folder typed.
    folderField = new EDIT(this, 100, 28, 264, kFolderFieldLength, 0);
    folderField->setHeight(kFieldHeight);
    folderField->setColors(176, 255, 255, 176);
    folderField->setCallback(&FolderEntered, this);
    folderField->setContextMenu(&FillDiskMenu, this);
    folderField->attach();
    upButton = new BITMAP_CONTROL(w, 366, 28, 22, kFieldHeight, &UpClicked, this);
    upButton->setPictureFile("System\\Updir.bmp", 1, 3, 2);
    upButton->setAnchor(ANCHOR_LEFT | ANCHOR_RIGHT);
    addControl(upButton, "Up");
    listModeButton = new TOGGLE_BUTTON(w, 0, 390, 28, 22, kFieldHeight, &ListModeOn, &ListModeOff, this);
    listModeButton->setPictureFile("System\\Listmode.bmp", 1, 3, 2);
    listModeButton->setAnchor(ANCHOR_LEFT | ANCHOR_RIGHT);
    addControl(listModeButton, "ListMode");
    frame = new FRAME_BOX(w, 8, 50, 406, 162);
    frame->setAnchor(ANCHOR_RIGHT | ANCHOR_BOTTOM);
    frame->attach();
    addControl(frame, "Frame");
    // Sits 2 pixels inside the frame: 10, 52, 402 by 158 against 8, 50, 406 by 162.
    // BROWSER_OBJECT_LIST gives the split view the same four numbers, so the two places must
    // change together.
    fileList = new OBJECT_VIEW(w, 10, 52, 402, 158);
    fileList->setAnchor(ANCHOR_RIGHT | ANCHOR_BOTTOM);
    fileList->setIconCallback(&FileBrowserEntryIcon, this);
    fileList->setCallback(&EntrySelected, this);
    fileList->setActivateCallback(&EntryActivated, this);
    fileList->setMenuCallback(&FillListMenu, this);
    fileList->attach();
    addControl(fileList, "Files");
    nameLabel = new TEXT_LABEL2(w, 98, 216, "File name");
    nameLabel->setAnchor(ANCHOR_TOP | ANCHOR_BOTTOM);
    addControl(nameLabel, "NameLabel");
    nameField = new EDIT(this, 100, 214, 232, BROWSER_NAME_LENGTH, 0);
    nameField->setHeight(kFieldHeight);
    nameField->setColors(0, 255, 255, 0);
    nameField->setCallback(&NameEntered, this);
    nameField->attach();
    typeLabel = new TEXT_LABEL2(w, 98, 236, "File type");
    typeLabel->setAnchor(ANCHOR_TOP | ANCHOR_BOTTOM);
    addControl(typeLabel, "TypeLabel");
    typeLine = MakeLine(w, 100, 234, 232, this);
    typeLine->setAnchor(ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM);
    typeLine->setContextMenu(&FillTypeMenu);
    addControl(typeLine, "Type");
    okButton = MakeButton(w, 336, 214, "Save", &OkClicked, this);
    okButton->setAnchor(ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM);
    addControl(okButton, "OK");
    cancelButton = MakeButton(w, 336, 234, "Cancel", &FileBrowserCancelClicked, this);
    cancelButton->setAnchor(ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM);
    addControl(cancelButton, "Cancel");
}

FILE_BROWSER::~FILE_BROWSER()
{
    // BROWSER_CANCEL has to come before BROWSER_DESTROY: on the latter, ClientCallback and
    // PickCallback delete the object that data points to, so no notification may follow it. The
    // controls still exist at this point, so an owner can clear its object list in answer.
    if (!(status & BROWSER_ACCEPTED))
        notify(BROWSER_CANCEL);
    notify(BROWSER_DESTROY);
    // An open create folder panel holds this browser as its callback data. It goes down here too,
    // or its buttons would later call CreateFolderAnswer with a dead browser.
    if (auto* panel = dynamic_cast<PANEL*>(createPanel->get()))
        PANEL::destroy(panel);
    delete createPanel;
    // The split view holds the lists as its panes; the lists are the
    // panel's to delete.
    if (split) {
        removeControl("Split");
        split->panes[0] = nullptr;
        split->panes[1] = nullptr;
        delete split;
    }
    if (objectList) {
        removeControl("Objects");
        delete objectList;
    }
}

int FILE_BROWSER::notify(int kind)
{
    // The owner can send requests back during this call and change the browser, so callers bring
    // their own state up to date before they notify. Without a callback the answer is 0.
    return callback ? callback(kind, data, &FileBrowserRequest, this) : 0;
}

const void* FILE_BROWSER::typeKey() const
{
    // Without a key of its own, an owner is told apart by its callback function, so different
    // kinds of dialog don't restore each other's type index.
    return keySet ? memoryKey : reinterpret_cast<const void*>(callback);
}

std::string FILE_BROWSER::selectedPatterns() const
{
    // Covers a browser with no types, where selectedType may be 0 while the list is empty.
    if (selectedType < 0 || selectedType >= static_cast<int>(types.size()))
        return "*.*";
    return types[static_cast<size_t>(selectedType)].patterns;
}

void FILE_BROWSER::listFolder(const std::string& patterns)
{
    // The selection cursor goes back to -1 with the list, because it is a position among the items
    // removed here.
    fileList->clear();
    selectionIndex = -1;
    for (const Entry& e : ReadFolder(folder.getPath(), patterns)) {
        auto* entry = new Directory;
        entry->setName(e.name.c_str());
        entry->setPath(JoinStored(folder.getPath(), e.name).c_str());
        entry->setFlags(e.attributes);
        // BROWSER_GET_ENTRY and BROWSER_DROP_ENTRY work just while currentEntry is set, which is
        // during this notification. The owner marks an entry with the latter instead of deleting
        // it; the delete happens below, before the entry gets into the list.
        currentEntry = entry;
        dropEntry = false;
        notify(BROWSER_ENTRY);
        currentEntry = nullptr;
        if (dropEntry)
            delete entry;
        else
            fileList->addItem(entry, true);
    }
    fileList->layout();
    fileList->redraw();
    notify(BROWSER_LISTED);
}

void FILE_BROWSER::selectType(int index)
{
    // With no types the line is blanked and the folder is not listed from here.
    if (types.empty()) {
        selectedType = 0;
        SetLineText(typeLine, "");
        return;
    }
    // Catches a remembered index that no longer fits: 3 with two types registered becomes 0.
    if (index < 0 || index >= static_cast<int>(types.size()))
        index = 0;
    selectedType = index;
    SetLineText(typeLine, types[static_cast<size_t>(index)].name.c_str());
    listFolder(types[static_cast<size_t>(index)].patterns);
}

void FILE_BROWSER::refreshFolderLine()
{
    // Shown as a Linux path; a typed one is stored back by setFolderText.
    folderField->setText(platform::toNativePath(folder.getPath()).c_str());
    folderField->textBox->redraw();
}

void FILE_BROWSER::changeFolder(const char* name)
{
    folder.changeDir(name);
    // An empty path would make JoinStored return bare names and leave the folder field blank, so
    // "." takes its place.
    if (!*folder.getPath())
        folder.setPath(".");
    nameField->setText("");
    nameField->textBox->redraw();
    // Withdraws the earlier choice: chosenName and chosenPath keep their old text, but the
    // requests for them test this flag first.
    hasChosen = false;
    refreshFolderLine();
    listFolder(selectedPatterns());
}

bool FILE_BROWSER::setFolderText(const char* text, bool keepName)
{
    if (!text)
        return false;
    text = SkipSpaces(text);
    // Refused before anything is changed, so the folder, the name and the listing stay as they
    // were and the caller gets false.
    if (std::strchr(text, ':')) {
        error_printf("Folder '%s': drive names are not used here\n", text);
        return false;
    }
    // Copied before the folder and the fields change and the owner is called back, so the text may
    // come from storage that those steps alter.
    std::string rest = text;
    std::replace(rest.begin(), rest.end(), '/', '\\');
    // The path is rebuilt from its start: "/tmp/x" begins at "\" and then enters tmp and x, while
    // "a/b" begins at "." and enters a and b. An empty text ends up as ".".
    folder.setPath(!rest.empty() && rest[0] == '\\' ? "\\" : ".");
    size_t start = 0;
    // The test is <= because a trailing separator leaves start equal to the size, where substr is
    // still valid and returns an empty part. Empty parts are skipped, so "a//b/" enters a, then b.
    while (start <= rest.size()) {
        const size_t cut = rest.find('\\', start);
        const std::string part = rest.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (!part.empty())
            folder.changeDir(part.c_str());
        if (cut == std::string::npos)
            break;
        start = cut + 1;
    }
    if (!*folder.getPath())
        folder.setPath(".");
    if (!keepName) {
        nameField->setText("");
        hasChosen = false;
    }
    refreshFolderLine();
    listFolder(selectedPatterns());
    return true;
}

void FILE_BROWSER::setNameText(const char* text)
{
    // Changes the field alone. The chosen name and path stay as they are until entryClicked or
    // enterAction sets them.
    nameField->setText(Quoted(text ? text : "").c_str());
    nameField->textBox->redraw();
}

void FILE_BROWSER::setListMode(bool on)
{
    // The button is pressed or released just when it disagrees, so the menu, an owner's request
    // and the button's own callbacks can all come through here.
    if (listModeButton->isChecked() != on)
        on ? listModeButton->press() : listModeButton->release();
    fileList->setFlags(on ? fileList->viewFlags | OBJECT_VIEW_WRAP : fileList->viewFlags & ~OBJECT_VIEW_WRAP);
    fileList->layout();
    fileList->redraw();
}

void FILE_BROWSER::choose(const std::string& name)
{
    std::string chosen = name;
    if (selectedType >= 0 && selectedType < static_cast<int>(types.size())) {
        const std::string& ext = types[static_cast<size_t>(selectedType)].extension;
        // The type's extension is added when the name has none: "plan" under a type with extension
        // Mmd becomes "plan.Mmd", while "plan.bmp" stays. A null from GetFileExtension adds
        // nothing.
        const char* has = GetFileExtension(chosen.c_str());
        if (!ext.empty() && has && !*has)
            chosen += "." + ext;
    }
    chosenName = chosen;
    // The path is fixed with the folder of this moment. Later folder changes do not update it;
    // they clear hasChosen unless the name is kept.
    chosenPath = JoinStored(folder.getPath(), chosen);
    hasChosen = true;
}

void FILE_BROWSER::entryClicked(OBJECT_VIEW_ITEM* item)
{
    auto* entry = dynamic_cast<Directory*>(item->get());
    if (!entry)
        return;
    const char* name = entry->getName() ? entry->getName() : "";
    // A folder clears the choice, so BROWSER_GET_PATH fails during the notification below and an
    // owner can tell that no file is selected.
    if (entry->isFolder()) {
        chosenName.clear();
        chosenPath.clear();
        hasChosen = false;
    } else {
        choose(name);
    }
    // The choice and the field are both set before BROWSER_SELECTED, since owners such as
    // PickCallback ask for the path while handling it.
    setNameText(name);
    notify(BROWSER_SELECTED);
}

namespace {

// The overwrite question's answer reaches the browser only while it lives.
struct OverwriteQuestion {
    OBJECT_REF browser;
};

void OverwriteAccepted(void* argument)
{
    auto* q = static_cast<OverwriteQuestion*>(argument);
    if (auto* b = dynamic_cast<FILE_BROWSER*>(q->browser.get()))
        b->accept();
}

void OverwriteClosed(void* argument)
{
    delete static_cast<OverwriteQuestion*>(argument);
}

}  // namespace

void FILE_BROWSER::enterAction()
{
    const std::string part = TypedName(nameField->getValue().c_str());
    if (part.empty())
        return;
    // A pattern filters the listing once and leaves the selected type alone. It may hold several
    // parts, as in "*.bmp;*.jpg", because ReadFolder splits it.
    if (part.find_first_of("*?") != std::string::npos) {
        listFolder(part);
        return;
    }
    if (std::strchr(part.c_str(), ':')) {
        ShowMessage("Warning !", "Drive names are not used here.", "OK", nullptr, nullptr);
        return;
    }
    FIND_RECORD record;
    const std::string asFolder = JoinStored(folder.getPath(), part);
    // Folders are tried before choose, which could add an extension and turn the name of a folder
    // into that of a file.
    if (GetFileInfo(&record, asFolder.c_str(), DIRECTORY_IS_FOLDER)) {
        // A path of folders ("/tmp/x", "a/b") is taken whole.
        if (IsPlainName(part))
            changeFolder(part.c_str());
        else
            setFolderText(asFolder.c_str());
        return;
    }
    // In folder mode Enter moves between folders and does nothing for other names; accepting is
    // left to the OK button.
    if (status & BROWSER_FOLDER_MODE_BIT)
        return;
    choose(part);
    // Looked up after choose, so the name with its added extension is what gets tested. The call
    // also fills record, from which the overwrite question takes the time and size.
    const bool exists = GetFileInfo(&record, chosenPath.c_str(), 0x20) != 0;
    if ((status & BROWSER_MUST_EXIST_BIT) && !exists) {
        std::string text = "File " + platform::toNativePath(chosenPath) + " not found.";
        ShowMessage("Warning !", text.c_str(), "OK", nullptr, nullptr);
        return;
    }
    if (!(status & BROWSER_MUST_EXIST_BIT) && exists) {
        char time[26];
        FileTimeText(time, &record);
        // The text's format takes the size as an int, so larger files are capped: 3000000000 bytes
        // are shown as 2147483647. The plural "s" goes by the real size; 0 and 1 get none.
        const uint64_t size = record.data.size;
        const int shownSize = static_cast<int>(std::min<uint64_t>(size, INT32_MAX));
        // Measured first, because the language text and the name have no fixed length. The buffer
        // gets one more character for the terminator, which resize then cuts off. A negative
        // result, a formatting error, counts as 0 and leaves the text empty.
        const int needed =
            std::snprintf(nullptr, 0, LanguageText(20), chosenName.c_str(), time, shownSize, size > 1 ? "s" : "");
        std::string text(static_cast<size_t>(std::max(needed, 0)) + 1, '\0');
        std::snprintf(text.data(), text.size(), LanguageText(20), chosenName.c_str(), time, shownSize,
                      size > 1 ? "s" : "");
        text.resize(static_cast<size_t>(std::max(needed, 0)));
        // The answer comes later, so the question lives on the heap and this call ends without
        // accepting. OverwriteClosed frees it; OverwriteAccepted must not, as both get the same
        // pointer.
        auto* q = new OverwriteQuestion;
        q->browser.set(this);
        const char* texts[2] = {LanguageText(17), LanguageText(18)};
        const MESSAGE_CALLBACK callbacks[2] = {&OverwriteAccepted, nullptr};
        void* arguments[2] = {q, q};
        ShowMessageBoxEx(LanguageText(16), text.c_str(), 2, texts, callbacks, arguments, &OverwriteClosed, q);
        return;
    }
    accept();
}

void FILE_BROWSER::accept()
{
    // The mark is cleared before each try, so an earlier refusal doesn't block this one. The owner
    // refuses from inside BROWSER_RUN, which is why the bit is tested straight after.
    status &= ~BROWSER_REFUSED;
    notify(BROWSER_RUN);
    if (status & BROWSER_REFUSED)
        return;
    // Set before the panel is destroyed, or the destructor would also report a cancel.
    status |= BROWSER_ACCEPTED;
    // Remembered on success alone; a cancelled dialog leaves both tables as they were.
    FolderMemory()[memoryKey] = folder.getPath();
    if (!types.empty())
        TypeMemory()[typeKey()] = selectedType;
    // Treat the browser as gone from here on: callers of accept return without touching it.
    PANEL::destroy(this);
}

void FILE_BROWSER::openCreateFolder()
{
    // The reference yields null once the panel is gone, so a second request flashes the open panel
    // and a later one opens a new panel.
    if (auto* panel = dynamic_cast<PANEL*>(createPanel->get())) {
        FlashPanel(panel);
        return;
    }
    createPanel->set(OpenCreateFolderPanel(&CreateFolderAnswer, this));
}

FILE_BROWSER* OpenFileDialog(FILE_BROWSER_CALLBACK callback, void* data)
{
    auto* b = new FILE_BROWSER(callback, data);
    RepaintDesktop();
    b->show(1);
    b->notify(BROWSER_DESCRIBE);
    // The owner's own folder beats the remembered one. The key is read after BROWSER_DESCRIBE,
    // which is therefore the time to set BROWSER_MEMORY_KEY.
    if (!(b->status & BROWSER_FOLDER_SET)) {
        auto it = FolderMemory().find(b->memoryKey);
        if (it != FolderMemory().end()) {
            // A copy, because setFolderText calls the owner back while listing, and the table
            // entry could change in the meantime.
            const std::string remembered = it->second;
            // The owner's proposed name stays.
            b->setFolderText(remembered.c_str(), true);
        }
    }
    b->refreshFolderLine();
    // Comes after BROWSER_DESCRIBE, when the owner's types are known. selectType also does the
    // listing, with the patterns of the type it settles on.
    auto found = TypeMemory().find(b->typeKey());
    b->selectType(found != TypeMemory().end() ? found->second : 0);
    b->show(1);
    return b;
}

void ForgetFileBrowserMemory()
{
    FolderMemory().clear();
    TypeMemory().clear();
}

// ---- The request function ---------------------------------------------------------------

namespace {

bool IsFlag(int type)
{
    return type == BROWSER_FLAG || type == BROWSER_INT;
}

int GiveText(FILE_BROWSER_VALUE* value, const std::string& text)
{
    // Hands out a pointer without copying, so the string must outlive the call; callers pass
    // members of the browser and no temporaries.
    value->text = text.c_str();
    return 0;
}

// A flag may be sent as BROWSER_FLAG or BROWSER_INT, while the other kinds need an exact match. A
// request for BROWSER_INT does not accept BROWSER_FLAG.
bool BrowserNeeds(int wanted, int type) { return wanted == BROWSER_FLAG ? IsFlag(type) : type == wanted; }

// Refusal, the chosen path, the file types, the title, the button and
// the extra field; -1 for other codes.
int BrowserDialogRequest(int code, FILE_BROWSER* b, FILE_BROWSER_VALUE* value, int type)
{
    auto needs = [type](int wanted) { return BrowserNeeds(wanted, type); };
    // The answers are 0 for done, 1 for refused and -1 for a code of another group.
    // FileBrowserRequest goes on to the next group on -1, so a handled case must not return it.
    switch (code) {
    case BROWSER_REFUSE:
        b->status |= BROWSER_REFUSED;
        return 0;
    case BROWSER_GET_PATH:
        if (!needs(BROWSER_TEXT))
            return 1;
        // The path is stored in chosenPath first, because the assignment yields that member and
        // the pointer given out then stays valid after the return.
        if (b->status & BROWSER_FOLDER_MODE_BIT)
            return GiveText(value, b->chosenPath = b->folder.getPath());
        return b->hasChosen ? GiveText(value, b->chosenPath) : 1;
    case BROWSER_GET_TYPE:
        if (!needs(BROWSER_INT) || b->selectedType < 0 || b->selectedType >= static_cast<int>(b->types.size()))
            return 1;
        value->number = b->types[static_cast<size_t>(b->selectedType)].number;
        return 0;
    case BROWSER_SET_TITLE:
        if (!needs(BROWSER_TEXT) || !value->text)
            return 1;
        b->setTitle(value->text);
        return 0;
    // Types keep the order in which they are added, and it is their index that is remembered
    // between dialogs. The type line isn't updated here; selectType does that after
    // BROWSER_DESCRIBE.
    case BROWSER_ADD_TYPE: {
        FILE_BROWSER_TYPE t;
        if (!needs(BROWSER_TEXT) || !value->text || !ParseFileType(value->text, t))
            return 1;
        b->types.push_back(t);
        return 0;
    }
    case BROWSER_SET_BUTTON:
        if (!needs(BROWSER_TEXT) || !value->text)
            return 1;
        b->okButton->setText(value->text);
        b->okButton->redraw();
        return 0;
    case BROWSER_EXTRA_FIELD: {
        if (!needs(BROWSER_FLAG))
            return 1;
        // A repeated request succeeds but changes nothing, so the first one decides whether the
        // field takes typing.
        if (b->extraField)
            return 0;
        DesktopWindow* w = b->getWindow();
        // The edges are inclusive, hence the + 1. The field starts 6 pixels above the old bottom
        // and the window then grows by 22: a height of 258 puts it at 252 and becomes 280.
        const int width = w->right - w->left + 1;
        const int height = w->bottom - w->top + 1;
        b->extraField = new EDIT(b, 8, height - 6, width - 16, BROWSER_NAME_LENGTH, 0);
        b->extraField->setHeight(kFieldHeight);
        b->extraField->setEnabled(value->number != 0);
        b->extraField->textBox->setAnchor(ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM);
        b->extraField->attach();
        b->setRect(w->left, w->top, width, height + 22);
        b->show(1);
        return 0;
    }
    case BROWSER_SET_EXTRA:
        if (!needs(BROWSER_TEXT))
            return 1;
        if (b->extraField) {
            b->extraField->setText(value->text ? value->text : "");
            b->extraField->textBox->redraw();
        }
        return 0;
    default:
        return -1;
    }
}

// The folder, the name, the list and folder modes and the current
// entry; -1 for other codes.
int BrowserFolderRequest(int code, FILE_BROWSER* b, FILE_BROWSER_VALUE* value, int type)
{
    auto needs = [type](int wanted) { return BrowserNeeds(wanted, type); };
    switch (code) {
    // BROWSER_FOLDER_SET keeps OpenFileDialog from applying the remembered folder. A refused text
    // leaves the bit as it was.
    case BROWSER_SET_FOLDER:
        if (!needs(BROWSER_TEXT) || !b->setFolderText(value->text))
            return 1;
        b->status |= BROWSER_FOLDER_SET;
        return 0;
    case BROWSER_SET_NAME:
        if (!needs(BROWSER_TEXT))
            return 1;
        b->setNameText(value->text);
        return 0;
    case BROWSER_LIST_MODE:
        if (!needs(BROWSER_FLAG))
            return 1;
        b->setListMode(value->number != 0);
        return 0;
    case BROWSER_MUST_EXIST:
        if (!needs(BROWSER_FLAG))
            return 1;
        b->status = value->number ? b->status | BROWSER_MUST_EXIST_BIT : b->status & ~BROWSER_MUST_EXIST_BIT;
        return 0;
    case BROWSER_GET_NAME:
        if (!needs(BROWSER_TEXT) || !b->hasChosen)
            return 1;
        return GiveText(value, b->chosenName);
    case BROWSER_GET_FOLDER:
        if (!needs(BROWSER_TEXT))
            return 1;
        // Points at the browser's own path, so a caller that goes on to change the folder should
        // copy it first, as FILE_DIALOG_SITE::getText does.
        value->text = b->folder.getPath();
        return 0;
    case BROWSER_GET_EXTRA:
        if (!needs(BROWSER_TEXT))
            return 1;
        if (!b->extraField) {
            value->text = nullptr;
            return 1;
        }
        // getValue's text needs a home beyond this call. The pointer holds until the next
        // BROWSER_GET_EXTRA on this thread, whichever browser that one is for.
        static thread_local std::string extra;
        extra = b->extraField->getValue();
        value->text = extra.c_str();
        return 0;
    case BROWSER_GET_ENTRY:
        if (!needs(BROWSER_POINTER) || !b->currentEntry)
            return 1;
        value->pointer = b->currentEntry;
        return 0;
    case BROWSER_DROP_ENTRY:
        if (!b->currentEntry)
            return 1;
        b->dropEntry = true;
        return 0;
    case BROWSER_FOLDER_MODE:
        if (!needs(BROWSER_FLAG))
            return 1;
        b->status = value->number ? b->status | BROWSER_FOLDER_MODE_BIT : b->status & ~BROWSER_FOLDER_MODE_BIT;
        return 0;
    default:
        return -1;
    }
}

// The object list; -1 for other codes.
int BrowserObjectRequest(int code, FILE_BROWSER* b, FILE_BROWSER_VALUE* value, int type)
{
    auto needs = [type](int wanted) { return BrowserNeeds(wanted, type); };
    switch (code) {
    case BROWSER_OBJECT_LIST: {
        // A second request keeps the list and its contents, so an owner can ask again without
        // harm.
        if (b->objectList)
            return 0;
        const Gr_box& f = b->frame->box;
        DesktopWindow* w = b->getWindow();
        b->objectList = new OBJECT_VIEW(w, f.right + 1 + 5, f.top + 2, 128, f.bottom - f.top + 1 - 3);
        b->objectList->setCallback(&ObjectClicked, b);
        b->objectList->setActivateCallback(&ObjectActivated, b);
        b->addControl(b->objectList, "Objects");
        // The file list leaves the panel while it is made the split view's left pane, and is added
        // again under the same name afterwards. setPane counts from 1, whereas the destructor
        // empties panes[0] and panes[1].
        b->removeControl("Files");
        b->split = new SPLIT_VIEW(w, 10, 52, 402, 158);
        b->split->makeVertical();
        b->split->setPane(1, b->fileList);
        b->split->setPane(2, b->objectList);
        b->split->setSplitFraction(2.0 / 3.0);
        b->split->setAnchor(ANCHOR_RIGHT | ANCHOR_BOTTOM);
        b->split->attach();
        b->addControl(b->fileList, "Files");
        b->addControl(b->split, "Split");
        b->show(1);
        return 0;
    }
    case BROWSER_OBJECTS_MULTIPLE:
        if (!needs(BROWSER_FLAG) || !b->objectList)
            return 1;
        b->objectList->setFlags(value->number ? b->objectList->viewFlags | OBJECT_VIEW_MULTIPLE
                                              : b->objectList->viewFlags & ~OBJECT_VIEW_MULTIPLE);
        return 0;
    case BROWSER_CLEAR_OBJECTS:
        if (!b->objectList)
            return 1;
        b->objectList->clear();
        return 0;
    case BROWSER_ADD_OBJECT:
        if (!needs(BROWSER_POINTER) || !b->objectList || !value->pointer)
            return 1;
        b->objectList->addItem(static_cast<OBJECT*>(value->pointer), false);
        return 0;
    case BROWSER_LAYOUT_OBJECTS:
        if (!b->objectList)
            return 1;
        b->objectList->layout();
        b->objectList->redraw();
        return 0;
    case BROWSER_FIRST_OBJECT:
    case BROWSER_NEXT_OBJECT: {
        if (!needs(BROWSER_POINTER) || !b->objectList)
            return 1;
        // The position is kept in the browser, so BROWSER_FIRST_OBJECT has to come before
        // BROWSER_NEXT_OBJECT, and two interleaved walks would disturb each other.
        OBJECT_VIEW_ITEM* item = code == BROWSER_FIRST_OBJECT ? b->objectList->findItem(&b->objectIndex, true)
                                                               : b->objectList->findNextItem(&b->objectIndex, true);
        if (!item || !item->get())
            return 1;
        value->pointer = item->get();
        return 0;
    }
    case BROWSER_OBJECT_ICONS:
        if (!needs(BROWSER_POINTER) || !b->objectList)
            return 1;
        // The function travels as a plain data pointer and must really have the OBJECT_VIEW_ICON
        // signature, as the cast hides a mismatch. The value's second pointer becomes its
        // argument.
        b->objectList->setIconCallback(reinterpret_cast<OBJECT_VIEW_ICON>(value->pointer), value->second);
        return 0;
    default:
        return -1;
    }
}

// Bringing to front, the memory key and the selected files; -1 for
// other codes.
int BrowserFileRequest(int code, FILE_BROWSER* b, FILE_BROWSER_VALUE* value, int type)
{
    auto needs = [type](int wanted) { return BrowserNeeds(wanted, type); };
    switch (code) {
    case BROWSER_TO_FRONT:
        b->getWindow()->setLayer(0);
        b->show(1);
        return 0;
    case BROWSER_MEMORY_KEY:
        if (!needs(BROWSER_POINTER))
            return 1;
        // The address passed as value is itself the key and is not read. It must be the same
        // address at each opening for the memory to be found; null goes back to the shared key.
        b->memoryKey = value ? static_cast<const void*>(value) : kNoKey;
        b->keySet = value != nullptr;
        return 0;
    case BROWSER_FILES_MULTIPLE:
        if (!needs(BROWSER_FLAG))
            return 1;
        b->fileList->setFlags(value->number ? b->fileList->viewFlags | OBJECT_VIEW_MULTIPLE
                                            : b->fileList->viewFlags & ~OBJECT_VIEW_MULTIPLE);
        return 0;
    case BROWSER_FIRST_SELECTED:
    case BROWSER_NEXT_SELECTED: {
        if (!needs(BROWSER_TEXT))
            return 1;
        // Shares selectionIndex between both codes, and listFolder resets it. A selected item that
        // is no Directory ends the walk with 1.
        OBJECT_VIEW_ITEM* item = code == BROWSER_FIRST_SELECTED ? b->fileList->findItem(&b->selectionIndex, true)
                                                                 : b->fileList->findNextItem(&b->selectionIndex, true);
        auto* entry = item ? dynamic_cast<Directory*>(item->get()) : nullptr;
        if (!entry)
            return 1;
        value->text = entry->getPath();
        return 0;
    }
    default:
        return -1;
    }
}

}  // namespace
int FileBrowserRequest(int code, FILE_BROWSER* b, FILE_BROWSER_VALUE* value, int type)
{
    if (!b)
        return 1;
    // Every code but 2, 23, 25, 27, 29 and 34 needs a value.
    const bool noValue = code == BROWSER_REFUSE || code == BROWSER_DROP_ENTRY || code == BROWSER_OBJECT_LIST ||
        code == BROWSER_CLEAR_OBJECTS || code == BROWSER_LAYOUT_OBJECTS || code == BROWSER_TO_FRONT ||
        code == BROWSER_MEMORY_KEY;
    if (!value && !noValue)
        return 1;
    // The groups are tried in turn until one knows the code. A code unknown to all four is
    // reported as a plain refusal, 1.
    int r = BrowserDialogRequest(code, b, value, type);
    if (r == -1)
        r = BrowserFolderRequest(code, b, value, type);
    if (r == -1)
        r = BrowserObjectRequest(code, b, value, type);
    if (r == -1)
        r = BrowserFileRequest(code, b, value, type);
    return r == -1 ? 1 : r;
}

// ---- FILE_DIALOG_SITE and object owners -------------------------------------------------

bool FILE_DIALOG_SITE::getText(int code, std::string& out)
{
    FILE_BROWSER_VALUE v;
    // The text is copied because the pointer may lead into the browser or a reused buffer. On
    // failure out keeps its old content.
    if (request(code, browser, &v, BROWSER_TEXT) != 0 || !v.text)
        return false;
    out = v.text;
    return true;
}

void FILE_DIALOG_SITE::setText(int code, const char* text)
{
    FILE_BROWSER_VALUE v;
    v.text = text;
    // The answer is dropped, so a refused text, such as a malformed file type, has no visible
    // effect for the caller.
    request(code, browser, &v, BROWSER_TEXT);
}

void FILE_DIALOG_SITE::setFlag(int code, bool on)
{
    FILE_BROWSER_VALUE v;
    v.number = on ? 1 : 0;
    request(code, browser, &v, BROWSER_FLAG);
}

OBJECT* FILE_DIALOG_SITE::getObject(int code)
{
    FILE_BROWSER_VALUE v;
    // The pointer must have been stored as an OBJECT*, which is what the two object codes used
    // with this method do.
    return request(code, browser, &v, BROWSER_POINTER) == 0 ? static_cast<OBJECT*>(v.pointer) : nullptr;
}

bool FILE_DIALOG_SITE::getFolder(std::string& out) { return getText(BROWSER_GET_FOLDER, out); }
bool FILE_DIALOG_SITE::getFileName(std::string& out) { return getText(BROWSER_GET_NAME, out); }
bool FILE_DIALOG_SITE::getPath(std::string& out) { return getText(BROWSER_GET_PATH, out); }

bool FILE_DIALOG_SITE::getTypeNumber(int& out)
{
    FILE_BROWSER_VALUE v;
    if (request(BROWSER_GET_TYPE, browser, &v, BROWSER_INT) != 0)
        return false;
    out = v.number;
    return true;
}

void FILE_DIALOG_SITE::setTitle(const char* text) { setText(BROWSER_SET_TITLE, text); }
void FILE_DIALOG_SITE::setButtonText(const char* text) { setText(BROWSER_SET_BUTTON, text); }
void FILE_DIALOG_SITE::setMustExist(bool on) { setFlag(BROWSER_MUST_EXIST, on); }
void FILE_DIALOG_SITE::setListMode(bool on) { setFlag(BROWSER_LIST_MODE, on); }
void FILE_DIALOG_SITE::setFolderMode(bool on) { setFlag(BROWSER_FOLDER_MODE, on); }
void FILE_DIALOG_SITE::setExtraField(bool editable) { setFlag(BROWSER_EXTRA_FIELD, editable); }
void FILE_DIALOG_SITE::addFileType(const char* text) { setText(BROWSER_ADD_TYPE, text); }
void FILE_DIALOG_SITE::setDefaultName(const char* text) { setText(BROWSER_SET_NAME, text); }
// Counts during BROWSER_RUN: accept clears the mark just before that notification and reads it
// just after.
void FILE_DIALOG_SITE::refuse() { request(BROWSER_REFUSE, browser, nullptr, BROWSER_NONE); }

namespace {

const char* OwnIcon(OBJECT_VIEW_ITEM* item, void*)
{
    OBJECT* object = item ? item->get() : nullptr;
    if (!object)
        return nullptr;
    // An entry of a project file stands for an object of another type, so its typeCode picks the
    // icon instead of its own type.
    if (auto* entry = dynamic_cast<PROJECT_ENTRY*>(object))
        return ProjectObjectIcon(entry->typeCode);
    return ProjectObjectIcon(object->getType());
}

}  // namespace

void FILE_DIALOG_SITE::showObjectList(bool on)
{
    // Turning the list off does nothing; once made, it stays until the browser is destroyed.
    if (!on)
        return;
    // The list has to exist first, since BROWSER_OBJECT_ICONS is refused without it.
    request(BROWSER_OBJECT_LIST, browser, nullptr, BROWSER_NONE);
    FILE_BROWSER_VALUE v;
    v.pointer = reinterpret_cast<void*>(&OwnIcon);
    request(BROWSER_OBJECT_ICONS, browser, &v, BROWSER_POINTER);
}

void FILE_DIALOG_SITE::clearObjectList() { request(BROWSER_CLEAR_OBJECTS, browser, nullptr, BROWSER_NONE); }

void FILE_DIALOG_SITE::addObject(OBJECT* object)
{
    FILE_BROWSER_VALUE v;
    v.pointer = object;
    request(BROWSER_ADD_OBJECT, browser, &v, BROWSER_POINTER);
}

void FILE_DIALOG_SITE::layoutObjectList() { request(BROWSER_LAYOUT_OBJECTS, browser, nullptr, BROWSER_NONE); }
OBJECT* FILE_DIALOG_SITE::firstSelectedObject() { return getObject(BROWSER_FIRST_OBJECT); }
OBJECT* FILE_DIALOG_SITE::nextSelectedObject() { return getObject(BROWSER_NEXT_OBJECT); }

namespace {

// Joins a client to its site for the life of one dialog. ClientCallback frees the binding and the
// site on BROWSER_DESTROY; the client is not deleted here.
struct ClientBinding {
    FILE_DIALOG_CLIENT* client;
    FILE_DIALOG_SITE* site;
};

int ClientCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* binding = static_cast<ClientBinding*>(data);
    FILE_DIALOG_CLIENT* client = binding->client;
    switch (kind) {
    case BROWSER_DESCRIBE:
        // The site gets its browser here, ahead of describe(), which needs it to set up the
        // dialog.
        binding->site->request = request;
        binding->site->browser = browser;
        client->describe();
        break;
    case BROWSER_RUN:
        client->run();
        break;
    case BROWSER_DESTROY:
        // The client is told first, while its site still exists. After this call it must not use
        // the site again.
        client->destroy();
        delete binding->site;
        delete binding;
        break;
    case BROWSER_CANCEL:
        client->cancel();
        break;
    case BROWSER_LISTED:
        client->listFilled();
        break;
    case BROWSER_SELECTED:
        client->selectionChanged();
        break;
    case BROWSER_OBJECT:
        client->objectClicked();
        break;
    // BROWSER_ENTRY ends up here, so clients of this kind don't filter the listing and the entries
    // are kept.
    default:
        break;
    }
    return 0;
}

}  // namespace

FILE_BROWSER* OpenFileDialogForObject(FILE_DIALOG_CLIENT* client)
{
    if (!client)
        return nullptr;
    auto* binding = new ClientBinding{client, new FILE_DIALOG_SITE(&FileBrowserRequest, nullptr)};
    // Set before the dialog opens, because describe() already runs inside OpenFileDialog. Until
    // then the site has no browser and its requests are refused.
    client->setSite(binding->site);
    return OpenFileDialog(&ClientCallback, binding);
}

// ---- File types ------------------------------------------------------------------------------

namespace {

std::string Formatted(const char* format, const char* a, const char* b, const char* c, const char* d,
                      const char* e, const char* f, int n)
{
    // The format must take six strings and then an int, in that order. Longer results are cut at
    // 1023 characters.
    char text[1024];
    std::snprintf(text, sizeof text, format, a, b, c, d, e, f, n);
    return text;
}

// -1: ask the coder.
int gJpegState = -1;

bool HasJpegSupport()
{
    // 0 means no and a positive state means yes, both without asking. A negative state asks
    // LoadJpegSerializer on each call, as the answer is not stored.
    return gJpegState < 0 ? LoadJpegSerializer() : gJpegState != 0;
}

}  // namespace

void SetPhotoJpegSupportForTest(int state)
{
    gJpegState = state;
}

void AddProjectFileFilters(FILE_DIALOG_SITE* site)
{
    char text[512];
    std::snprintf(text, sizeof text, "Kavem data format (*.mmd)\n*.mmd\nMmd\n%i\n", PROJECT_FILE_TYPE);
    site->addFileType(text);
    const PROJECT_LIST_PAIR* pairs = GetProjectList();
    for (const PROJECT_LIST_PAIR* p = pairs; p && p->first; ++p) {
        // For a pair whose prefix is P and whose second text is S, the type gets the name S and
        // the pattern "P*.mmd". A missing second text leaves the name empty, but the four lines
        // remain and the type still parses.
        const std::string prefix = std::string(p->first).substr(0, PROJECT_PREFIX_LENGTH);
        std::string type = p->second ? p->second : "";
        std::snprintf(text, sizeof text, "\n%s*.mmd\nMmd\n%i\n", prefix.c_str(), PROJECT_FILE_TYPE);
        type += text;
        site->addFileType(type.c_str());
    }
}

void BuildProjectFileFilters(FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    // A local site is enough, since the browser copies each type's text as it is added.
    FILE_DIALOG_SITE site(request, browser);
    AddProjectFileFilters(&site);
}

void AddPhotoFileFilters(FILE_DIALOG_SITE* site, bool withCombined)
{
    const bool jpeg = HasJpegSupport();
    char text[512];
    if (withCombined) {
        // With JPEG support the first two lines read "Kavem photo file (bmp,jpg)" and
        // "*.bmp;*.jpg", without it "Kavem photo file (bmp)" and "*.bmp". The extension is Bmp in
        // both cases, so a name typed without one becomes a bitmap.
        const std::string combined =
            Formatted("Kavem photo file (%s%s%s)\n%s%s%s\nBmp\n%i\n", "bmp", jpeg ? "," : "", jpeg ? "jpg" : "",
                      "*.bmp", jpeg ? ";" : "", jpeg ? "*.jpg" : "", PHOTO_COMBINED_TYPE);
        site->addFileType(combined.c_str());
    }
    if (jpeg) {
        std::snprintf(text, sizeof text, "JPEG image (*.jpg)\n*.jpg\nJpg\n%i\n", PHOTO_JPEG_TYPE);
        site->addFileType(text);
    }
    std::snprintf(text, sizeof text, "Bitmap 8-bit (*.bmp)\n*.bmp\nBmp\n%i\n", PHOTO_BITMAP_TYPE);
    site->addFileType(text);
}

void BuildPhotoFileFilters(FILE_BROWSER_REQUEST request, FILE_BROWSER* browser, bool withCombined)
{
    FILE_DIALOG_SITE site(request, browser);
    AddPhotoFileFilters(&site, withCombined);
}

// ---- Project dialogs' shared steps ------------------------------------------------------

namespace {

// The file's description without touching the current project's comment
// (reading a comment record also sets the global one).
bool ReadDescription(const char* path, std::string& text)
{
    MAIN_MESSAGE* current = GetProjectCommentObject();
    // Copied as a string, because the read below can overwrite the comment itself.
    const std::string keptText = GetProjectComment();
    const int keptFlags = current->flags;
    int value = 0;
    const bool found = ReadProjectMessage(path, text, value);
    // Fetched again, since the read may have put another object in place. Text and flags are
    // restored whether or not a description was found.
    current = GetProjectCommentObject();
    current->setName(keptText.c_str());
    current->flags = keptFlags;
    return found;
}

}  // namespace

int OpenProjectDialogCallback(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    // Keeps no state between calls, which lets PickCallback pass its own notifications through
    // with a null data pointer.
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Open project");
        site.setButtonText("Open");
        AddProjectFileFilters(&site);
        site.setListMode(true);
        site.setMustExist(true);
        // Makes the line that later shows the description, closed to typing. Without it
        // BROWSER_SET_EXTRA would succeed but show nothing.
        site.setExtraField(false);
    } else if (kind == BROWSER_SELECTED) {
        std::string path;
        // Declared outside the if because v.text points into it until the request below has been
        // made.
        std::string description;
        FILE_BROWSER_VALUE v;
        // A folder has no path to give, and a file may have no description; both cases blank the
        // field, so the text of the previous file doesn't linger.
        if (site.getPath(path) && ReadDescription(path.c_str(), description))
            v.text = description.c_str();
        else
            v.text = "";
        request(BROWSER_SET_EXTRA, browser, &v, BROWSER_TEXT);
    }
    return 0;
}

const char* ProjectObjectIcon(int typeCode)
{
    switch (typeCode) {
    case 0x0A01:
        return "System\\IDiamond.bmp";
    case 0x0A02:
        return "System\\ICrystal.bmp";
    case 0x0A03:
        return "System\\IModel.bmp";
    case 0x0E00:
    case 0x0E01:
        return "System\\IDefect.bmp";
    case 0x1805:
        return "System\\IMethod.bmp";
    default:
        return "System\\IObject.bmp";
    }
}

namespace {

// Lives from OpenFileDialogWithHandler to BROWSER_DESTROY. It owns the entries shown in the object
// list and the Directory they were read from; handler, filter and data stay the caller's.
struct PickRequest {
    PICK_OBJECT_HANDLER handler;
    ProjectTypeFilter* filter;
    void* data;
    std::string message;
    std::vector<OBJECT*> entries;
    std::unique_ptr<Directory> file;
};

void FreeEntries(PickRequest* pick)
{
    // The object list must be cleared before this runs, as its items refer to the same objects.
    for (OBJECT* entry : pick->entries)
        delete entry;
    pick->entries.clear();
}

int PickCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* pick = static_cast<PickRequest*>(data);
    FILE_DIALOG_SITE site(request, browser);
    switch (kind) {
    case BROWSER_DESCRIBE:
        // Called first so that the title set below replaces "Open project".
        OpenProjectDialogCallback(kind, nullptr, request, browser);
        site.showObjectList(true);
        site.setTitle(pick->message.c_str());
        break;
    case BROWSER_SELECTED: {
        OpenProjectDialogCallback(kind, nullptr, request, browser);
        // The list lets go of the old entries before they are deleted. When a folder is selected
        // there is no path, and the list stays empty.
        site.clearObjectList();
        FreeEntries(pick);
        std::string path;
        if (site.getPath(path)) {
            // Kept in the request, not in a local, so that the file outlasts this call along with
            // the entries read from it. The previous one is released here, after its entries are
            // gone.
            pick->file = std::make_unique<Directory>();
            pick->file->setPath(path.c_str());
            ReadProjectHeaderObjects(pick->entries, pick->file.get(),
                                     pick->filter ? *pick->filter : AcceptAllTypesFilter);
            for (OBJECT* entry : pick->entries)
                site.addObject(entry);
        }
        site.layoutObjectList();
        break;
    }
    case BROWSER_RUN: {
        OBJECT* chosen = site.firstSelectedObject();
        if (!chosen) {
            site.refuse();
            break;
        }
        // Loads just the chosen entry; the entry's first link is then used to find the loaded
        // object.
        const std::vector<OBJECT*> one{chosen};
        ReloadProject(one, 0);
        OBJECT* loaded = nullptr;
        if (auto* entry = dynamic_cast<PROJECT_ENTRY*>(chosen)) {
            // The lock covers the walk from link to target and ends with this block, so the
            // handler below runs without it.
            LINK_LOCK hold;
            if (OBJECT_LINK* link = entry->links.firstLink())
                loaded = link->target();
        }
        // No loaded object, no handler or an answer of 0 from the handler refuses, which keeps the
        // dialog open for another choice.
        if (!loaded || !pick->handler || pick->handler(1, loaded, pick->data) == 0)
            site.refuse();
        break;
    }
    case BROWSER_DESTROY:
        // The handler hears of the end first, while pick still exists. This comes after a cancel
        // as well as after a successful pick.
        if (pick->handler)
            pick->handler(3, nullptr, pick->data);
        site.clearObjectList();
        FreeEntries(pick);
        delete pick;
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

FILE_BROWSER* OpenFileDialogWithHandler(PICK_OBJECT_HANDLER handler, ProjectTypeFilter* filter, void* data,
                                        const char* message)
{
    // A null message becomes an empty title, since the message replaces the standard one in
    // PickCallback.
    auto* pick = new PickRequest{handler, filter, data, message ? message : "", {}, nullptr};
    return OpenFileDialog(&PickCallback, pick);
}

// ---- "Create folder" panel ------------------------------------------------------------

namespace {

int CreateOk(void* argument)
{
    static_cast<CREATE_FOLDER_PANEL*>(argument)->ok();
    return 0;
}

int CreateCancel(void* argument)
{
    static_cast<CREATE_FOLDER_PANEL*>(argument)->cancel();
    return 0;
}

}  // namespace

CREATE_FOLDER_PANEL::CREATE_FOLDER_PANEL(CREATE_FOLDER_CALLBACK folderCallback, void* folderData)
    : callback(folderCallback), data(folderData)
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    // Half of the width 384 is 192, so the panel is centred across on the position it was given.
    setRect(x - 192, y - 8, 384, 78);
    setTitle("Create folder");
    getWindow()->minWidth = 144;
    getWindow()->minHeight = 78;
    DesktopWindow* w = getWindow();
    label = new TEXT_LABEL(w, 8, 30, "Folder");
    // Kind 3 asks the owner for a proposed path. A non-zero answer or a null text falls back to
    // "New Folder".
    const char* proposal = nullptr;
    if (!callback || callback(3, data, &proposal) != 0 || !proposal)
        proposal = "New Folder";
    field = new EDIT(this, 64, 28, 312, proposal, 256, 0);
    field->attach();
    okButton = new BITMAP_CONTROL(w, 8, 50, 64, kFieldHeight, &CreateOk, this);
    okButton->setText("OK");
    cancelButton = new BITMAP_CONTROL(w, 312, 50, 64, kFieldHeight, &CreateCancel, this);
    cancelButton->setText("Cancel");
}

CREATE_FOLDER_PANEL::~CREATE_FOLDER_PANEL() = default;

void CREATE_FOLDER_PANEL::ok()
{
    // One word is read, so a path with blanks has to stand in quotes, as the browser's proposal
    // does.
    const std::string name = FirstWord(field->getValue().c_str());
    const char* text = name.c_str();
    // Kind 4 lets the owner object: a non-zero answer leaves the panel open and creates nothing.
    if (callback && callback(4, data, &text) != 0)
        return;
    // Kind 1 asks who creates the folder. With 0, or without an owner, the panel does it and
    // reports success as kind 5; a non-zero answer skips creation here. An empty name or a failed
    // creation leaves the panel open.
    if (!callback || callback(1, data, &text) == 0) {
        if (name.empty() || !CreateFolderPath(name.c_str()))
            return;
        if (callback)
            callback(5, data, &text);
    }
    if (callback)
        callback(2, data, &text);
    // Kind 2 has announced the end, so the callback is dropped and nothing more can reach the
    // owner while the panel goes down.
    callback = nullptr;
    PANEL::destroy(this);
}

void CREATE_FOLDER_PANEL::cancel()
{
    if (callback) {
        // Kind 0 reports the cancel and kind 2 the end, both with a null text pointer, so a
        // callback has to test it before use.
        callback(0, data, nullptr);
        callback(2, data, nullptr);
    }
    callback = nullptr;
    PANEL::destroy(this);
}

CREATE_FOLDER_PANEL* OpenCreateFolderPanel(CREATE_FOLDER_CALLBACK callback, void* data)
{
    auto* panel = new CREATE_FOLDER_PANEL(callback, data);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
