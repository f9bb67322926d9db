#include "mainlib/Object.h"

#include "glue_vc/ScopeGuards.h"
#include "mainlib/CellPool.h"
#include "glue_vc/Print.h"

#include <new>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kCellsPerBlock = 100;

// Made on first use and never destroyed: objects that outlive every other
// static (global roots and anchors) still unlink at exit.
CriticalSection* linkSection()
{
    static CriticalSection* section = new CriticalSection;
    return section;
}

CELL_POOL& linkPool()
{
    static CELL_POOL* pool = new CELL_POOL(sizeof(OBJECT_LINK), kCellsPerBlock, 0);
    return *pool;
}

}  // namespace

// ---- LINK_LOCK --------------------------------------------------------------

CriticalSection* LINK_LOCK::section()
{
    return linkSection();
}

LINK_LOCK::LINK_LOCK() : lock_(linkSection(), 1) {}

// ---- Pool ---------------------------------------------------------------------

void* AllocateObjectLink()
{
    LINK_LOCK lock;
    return linkPool().allocate();
}

void FreeObjectLink(void* cell)
{
    LINK_LOCK lock;
    linkPool().free(cell);
}

// ---- OBJECT -------------------------------------------------------------------

OBJECT::~OBJECT()
{
    LINK_LOCK lock;
    while (firstLink_) {
        delete firstLink_;
    }
}

int OBJECT::getType() const
{
    return 0;
}

const char* OBJECT::getName() const
{
    return "";
}

void OBJECT::setName(const char*) {}

int OBJECT::getSize(STREAM&)
{
    return 0;
}

void OBJECT::read(STREAM&) {}

void OBJECT::write(STREAM&) {}

void OBJECT::awake() {}

const char* OBJECT::getTypeName() const
{
    return "OBJECT";
}

int OBJECT::query(int, void**)
{
    return 0;
}

OBJECT_LINK* OBJECT::findLinkOfType(int type) const
{
    LINK_LOCK lock;
    for (OBJECT_LINK* link = firstLink_; link; link = link->next()) {
        OBJECT* target = link->target();
        if (target && target->getType() == type) {
            return link;
        }
    }
    return nullptr;
}

OBJECT_LINK* OBJECT::findNextLinkOfType(int type, const OBJECT_LINK* link) const
{
    LINK_LOCK lock;
    if (!link) {
        return nullptr;
    }
    for (OBJECT_LINK* l = link->next(); l; l = l->next()) {
        OBJECT* target = l->target();
        if (target && target->getType() == type) {
            return l;
        }
    }
    return nullptr;
}

// ---- OBJECT_LINK --------------------------------------------------------------

void* OBJECT_LINK::operator new(std::size_t size)
{
    if (size != sizeof(OBJECT_LINK)) {
        throw std::bad_alloc();  // every kind of cell has the pool's size
    }
    return AllocateObjectLink();
}

void OBJECT_LINK::operator delete(void* cell)
{
    FreeObjectLink(cell);
}

OBJECT_LINK::OBJECT_LINK(OBJECT* owner) : prev_(nullptr), next_(owner->firstLink_), partner_(nullptr), owner_(owner)
{
    if (next_) {
        next_->prev_ = this;
    }
    owner->firstLink_ = this;
    owner->flags |= OBJECT_LINKS_CHANGED;
}

// Removes the pair. The side whose cell is deleted first deletes its
// partner; only the far side's owner can be deleted by the removal, when it
// carries OBJECT_DELETE_UNLINKED and this was its last link.
OBJECT_LINK::~OBJECT_LINK()
{
    LINK_LOCK lock;
    OBJECT_LINK* partner = partner_;
    const bool firstSide = partner && partner->partner_ == this;
    partner_ = nullptr;
    owner_->flags |= OBJECT_LINKS_CHANGED;
    if (firstSide) {
        delete partner;
    }
    // The neighbours are read only now: removing the partner may have
    // deleted objects whose links sat beside this one.
    if (next_) {
        next_->prev_ = prev_;
    }
    if (prev_) {
        prev_->next_ = next_;
    } else {
        owner_->firstLink_ = next_;
        if (!firstSide && !owner_->firstLink_ && (owner_->flags & OBJECT_DELETE_UNLINKED)) {
            delete owner_;
        }
    }
}

