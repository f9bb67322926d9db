// The file browser and its request protocol, the project and event-list
// dialogs over it, their items in the desktop menu, and what the browser
// shows on the memory screen. Folders are the test's own.

#include "platform/Paths.h"
#include "DesktopTestSupport.h"

#include "mainlib/EventLog.h"
#include "document/Project.h"
#include "mainlib/EngineFonts.h"
#include "ui/desktop/FileCommands.h"
#include "ui/desktop/SaveLoadPanel.h"
#include "ui/toolkit/Edit.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/desktop/ProjectDialogs.h"
#include "ui/desktop/ProjectState.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace file_browser_test {

namespace fs = std::filesystem;
using desktop_test::DesktopTest;
using desktop_test::kRightPress;
using desktop_test::Mouse;

// The stored form of a folder of the test.
std::string Stored(const fs::path& path)
{
    // The browser keeps paths with backslashes, so expected values are turned the same way:
    // "/tmp/x" becomes "\tmp\x". platform::toNativePath is used for the other direction.
    std::string s = path.string();
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

using desktop_test::OpenPanels;

// Tests ask this after a click that may have destroyed the panel, so the pointer is handed to the
// lookup in the panel list and not followed here.
bool IsOpen(const PANEL* panel)
{
    // Held until the function returns, so the list stays the same during the lookup.
    LINK_LOCK hold;
    return FindLinkTo(&PanelList, panel) != nullptr;
}

// The title and lines of the newest message box, joined by '\n'.
std::string NewestMessage(MESSAGE_BOX** box = nullptr)
{
    // With no box open the text is empty and the caller's pointer keeps its old value, so tests
    // start from null before they assert on it. The newest box is at the front of the list.
    std::vector<MESSAGE_BOX*> boxes = OpenPanels<MESSAGE_BOX>();
    if (boxes.empty())
        return {};
    MESSAGE_BOX* b = boxes.front();
    if (box)
        *box = b;
    // The title, then the lines.
    std::string text = b->getTitle();
    for (int i = 0; i < b->getLineCount(); ++i)
        text += "\n" + std::string(b->getLine(i)->getText());
    return text;
}

// Names in the order of the rows. The tests use that order as row numbers, for example 3 for
// "a.mmd" after ".", ".." and "sub".
std::vector<std::string> ListedNames(const FILE_BROWSER* b)
{
    std::vector<std::string> names;
    for (int i = 0; i < b->fileList->itemCount(); ++i)
        names.push_back(b->fileList->itemAt(i)->get()->getName());
    return names;
}

// An owner that records what it is told and answers as set up.
struct Owner {
    // Each notice in the order it came; the tests clear it to look at one step alone.
    std::vector<int> kinds;
    // Set before opening: the callback passes these on when the browser asks for a description. A
    // null name or folder is not sent, which leaves the browser's own default or its memory
    // visible.
    std::vector<const char*> types;
    const char* name = nullptr;
    const char* folder = nullptr;
    // Makes the callback turn down the run, which keeps the browser open.
    bool refuse = false;
    // Makes the callback give the owner's own address as memory key, in place of the key the
    // browser takes by default.
    bool setKey = false;
    // Copies of what the browser answered at the run; they can be read after the browser is gone.
    std::string path;
    std::string chosenName;
    // The number in the type's description, not its position in the list; -1 until a run has
    // reported one.
    int type = -1;
};

// Describing pushes settings into the browser and running pulls the result out of it, both through
// the request function. That function answers 0 when it did what was asked.
int OwnerCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* o = static_cast<Owner*>(data);
    o->kinds.push_back(kind);
    FILE_BROWSER_VALUE v;
    if (kind == BROWSER_DESCRIBE) {
        // One request per type; the order here is the order of the browser's types, and the first
        // is the one selected on opening.
        for (const char* t : o->types) {
            v.text = t;
            request(BROWSER_ADD_TYPE, browser, &v, BROWSER_TEXT);
        }
        // A folder change empties the name field: the folder first.
        if (o->folder) {
            v.text = o->folder;
            request(BROWSER_SET_FOLDER, browser, &v, BROWSER_TEXT);
        }
        if (o->name) {
            v.text = o->name;
            request(BROWSER_SET_NAME, browser, &v, BROWSER_TEXT);
        }
        // The record's address itself goes where other requests pass a pointer to a value, which
        // is why it is cast and sent as BROWSER_POINTER.
        if (o->setKey)
            request(BROWSER_MEMORY_KEY, browser, reinterpret_cast<FILE_BROWSER_VALUE*>(o), BROWSER_POINTER);
    } else if (kind == BROWSER_RUN) {
        // A value is taken over only if its request answers 0; otherwise the field keeps what it
        // had, so a test sees that nothing was delivered.
        if (request(BROWSER_GET_PATH, browser, &v, BROWSER_TEXT) == 0)
            o->path = v.text;
        if (request(BROWSER_GET_NAME, browser, &v, BROWSER_TEXT) == 0)
            o->chosenName = v.text;
        if (request(BROWSER_GET_TYPE, browser, &v, BROWSER_INT) == 0)
            o->type = v.number;
        if (o->refuse)
            request(BROWSER_REFUSE, browser, nullptr, BROWSER_NONE);
    }
    // The return value is 0 even for a refusal, which is told by the request above.
    return 0;
}

// Four lines: the name shown, the patterns, the extension added to a name without one, and the
// number reported for the type.
constexpr const char* kProjects = "Kavem data format (*.mmd)\n*.mmd\nMmd\n2\n";
// Several patterns are separated by semicolons, and a file is listed if it fits one of them.
constexpr const char* kPictures = "Pictures\n*.bmp;*.jpg\nBmp\n3\n";

