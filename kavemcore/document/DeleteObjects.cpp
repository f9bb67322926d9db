#include "document/DeleteObjects.h"

#include "glue_vc/HookTable.h"
#include "mainlib/Desktop.h"
#include "mainlib/Object.h"
#include "mainlib/ScreenRect.h"

#include <unordered_set>
#include <vector>

namespace {

const OBJECT_DELETION_VIEWS* gDeletionViews = nullptr;

enum : int {
    kDeletionRefType = 0x0001,
    kDeletionListEntryType = 0x0F80,
};

bool DeletionIsFigure(int type)
{
    return type >= 0x0A00 && type <= 0x0AFF;
}

// Layers and group defects: what a figure owns, and what panels show.
bool DeletionIsFigurePart(int type)
{
    return (type >= 0x0D00 && type <= 0x0DFF) || type == 0x0E00 || type == 0x0E01;
}

bool DeletionIsPanel(int type)
{
    return (type >= 0x0401 && type <= 0x0499) || (type >= 0x2400 && type <= 0x24FF);
}

// What one DeleteObject call holds: the objects waiting for their turn
// (linked, so that one deleted meanwhile just leaves), the views to update
// afterwards (likewise) and the screen areas of closed panels.
struct DeletionRun {
    OBJECT collector;
    OBJECT views;
    ScreenRect* uncovered = nullptr;
};

// Links object to the collector once; from then on only its turn deletes
// it, not the removal of a last link.
void DeletionCollect(DeletionRun& run, OBJECT* object)
{
    if (!object || object == &run.collector || FindLinkTo(object, &run.collector))
        return;
    object->flags &= ~OBJECT_DELETE_UNLINKED;
    LinkObjects(&run.collector, object);
}

// Unlinks the holder's first link and answers its target (null for a half
// pair) in *target; false when the holder has no link left.
bool DeletionTakeFirst(OBJECT& holder, OBJECT** target)
{
    LINK_LOCK lock;
    OBJECT_LINK* link = holder.firstLink();
    if (!link)
        return false;
    *target = link->target();
    delete link;
    return true;
}

void DeletionGather(DeletionRun& run, OBJECT* object)
{
    if (gDeletionViews && gDeletionViews->gather)
        gDeletionViews->gather(object, &run.views);
}

// The first object linked to object that passes the test; null when none.
template <class TEST>
OBJECT* DeletionFindLinked(OBJECT* object, TEST test)
{
    LINK_LOCK lock;
    for (OBJECT_LINK* l = object->firstLink(); l; l = l->next())
        if (OBJECT* t = l->target(); t && test(t))
            return t;
    return nullptr;
}

// Everything but the deletion itself: views gathered, the window controls
// told, list entries deleted, references cleared, panels closed.
void DeletionDetach(DeletionRun& run, OBJECT* object)
{
    DeletionGather(run, object);
    if (gDeletionViews && gDeletionViews->announce)
        gDeletionViews->announce(object);
    while (OBJECT* entry = DeletionFindLinked(object, [](OBJECT* t) { return t->getType() == kDeletionListEntryType; }))
        delete entry;
    // A cleared reference no longer refers to the object: the search starts
    // from the first link again.
    while (OBJECT* found = DeletionFindLinked(object, [object](OBJECT* t) {
               auto* ref = t->getType() == kDeletionRefType ? dynamic_cast<OBJECT_REF*>(t) : nullptr;
               return ref && ref->get() == object;
           })) {
        static_cast<OBJECT_REF*>(found)->set(nullptr);
        DeletionGather(run, found);
    }
    const int type = object->getType();
    if (!DeletionIsFigure(type) && !DeletionIsFigurePart(type))
        return;
    while (OBJECT* panel = DeletionFindLinked(object, [](OBJECT* t) { return DeletionIsPanel(t->getType()); })) {
        ClosePanelNow(panel, &run.uncovered);
        // Without the desktop's closer the panel stays: it only lets go.
        if (FindLinkTo(object, panel))
            UnlinkObjects(object, panel);
    }
}

// Detaches and deletes the object's children (their own children first),
// then the object. Iterative: a chain of any depth is fine, and a child
// link that leads back to an object being deleted, or to one waiting in
// the collector for its own turn, is removed instead of followed.
void DeletionDeleteTree(DeletionRun& run, OBJECT* object)
{
    std::vector<OBJECT*> path{object};
    std::unordered_set<OBJECT*> onPath{object};
    object->flags &= ~OBJECT_DELETE_UNLINKED;
    while (!path.empty()) {
        OBJECT* top = path.back();
        OBJECT* child = nullptr;
        {
            LINK_LOCK lock;
            OBJECT_LINK* link = top->firstLink();
            while (link) {
                if (link->kind() != LINK_TO_CHILD) {
                    link = link->next();
                    continue;
                }
                OBJECT* target = link->target();
                if (target && !onPath.count(target) && !FindLinkTo(target, &run.collector)) {
                    child = target;
                    break;
                }
                delete link;  // a cycle, a half pair, or a child with a turn of its own
                link = top->firstLink();
            }
        }
        if (child) {
            child->flags &= ~OBJECT_DELETE_UNLINKED;
            path.push_back(child);
            onPath.insert(child);
            continue;
        }
        DeletionDetach(run, top);
        path.pop_back();
        onPath.erase(top);
        delete top;
    }
}

}  // namespace

void SetObjectDeletionViews(const OBJECT_DELETION_VIEWS* views)
{
    gDeletionViews = views;
}

const OBJECT_DELETION_VIEWS* GetObjectDeletionViews()
{
    return gDeletionViews;
}

const HookEntry kHookObjectDeletionViews("ObjectDeletionViews", [] { return gDeletionViews != nullptr; });

void DeleteObject(OBJECT* set)
{
    if (!set)
        return;
    DeletionRun run;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = set->firstLink(); l; l = l->next()) {
            OBJECT* object = l->target();
            if (!object)
                continue;
            DeletionCollect(run, object);
            if (!DeletionIsFigure(object->getType()))
                continue;
            std::vector<OBJECT*> parts;
            for (OBJECT_LINK* c = object->firstLink(); c; c = c->next())
                if (OBJECT* t = c->target(); t && c->kind() == LINK_TO_CHILD && DeletionIsFigurePart(t->getType()))
                    parts.push_back(t);
            for (OBJECT* part : parts)
                DeletionCollect(run, part);
        }
        // Each one is held by the collector now.
        while (OBJECT_LINK* l = set->firstLink())
            delete l;
    }
    // The newest link first: a figure's parts go before the figure.
    OBJECT* object = nullptr;
    while (DeletionTakeFirst(run.collector, &object))
        if (object)
            DeletionDeleteTree(run, object);
    if (run.uncovered) {
        PaintDesktopBackground(&run.uncovered);
        DeleteScreenRects(&run.uncovered);
    }
    // A view deleted meanwhile (a list of a closed panel) has left.
    OBJECT* view = nullptr;
    while (DeletionTakeFirst(run.views, &view))
        if (view && gDeletionViews && gDeletionViews->update)
            gDeletionViews->update(view);
}
