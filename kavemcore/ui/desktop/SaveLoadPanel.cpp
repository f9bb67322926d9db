/*
 * Runs the Save & Load panel from the mouse click to the file action. A change of group, number or
 * typed name ends in checkSlot, which reads the named file and overwrites the shared project
 * comment; the comment's linked fields and the panel's R/O state then follow through
 * RefreshCommentViews. Loading, deleting and overwriting go through one global question, whose
 * answer comes back to the panel that asked. Group and number are also kept in two file-level
 * variables, so a panel opened later continues where the last one stood.
 */
#include "ui/desktop/SaveLoadPanel.h"

#include "document/TypeRegistry.h"
#include "document/Project.h"
#include "glue_vc/Files.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineError.h"
#include "mainlib/TextFiles.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "mainlib/ScreenOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Packs four characters with the first in the lowest byte, so the last one weighs most in a
// comparison. "DP02" becomes 0x32305044 and "DP01" 0x31305044, which lets read() tell newer
// records from older ones with a plain >.
constexpr int32_t Tag(const char (&text)[5])
{
    return static_cast<int32_t>(uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
                                uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24);
}

constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 999;
// Together with the three digits of kLastSlot and ".MMD" this bounds a slot name at 5 + 3 + 4 = 12
// characters, well inside the 20-byte buffer of setSlot.
constexpr size_t kPrefixLength = 5;
constexpr int kCommentLength = 128;

// The panel's remembered choices.
int gRememberedGroup = 0;
int gRememberedSlot = kFirstSlot;

}  // namespace

namespace {

// Every text field (types 2304-2559) linked to the comment shows its text;
// a field of a DISK_PANEL also sets that panel's R/O state.
void RefreshCommentViews(MAIN_MESSAGE* comment)
{
    // The fields are gathered under the link lock and updated after it is released, so the text
    // and redraw calls below neither hold the lock nor run while the link list is being walked.
    std::vector<EDIT*> fields;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* link = comment->firstLink(); link; link = link->next())
            if (OBJECT* t = link->target(); t && t->getType() >= 2304 && t->getType() <= 2559)
                if (auto* field = dynamic_cast<EDIT*>(t))
                    fields.push_back(field);
    }
    const char* text = comment->getName();
    for (EDIT* field : fields) {
        field->setText(text ? text : "");
        if (field->textBox)
            field->textBox->redraw();
        if (auto* panel = dynamic_cast<DISK_PANEL*>(field->owner))
            panel->setReadOnlyState((comment->flags & MAIN_MESSAGE_READ_ONLY) != 0);
    }
}

// The constructor of this global registers the hook during static initialisation, so no separate
// install call is needed.
struct CommentViewsRefreshInstaller {
    CommentViewsRefreshInstaller() { SetCommentViewsRefreshHook(&RefreshCommentViews); }
} gCommentViewsRefreshInstaller;

}  // namespace

// ---- Questions --------------------------------------------------------------------------------

