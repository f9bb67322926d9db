/*
 * Keeps removed inclusion containers as raw pointers in a deque and deletes whatever is still
 * there when emptied. Add puts the newest at index 0, so an Add, or a Restore of an earlier entry,
 * shifts the indices a caller may hold. Restore makes its checks before it changes anything.
 */
#include "viewer/automation/RecyclerAutomation.h"

#include "viewer/gem/InclusionContainer.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"

const char* CVitrelRecylcerAutomation::GetEntryName(int index)
{
    if (!IsValidIndex(index))
        return nullptr;
    auto* container = dynamic_cast<C3DInclusionContainer*>(entries_[static_cast<size_t>(index)]);
    return container ? container->GetName().c_str() : "";
}

bool CVitrelRecylcerAutomation::Restore(int index)
{
    CVitrelDoc* document = workspace_.Get() ? workspace_.Get()->GetDocument() : nullptr;
    if (!IsValidIndex(index) || !document)
        return false;
    TreeModel* tree = document->GetTreeModel();
    auto* container = dynamic_cast<C3DInclusionContainer*>(entries_[static_cast<size_t>(index)]);
    if (!container || !tree->GetTopItem())
        return false;
    // Erased before the tree gets the container, so that a later Empty cannot delete it.
    entries_.erase(entries_.begin() + index);
    tree->AddInclusionFromContainer(container);
    document->Modify(true);
    return true;
}

bool CVitrelRecylcerAutomation::Empty()
{
    // Swapped out first, so the bin already counts zero while its entries are deleted.
    std::deque<IInclusionContainer*> entries;
    entries.swap(entries_);
    for (IInclusionContainer* entry : entries)
        delete entry;
    return true;
}

bool CVitrelRecylcerAutomation::Add(IInclusionContainer* container)
{
    if (!container)
        return false;
    entries_.push_front(container);
    return true;
}

void CVitrelRecylcerAutomation::OnHostEvent(IVitrelAuto* face, int code, intptr_t)
{
    if (code == 1)
        static_cast<CVitrelRecylcerAutomation*>(face)->Empty();
}
