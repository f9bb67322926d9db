#include "ui/toolkit/NamedPanel.h"

#include "mainlib/Desktop.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <string_view>
#include <utility>

namespace {

template <typename T>
T* Find(const std::map<std::string, T*, std::less<>>& table, const char* name)
{
    if (!name) {
        return nullptr;
    }
    // Measured once, not at every step down the tree.
    const auto it = table.find(std::string_view(name));
    return it == table.end() ? nullptr : it->second;
}

template <typename T>
T* Take(std::map<std::string, T*, std::less<>>& table, const char* name)
{
    if (!name) {
        return nullptr;
    }
    const auto it = table.find(std::string_view(name));
    if (it == table.end()) {
        return nullptr;
    }
    T* object = it->second;
    table.erase(it);
    return object;
}

// A tab's page shown, then told.
void TabChosen(void* argument)
{
    auto* page = static_cast<PANEL_PAGE*>(argument);
    if (page->switcher)
        page->switcher->showPage(page);
    if (page->onShow)
        page->onShow(page->onShowArg);
}

}  // namespace

NAMED_PANEL::NAMED_PANEL() = default;

NAMED_PANEL::~NAMED_PANEL()
{
    delete std::exchange(tabBar_, nullptr);
    for (size_t i = 1; i < pages_.size(); ++i)
        delete pages_[i];
    pages_.clear();
    delete std::exchange(switcher_, nullptr);
    auto controls = std::exchange(controls_, {});
    for (auto& [name, control] : controls) {
        delete control;
    }
    auto values = std::exchange(values_, {});
    for (auto& [name, field] : values) {
        delete field;
    }
}

TAB_BAR* NAMED_PANEL::createTabBar(int x, int y, int width)
{
    if (!tabBar_)
        tabBar_ = new TAB_BAR(getWindow(), x, y, width, 20);
    return tabBar_;
}

int NAMED_PANEL::addPage(const char* name)
{
    if (pages_.empty()) {
        pages_.push_back(nullptr);
        switcher_ = new PAGE_SWITCHER(getWindow(), &pages_);
        width_ = getWindow()->width;
        height_ = getWindow()->height;
    }
    auto* page = new PANEL_PAGE(switcher_, new PAGE_CONTROLS);
    pages_.push_back(page);
    if (tabBar_) {
        tabBar_->addTab(name ? name : "", TabChosen, page);
        tabBar_->layout(true);
    }
    return static_cast<int>(pages_.size()) - 1;
}

PANEL_PAGE* NAMED_PANEL::page(int index) const
{
    return index > 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(index)] : nullptr;
}

void NAMED_PANEL::selectPage(int index)
{
    if (!pages_.empty())
        pages_[0] = page(index);
}

void NAMED_PANEL::showPage(int index)
{
    selectPage(index);
    if (switcher_)
        switcher_->showPage(currentPage());
}

PANEL_PAGE* NAMED_PANEL::currentPage() const
{
    return pages_.empty() ? nullptr : pages_[0];
}

PAGE_CONTROLS* NAMED_PANEL::currentPageControls() const
{
    PANEL_PAGE* p = currentPage();
    return p ? p->controls.get() : nullptr;
}

void NAMED_PANEL::onLayout()
{
    EDIT_PANEL::onLayout();
    if (pages_.empty())
        return;
    const int dw = getWindow()->width - width_;
    const int dh = getWindow()->height - height_;
    width_ = getWindow()->width;
    height_ = getWindow()->height;
    for (size_t i = 1; i < pages_.size(); ++i)
        pages_[i]->controls->moveBy(dw, dh);
}

void NAMED_PANEL::addControl(Control* control, const char* name)
{
    if (control && name) {
        controls_[name] = control;
        if (PAGE_CONTROLS* list = currentPageControls())
            list->addControl(control);
    }
}

void NAMED_PANEL::addValueField(EDIT* field, const char* name)
{
    if (field && name) {
        values_[name] = field;
        if (PAGE_CONTROLS* list = currentPageControls())
            list->addEdit(field);
    }
}

void NAMED_PANEL::forget(const void* object)
{
    for (size_t i = 1; i < pages_.size(); ++i)
        if (pages_[i]->controls->remove(object))
            return;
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
    Control* control = Take(controls_, name);
    if (control)
        forget(control);
    return control;
}

EDIT* NAMED_PANEL::removeValueField(const char* name)
{
    EDIT* field = Take(values_, name);
    if (field)
        forget(field);
    return field;
}

BUTTON* AddNamedButton(NAMED_PANEL* panel, const char* name, int x, int y, int width, int height, const char* text,
                       int (*click)(void* panel))
{
    auto* b = new BUTTON(panel->getWindow(), x, y, width, height, nullptr, click, panel);
    b->setText(text);
    b->attach();
    panel->addControl(b, name);
    return b;
}

void AddNamedLabel(NAMED_PANEL* panel, const char* name, int x, int y, const char* text)
{
    auto* label = new TEXT_LABEL(panel->getWindow(), x, y, text);
    label->attach();
    panel->addControl(label, name);
}