int OBJECT_LINK::kind() const
{
    return LINK_PLAIN;
}

OBJECT* OBJECT_LINK::target() const
{
    return partner_ ? partner_->owner_ : nullptr;
}

// ---- Making and removing pairs ----------------------------------------------

namespace {

// Cells of the three kinds; all have the pool's size.
class PlainLink : public OBJECT_LINK {
public:
    explicit PlainLink(OBJECT* owner) : OBJECT_LINK(owner) {}
};

class LinkToParent : public OBJECT_LINK {
public:
    explicit LinkToParent(OBJECT* owner) : OBJECT_LINK(owner) {}
    int kind() const override { return LINK_TO_PARENT; }
};

class LinkToChild : public OBJECT_LINK {
public:
    explicit LinkToChild(OBJECT* owner) : OBJECT_LINK(owner) {}
    int kind() const override { return LINK_TO_CHILD; }
};

static_assert(sizeof(PlainLink) == sizeof(OBJECT_LINK) && sizeof(LinkToParent) == sizeof(OBJECT_LINK) &&
              sizeof(LinkToChild) == sizeof(OBJECT_LINK));

// Makes a cell of kind CellA in a's list and one of kind CellB in b's.
// Both cells are taken before either joins a list, so a failure leaves no
// half pair behind. The caller joins them as partners.
template <class CellA, class CellB>
void makeCells(OBJECT* a, OBJECT* b, OBJECT_LINK*& la, OBJECT_LINK*& lb)
{
    void* cellA = AllocateObjectLink();
    void* cellB;
    {
        const OnThrow undoOnThrow([&] { FreeObjectLink(cellA); });
        cellB = AllocateObjectLink();
    }
    la = ::new (cellA) CellA(a);
    lb = ::new (cellB) CellB(b);
}

int isFigure(const OBJECT* object)
{
    const int type = object->getType();
    return type >= 0x0A00 && type <= 0x0AFF;
}

}  // namespace

void LinkObjects(OBJECT* a, OBJECT* b)
{
    LINK_LOCK lock;
    OBJECT_LINK* la;
    OBJECT_LINK* lb;
    makeCells<PlainLink, PlainLink>(a, b, la, lb);
    la->partner_ = lb;
    lb->partner_ = la;
}

bool DependsOn(const OBJECT* object, const OBJECT* ancestor)
{
    if (!object || !ancestor)
        return false;
    LINK_LOCK lock;
    std::vector<const OBJECT*> open{object};
    std::unordered_set<const OBJECT*> seen{object};
    while (!open.empty()) {
        const OBJECT* o = open.back();
        open.pop_back();
        if (o == ancestor)
            return true;
        for (OBJECT_LINK* link = o->firstLink(); link; link = link->next())
            if (link->kind() == LINK_TO_PARENT)
                if (const OBJECT* parent = link->target(); parent && seen.insert(parent).second)
                    open.push_back(parent);
    }
    return false;
}

bool LinkParentChild(OBJECT* parent, OBJECT* child)
{
    LINK_LOCK lock;
    // Only an object with dependants of its own can close a cycle.
    bool hasDependants = parent == child;
    for (OBJECT_LINK* link = child->firstLink(); link && !hasDependants; link = link->next())
        hasDependants = link->kind() == LINK_TO_CHILD;
    if (hasDependants && DependsOn(parent, child)) {
        GetPrintFunction()("Object damaged: %X cannot depend on %X\n", child->getType(), parent->getType());
        return false;
    }
    OBJECT_LINK* lp;
    OBJECT_LINK* lc;
    makeCells<LinkToChild, LinkToParent>(parent, child, lp, lc);
    lp->partner_ = lc;
    lc->partner_ = lp;
    return true;
}

namespace {

// The cell in a's list of a pair between a and b. Both lists are walked side
// by side, so the search ends after as many steps as the shorter list has
// cells (a leaf linked to a root with thousands of links: a few).
OBJECT_LINK* findPairCellOfA(OBJECT* a, OBJECT* b)
{
    OBJECT_LINK* inA = a->firstLink();
    OBJECT_LINK* inB = b->firstLink();
    while (inA && inB) {
        if (inA->target() == b)
            return inA;
        if (inB->target() == a)
            return inB->partner();
        inA = inA->next();
        inB = inB->next();
    }
    return nullptr;
}

}  // namespace

