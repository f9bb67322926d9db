/*
 * Implements the behaviour tree items share: answering interface queries, notifying observers,
 * visiting, and building the context menu. Changes leave an item as messages: Send passes a heap
 * message through UpdateAllObservers to the embedded subject, then drops the creator's reference.
 * Visitors and scene code reach child items through the virtual GetChildren, so a container item
 * exposes its children by overriding that one method. Menu entries carry command ids offset by the
 * operation number.
 */
#include "viewer/shell/TreeItem.h"

#include "viewer/automation/HostMessages.h"
#include "viewer/shell/ShellMessages.h"
#include "viewer/shell/TreeItems.h"

#include <wx/menu.h>

bool TreeStackMessage::QueryGuid(const GUID& id, void** out)
{
    if (id == Kavem::IID_IMessage || id == Kavem::IID_IQueryGuid) {
        *out = static_cast<Kavem::IMessage*>(this);
        return true;
    }
    *out = nullptr;
    return false;
}

void DefaultVisitor::VisitRoot(RootTreeItem* item) { VisitDefault(item); }
void DefaultVisitor::VisitModel(ModelTreeItem* item) { VisitDefault(item); }
void DefaultVisitor::VisitInclusions(InclusionsTreeItem* item) { VisitDefault(item); }
void DefaultVisitor::VisitInclusion(InclusionTreeItem* item) { VisitDefault(item); }
void DefaultVisitor::VisitScan(ScanTreeItem* item) { VisitDefault(item); }
void DefaultVisitor::VisitLayer(LayerTreeItem* item) { VisitDefault(item); }
void DefaultVisitor::VisitSolutions(SolutionsTreeItem* item) { VisitDefault(item); }
void DefaultVisitor::VisitSolutionsGroup(SolutionsGroupTreeItem* item) { VisitDefault(item); }
void DefaultVisitor::VisitSolution(SolutionTreeItem* item) { VisitDefault(item); }
void DefaultVisitor::VisitDiamond(DiamondTreeItem* item) { VisitDefault(item); }
void DefaultVisitor::VisitPoint(PointTreeItem* item) { VisitDefault(item); }

TreeSubject::TreeSubject() : subject_(*this), observer_(*this) {}

bool TreeSubject::QueryGuid(const GUID& id, void** out)
{
    if (id == Kavem::IID_ISubject || id == Kavem::IID_IQueryGuid) {
        *out = static_cast<Kavem::ISubject*>(this);
        return true;
    }
    if (id == Kavem::IID_IRefCount) {
        *out = static_cast<Kavem::IRefCount*>(this);
        return true;
    }
    // Hands out the embedded face, a separate object: querying it for IID_IQueryGuid yields the
    // face again, not this subject.
    if (id == IID_IObserver) {
        *out = static_cast<Kavem::IObserver*>(&observer_);
        return true;
    }
    *out = nullptr;
    return false;
}

void TreeSubject::UpdateAllObservers(Kavem::IObserver* sender, Kavem::IMessage* message)
{
    subject_.notify(this, sender, message);
}

void TreeSubject::Send(Kavem::MessageBase* message)
{
    // Consumes the caller's reference, so the caller must not touch the message afterwards.
    UpdateAllObservers(nullptr, message);
    message->Release();
}

TreeItem::~TreeItem()
{
    // Derived parts are already destroyed here, so virtual calls from observers reach TreeItem's
    // versions. The shared message names no item; the subject argument identifies it.
    static MessageBeforeModelDelete beforeDelete;
    UpdateAllObservers(nullptr, &beforeDelete);
}

void TreeItem::SetSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    Send(new MessageTISelectionChanged(this, selected ? 1 : 0));
}

void TreeItem::SetName(const std::string&)
{
    throw TreeRenameRefused();
}

void TreeItem::Accept(Visitor*, bool) {}

std::vector<SceneItem*> TreeItem::GetSceneChildren() const
{
    const std::vector<TreeItem*> children = GetChildren();
    // Converts element by element because SceneItem is a second base, so each pointer may need
    // adjusting.
    return std::vector<SceneItem*>(children.begin(), children.end());
}

void TreeItem::AcceptChildren(Visitor* visitor)
{
    // The loop walks a copy of the list, so a visitor that deletes a later sibling leaves a
    // dangling pointer in it.
    for (TreeItem* child : GetChildren())
        child->Accept(visitor, true);
}

std::vector<std::pair<int, std::string>> TreeItem::ContextMenuEntries()
{
    std::vector<std::string> texts;
    const std::string all = LoadResourceString(STRING_TREE_OPERATIONS);
    for (size_t start = 0;;) {
        // Empty lines are kept, since a text's index must equal its operation number.
        const size_t end = all.find('\n', start);
        texts.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::vector<std::pair<int, std::string>> entries;
    for (int operation = 0; operation < TREE_OP_COUNT && operation < static_cast<int>(texts.size()); ++operation) {
        if (!CanDo(operation))
            continue;
        // Every entry goes to position 1: the first stays first, the others
        // follow in reverse order.
        const size_t at = entries.empty() ? 0 : 1;
        // If operations 0, 2 and 5 are allowed, the order becomes 0, 5, 2, with commands 1324,
        // 1329, 1326.
        entries.insert(entries.begin() + static_cast<long>(at), {CMD_TREE_OPERATION_FIRST + operation, texts[operation]});
    }
    return entries;
}

wxMenu* TreeItem::CreateContextMenu()
{
    auto* menu = new wxMenu();
    for (const auto& [command, text] : ContextMenuEntries())
        menu->Append(command, text);
    return menu;
}

void TraverseTreeItems(void (*function)(TreeItem*, void*), TreeItem* item, void* data)
{
    // Runs before the children are fetched, so the callback may change them but must not delete
    // the item.
    function(item, data);
    for (TreeItem* child : item->GetChildren())
        TraverseTreeItems(function, child, data);
}

void PostMainWindowCommand(int command)
{
    // wxQueueEvent takes ownership of the event, which is therefore created only when a window
    // exists.
    if (wxEvtHandler* window = GetMainWindow())
        wxQueueEvent(window, new wxCommandEvent(wxEVT_MENU, command));
}
