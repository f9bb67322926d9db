#pragma once
// FILE_BROWSER: the engine's one file dialog. It lists a folder, lets the
// user pick or type a name, filter by file type and create folders, and
// hands the chosen path to its owner. The owner gives one callback; the
// browser calls it at fixed moments (the FILE_BROWSER_* kinds) and the
// callback reads and sets the browser's state through FileBrowserRequest.
//
// Paths are kept in their stored form with backslashes. A drive part
// ("C:") means nothing here and is refused with a message. Names the
// browser lists or takes from the name field stay inside the current
// folder unless the user types a folder path.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/ProjectFilters.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class BITMAP_CONTROL;
class CREATE_FOLDER_PANEL;
class EDIT;
class FILE_BROWSER;
class FRAME_BOX;
class MENU;
class OBJECT_VIEW;
class OBJECT_VIEW_ITEM;
class SPLIT_VIEW;
class TEXT_LABEL;
class TEXT_LABEL2;
class TOGGLE_BUTTON;

// Kinds of the owner callback.
enum : int {
    BROWSER_CANCEL = 0,     // closes without an accepted file
    BROWSER_RUN = 1,        // the user accepted a file
    BROWSER_DESTROY = 3,    // always last
    BROWSER_DESCRIBE = 9,   // once, after the browser is shown
    BROWSER_SELECTED = 13,  // an entry of the file list was clicked
    BROWSER_ENTRY = 21,     // before each entry is listed
    BROWSER_OBJECT = 30,    // an entry of the object list was clicked
    BROWSER_LISTED = 40,    // after the list was filled
};

// Value types of a request.
enum : int {
    BROWSER_FLAG = 1,
    BROWSER_INT = 2,
    BROWSER_POINTER = 5,
    BROWSER_TEXT = 6,
    BROWSER_NONE = 8,
};

// Request codes.
enum : int {
    BROWSER_REFUSE = 2,
    BROWSER_GET_PATH = 4,
    BROWSER_GET_TYPE = 6,
    BROWSER_SET_TITLE = 7,
    BROWSER_ADD_TYPE = 8,
    BROWSER_SET_BUTTON = 10,
    BROWSER_EXTRA_FIELD = 11,
    BROWSER_SET_EXTRA = 12,
    BROWSER_SET_FOLDER = 14,
    BROWSER_SET_NAME = 15,
    BROWSER_LIST_MODE = 16,
    BROWSER_MUST_EXIST = 17,
    BROWSER_GET_NAME = 18,
    BROWSER_GET_FOLDER = 19,
    BROWSER_GET_EXTRA = 20,
    BROWSER_GET_ENTRY = 22,
    BROWSER_DROP_ENTRY = 23,
    BROWSER_FOLDER_MODE = 24,
    BROWSER_OBJECT_LIST = 25,
    BROWSER_OBJECTS_MULTIPLE = 26,
    BROWSER_CLEAR_OBJECTS = 27,
    BROWSER_ADD_OBJECT = 28,
    BROWSER_LAYOUT_OBJECTS = 29,
    BROWSER_FIRST_OBJECT = 31,
    BROWSER_NEXT_OBJECT = 32,
    BROWSER_OBJECT_ICONS = 33,
    BROWSER_TO_FRONT = 34,
    BROWSER_MEMORY_KEY = 36,
    BROWSER_FILES_MULTIPLE = 37,
    BROWSER_FIRST_SELECTED = 38,
    BROWSER_NEXT_SELECTED = 39,
};

// Status bits of a browser.
enum : int {
    BROWSER_REFUSED = 0x1,
    BROWSER_MUST_EXIST_BIT = 0x2,
    BROWSER_FOLDER_SET = 0x4,
    BROWSER_FOLDER_MODE_BIT = 0x8,
    BROWSER_ACCEPTED = 0x10,
};

enum : int {
    FILE_BROWSER_WIDTH = 422,
    FILE_BROWSER_HEIGHT = 262,
    BROWSER_NAME_LENGTH = 400,
};

// The value of a request: the field of its value type carries it (texts
// read back stay the browser's and live while it does).
struct FILE_BROWSER_VALUE {
    int number = 0;              // flag, integer
    const char* text = nullptr;  // text
    void* pointer = nullptr;     // pointer (the first word)
    void* second = nullptr;      // the second word of request 33
};

// 0 when done; 1 for an unknown code, a value type that does not match, or
// a thing that does not exist. Nothing changes on 1.
typedef int (*FILE_BROWSER_REQUEST)(int code, FILE_BROWSER* browser, FILE_BROWSER_VALUE* value, int type);
typedef int (*FILE_BROWSER_CALLBACK)(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);