class FileBrowserTest : public DesktopTest {
protected:
    // The browser's memory and the name counters outlast a browser, so they are reset here;
    // otherwise a test would start in the folder, type or "Proj" number left by the one before.
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        SetPopupScreenBounds(0, 0, 1023, 767);
        ForgetFileBrowserMemory();
        ResetProjectDialogCounters();
        SetPhotoJpegSupportForTest(-1);
        // The folder is named after the running test, so tests do not see each other's files.
        folder_ = fs::path(screen_test::TestFile("browser-" + std::string(
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // TearDown leaves the folder on disk, so what an earlier run saved there is removed first.
        // A leftover file would bring up the question about an existing file.
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "sub");
        // One byte in each, the size that the question about an existing file reports. "sub" has
        // to exist before the file inside it is written.
        for (const char* name : {"a.mmd", "b.bmp", "c.jpg", "d.txt", "sub/inner.mmd"})
            std::ofstream(folder_ / name) << "x";
        RepaintDesktop();
        PaintWholeDesktop();
    }

    // Closes whatever a test left open, also after a failed assertion. Destroying a browser still
    // notifies its owner; the owners are members of the fixture and so are alive at this point.
    void TearDown() override
    {
        CloseAllPopupMenus();
        // OpenPanels returns a list of its own, so destroying panels does not disturb the loop.
        for (MESSAGE_BOX* b : OpenPanels<MESSAGE_BOX>())
            PANEL::destroy(b);
        for (FILE_BROWSER* b : OpenPanels<FILE_BROWSER>())
            PANEL::destroy(b);
        SetPhotoJpegSupportForTest(-1);
        DesktopTest::TearDown();
    }

    // A browser of the owner listing the test's folder.
    FILE_BROWSER* open(Owner& owner)
    {
        // The owner holds just a pointer, so the text is kept in a member that lasts as long as
        // the fixture. A folder set by the test beforehand is left alone.
        folderText_ = Stored(folder_);
        if (!owner.folder)
            owner.folder = folderText_.c_str();
        return OpenFileDialog(&OwnerCallback, &owner);
    }

    // For requests that carry text: 0 means done, 1 means refused.
    static int Request(FILE_BROWSER* b, int code, const char* text)
    {
        FILE_BROWSER_VALUE v;
        v.text = text;
        return FileBrowserRequest(code, b, &v, BROWSER_TEXT);
    }

    // Owners outlive the browsers the fixture closes at the end.
    Owner& makeOwner() { return owners_.emplace_back(); }

    fs::path folder_;
    std::string folderText_;
    // A deque does not move its elements when one is added at the end, so the references handed
    // out, and the addresses the browsers hold, stay valid.
    std::deque<Owner> owners_;
};

TEST_F(FileBrowserTest, ATypedNameReadsBackUnquotedWithTheTypesExtension)
{
    struct Case {
        const char* typed;
        const char* shown;
        const char* chosen;
    };
    // A name with a blank is shown in quotes, so that it reads as one word, and comes back without
    // them. "Proj0" gets the type's ".Mmd", while "kept.mmd" has an extension already and keeps
    // its own spelling.
    for (const Case& c : {Case{"my project", "\"my project\"", "my project.Mmd"}, Case{"Proj0", "Proj0", "Proj0.Mmd"},
                          Case{"kept.mmd", "kept.mmd", "kept.mmd"}}) {
        Owner& owner = makeOwner();
        owner.types = {kProjects};
        owner.name = c.typed;
        FILE_BROWSER* b = open(owner);
        EXPECT_EQ(b->nameField->getValue(), c.shown);
        // None of the chosen files exists yet, so the browser accepts at once, without a question.
        b->okButton->click();
        EXPECT_FALSE(IsOpen(b)) << c.typed;
        EXPECT_EQ(owner.chosenName, c.chosen);
        EXPECT_EQ(owner.path, Stored(folder_) + "\\" + c.chosen);
        // The number from the fourth line of the type's description.
        EXPECT_EQ(owner.type, 2);
    }
}

TEST_F(FileBrowserTest, APatternTypedIntoTheNameFieldListsEveryKind)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    EXPECT_EQ(ListedNames(b), (std::vector<std::string>{".", "..", "sub", "a.mmd"}));
    b->setNameText("*.bmp;*.jpg");
    // Enter on a pattern changes what is listed instead of accepting a name, so the browser stays
    // open. The patterns typed replace those of the type: "a.mmd" goes and the two pictures
    // appear.
    b->enterAction();
    EXPECT_TRUE(IsOpen(b));
    EXPECT_EQ(ListedNames(b), (std::vector<std::string>{".", "..", "sub", "b.bmp", "c.jpg"}));
    // A pattern that names another folder lists nothing of it.
    b->setNameText("sub\\*.mmd");
    b->enterAction();
    EXPECT_EQ(ListedNames(b), (std::vector<std::string>{".", "..", "sub"}));
}

TEST_F(FileBrowserTest, NamesThatWouldReadAsPathsAreNotListed)
{
    // On Linux a backslash is an ordinary character, so this makes one oddly named file inside the
    // folder. In the browser's stored form the name would read as a path two folders up, so it is
    // left out.
    std::ofstream(folder_ / "..\\..\\evil.mmd") << "x";
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    EXPECT_EQ(ListedNames(b), (std::vector<std::string>{".", "..", "sub", "a.mmd"}));
}

TEST_F(FileBrowserTest, AcceptingAnExistingFileInSaveModeAsksFirst)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    owner.name = "a.mmd";
    FILE_BROWSER* b = open(owner);
    // "a.mmd" was made by SetUp, so the click opens a question and the owner's run waits for its
    // answer.
    b->okButton->click();
    MESSAGE_BOX* box = nullptr;
    const std::string text = NewestMessage(&box);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->getTitle()), "Message");
    EXPECT_NE(text.find("File a.mmd already exist."), std::string::npos) << text;
    EXPECT_NE(text.find("File size 1 byte."), std::string::npos) << text;
    ASSERT_EQ(box->getButtonCount(), 2);
    EXPECT_STREQ(box->getButton(1)->getText(), "Cancel");
    box->getButton(1)->click();
    EXPECT_TRUE(IsOpen(b));
    // After "Cancel" the owner has heard nothing of the attempt, and the browser is still open for
    // another name.
    EXPECT_EQ(std::count(owner.kinds.begin(), owner.kinds.end(), BROWSER_RUN), 0);
    // Asked again, "OK" accepts.
    b->okButton->click();
    NewestMessage(&box);
    ASSERT_NE(box, nullptr);
    box->getButton(0)->click();
    EXPECT_FALSE(IsOpen(b));
    EXPECT_EQ(owner.chosenName, "a.mmd");
}

TEST_F(FileBrowserTest, AMissingFileInOpenModeIsReported)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    owner.name = "none";
    FILE_BROWSER* b = open(owner);
    FILE_BROWSER_VALUE on;
    on.number = 1;
    // Turns save mode into open mode: the name must then belong to an existing file, where save
    // mode asks before it replaces one.
    ASSERT_EQ(FileBrowserRequest(BROWSER_MUST_EXIST, b, &on, BROWSER_FLAG), 0);
    b->okButton->click();
    EXPECT_TRUE(IsOpen(b));
    // The extension is added before the file is looked for, and the message shows the Linux form
    // of the path.
    EXPECT_EQ(NewestMessage(), "Warning !\nFile " + folder_.string() + "/none.Mmd not found.");
}

TEST_F(FileBrowserTest, TypingANameAndEnterAcceptsIt)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    // The keys go to whichever field has the focus, so the focus is set first.
    SetEditFocus(b->nameField);
    for (const char* p = "typed"; *p; ++p)
        EditHandleKey(*p);
    // Letters alone do not accept anything; the Enter after them does.
    EXPECT_TRUE(IsOpen(b));
    EditHandleKey(KEY_ENTER);
    EXPECT_FALSE(IsOpen(b));
    EXPECT_EQ(owner.chosenName, "typed.Mmd");
}

