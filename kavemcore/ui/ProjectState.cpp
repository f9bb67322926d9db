#include "ui/ProjectState.h"

#include "document/Project.h"
#include "mainlib/Text.h"
#include "sysdeck/Window.h"
#include "ui/Menu.h"
#include "ui/ProjectDialogs.h"
#include "ui/UndoHistories.h"

#include <algorithm>
#include <optional>

namespace {

struct ProjectState {
    std::optional<std::string> current;
    std::optional<std::string> last;
    std::vector<std::string> recent;
    std::string caption = "Kavem";
    unsigned word = 0;
    std::optional<std::string> stoneId;
    double scaleWeight = 0;
};

ProjectState& State()
{
    static ProjectState state;
    return state;
}

}  // namespace

void SetCurrentProjectFile(const char* path, int addToRecent)
{
    ProjectState& s = State();
    if (!path) {
        s.current.reset();
        s.caption = "Kavem";
        SetWindowCaption(s.caption.c_str());
        return;
    }
    s.current = path;
    s.last = path;
    s.caption = std::string("Kavem: ") + path;
    SetWindowCaption(s.caption.c_str());
    if (!addToRecent)
        return;
    const auto same = [path](const std::string& entry) { return StrCompareNoCase(entry.c_str(), path) == 0; };
    s.recent.erase(std::remove_if(s.recent.begin(), s.recent.end(), same), s.recent.end());
    s.recent.insert(s.recent.begin(), path);
    if (s.recent.size() > RECENT_PROJECT_FILES)
        s.recent.resize(RECENT_PROJECT_FILES);
}

const char* GetCurrentProjectFile()
{
    return State().current ? State().current->c_str() : nullptr;
}

const char* GetLastProjectFile()
{
    return State().last ? State().last->c_str() : nullptr;
}

const std::vector<std::string>& GetRecentProjectFiles()
{
    return State().recent;
}

const char* GetProjectCaption()
{
    return State().caption.c_str();
}

void SetProjectModified(int modified)
{
    if (modified)
        State().word |= 1u;
    else
        State().word &= ~1u;
}

int IsProjectModified()
{
    return static_cast<int>(State().word & 1u);
}

void SetStoneId(const char* id)
{
    ProjectState& s = State();
    if (id) {
        s.stoneId = id;
    } else {
        s.stoneId.reset();
    }
}

const char* GetStoneId()
{
    const ProjectState& s = State();
    return s.stoneId ? s.stoneId->c_str() : nullptr;
}

void SetScaleWeight(double carats)
{
    State().scaleWeight = carats;
}

double GetScaleWeight()
{
    return State().scaleWeight;
}

namespace {

std::string& ProjectFolder()
{
    static auto* folder = new std::string;
    return *folder;
}

}  // namespace

void SetProjectFolder(const char* folder)
{
    ProjectFolder() = folder ? folder : "";
}

const char* GetProjectFolder()
{
    return ProjectFolder().c_str();
}

bool SaveCurrentProject()
{
    const char* path = GetCurrentProjectFile();
    return path && SaveProjectFile(std::string(path).c_str());
}

void SaveProjectOrAsk()
{
    if (GetCurrentProjectFile())
        SaveCurrentProject();
    else
        SaveProjectAsDialog();
}

int UndoSteps(UNDO_HISTORY* history, int n)
{
    int done = 0;
    while (history && done < n && history->undoLast())
        ++done;
    return done;
}

int UndoOneStep()
{
    return UndoSteps(GetUndoHistory(), 1);
}

int RedoOneStep()
{
    return UndoSteps(GetRedoHistory(), 1);
}

namespace {

void UndoChosen(void* history, int steps)
{
    UndoSteps(static_cast<UNDO_HISTORY*>(history), steps);
}

void FillHistoryMenu(MENU* menu, UNDO_HISTORY* history)
{
    if (!menu || !history)
        return;
    UNDO_ENTRY entry;
    int cursor = 0;
    while (history->peek(entry, cursor)) {
        if (cursor > UNDO_MENU_ENTRIES) {
            menu->addItem(nullptr, nullptr, "...", 0);
            return;
        }
        menu->addValueItem(&UndoChosen, history, cursor, entry.text ? entry.text : "", 0);
    }
}

}  // namespace

void FillUndoMenu(MENU* menu, void*)
{
    FillHistoryMenu(menu, GetUndoHistory());
}

void FillRedoMenu(MENU* menu, void*)
{
    FillHistoryMenu(menu, GetRedoHistory());
}
