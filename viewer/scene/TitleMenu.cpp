/*
 * Fills a pop-up menu with disabled title rows and maps the toolkit's item ids back to the
 * positions of the titles, counted from 0.
 */
#include "viewer/scene/TitleMenu.h"

bool CTitleMenu::AddTitle(const std::string& text)
{
    const int index = static_cast<int>(titles_.size());
    titles_.push_back(text);
    if (GetMenuItemCount() > 0)
        AppendSeparator();
    wxMenuItem* item = Append(wxID_ANY, wxString::FromUTF8(text));
    item->Enable(false);
    titleOfItem_[item->GetId()] = index;
    return true;
}

int CTitleMenu::TitleIndexOf(int itemId) const
{
    auto it = titleOfItem_.find(itemId);
    return it == titleOfItem_.end() ? -1 : it->second;
}