namespace {

enum class Action { NONE, LOAD, SAVE, REMOVE };

// The texts of the questions in the current language (SetLanguage).
enum : int {
    TEXT_TITLE = 16,
    TEXT_OK = 17,
    TEXT_CANCEL = 18,
    TEXT_LOAD_QUESTION = 19,
    TEXT_SAVE_QUESTION = 20,
    TEXT_DELETE_QUESTION = 21,
};

// A two-button question at the mouse about one panel's slot.
class DISK_QUESTION : public PANEL {
public:
    // The panel is created at 8 x 8 because its size depends on the text; the labels are laid out
    // first and setRect then gives the final rectangle.
    DISK_QUESTION(DISK_PANEL* panel, Action action, const char* title, const std::string& text)
        : PANEL(nullptr, 0, 0, 8, 8, title), target(panel), action(action)
    {
        int lines = 0;
        size_t widest = 0;
        // One label per line. The <= makes an empty text, or the part after a final newline, still
        // count as one blank line; the loop ends because at moves past the end of the text after
        // the last piece.
        for (size_t at = 0; at <= text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(at, end - at);
            auto* label = new BITMAP_CONTROL(window, 8, 30 + 16 * lines, 8 * int(line.size()) + 4, 16);
            label->setText(line.c_str());
            widest = std::max(widest, line.size());
            ++lines;
            at = end + 1;
        }
        // The minimum of 176 leaves room for both 80-wide buttons: OK covers 8 to 88 and Cancel
        // starts at 176 - 88 = 88. With a longest line of 30 characters the width is 8 * 30 + 20 =
        // 260. Two lines give a height of 30 + 32 + 36 = 98, with the buttons at 68.
        const int width = std::max(176, 8 * int(widest) + 20);
        const int height = 30 + 16 * lines + 36;
        auto* ok = new BUTTON(window, 8, height - 30, 80, 24, nullptr, &OkClicked, this);
        ok->setText(LanguageText(TEXT_OK));
        auto* cancel = new BUTTON(window, width - 88, height - 30, 80, 24, nullptr, &CancelClicked, this);
        cancel->setText(LanguageText(TEXT_CANCEL));
        int x = 0;
        int y = 0;
        GetMousePosition(&x, &y);
        setRect(x - width / 2, y - 8, width, height);
    }

    // Closed by its own close button too.
    ~DISK_QUESTION() override;

    static int OkClicked(void* self);
    static int CancelClicked(void* self);

