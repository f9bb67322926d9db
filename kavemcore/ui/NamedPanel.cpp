#include "ui/NamedPanel.h"

#include "mainlib/Desktop.h"

#include <utility>

namespace {

template <typename T>
T* Find(const std::map<std::string, T*>& table, const char* name)
{
    if (!name) {
        return nullptr;
    }
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

template <typename T>
T* Take(std::map<std::string, T*>& table, const char* name)
{
    if (!name) {
        return nullptr;
    }
    const auto it = table.find(name);
    if (it == table.end()) {
        return nullptr;
    }
    T* object = it->second;
    table.erase(it);
    return object;
}

}  // namespace

NAMED_PANEL::NAMED_PANEL() = default;

NAMED_PANEL::~NAMED_PANEL()
{
    auto controls = std::exchange(controls_, {});
    for (auto& [name, control] : controls) {
        delete control;
    }
    auto values = std::exchange(values_, {});
    for (auto& [name, field] : values) {
        delete field;
    }
}

void NAMED_PANEL::addControl(Control* control, const char* name)
{
    if (control && name) {
        controls_[name] = control;
    }
}

void NAMED_PANEL::addValueField(EDIT* field, const char* name)
{
    if (field && name) {
        values_[name] = field;
    }
}

Control* NAMED_PANEL::findControl(const char* name) const
{
    return Find(controls_, name);
}

EDIT* NAMED_PANEL::findValueField(const char* name) const
{
    return Find(values_, name);
}

Control* NAMED_PANEL::removeControl(const char* name)
{
    return Take(controls_, name);
}

EDIT* NAMED_PANEL::removeValueField(const char* name)
{
    return Take(values_, name);
}