KAVEM_API int FileBrowserRequest(int code, FILE_BROWSER* browser, FILE_BROWSER_VALUE* value, int type);

// One file type: the name shown, the patterns (";"-separated, empty means
// "*.*"), the extension without dot in the wanted case, the number.
struct FILE_BROWSER_TYPE {
    std::string name;
    std::string patterns;
    std::string extension;
    int number = 0;
};

class KAVEM_API FILE_BROWSER : public NAMED_PANEL {
public:
    // 422 x 262, centred horizontally on the screen and 8 pixels above
    // the vertical centre, titled "Save", listing nothing yet; the first
    // folder is the disk list's first entry, else ".".
    FILE_BROWSER(FILE_BROWSER_CALLBACK callback, void* data);
    // The owner gets kind 0 unless a file was accepted, then kind 3; an
    // open "Create folder" panel goes too.
    ~FILE_BROWSER() override;

    // Calls the owner; answers its answer (0 without one).
    int notify(int kind);
    // Lists the current folder with the pattern list (see the file type).
    void listFolder(const std::string& patterns);
    // The patterns of the selected type, "*.*" without one.
    std::string selectedPatterns() const;
    // Selects type index (index 0 when out of range) and lists the folder
    // with its patterns; nothing is listed while there is no type.
    void selectType(int index);
    // ".." up, "." stays, any other name appended; the name field is
    // emptied and the folder listed with the selected type's patterns.
    void changeFolder(const char* name);
    // Parses a folder text (request 14, the disk menu): false (with a
    // message, nothing changed) for a drive part. The name field is
    // emptied unless keepName.
    bool setFolderText(const char* text, bool keepName = false);
    // The name field's text (quoted when it holds a blank or a control
    // character).
    void setNameText(const char* text);
    // Enter in the name field, activating an entry, or OK.
    void enterAction();
    // Runs the owner; closes the browser unless it refused.
    void accept();
    // Shows the folder path on the folder line.
    void refreshFolderLine();
    void setListMode(bool on);
    // The chosen name and path from a name in the current folder, the
    // selected type's extension appended when it has none.
    void choose(const std::string& name);
    void entryClicked(OBJECT_VIEW_ITEM* item);
    // The "Create folder" panel, or flashes the open one.
    void openCreateFolder();
    // Key under which what the browser remembers is kept: the memory key
    // when the owner set one, else the callback.
    const void* typeKey() const;

    FILE_BROWSER_CALLBACK callback;
    void* data;
    EDIT* extraField = nullptr;
    OBJECT_VIEW* objectList = nullptr;
    std::vector<FILE_BROWSER_TYPE> types;
    int selectedType = 0;
    std::string chosenPath;
    std::string chosenName;
    bool hasChosen = false;
    Directory folder;
    const void* memoryKey;
    bool keySet = false;
    OBJECT_REF* createPanel;
    Directory* currentEntry = nullptr;
    bool dropEntry = false;
    int status = 0;
    int selectionIndex = -1;  // requests 38 and 39
    int objectIndex = -1;     // requests 31 and 32

    TEXT_LABEL2* folderLabel;
    EDIT* folderField;  // the folder shown, and typed
    BITMAP_CONTROL* upButton;
    TOGGLE_BUTTON* listModeButton;
    FRAME_BOX* frame;
    SPLIT_VIEW* split = nullptr;
    OBJECT_VIEW* fileList;
    TEXT_LABEL2* nameLabel;
    EDIT* nameField;
    TEXT_LABEL2* typeLabel;
    BITMAP_CONTROL* typeLine;
    BITMAP_CONTROL* okButton;
    BITMAP_CONTROL* cancelButton;
};

// Makes and shows a browser, describes it through the owner (kind 9),
// sets the remembered folder unless the owner set one, then selects the
// remembered file type (looked up after the describe step, under the same
// key it is stored under) and lists the folder. Answers the browser.
KAVEM_API FILE_BROWSER* OpenFileDialog(FILE_BROWSER_CALLBACK callback, void* data);

// Forgets every remembered folder and file type (tests).
KAVEM_API void ForgetFileBrowserMemory();

// ---- Owners written as objects ----------------------------------------------------------