    OBJECT_REF target;  // the panel asking; null once it is gone
    Action action;
};

// At most one question is open for all panels together; Ask closes the previous one before it
// makes the next.
DISK_QUESTION* gQuestion = nullptr;

// The global is cleared before the panel is destroyed, so code that runs during the destruction
// already sees no open question.
void CloseQuestion()
{
    DISK_QUESTION* question = gQuestion;
    gQuestion = nullptr;
    if (question)
        PANEL::destroy(question);
}

// Shared end of both buttons and of AnswerDiskPanelQuestion. Without an open question it does
// nothing.
void Answer(bool ok)
{
    DISK_QUESTION* question = gQuestion;
    if (!question)
        return;
    // Action and panel are copied out first because CloseQuestion destroys the object that holds
    // them. The cast relies on Ask taking nothing but a DISK_PANEL; a panel that has gone gives
    // null, and the answer is then dropped.
    const Action action = question->action;
    auto* panel = static_cast<DISK_PANEL*>(question->target.get());
    CloseQuestion();
    if (!ok || !panel)
        return;
    switch (action) {
    case Action::LOAD:
        OpenProjectLater(panel->slotName().c_str());
        break;
    case Action::SAVE:
        panel->saveNow();
        break;
    case Action::REMOVE:
        panel->deleteNow();
        break;
    case Action::NONE:
        break;
    }
}

// Covers the ways of closing that bypass CloseQuestion. The comparison keeps a question that is no
// longer the current one from clearing the pointer to another.
DISK_QUESTION::~DISK_QUESTION()
{
    if (gQuestion == this)
        gQuestion = nullptr;
}

int DISK_QUESTION::OkClicked(void*)
{
    Answer(true);
    return 0;
}

int DISK_QUESTION::CancelClicked(void*)
{
    Answer(false);
    return 0;
}

void Ask(DISK_PANEL* panel, Action action, const char* title, const std::string& text)
{
    CloseQuestion();
    gQuestion = new DISK_QUESTION(panel, action, title, text);
}

// The question text about an existing file: its name, time and size.
std::string FileQuestion(const char* format, const std::string& name, const FIND_RECORD& info)
{
    // The time shown should be that of the last write, so it is put in the creation field of a
    // copy before the record goes to FileTimeText; the caller's record stays as it was.
    FIND_RECORD written = info;
    written.data.timeCreate = info.data.timeWrite;
    char time[26];
    FileTimeText(time, &written);
    // The format takes an int, so larger sizes are capped: a file of 3,000,000,000 bytes shows as
    // 2147483647.
    const int size = static_cast<int>(std::min<uint64_t>(info.data.size, 0x7FFFFFFF));
    char text[1024];
    // The question texts in the language table must take their arguments in this order: name,
    // time, size, plural ending. The ending is empty for sizes 0 and 1. A longer result is cut at
    // 1023 characters.
    std::snprintf(text, sizeof text, format, name.c_str(), time, size, size > 1 ? "s" : "");
    return text;
}

// ---- Panel controls ------------------------------------------------------------------------

class SLOT_FIELD : public EDIT {
public:
    SLOT_FIELD(DISK_PANEL* panel) : EDIT(panel, 68, 54, 80, 19, 0), panel_(panel) {}
    // A typed name is checked like one made from a number. checkSlot sets the colours without
    // redrawing the field, hence the redraw here.
    void fireCallback() override
    {
        panel_->checkSlot();
        if (textBox)
            textBox->redraw();
    }

private:
    DISK_PANEL* panel_;
};

class COMMENT_FIELD : public EDIT {
public:
    COMMENT_FIELD(DISK_PANEL* panel) : EDIT(panel, 8, 76, 208, kCommentLength, 0) {}
    // Carries typed text back to the comment, the opposite direction of RefreshCommentViews. It
    // finds the comment through the link made in build(), and an empty field is stored as a null
    // name, the same form checkSlot uses for no comment.
    void fireCallback() override
    {
        const std::string text = getValue();
        std::vector<MAIN_MESSAGE*> comments;
        {
            LINK_LOCK lock;
            for (OBJECT_LINK* link = firstLink(); link; link = link->next())
                if (auto* m = dynamic_cast<MAIN_MESSAGE*>(link->target()))
                    comments.push_back(m);
        }
        for (MAIN_MESSAGE* m : comments)
            m->setName(text.empty() ? nullptr : text.c_str());
    }
};

DISK_PANEL* PanelOf(void* argument)
{
    return static_cast<DISK_PANEL*>(argument);
}

// True while the panel is open.
bool IsOpenPanel(const OBJECT* panel)
{
    LINK_LOCK lock;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
        if (link->target() == panel)
            return true;
    return false;
}

void GroupChosen(void* argument, int index)
{
    // The menu may outlive the panel that opened it.
    if (IsOpenPanel(PanelOf(argument)))
        PanelOf(argument)->selectGroup(index);
}

void FillGroups(MENU* menu, void* argument)
{
    DISK_PANEL* panel = PanelOf(argument);
    // The item's value is the index into descriptions, which is also the index into prefixes;
    // selectGroup gets it back through GroupChosen.
    for (size_t i = 0; i < panel->descriptions.size(); ++i)
        menu->addValueItem(&GroupChosen, panel, static_cast<int>(i), panel->descriptions[i].c_str(), 0);
}

int OpenGroups(void* argument)
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    ShowPopupMenu(&FillGroups, argument, x, y);
    return 0;
}

int SaveLoadStepUp(void* argument)
{
    PanelOf(argument)->step(1);
    return 0;
}

int SaveLoadStepDown(void* argument)
{
    PanelOf(argument)->step(-1);
    return 0;
}

int ReadOnlyOn(void*)
{
    GetProjectCommentObject()->flags |= MAIN_MESSAGE_READ_ONLY;
    return 0;
}

int ReadOnlyOff(void*)
{
    MAIN_MESSAGE* comment = GetProjectCommentObject();
    comment->flags &= ~MAIN_MESSAGE_READ_ONLY;
    // The refresh brings the cleared bit to the panels, where setReadOnlyState enables Save again.
    comment->refreshViews();
    return 0;
}

int LoadClicked(void* argument)
{
    PanelOf(argument)->loadSlot();
    return 0;
}