// Typed text and Enter, as a user gives them to a field.
void TypeInto(EDIT* field, const std::string& text)
{
    // Empties the field through its keys, as a user would, and not by setting its text: to the
    // end, then one backspace for each character.
    SetEditFocus(field);
    EditHandleKey(KEY_END);
    for (size_t n = field->getValue().size(); n > 0; --n)
        EditHandleKey(KEY_BACKSPACE);
    EXPECT_EQ(field->getValue(), "");
    // The cast keeps bytes above 127 positive when they are widened to a key code.
    for (const char c : text)
        EditHandleKey(static_cast<unsigned char>(c));
    // Enter may close the browser and its fields with it, so the field is not read after this.
    EditHandleKey(KEY_ENTER);
}

// A name typed whole: an absolute path, one with folders, or a folder;
// each is taken as it is, not put behind the browser's folder.
TEST_F(FileBrowserTest, AbsoluteAndRelativePathsTypedAsTheNameAreTakenWhole)
{
    fs::create_directories(folder_ / "sub");
    fs::create_directories(folder_ / "dir with space");
    const std::string absolute = (folder_ / "abs.mmd").string();
    struct Case {
        std::string typed;
        std::string path;  // as a Linux path
    };
    // Names with blanks are taken as typed, with the blanks around them
    // dropped; a quoted one is its quoted word.
    const Case cases[] = {
        {absolute, absolute},
        {"sub/rel", (folder_ / "sub" / "rel.Mmd").string()},
        {"dir with space/Abs One.mmd", (folder_ / "dir with space" / "Abs One.mmd").string()},
        {"  Two Words ", (folder_ / "Two Words.Mmd").string()},
        {"\"Quoted One\" rest", (folder_ / "Quoted One.Mmd").string()},
    };
    // Outlives the loop, as the owners keep a pointer to its characters.
    const std::string stored = Stored(folder_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Owner& owner = makeOwner();
        owner.types = {kProjects};
        owner.folder = stored.c_str();
        FILE_BROWSER* b = open(owner);
        TypeInto(b->nameField, c.typed);
        // Enter alone accepted the name; no button was clicked.
        EXPECT_FALSE(IsOpen(b));
        EXPECT_EQ(platform::toNativePath(owner.path), c.path);
    }
    // A folder path typed as the name opens that folder.
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    TypeInto(b->nameField, (folder_ / "sub").string());
    // A name that turns out to be a folder is entered and not accepted, so the owner is not run,
    // and the folder field shows the new folder.
    EXPECT_TRUE(IsOpen(b));
    EXPECT_EQ(platform::toNativePath(b->folder.getPath()), (folder_ / "sub").string());
    EXPECT_EQ(b->folderField->getValue(), (folder_ / "sub").string());
    PANEL::close(b);
}

// The folder field takes typing: an absolute folder, one below the shown
// folder, and a folder that is not there (the shown folder stays, and a
// message says so).
TEST_F(FileBrowserTest, AFolderTypedIntoTheFolderFieldIsOpened)
{
    fs::create_directories(folder_ / "sub" / "deep");
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    TypeInto(b->folderField, (folder_ / "sub").string());
    EXPECT_EQ(platform::toNativePath(b->folder.getPath()), (folder_ / "sub").string());
    // Typed on the end of what the field shows, so the whole text is again an absolute path.
    TypeInto(b->folderField, b->folderField->getValue() + "/deep");
    EXPECT_EQ(platform::toNativePath(b->folder.getPath()), (folder_ / "sub" / "deep").string());
    TypeInto(b->folderField, (folder_ / "none").string());
    EXPECT_EQ(platform::toNativePath(b->folder.getPath()), (folder_ / "sub" / "deep").string());
    // A refused folder also puts the field back to the folder that is still shown, so the text and
    // the list agree.
    EXPECT_EQ(b->folderField->getValue(), (folder_ / "sub" / "deep").string());
    EXPECT_EQ(NewestMessage(), "Warning !\nFolder " + (folder_ / "none").string() + " not found.");
    // The name typed next is saved into the folder typed.
    TypeInto(b->nameField, "typed");
    EXPECT_FALSE(IsOpen(b));
    // The name was joined to the folder last opened, not to the one that was refused.
    EXPECT_EQ(platform::toNativePath(owner.path), (folder_ / "sub" / "deep" / "typed.Mmd").string());
}

// The data word for PhotoCallback. It is a local of the test, so its browser is destroyed before
// it ends.
struct PhotoOwner {
    bool combined;
};

int PhotoCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    if (kind == BROWSER_DESCRIBE)
        BuildPhotoFileFilters(request, browser, static_cast<PhotoOwner*>(data)->combined);
    return 0;
}