// The request function seen as an object; getters answer true and the
// value when the request succeeded.
class KAVEM_API FILE_DIALOG_SITE {
public:
    FILE_DIALOG_SITE(FILE_BROWSER_REQUEST request, FILE_BROWSER* browser) : request(request), browser(browser) {}
    virtual ~FILE_DIALOG_SITE() = default;
    virtual bool getFolder(std::string& out);
    virtual bool getFileName(std::string& out);
    virtual bool getPath(std::string& out);
    virtual bool getTypeNumber(int& out);
    virtual void setTitle(const char* text);
    virtual void setButtonText(const char* text);
    virtual void setMustExist(bool on);
    virtual void setListMode(bool on);
    virtual void setFolderMode(bool on);
    virtual void setExtraField(bool editable);
    virtual void addFileType(const char* text);
    virtual void setDefaultName(const char* text);
    virtual void refuse();
    // Only when on: the object list, whose objects give their own icons.
    virtual void showObjectList(bool on);
    virtual void clearObjectList();
    virtual void addObject(OBJECT* object);
    virtual void layoutObjectList();
    virtual OBJECT* firstSelectedObject();
    virtual OBJECT* nextSelectedObject();

    FILE_BROWSER_REQUEST request;
    FILE_BROWSER* browser;

private:
    bool getText(int code, std::string& out);
    void setText(int code, const char* text);
    void setFlag(int code, bool on);
    OBJECT* getObject(int code);
};

class KAVEM_API FILE_DIALOG_CLIENT {
public:
    virtual ~FILE_DIALOG_CLIENT() = default;
    virtual void setSite(FILE_DIALOG_SITE* site) = 0;
    virtual void describe() = 0;
    virtual void run() = 0;
    // The site is deleted after it.
    virtual void destroy() = 0;
    virtual void cancel() = 0;
    virtual void listFilled() = 0;
    virtual void selectionChanged() = 0;
    virtual void objectClicked() = 0;
};

// A browser whose kinds go to the client (kind 21 is not forwarded).
KAVEM_API FILE_BROWSER* OpenFileDialogForObject(FILE_DIALOG_CLIENT* client);

// ---- File types and dialogs built on the browser ---------------------------------------

enum : int {
    PROJECT_FILE_TYPE = 2,
    PHOTO_BITMAP_TYPE = 3,
    PHOTO_COMBINED_TYPE = 6,
    PHOTO_JPEG_TYPE = 17,
    PROJECT_PREFIX_LENGTH = 5,
};

// The project format, then one type per project-list entry (its prefix
// cut to five characters), all number 2.
KAVEM_API void AddProjectFileFilters(FILE_DIALOG_SITE* site);
KAVEM_API void BuildProjectFileFilters(FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
// The combined photo entry when asked, the JPEG entry with JPEG support,
// then the bitmap entry.
KAVEM_API void AddPhotoFileFilters(FILE_DIALOG_SITE* site, bool withCombined);
KAVEM_API void BuildPhotoFileFilters(FILE_BROWSER_REQUEST request, FILE_BROWSER* browser, bool withCombined);
// Whether the JPEG entries are offered; tests may turn them off.
KAVEM_API void SetPhotoJpegSupportForTest(int state);  // -1 ask the coder, 0 off, 1 on

// The describe (kind 9) and selection (kind 13) steps of the project
// dialogs; the selection shows the project's description in the extra
// field (the current project's own comment is kept).
KAVEM_API int OpenProjectDialogCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);

// (1, object, data) with the chosen object: nonzero keeps it; (3, null,
// data) when the browser goes.
typedef int (*PICK_OBJECT_HANDLER)(int kind, OBJECT* object, void* data);
// A browser that picks one object out of another project file.
KAVEM_API FILE_BROWSER* OpenFileDialogWithHandler(PICK_OBJECT_HANDLER handler, ProjectTypeFilter* filter,
                                                  void* data, const char* message);
// The icon file of a type code in the object list.
KAVEM_API const char* ProjectObjectIcon(int typeCode);

// ---- "Create folder" panel ------------------------------------------------------------

// (3, data, &text): the default text; (4, data, text): nonzero keeps the
// panel; (1, data, text): nonzero when the callback made the folder; (5)
// after the panel made it; (2) done; (0) cancelled.
typedef int (*CREATE_FOLDER_CALLBACK)(int kind, void* data, const char** text);

class KAVEM_API CREATE_FOLDER_PANEL : public EDIT_PANEL {
public:
    CREATE_FOLDER_PANEL(CREATE_FOLDER_CALLBACK callback, void* data);
    ~CREATE_FOLDER_PANEL() override;

    void ok();
    void cancel();

    CREATE_FOLDER_CALLBACK callback;
    void* data;
    TEXT_LABEL* label;
    EDIT* field;
    BITMAP_CONTROL* okButton;
    BITMAP_CONTROL* cancelButton;
};

KAVEM_API CREATE_FOLDER_PANEL* OpenCreateFolderPanel(CREATE_FOLDER_CALLBACK callback, void* data);