int SaveClicked(void* argument)
{
    PanelOf(argument)->saveSlot();
    return 0;
}

int AddClicked(void* argument)
{
    PanelOf(argument)->addSlot();
    return 0;
}

int DeleteClicked(void* argument)
{
    PanelOf(argument)->deleteSlot();
    return 0;
}

BITMAP_CONTROL* Label(DesktopWindow* window, int x, int y, int width, const char* text)
{
    auto* label = new BITMAP_CONTROL(window, x, y, width, 16);
    label->setText(text);
    return label;
}

BUTTON* Button(DesktopWindow* window, int x, int y, const char* text, WIDGET_CALLBACK click, DISK_PANEL* panel)
{
    auto* button = new BUTTON(window, x, y, 80, 24, nullptr, click, panel);
    button->setText(text);
    return button;
}

}  // namespace

// ---- DISK_PANEL -----------------------------------------------------------------------------

DISK_PANEL::DISK_PANEL(int x, int y) : EDIT_PANEL(&SaveLoadPanelRoot, x, y, 224, 156, "Save & Load")
{
    build();
}

// The base constructor used here takes no position or title, so both are set before build() adds
// the controls.
DISK_PANEL::DISK_PANEL() : EDIT_PANEL()
{
    setRect(0, 0, 224, 156);
    setTitle("Save & Load");
    build();
}

void DISK_PANEL::build()
{
    // No group is chosen yet, so currentPrefix gives null until selectGroup or read() sets an
    // index.
    groupIndex = -1;
    slot = kFirstSlot;
    if (const PROJECT_LIST_PAIR* list = GetProjectList())
        for (const PROJECT_LIST_PAIR* p = list; p->first; ++p) {
            prefixes.emplace_back(std::string(p->first).substr(0, kPrefixLength));
            descriptions.emplace_back(p->second ? p->second : "");
        }
    groupSelector = new BITMAP_CONTROL(window, 68, 32, 130, 16, &OpenGroups, this);
    Label(window, 8, 34, 56, "GROUP");
    Label(window, 8, 56, 56, "FILE");
    slotField = new SLOT_FIELD(this);
    upButton = new BUTTON(window, 167, 54, 16, 10, nullptr, &SaveLoadStepUp, this);
    downButton = new BUTTON(window, 167, 64, 16, 10, nullptr, &SaveLoadStepDown, this);
    readOnlyButton = new TOGGLE_BUTTON(window, 0, 184, 54, 32, 20, &ReadOnlyOn, &ReadOnlyOff, this);
    commentField = new COMMENT_FIELD(this);
    // This link is what lets the comment and its field find each other: RefreshCommentViews walks
    // it from the comment, COMMENT_FIELD::fireCallback from the field.
    LinkObjects(GetProjectCommentObject(), commentField);
    loadButton = Button(window, 8, 98, "Load", &LoadClicked, this);
    saveButton = Button(window, 136, 98, "Save", &SaveClicked, this);
    addButton = Button(window, 8, 124, "Adding", &AddClicked, this);
    deleteButton = Button(window, 136, 124, "Delete", &DeleteClicked, this);
    commentField->setText(GetProjectComment());
}

DISK_PANEL::~DISK_PANEL()
{
    // A question about this panel goes with it; one asked by another panel stays open.
    if (gQuestion && gQuestion->target.get() == this)
        CloseQuestion();
}

int DISK_PANEL::getType() const
{
    return DISK_PANEL_TYPE;
}

const char* DISK_PANEL::getTypeName() const
{
    return "DISK_PANEL";
}

int DISK_PANEL::getSize(STREAM& stream)
{
    // The 12 bytes are the three 32-bit values of write(): tag, slot and group index. A field
    // added there must be counted here too.
    return PANEL::getSize(stream) + 12 + stream.sizeofString(slotField->getValue().c_str());
}