int UnlinkObjects(OBJECT* a, OBJECT* b)
{
    LINK_LOCK lock;
    int removed = 0;
    // The cell in a's list goes first, so only b can be deleted by the
    // removal, and only with its last link: then no pair is left to look
    // for. Deleting a pair may delete objects whose cells sat beside it:
    // each search starts afresh.
    while (OBJECT_LINK* link = findPairCellOfA(a, b)) {
        const bool lastOfB = b->firstLink() == link->partner() && !link->partner()->next();
        delete link;
        ++removed;
        if (lastOfB)
            break;
    }
    return removed;
}

OBJECT_LINK* FindLinkTo(const OBJECT* object, const OBJECT* other)
{
    if (!object || !other) {
        return nullptr;
    }
    LINK_LOCK lock;
    for (OBJECT_LINK* link = object->firstLink(); link; link = link->next()) {
        if (link->target() == other) {
            return link;
        }
    }
    return nullptr;
}

// ---- Walking links -------------------------------------------------------------

int IsObject(const OBJECT* object)
{
    return object ? 1 : 0;
}

int IsFamily01(const OBJECT* object)
{
    if (!object) {
        return 0;
    }
    const int type = object->getType();
    return type >= 0x0100 && type <= 0x01FF ? 1 : 0;
}

OBJECT_LINK* FindLinked(const OBJECT* object, OBJECT_PREDICATE predicate)
{
    if (!object || !predicate) {
        return nullptr;
    }
    LINK_LOCK lock;
    for (OBJECT_LINK* link = object->firstLink(); link; link = link->next()) {
        if (predicate(link->target())) {
            return link;
        }
    }
    return nullptr;
}

OBJECT_LINK* FindNextLinked(OBJECT_PREDICATE predicate, const OBJECT_LINK* link)
{
    if (!link || !predicate) {
        return nullptr;
    }
    LINK_LOCK lock;
    for (OBJECT_LINK* l = link->next(); l; l = l->next()) {
        if (predicate(l->target())) {
            return l;
        }
    }
    return nullptr;
}

OBJECT* FindOwnerFigure(const OBJECT* object)
{
    if (!object) {
        return nullptr;
    }
    LINK_LOCK lock;
    for (OBJECT_LINK* link = object->firstLink(); link; link = link->next()) {
        OBJECT* target = link->target();
        if (link->kind() == LINK_TO_PARENT && target && isFigure(target)) {
            return target;
        }
    }
    return nullptr;
}

// ---- Fantom marking -------------------------------------------------------------

constinit OBJECT FantomObjects;
int ObjectsAddedToProject = 0;

void AddToProject(OBJECT* object)
{
    if (!object) {
        return;
    }
    LINK_LOCK lock;
    LinkObjects(object, &FantomObjects);
    ++ObjectsAddedToProject;
}

// ---- OBJECT_REF ---------------------------------------------------------------

OBJECT_REF::OBJECT_REF() : target_(nullptr) {}

OBJECT_REF::OBJECT_REF(OBJECT* target) : target_(target)
{
    if (target) {
        LinkObjects(this, target);
    }
}

int OBJECT_REF::getType() const
{
    return 1;
}

// Lazy check: when the links changed since the last look, the target is
// kept only while a link still leads to it.
OBJECT* OBJECT_REF::get()
{
    LINK_LOCK lock;
    if (flags & OBJECT_LINKS_CHANGED) {
        if (!FindLinkTo(this, target_)) {
            target_ = nullptr;
        }
        flags &= ~OBJECT_LINKS_CHANGED;
    }
    return target_;
}

void OBJECT_REF::set(OBJECT* target)
{
    LINK_LOCK lock;
    // A target deleted since has taken its pair with it (and may be gone):
    // only a target still linked is unlinked.
    if (get()) {
        UnlinkObjects(this, target_);
    }
    target_ = target;
    if (target) {
        LinkObjects(this, target);
    }
    flags &= ~OBJECT_LINKS_CHANGED;
}
