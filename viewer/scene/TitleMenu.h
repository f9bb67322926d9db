#pragma once
// A pop-up menu with title rows: each title is a disabled item whose
// title index the menu keeps. A later title starts a new group after a
// separator (the toolkit's menus have no column breaks).

#include <wx/menu.h>

#include <map>
#include <string>
#include <vector>

class CTitleMenu : public wxMenu {
public:
    // Appends the title row; true.
    bool AddTitle(const std::string& text);
    // The title index of an item, -1 for an item that is no title.
    int TitleIndexOf(int itemId) const;
    const std::vector<std::string>& Titles() const { return titles_; }

private:
    std::vector<std::string> titles_;
    std::map<int, int> titleOfItem_;
};