void DISK_PANEL::write(STREAM& stream)
{
    PANEL::write(stream);
    WriteI32(stream, Tag("DP02"));
    WriteI32(stream, slot);
    stream.writeString(slotField->getValue().c_str());
    WriteI32(stream, groupIndex);
}

void DISK_PANEL::read(STREAM& stream)
{
    PANEL::read(stream);
    const int32_t tag = ReadI32(stream);
    const int number = ReadI32(stream);
    char* text = nullptr;
    stream.readString(text);
    // The string from readString is freed when this goes out of scope; a null one is shown as "".
    std::unique_ptr<char[]> owned(text);
    // A stored number outside the range is no slot of ours.
    slot = std::clamp(number, kFirstSlot, kLastSlot);
    gRememberedSlot = slot;
    slotField->setText(text ? text : "");
    // Older records end after the slot text, so nothing more may be read from them; the remembered
    // group stands in. A stored index needs no range check here because currentPrefix answers null
    // for one outside the groups.
    if (tag > Tag("DP01")) {
        groupIndex = ReadI32(stream);
        gRememberedGroup = groupIndex;
    } else {
        groupIndex = gRememberedGroup;
    }
    GetProjectCommentObject()->refreshViews();
}

const char* DISK_PANEL::currentPrefix() const
{
    if (groupIndex < 0 || groupIndex >= static_cast<int>(prefixes.size()))
        return nullptr;
    return prefixes[static_cast<size_t>(groupIndex)].c_str();
}

// The name comes from the field, not from slot, so load, save, add and delete work on a typed name
// as well. Stepping still counts from the last number set.
std::string DISK_PANEL::slotName() const
{
    return slotField->getValue();
}

void DISK_PANEL::restoreRemembered()
{
    // The number has to be in place before selectGroup, which builds the name from slot. In the
    // other order the new panel would look up slot 1 and remember that instead.
    slot = std::clamp(gRememberedSlot, kFirstSlot, kLastSlot);
    selectGroup(gRememberedGroup);
}

void DISK_PANEL::selectGroup(int index)
{
    groupIndex = index;
    gRememberedGroup = index;
    const bool known = index >= 0 && index < static_cast<int>(descriptions.size());
    groupSelector->setText(known ? descriptions[static_cast<size_t>(index)].c_str() : "");
    groupSelector->redraw();
    // The number is kept and the name rebuilt with the new prefix: slot 7 goes from "Proj07.MMD"
    // to "AB07.MMD" for a prefix "AB".
    setSlot(slot);
}

bool DISK_PANEL::setSlot(int number)
{
    // Numbers outside the range stop at its ends, so 0 becomes 1 and 2000 becomes 999. %02i pads
    // to two digits but does not cut: 7 gives "Proj07.MMD" and 123 gives "Proj123.MMD".
    slot = std::clamp(number, kFirstSlot, kLastSlot);
    gRememberedSlot = slot;
    char name[20];
    const char* prefix = currentPrefix();
    std::snprintf(name, sizeof name, "%s%02i.MMD", prefix ? prefix : "Proj", slot);
    slotField->setText(name);
    return checkSlot();
}

bool DISK_PANEL::checkSlot()
{
    std::string text;
    int flags = 0;
    const bool found = ReadProjectMessage(slotName().c_str(), text, flags);
    const int colour = found ? SLOT_FOUND_COLOUR : SLOT_EMPTY_COLOUR;
    slotField->setColors(colour, SLOT_BACKGROUND, SLOT_BACKGROUND, colour);
    MAIN_MESSAGE* comment = GetProjectCommentObject();
    // The comment object is the current project's own, so looking at a slot replaces its text and
    // flags, including text typed in the comment field. Name and flags must both be set before
    // refreshViews, which hands them to the fields and the R/O state.
    comment->setName(found && !text.empty() ? text.c_str() : nullptr);
    comment->flags = found ? flags : 0;
    comment->refreshViews();
    return found;
}