TEST_F(FileBrowserTest, PhotoFiltersOfferJpegOnlyWithJpegSupport)
{
    struct Case {
        int jpeg;
        std::vector<std::string> names;
        std::vector<std::string> patterns;
    };
    // Without JPEG the combined type shrinks to "*.bmp" and the separate JPEG type is missing: two
    // types instead of three. The bitmap type is last in both lists, with the number 3.
    for (const Case& c : {Case{0, {"Kavem photo file (bmp)", "Bitmap 8-bit (*.bmp)"}, {"*.bmp", "*.bmp"}},
                          Case{1,
                               {"Kavem photo file (bmp,jpg)", "JPEG image (*.jpg)", "Bitmap 8-bit (*.bmp)"},
                               {"*.bmp;*.jpg", "*.jpg", "*.bmp"}}}) {
        // Set before opening, because the types are built while the browser asks its owner to
        // describe itself.
        SetPhotoJpegSupportForTest(c.jpeg);
        PhotoOwner owner{true};
        FILE_BROWSER* b = OpenFileDialog(&PhotoCallback, &owner);
        std::vector<std::string> names, patterns, numbers;
        for (const FILE_BROWSER_TYPE& t : b->types) {
            names.push_back(t.name);
            patterns.push_back(t.patterns);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(patterns, c.patterns);
        EXPECT_EQ(b->types.back().number, 3);
        EXPECT_EQ(b->types.back().extension, "Bmp");
        PANEL::destroy(b);
    }
}

TEST_F(FileBrowserTest, AnOwnerWithoutTypesListsNothingUntilTheFolderChanges)
{
    // Neither types nor a folder of the owner's.
    Owner& owner = makeOwner();
    // Opened directly, since the fixture's open() would give the owner a folder.
    FILE_BROWSER* b = OpenFileDialog(&OwnerCallback, &owner);
    EXPECT_EQ(b->fileList->itemCount(), 0);
    EXPECT_STREQ(b->typeLine->getText(), "");
    // Setting a folder lists it, and with no type to filter by every file is shown, whatever its
    // extension.
    ASSERT_TRUE(b->setFolderText((Stored(folder_) + "\\sub").c_str()));
    EXPECT_EQ(ListedNames(b), (std::vector<std::string>{".", "..", "inner.mmd"}));
    // ".." goes up to the parent folder and is not added to the path.
    b->changeFolder("..");
    EXPECT_EQ(ListedNames(b), (std::vector<std::string>{".", "..", "sub", "a.mmd", "b.bmp", "c.jpg", "d.txt"}));
}

TEST_F(FileBrowserTest, ARefusedRunKeepsTheBrowserAndRemembersNothing)
{
    Owner& refusing = makeOwner();
    refusing.types = {kProjects, kPictures};
    refusing.name = "x";
    refusing.refuse = true;
    FILE_BROWSER* b = open(refusing);
    // Folder and type are changed after opening, so they differ from the defaults and would be
    // noticed if they were remembered.
    b->changeFolder("sub");
    b->selectType(1);
    b->setNameText("x");
    b->okButton->click();
    EXPECT_TRUE(IsOpen(b));
    // The refused browser is still open and has to be closed by hand; closing this way must not
    // store anything either.
    PANEL::destroy(b);

    Owner& again = makeOwner();
    again.types = {kProjects, kPictures};
    FILE_BROWSER* c = OpenFileDialog(&OwnerCallback, &again);
    // Opened without a folder of the owner's, the browser shows its memory if it has one. "." and
    // type 0 are what it starts with when it has none.
    EXPECT_STREQ(c->folder.getPath(), ".");
    EXPECT_EQ(c->selectedType, 0);
    PANEL::destroy(c);
}

TEST_F(FileBrowserTest, AnAcceptedFileRemembersFolderAndTypeUnderTheSameKey)
{
    // Two rounds: first with the callback as the key, then with the owner's record as the key.
    for (bool keyed : {false, true}) {
        // Clears what the first round stored, so the second cannot pass on the memory of the
        // first.
        ForgetFileBrowserMemory();
        Owner& first = makeOwner();
        first.types = {kProjects, kPictures};
        first.setKey = keyed;
        FILE_BROWSER* b = open(first);
        b->changeFolder("sub");
        b->selectType(1);
        b->setNameText("new");
        b->okButton->click();
        ASSERT_FALSE(IsOpen(b));
        // 3 is the number of the picture type, whose position in the list is 1; further down
        // selectedType is that position.
        EXPECT_EQ(first.type, 3);

        // Another owner of the same callback finds both under the
        // callback; a keyed owner under its own key (its record).
        Owner& second = makeOwner();
        second.types = first.types;
        // Without a key of its own any owner with the same callback finds the memory, so a fresh
        // one is used. With a key it has to be the same record, as its address is the key.
        Owner& reopening = keyed ? first : second;
        // A folder sent by the owner would override the remembered one and hide whether there was
        // a memory.
        reopening.folder = nullptr;
        reopening.kinds.clear();
        FILE_BROWSER* c = OpenFileDialog(&OwnerCallback, &reopening);
        EXPECT_EQ(std::string(c->folder.getPath()), Stored(folder_ / "sub")) << keyed;
        EXPECT_EQ(c->selectedType, 1) << keyed;
        PANEL::destroy(c);
    }
}

TEST_F(FileBrowserTest, ARequestOfTheWrongValueTypeAnswersOneAndChangesNothing)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    owner.name = "kept";
    FILE_BROWSER* b = open(owner);
    const std::string title = b->getTitle();
    struct Case {
        int code;
        int type;
    };
    // Each code is paired with a value type it does not take, and 99 is no request at all. They
    // share one answer, 1.
    for (const Case& c : {Case{BROWSER_SET_TITLE, BROWSER_INT}, Case{BROWSER_SET_NAME, BROWSER_FLAG},
                          Case{BROWSER_ADD_TYPE, BROWSER_POINTER}, Case{BROWSER_LIST_MODE, BROWSER_TEXT},
                          Case{BROWSER_GET_TYPE, BROWSER_TEXT}, Case{BROWSER_SET_FOLDER, BROWSER_INT},
                          Case{99, BROWSER_TEXT}}) {
        FILE_BROWSER_VALUE v;
        v.text = "changed";
        v.number = 1;
        EXPECT_EQ(FileBrowserRequest(c.code, b, &v, c.type), 1) << c.code;
    }
    // Title, name, types, list mode and folder are all as they were: the value type is checked
    // before anything is changed.
    EXPECT_EQ(b->getTitle(), title);
    EXPECT_EQ(b->nameField->getValue(), "kept");
    EXPECT_EQ(b->types.size(), 1u);
    EXPECT_FALSE(b->listModeButton->isChecked());
    EXPECT_EQ(std::string(b->folder.getPath()), Stored(folder_));
    // Object-list requests need the object list.
    EXPECT_EQ(FileBrowserRequest(BROWSER_CLEAR_OBJECTS, b, nullptr, BROWSER_NONE), 1);
}

TEST_F(FileBrowserTest, ADrivePartIsRefusedAndTheFolderKept)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    // A path with a drive letter is refused as a whole and the browser stays where it was.
    EXPECT_EQ(Request(b, BROWSER_SET_FOLDER, "C:\\data"), 1);
    EXPECT_EQ(std::string(b->folder.getPath()), Stored(folder_));
    b->setNameText("D:\\x.mmd");
    // The same rule for a typed name, where the user gets a message and the owner is not run.
    b->okButton->click();
    EXPECT_TRUE(IsOpen(b));
    EXPECT_EQ(NewestMessage(), "Warning !\nDrive names are not used here.");
    // Blanks in front are dropped and "sub\.." cancels out, so this leads back to the folder
    // already shown.
    const std::string back = "  " + Stored(folder_) + "\\sub\\..";
    EXPECT_EQ(Request(b, BROWSER_SET_FOLDER, back.c_str()), 0);
    EXPECT_EQ(std::string(b->folder.getPath()), Stored(folder_));
}

