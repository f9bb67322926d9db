#include "ui/ProjectState.h"

#include "mainlib/Text.h"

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
        return;
    }
    s.current = path;
    s.last = path;
    s.caption = std::string("Kavem: ") + path;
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