void DISK_PANEL::step(int delta)
{
    for (;;) {
        // At the end of the range the clamp gives the same number again, which ends the loop. From
        // slot 5 with delta 1, and comments in 8 but not in 6 or 7, it stops at 8; with none
        // further on it stops at 999. Each number passed is read from disk and drawn.
        const int next = std::clamp(slot + delta, kFirstSlot, kLastSlot);
        if (next == slot)
            break;
        const bool found = setSlot(next);
        if (slotField->textBox)
            slotField->textBox->redraw();
        if (found)
            break;
    }
}

void DISK_PANEL::setReadOnlyState(bool readOnly)
{
    saveButton->enable(!readOnly);
    if (readOnly) {
        readOnlyButton->press();
        readOnlyButton->setText("R/O");
    } else {
        readOnlyButton->release();
        readOnlyButton->setText("");
    }
    saveButton->redraw();
    readOnlyButton->redraw();
}

void DISK_PANEL::loadSlot()
{
    Ask(this, Action::LOAD, LanguageText(TEXT_TITLE), LanguageText(TEXT_LOAD_QUESTION));
}

void DISK_PANEL::saveSlot()
{
    const std::string name = slotName();
    FIND_RECORD info;
    // A name without a file has nothing to overwrite and is saved without asking.
    if (!GetFileInfo(&info, name.c_str())) {
        saveNow();
        return;
    }
    Ask(this, Action::SAVE, LanguageText(TEXT_TITLE), FileQuestion(LanguageText(TEXT_SAVE_QUESTION), name, info));
}

void DISK_PANEL::addSlot()
{
    LoadProjectFileLater(slotName().c_str());
}

void DISK_PANEL::deleteSlot()
{
    const std::string name = slotName();
    FIND_RECORD info;
    if (!GetFileInfo(&info, name.c_str()))
        return;
    Ask(this, Action::REMOVE, LanguageText(TEXT_TITLE), FileQuestion(LanguageText(TEXT_DELETE_QUESTION), name, info));
}

void DISK_PANEL::saveNow()
{
    SaveProjectFile(slotName().c_str());
    // Reads the slot back, so that colour, comment and R/O state show what is on disk after the
    // save.
    checkSlot();
    if (slotField->textBox)
        slotField->textBox->redraw();
}

void DISK_PANEL::deleteNow()
{
    // The file itself goes: its name is never made into a command line.
    const std::string name = slotName();
    FIND_RECORD info;
    // Looked up again because the file may have gone while the question was open. The check
    // afterwards then finds no project and clears the comment.
    if (GetFileInfo(&info, name.c_str()))
        RemoveFile(name.c_str());
    checkSlot();
    if (slotField->textBox)
        slotField->textBox->redraw();
}

// ---- Opening --------------------------------------------------------------------------------

DISK_PANEL* OpenSaveLoadPanel()
{
    DISK_PANEL* open = nullptr;
    {
        LINK_LOCK lock;
        // Other panels in the list fail the cast and are passed over; the first DISK_PANEL ends
        // the search. An open panel keeps its own group and slot, as restoreRemembered runs just
        // for a new one.
        for (OBJECT_LINK* link = PanelList.firstLink(); link && !open; link = link->next())
            open = dynamic_cast<DISK_PANEL*>(link->target());
    }
    if (open) {
        open->getWindow()->bringToFront();
        return open;
    }
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    // The panel is 224 wide, so the offsets put its top edge's middle just above the mouse.
    auto* panel = new DISK_PANEL(x - 113, y - 8);
    RepaintDesktop();
    panel->restoreRemembered();
    return panel;
}

int GetRememberedDiskGroup()
{
    return gRememberedGroup;
}

int GetRememberedDiskSlot()
{
    return gRememberedSlot;
}

PANEL* GetDiskPanelQuestion()
{
    return gQuestion;
}

void AnswerDiskPanelQuestion(bool ok)
{
    Answer(ok);
}
