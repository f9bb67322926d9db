/*
 * Keeps the state of the open project in objects made on first use, which every setter and getter
 * here reaches through one accessor each. The text getters hand out pointers into the stored
 * strings, so a pointer is good only until the matching value is set again. Setting the project
 * file also drives the caption and the main window's title, so the two stay the same.
 */
#include "document/CurrentProject.h"

#include "glue_vc/Text.h"
#include "platform/Paths.h"
#include "sysdeck/Window.h"

#include <algorithm>
#include <optional>

namespace {

struct CurrentProjectState {
    std::optional<std::string> current;
    std::optional<std::string> last;
    std::vector<std::string> recent;
    std::string caption = "Kavem";
    unsigned word = 0;
    std::optional<std::string> stoneId;
    double scaleWeight = 0;
};

CurrentProjectState& CurrentState()
{
    static CurrentProjectState state;
    return state;
}

}  // namespace

void SetCurrentProjectFile(const char* path, int addToRecent)
{
    CurrentProjectState& s = CurrentState();
    // Only the current file is cleared; the last file and the recent list still answer after a
    // project is closed.
    if (!path) {
        s.current.reset();
        s.caption = "Kavem";
        SetWindowCaption(s.caption.c_str());
        return;
    }
    s.current = path;
    s.last = path;
    s.caption = std::string("Kavem: ") + platform::shownPath(path);
    SetWindowCaption(s.caption.c_str());
    if (!addToRecent)
        return;
    const auto same = [path](const std::string& entry) { return StrCompareNoCase(entry.c_str(), path) == 0; };
    // The old entry goes before the new one is put in front, so a file is listed once, in its
    // newest spelling: adding "A" to ("b", "a") gives ("A", "b").
    s.recent.erase(std::remove_if(s.recent.begin(), s.recent.end(), same), s.recent.end());
    s.recent.insert(s.recent.begin(), path);
    if (s.recent.size() > RECENT_PROJECT_FILES)
        s.recent.resize(RECENT_PROJECT_FILES);
}

const char* GetCurrentProjectFile()
{
    return CurrentState().current ? CurrentState().current->c_str() : nullptr;
}

const char* GetLastProjectFile()
{
    return CurrentState().last ? CurrentState().last->c_str() : nullptr;
}

const std::vector<std::string>& GetRecentProjectFiles()
{
    return CurrentState().recent;
}

const char* GetProjectCaption()
{
    return CurrentState().caption.c_str();
}

void SetProjectModified(int modified)
{
    // The other bits of the word are kept.
    if (modified)
        CurrentState().word |= 1u;
    else
        CurrentState().word &= ~1u;
}

int IsProjectModified()
{
    return static_cast<int>(CurrentState().word & 1u);
}

void SetStoneId(const char* id)
{
    CurrentProjectState& s = CurrentState();
    if (id) {
        s.stoneId = id;
    } else {
        s.stoneId.reset();
    }
}

const char* GetStoneId()
{
    const CurrentProjectState& s = CurrentState();
    return s.stoneId ? s.stoneId->c_str() : nullptr;
}

void SetScaleWeight(double carats)
{
    CurrentState().scaleWeight = carats;
}

double GetScaleWeight()
{
    return CurrentState().scaleWeight;
}

namespace {

std::string& CurrentProjectFolder()
{
    // Never deleted, so the string outlives the destructors of static objects that might still ask
    // for the folder.
    static auto* folder = new std::string;
    return *folder;
}

}  // namespace

void SetProjectFolder(const char* folder)
{
    CurrentProjectFolder() = folder ? folder : "";
}

const char* GetProjectFolder()
{
    return CurrentProjectFolder().c_str();
}