TEST_F(FileBrowserTest, TheOwnerHearsDescribeEntriesListedRunAndDestroyInOrder)
{
    for (bool accept : {true, false}) {
        Owner& owner = makeOwner();
        owner.types = {kProjects};
        FILE_BROWSER* b = open(owner);
        // Drops the notices of the opening, so the list holds those of the one listing that
        // follows.
        owner.kinds.clear();
        b->listFolder("*.mmd");
        // One notice per row, here ".", "..", "sub" and "a.mmd", then a single one for the
        // finished list.
        const std::vector<int> listing{BROWSER_ENTRY, BROWSER_ENTRY, BROWSER_ENTRY, BROWSER_ENTRY, BROWSER_LISTED};
        EXPECT_EQ(owner.kinds, listing);
        owner.kinds.clear();
        if (accept) {
            b->setNameText("new");
            b->okButton->click();
            // The owner hears of the run before the browser goes, so its requests still find the
            // browser's data. Cancelling keeps the same order.
            EXPECT_EQ(owner.kinds, (std::vector<int>{BROWSER_RUN, BROWSER_DESTROY}));
        } else {
            b->cancelButton->click();
            EXPECT_EQ(owner.kinds, (std::vector<int>{BROWSER_CANCEL, BROWSER_DESTROY}));
        }
        EXPECT_FALSE(IsOpen(b));
    }
    // Opening: kind 9 first.
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    ASSERT_FALSE(owner.kinds.empty());
    EXPECT_EQ(owner.kinds.front(), BROWSER_DESCRIBE);
    // The folder is listed after the owner has described itself, because the types decide what is
    // shown.
    EXPECT_EQ(owner.kinds.back(), BROWSER_LISTED);
    PANEL::destroy(b);
}

TEST_F(FileBrowserTest, ClickingAFileChoosesItAndAFolderIsEntered)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    // Row 3 is "a.mmd". Selecting it fills in the name and the full path and tells the owner, but
    // does not accept the file.
    b->fileList->selectObject(b->fileList->itemAt(3));
    EXPECT_EQ(b->nameField->getValue(), "a.mmd");
    EXPECT_EQ(b->chosenPath, Stored(folder_) + "\\a.mmd");
    EXPECT_EQ(owner.kinds.back(), BROWSER_SELECTED);
    // Activating a folder's row enters it, and the same type then filters the new list.
    b->fileList->onActivate(b->fileList->itemAt(2));  // "sub"
    EXPECT_EQ(std::string(b->folder.getPath()), Stored(folder_ / "sub"));
    EXPECT_EQ(ListedNames(b), (std::vector<std::string>{".", "..", "inner.mmd"}));
}

// The texts of a popup menu's rows; a separator (a plain control, no item)
// gives "".
std::vector<std::string> ItemTexts(MENU* menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        // Read as the plain control type because a separator is no MENU_ITEM; its text is null and
        // is turned into "".
        BITMAP_CONTROL* row = menu->getItem(i);
        texts.push_back(row->getText() ? row->getText() : "");
    }
    return texts;
}

MENU_ITEM* ItemNamed(MENU* menu, const std::string& text)
{
    return menu->findItem(text.c_str());
}

// Opens the menu that the file list fills for itself. The lambda captures nothing, so it can be
// passed as a plain function, with the list as its data word.
MENU* ListMenu(FILE_BROWSER* b)
{
    return ShowPopupMenu([](MENU* m, void* view) { static_cast<OBJECT_VIEW*>(view)->fillContextMenu(m); },
                         b->fileList, 100, 100);
}

TEST_F(FileBrowserTest, TheTypeLinesMenuSwitchesTheListedType)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects, kPictures};
    FILE_BROWSER* b = open(owner);
    ASSERT_EQ(b->typeLine->showContextMenu(b), 1);
    ASSERT_EQ(GetPopupMenuCount(), 1);
    MENU* menu = GetPopupMenu(0);
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"Kavem data format (*.mmd)", "Pictures"}));
    // The emphasised row marks the type in use, which is the first one after opening.
    EXPECT_TRUE(static_cast<MENU_ITEM*>(menu->getItem(0))->itemFlags & MENU_ITEM_EMPHASISED);
    // The click changes the type, the line that shows it and the list together.
    static_cast<MENU_ITEM*>(menu->getItem(1))->click();
    EXPECT_EQ(b->selectedType, 1);
    EXPECT_STREQ(b->typeLine->getText(), "Pictures");
    EXPECT_EQ(ListedNames(b), (std::vector<std::string>{".", "..", "sub", "b.bmp", "c.jpg"}));
}

TEST_F(FileBrowserTest, NewFolderFromTheListsMenuIsCreatedAndListed)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    MENU* menu = ListMenu(b);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"New folder", "", "List", "Detail"}));
    ItemNamed(menu, "New folder")->click();
    std::vector<CREATE_FOLDER_PANEL*> panels = OpenPanels<CREATE_FOLDER_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    // The proposal is quoted, so that its blank stays part of the name.
    EXPECT_EQ(panels[0]->field->getValue(), "\"" + Stored(folder_) + "\\New Folder\"");
    // Accepting creates the folder and lists the browser's folder again: the new one stands among
    // the folders, ahead of the files.
    panels[0]->okButton->click();
    EXPECT_TRUE(OpenPanels<CREATE_FOLDER_PANEL>().empty());
    EXPECT_TRUE(fs::is_directory(folder_ / "New Folder"));
    EXPECT_EQ(ListedNames(b), (std::vector<std::string>{".", "..", "New Folder", "sub", "a.mmd"}));
    CloseAllPopupMenus();

    // In open mode the menu has no "New folder".
    FILE_BROWSER_VALUE on;
    on.number = 1;
    FileBrowserRequest(BROWSER_MUST_EXIST, b, &on, BROWSER_FLAG);
    // The rows are filled in when a menu is shown, so the new mode is visible only in a menu
    // opened after the change.
    menu = ListMenu(b);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"List", "Detail"}));
    // The menu item and the list mode button stand for one setting, so choosing "List" also checks
    // the button.
    ItemNamed(menu, "List")->click();
    EXPECT_TRUE(b->listModeButton->isChecked());
}

TEST_F(FileBrowserTest, ClosingTheBrowserClosesItsCreateFolderPanel)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    b->openCreateFolder();
    ASSERT_EQ(OpenPanels<CREATE_FOLDER_PANEL>().size(), 1u);
    b->openCreateFolder();  // flashed, not made again
    EXPECT_EQ(OpenPanels<CREATE_FOLDER_PANEL>().size(), 1u);
    // The panel depends on its browser, so destroying the browser takes it along.
    PANEL::destroy(b);
    EXPECT_TRUE(OpenPanels<CREATE_FOLDER_PANEL>().empty());
}

// A client that notes its calls and reads the path on run.
class NotingClient : public FILE_DIALOG_CLIENT {
public:
    // Comes before describe(), which already needs the site. The pointer is kept and not owned.
    void setSite(FILE_DIALOG_SITE* s) override
    {
        site = s;
        calls.push_back("setSite");
    }
    // Settings are given through the site's own methods, and the folder through the same request
    // function that a callback owner uses. The default name comes last because a change of folder
    // empties the name field.
    void describe() override
    {
        calls.push_back("describe");
        site->addFileType(kProjects);
        site->setFolderMode(false);
        FILE_BROWSER_VALUE v;
        v.text = folder.c_str();
        site->request(BROWSER_SET_FOLDER, site->browser, &v, BROWSER_TEXT);
        site->setDefaultName("from client");
    }
    // The path and type are asked for here, while the browser still holds them; destroy() follows.
    void run() override
    {
        calls.push_back("run");
        site->getPath(path);
        site->getTypeNumber(type);
    }
    // Notes the call and frees nothing, since the clients are locals of the test.
    void destroy() override { calls.push_back("destroy"); }
    void cancel() override { calls.push_back("cancel"); }
    void listFilled() override { calls.push_back("listFilled"); }
    void selectionChanged() override { calls.push_back("selectionChanged"); }
    void objectClicked() override { calls.push_back("objectClicked"); }

    FILE_DIALOG_SITE* site = nullptr;
    std::vector<std::string> calls;
    std::string folder;
    std::string path;
    int type = 0;
};

TEST_F(FileBrowserTest, AnObjectOwnerHearsItsOperationsInOrder)
{
    NotingClient client;
    client.folder = Stored(folder_);
    FILE_BROWSER* b = OpenFileDialogForObject(&client);
    // Selecting a row puts its name into the field, which is why the wanted name is set again
    // afterwards.
    b->fileList->selectObject(b->fileList->itemAt(3));
    b->setNameText("from client");
    b->okButton->click();
    EXPECT_FALSE(IsOpen(b));
    // The list is reported filled twice before the first selection, and setting the name from code
    // causes no notice.
    EXPECT_EQ(client.calls, (std::vector<std::string>{"setSite", "describe", "listFilled", "listFilled",
                                                      "selectionChanged", "run", "destroy"}));
    EXPECT_EQ(client.path, Stored(folder_) + "\\from client.Mmd");
    EXPECT_EQ(client.type, 2);

    NotingClient cancelled;
    cancelled.folder = Stored(folder_);
    b = OpenFileDialogForObject(&cancelled);
    b->cancelButton->click();
    EXPECT_EQ(cancelled.calls.back(), "destroy");
    // The client hears of the cancel before the destroy, as a callback owner does.
    EXPECT_EQ(cancelled.calls[cancelled.calls.size() - 2], "cancel");
}

// ---- Project dialogs --------------------------------------------------------------------

class ProjectDialogsTest : public FileBrowserTest {
protected:
    // The dialog moved to the test's folder, its proposed name kept.
    FILE_BROWSER* inFolder(FILE_BROWSER* b, const fs::path& where)
    {
        // Setting the folder empties the name field, so the name the dialog proposed is read first
        // and put back afterwards.
        const std::string proposed = b->nameField->getValue();
        EXPECT_EQ(Request(b, BROWSER_SET_FOLDER, Stored(where).c_str()), 0);
        b->nameField->setText(proposed.c_str());
        return b;
    }
};

TEST_F(ProjectDialogsTest, TheProposedProjectNameCountsSuccessfulSaves)
{
    // The counter starts at 0, so the name is "Proj0". After one successful save it is 1 and the
    // next dialog proposes "Proj1".
    FILE_BROWSER* b = inFolder(SaveProjectAsDialog(), folder_);
    EXPECT_STREQ(b->getTitle(), "Save project data");
    EXPECT_EQ(b->nameField->getValue(), "Proj0");
    EXPECT_TRUE(b->listModeButton->isChecked());
    ASSERT_NE(b->extraField, nullptr);
    EXPECT_FALSE(b->extraField->isReadOnly());
    // In this dialog the extra field is the project folder, and it is taken over when the save is
    // accepted.
    b->extraField->setText("\\projects");
    b->okButton->click();
    EXPECT_FALSE(IsOpen(b));
    EXPECT_TRUE(fs::exists(folder_ / "Proj0.Mmd"));
    EXPECT_EQ(GetSaveCounter(), 1);
    EXPECT_STREQ(GetProjectFolder(), "\\projects");

    // A save that fails keeps the dialog and the counter.
    FILE_BROWSER* c = inFolder(SaveProjectAsDialog(), folder_ / "missing");
    EXPECT_EQ(c->nameField->getValue(), "Proj1");
    c->okButton->click();
    EXPECT_TRUE(IsOpen(c));
    EXPECT_EQ(NewestMessage(), "Warning !\nCannot save project to file " + Stored(folder_ / "missing") + "\\Proj1.Mmd.");
    // The failed save did not use up its number, so "Proj1" is proposed again next time.
    EXPECT_EQ(GetSaveCounter(), 1);
}

TEST_F(ProjectDialogsTest, AnotherFormatIsRefusedWithTheDialogKept)
{
    FILE_BROWSER* b = inFolder(SaveProjectAsDialog(), folder_);
    // Adds a type the project writer does not know, with the number 5, behind the dialog's own
    // types; its position is therefore the last one.
    ASSERT_EQ(Request(b, BROWSER_ADD_TYPE, "Other\n*.oth\nOth\n5\n"), 0);
    b->selectType(static_cast<int>(b->types.size()) - 1);
    b->setNameText("other");
    b->okButton->click();
    EXPECT_TRUE(IsOpen(b));
    EXPECT_EQ(NewestMessage(), "Warning !\nProgram cannot save data in selected format.");
    // The format is checked before the file is opened, so no empty file is left behind.
    EXPECT_FALSE(fs::exists(folder_ / "other.Oth"));
    EXPECT_EQ(GetSaveCounter(), 0);
}

TEST_F(ProjectDialogsTest, ProjectListPrefixesAreCutToFiveCharacters)
{
    const fs::path list = folder_ / "list.txt";
    // Each line gives a prefix and the name to show. "PROJECT" is cut to "PROJE" for its pattern,
    // while "DEMO" is shorter than five and stays whole.
    std::ofstream(list) << "PROJECT Projects\nDEMO Demonstration\n";
    ASSERT_EQ(LoadProjectListFile(Stored(list).c_str()), 1);
    FILE_BROWSER* b = SaveProjectAsDialog();
    // The dialog's own type comes first, then one for each line of the list.
    ASSERT_EQ(b->types.size(), 3u);
    EXPECT_EQ(b->types[1].name, "Projects");
    EXPECT_EQ(b->types[1].patterns, "PROJE*.mmd");
    EXPECT_EQ(b->types[2].patterns, "DEMO*.mmd");
    // The listed types differ in name and pattern alone: all save the same format, with the same
    // extension and number.
    for (const FILE_BROWSER_TYPE& t : b->types) {
        EXPECT_EQ(t.extension, "Mmd");
        EXPECT_EQ(t.number, 2);
    }
}

TEST_F(ProjectDialogsTest, BrowsingShowsAProjectsDescriptionAndKeepsTheCurrentOne)
{
    // Comes before the comment object is written and read back as an object of that type.
    RegisterMainMessageType();
    SetProjectComment("stored description");
    ASSERT_TRUE(SaveProjectObjectsAs(GetProjectCommentObject(), Stored(folder_ / "described.mmd").c_str(), 1));
    // Made different from the stored one, so the checks can tell which of the two a field shows.
    SetProjectComment("current description");
    FILE_BROWSER* b = inFolder(OpenProjectDialog(), folder_);
    EXPECT_STREQ(b->getTitle(), "Open project");
    EXPECT_STREQ(b->okButton->getText(), "Open");
    ASSERT_NE(b->extraField, nullptr);
    EXPECT_TRUE(b->extraField->isReadOnly());
    const std::vector<std::string> names = ListedNames(b);
    const auto at = std::find(names.begin(), names.end(), "described.mmd");
    ASSERT_NE(at, names.end());
    // The row is looked up by name, so the test does not depend on how many files are listed
    // before it.
    b->fileList->selectObject(b->fileList->itemAt(static_cast<int>(at - names.begin())));
    EXPECT_EQ(b->extraField->getValue(), "stored description");
    // The description is read for display only; the open project's own one is not replaced.
    EXPECT_STREQ(GetProjectComment(), "current description");
    // A file that holds no project clears the field.
    b->fileList->selectObject(b->fileList->itemAt(static_cast<int>(
        std::find(names.begin(), names.end(), "a.mmd") - names.begin())));
    EXPECT_EQ(b->extraField->getValue(), "");
    // The comment belongs to the program and not to the dialog, so it is cleared for the tests
    // that follow.
    SetProjectComment("");
}

TEST_F(ProjectDialogsTest, TheEventListNameCountsWrittenFilesAndFailuresKeepTheLog)
{
    FILE_BROWSER* b = inFolder(WriteEventLogDialog(), folder_);
    EXPECT_STREQ(b->getTitle(), "Write event list");
    // This dialog has a counter of its own, which goes up when a file has been written.
    EXPECT_EQ(b->nameField->getValue(), "EventList0");
    b->okButton->click();
    EXPECT_FALSE(IsOpen(b));
    EXPECT_TRUE(fs::exists(folder_ / "EventList0.txt"));
    EXPECT_EQ(GetEventListFileCounter(), 1);

    struct Case {
        const char* extraType;  // null: the text type
        fs::path where;
        const char* message;
    };
    // Two ways to fail: a type number the dialog does not know, and a folder that does not exist.
    // Both keep the dialog, the counter and the log.
    for (const Case& c : {Case{"Other\n*.oth\noth\n3\n", folder_, "Cannot write event list in selected format."},
                          Case{nullptr, folder_ / "missing", "Bad file name or disk error occured."}}) {
        FILE_BROWSER* d = inFolder(WriteEventLogDialog(), c.where);
        EXPECT_EQ(d->nameField->getValue(), "EventList1");
        if (c.extraType) {
            ASSERT_EQ(Request(d, BROWSER_ADD_TYPE, c.extraType), 0);
            // Position 1 is the type just added, behind the dialog's single type for text.
            d->selectType(1);
        }
        // Taken before the click, to show that a failed write neither empties the log nor adds an
        // event to it.
        const int events = GetEventCount();
        d->okButton->click();
        EXPECT_TRUE(IsOpen(d)) << c.message;
        EXPECT_EQ(NewestMessage(), std::string("Warning !\n") + c.message);
        EXPECT_EQ(GetEventCount(), events);
        EXPECT_EQ(GetEventListFileCounter(), 1);
        // The dialog stays open after a failure, so it is closed before the next case looks for
        // the newest message.
        PANEL::destroy(d);
    }
}

// What the pick handler was called with. An object's type is noted only when there is an object,
// so types can be shorter than kinds.
struct Picked {
    std::vector<int> kinds;
    std::vector<int> types;
    // Returned to the dialog from every call; with 1 the pick goes through and the browser closes.
    int answer = 1;
};

int PickHandler(int kind, OBJECT* object, void* data)
{
    auto* p = static_cast<Picked*>(data);
    p->kinds.push_back(kind);
    if (object)
        p->types.push_back(object->getType());
    return p->answer;
}

TEST_F(ProjectDialogsTest, AnObjectIsPickedOutOfAnotherProject)
{
    RegisterMainMessageType();
    SetProjectComment("picked comment");
    ASSERT_TRUE(SaveProjectObjectsAs(GetProjectCommentObject(), Stored(folder_ / "objects.mmd").c_str(), 1));
    // Emptied, so that "picked comment" can come from the file alone.
    SetProjectComment("");
    Picked picked;
    FILE_BROWSER* b = inFolder(OpenFileDialogWithHandler(&PickHandler, nullptr, &picked, "Pick a comment"), folder_);
    EXPECT_STREQ(b->getTitle(), "Pick a comment");
    ASSERT_NE(b->objectList, nullptr);
    // Nothing picked yet: the run is refused.
    b->setNameText("objects.mmd");
    // A file name by itself is not enough here: with no object selected the run is refused before
    // the handler is called.
    b->okButton->click();
    EXPECT_TRUE(IsOpen(b));
    EXPECT_TRUE(picked.kinds.empty());

    const std::vector<std::string> names = ListedNames(b);
    const auto at = std::find(names.begin(), names.end(), "objects.mmd");
    ASSERT_NE(at, names.end());
    // Selecting the file reads it: its description goes into the extra field and its objects into
    // the second list.
    b->fileList->selectObject(b->fileList->itemAt(static_cast<int>(at - names.begin())));
    EXPECT_EQ(b->extraField->getValue(), "picked comment");
    ASSERT_GE(b->objectList->itemCount(), 1);
    int message = -1;
    // Rows that are no project entries are passed over by the cast. The index stays -1, which the
    // assertion catches, if the file holds no such object.
    for (int i = 0; i < b->objectList->itemCount(); ++i)
        if (auto* entry = dynamic_cast<PROJECT_ENTRY*>(b->objectList->itemAt(i)->get()))
            if (entry->typeCode == MAIN_MESSAGE_TYPE)
                message = i;
    ASSERT_GE(message, 0);
    EXPECT_STREQ(ProjectObjectIcon(MAIN_MESSAGE_TYPE), "System\\IObject.bmp");
    // A type with no picture of its own gets the diamond.
    EXPECT_STREQ(ProjectObjectIcon(0x0A01), "System\\IDiamond.bmp");
    b->objectList->selectObject(b->objectList->itemAt(message));
    b->okButton->click();
    EXPECT_FALSE(IsOpen(b));
    // The handler is called twice, with kinds 1 and 3, and just one of the calls brings an object.
    EXPECT_EQ(picked.kinds, (std::vector<int>{1, 3}));
    EXPECT_EQ(picked.types, (std::vector<int>{MAIN_MESSAGE_TYPE}));
    SetProjectComment("");
}

// ---- Reached from the desktop menu ------------------------------------------------------

TEST_F(ProjectDialogsTest, TheDesktopMenusProjectItemsOpenTheDialogs)
{
    struct Case {
        const char* item;
        const char* title;
    };
    // Has to come before the right press, or nothing would answer it with a menu.
    RegisterIconType();  // the desktop menu's handler
    for (const Case& c : {Case{"Open...", "Open project"}, Case{"Save project as...", "Save project data"},
                          Case{"Write event log", "Write event list"}}) {
        // A free spot of the desktop, so the press reaches the desktop and not a window.
        SetMousePosition(600, 500);
        Send(Mouse(600, 500, kRightPress));
        ASSERT_EQ(GetPopupMenuCount(), 1);
        MENU* menu = GetPopupMenu(0);
        // The row is taken by its position and its text is checked next, before the submenu is
        // opened.
        auto* project = static_cast<SUBMENU_ITEM*>(menu->getItem(3));
        ASSERT_STREQ(project->getText(), "Project");
        MENU* sub = project->openSubmenu();
        ASSERT_NE(sub, nullptr);
        MENU_ITEM* chosen = nullptr;
        for (int i = 0; i < sub->getItemCount(); ++i) {
            auto* item = static_cast<MENU_ITEM*>(sub->getItem(i));
            // A separator has no text, so the pointer is tested before the comparison.
            if (item->getText() && std::string(item->getText()) == c.item)
                chosen = item;
        }
        ASSERT_NE(chosen, nullptr) << c.item;
        EXPECT_TRUE(chosen->isEnabled());
        ASSERT_NE(chosen->tipText, nullptr);
        EXPECT_GT(std::strlen(chosen->tipText), 0u);
        chosen->click();
        // Choosing an item closes the submenu and the menu it came from.
        EXPECT_EQ(GetPopupMenuCount(), 0);
        std::vector<FILE_BROWSER*> open = OpenPanels<FILE_BROWSER>();
        ASSERT_EQ(open.size(), 1u) << c.item;
        EXPECT_STREQ(open[0]->getTitle(), c.title);
        // Closed in each round, so that the next one finds exactly one browser open.
        PANEL::destroy(open[0]);
    }
}

// ---- On the memory screen -----------------------------------------------------------------

TEST_F(FileBrowserTest, TheBrowserShowsItsLinesFieldsButtonsAndList)
{
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    const DesktopWindow* w = b->getWindow();
    const Gr_box screen = GetScreenBox();
    // The window's right and bottom are its last pixels, hence the 1 added.
    EXPECT_EQ(w->right - w->left + 1, FILE_BROWSER_WIDTH);
    EXPECT_EQ(w->bottom - w->top + 1, FILE_BROWSER_HEIGHT);
    EXPECT_EQ(w->left, (screen.left + screen.right + 1 - FILE_BROWSER_WIDTH) / 2);
    // Across the screen the window is centred; down the screen it sits 8 pixels above the middle.
    EXPECT_EQ(w->top, (screen.top + screen.bottom - FILE_BROWSER_HEIGHT) / 2 - 8);
    // Selected before the browser is shown, so the first drawing already has the marked row and
    // the name in the field.
    b->fileList->selectObject(b->fileList->itemAt(3));  // a.mmd
    b->show(1);

    // Turns a point within a control into a screen point by adding the window's corner and the
    // control's.
    auto at = [&](const Control* c, int dx, int dy) { return Pixel(w->left + c->box.left + dx, w->top + c->box.top + dy); };
    // Counts the pixels of one colour in a control's box; the comparison adds 1 or 0.
    auto count = [&](const Control* c, unsigned char value) {
        int n = 0;
        for (int y = c->box.top; y <= c->box.bottom; ++y)
            for (int x = c->box.left; x <= c->box.right; ++x)
                n += Pixel(w->left + x, w->top + y) == value;
        return n;
    };
    // The folder line: white with the path's text on it (the path is the
    // test's own folder, as long as the build folder makes it).
    const Control* folderBox = b->folderField->textBox;
    EXPECT_EQ(b->folderField->getValue(), folder_.string());
    // Near the right end of the field, where no text is expected to reach.
    EXPECT_EQ(at(folderBox, folderBox->width() - 6, 10), 255);
    // Compares amounts and not exact pixels, because the text's length varies: mostly white, with
    // at least some of the text's 176.
    EXPECT_GT(count(folderBox, 255), 2 * count(folderBox, 176));
    EXPECT_GT(count(folderBox, 176), 20);
    // The name field: white with black text.
    const Control* name = b->nameField->textBox;
    EXPECT_EQ(at(name, name->width() - 6, 10), 255);
    EXPECT_GT(count(name, 0), 10);
    // Buttons' faces.
    EXPECT_EQ(at(b->okButton, 4, 10), 184);
    EXPECT_EQ(at(b->cancelButton, 4, 10), 184);
    EXPECT_GT(count(b->okButton, 184), 200);
    // The list's background below the rows, and the selected name's face.
    EXPECT_EQ(at(b->fileList, 300, 140), 191);
    ASSERT_NE(b->fileList->row(3).name, nullptr);
    // Row 3 is the selected "a.mmd": its name is drawn as a checked button, whose face colour is
    // counted below.
    EXPECT_TRUE(b->fileList->row(3).name->isChecked());
    EXPECT_GT(count(b->fileList, 187), 40);
}

// A folder of many files entered while the browser is shown: the new
// rows are drawn inside the list only, the title bar and the folder line
// above it stay as they were.
TEST_F(FileBrowserTest, TheRowsOfAFolderEnteredAreDrawnInsideTheList)
{
    fs::create_directories(folder_ / "many");
    // Together with "." and ".." this makes many more rows than the short lists used so far.
    for (int i = 0; i < 30; ++i)
        std::ofstream(folder_ / "many" / ("file" + std::to_string(i) + ".mmd")) << "x";
    Owner& owner = makeOwner();
    owner.types = {kProjects};
    FILE_BROWSER* b = open(owner);
    b->show(1);
    const DesktopWindow* w = b->getWindow();
    // The window's rows above the folder field.
    const int above = b->folderField->textBox->box.top;
    auto top = [&] {
        std::vector<unsigned char> pixels;
        for (int y = w->top; y < w->top + above; ++y)
            for (int x = w->left; x <= w->right; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    };
    // Taken while the browser is already on the screen, so a difference later can come only from
    // entering the folder.
    const std::vector<unsigned char> before = top();
    TypeInto(b->folderField, (folder_ / "many").string());
    ASSERT_EQ(platform::toNativePath(b->folder.getPath()), (folder_ / "many").string());
    // Makes sure the long list was really filled; without it an unchanged top would prove nothing.
    ASSERT_GE(b->fileList->itemCount(), 30);
    // Compared as one yes or no, so a failure does not print the thousands of pixel values.
    EXPECT_TRUE(top() == before);
}

}  // namespace file_browser_test
