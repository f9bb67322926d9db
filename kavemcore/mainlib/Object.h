#pragma once
// The base of every document object and the links between objects.
//
// Two objects are joined by a pair of link cells, one in each object's
// list, each the other's partner. A list is kept newest first. Every link
// operation runs under LINK_LOCK, one process-wide recursive lock.

#include "KavemApi.h"
#include "sysdeck/Sync.h"

#include <cstddef>
#include <cstdint>

class STREAM;
class OBJECT;
class OBJECT_LINK;

// Joins a and b by a plain pair; the new cells head both lists. Both
// objects must exist; an existing pair is not looked for.
KAVEM_API void LinkObjects(OBJECT* a, OBJECT* b);
// Joins a parent and a child that depends on it: a LINK_TO_CHILD cell in
// the parent's list, a LINK_TO_PARENT cell in the child's. Both must exist.
// A link that would close a cycle (the parent is the child or already
// depends on it) is refused with an "Object damaged" line: false.
KAVEM_API bool LinkParentChild(OBJECT* parent, OBJECT* child);
// True when object is ancestor or depends on it over parent links.
KAVEM_API bool DependsOn(const OBJECT* object, const OBJECT* ancestor);

// Flag bits of OBJECT::flags used by the links.
enum : uint32_t {
    OBJECT_DELETE_UNLINKED = 0x0001,  // delete the object when its last link goes
    OBJECT_LINKS_CHANGED = 0x1000,    // links changed since an OBJECT_REF last looked
};

// Kinds of link cells.
enum { LINK_PLAIN = 1, LINK_TO_PARENT = 2, LINK_TO_CHILD = 3 };

class KAVEM_API OBJECT {
public:
    // No links. Constant-initialised, so global roots are usable before
    // dynamic initialisation runs.
    constexpr OBJECT() : flags(0), firstLink_(nullptr) {}
    constexpr explicit OBJECT(uint32_t flags) : flags(flags), firstLink_(nullptr) {}
    OBJECT(const OBJECT&) = delete;
    OBJECT& operator=(const OBJECT&) = delete;
    // Removes every pair the object belongs to; partners that carry
    // OBJECT_DELETE_UNLINKED and lose their last link are deleted.
    virtual ~OBJECT();

    // 16-bit type code; the high byte is the family.
    virtual int getType() const;
    virtual const char* getName() const;
    virtual void setName(const char* name);
    // Bytes that write() puts into the stream; 0: the object is not stored.
    virtual int getSize(STREAM& stream);
    virtual void read(STREAM& stream);
    virtual void write(STREAM& stream);
    // Called once after all objects of a project are read.
    virtual void awake();
    virtual const char* getTypeName() const;
    // An extra interface by number; 0 when not supported.
    virtual int query(int id, void** out);

    // The newest link, null when there is none.
    OBJECT_LINK* firstLink() const { return firstLink_; }
    // The first link whose target has the type code; null when none.
    OBJECT_LINK* findLinkOfType(int type) const;
    // The next such link after link; null for a null link or at the end.
    OBJECT_LINK* findNextLinkOfType(int type, const OBJECT_LINK* link) const;

    uint32_t flags;

private:
    friend class OBJECT_LINK;
    OBJECT_LINK* firstLink_;
};

// One cell of a link pair, owned by the object whose list holds it.
// Cells come from LINK_POOL and are never given to the general heap.
class KAVEM_API OBJECT_LINK {
public:
    // Deleting either cell removes the pair (see the destructor).
    virtual ~OBJECT_LINK();
    virtual int kind() const;

    // The object at the other end: the owner of the partner.
    OBJECT* target() const;
    // The next (older) link in the owner's list; null after the last.
    OBJECT_LINK* next() const { return next_; }
    OBJECT_LINK* previous() const { return prev_; }
    OBJECT_LINK* partner() const { return partner_; }
    OBJECT* owner() const { return owner_; }

    static void* operator new(std::size_t size);
    static void operator delete(void* cell);

protected:
    // Puts the cell at the head of owner's list.
    explicit OBJECT_LINK(OBJECT* owner);

private:
    friend void LinkObjects(OBJECT* a, OBJECT* b);
    friend bool LinkParentChild(OBJECT* parent, OBJECT* child);

    OBJECT_LINK* prev_;
    OBJECT_LINK* next_;
    OBJECT_LINK* partner_;
    OBJECT* owner_;
};

// Holds LINK_LOCK for its scope.
class KAVEM_API LINK_LOCK {
public:
    LINK_LOCK();
    LINK_LOCK(const LINK_LOCK&) = delete;
    LINK_LOCK& operator=(const LINK_LOCK&) = delete;

    // The section itself, made on first use and kept until the program ends.
    static CriticalSection* section();

private:
    SingleLock lock_;
};

// Takes a cell from LINK_POOL and gives it back, under LINK_LOCK.
KAVEM_API void* AllocateObjectLink();
KAVEM_API void FreeObjectLink(void* cell);

// Removes every pair whose cell in a's list leads to b; answers how many.
// Both lists are read: b must not have been deleted (a deleted object has
// taken its pairs with it; a holder of a pointer that may have outlived its
// object checks its own list first, as OBJECT_REF does).
KAVEM_API int UnlinkObjects(OBJECT* a, OBJECT* b);
// The link of object whose target is other; null when either is null or
// there is none.
KAVEM_API OBJECT_LINK* FindLinkTo(const OBJECT* object, const OBJECT* other);

// A test on an object, given the target of a link.
using OBJECT_PREDICATE = int (*)(const OBJECT* object);

// Family tests: 1 or 0, 0 for null.
KAVEM_API int IsObject(const OBJECT* object);    // any object
KAVEM_API int IsFamily01(const OBJECT* object);  // types 0x0100-0x01FF

// The first (newest) link of object whose target satisfies the predicate;
// null when the object or the predicate is null or nothing matches.
KAVEM_API OBJECT_LINK* FindLinked(const OBJECT* object, OBJECT_PREDICATE predicate);
// The next such link after link; null for a null link or predicate.
KAVEM_API OBJECT_LINK* FindNextLinked(OBJECT_PREDICATE predicate, const OBJECT_LINK* link);
// The figure (types 0x0A00-0x0AFF) that the object depends on: the target
// of its first LINK_TO_PARENT link to a figure; null when none.
KAVEM_API OBJECT* FindOwnerFigure(const OBJECT* object);

// Collects the objects to be removed at the end of a project load.
KAVEM_API extern OBJECT FantomObjects;
// Objects linked to FantomObjects since the end-of-load sweep last reset it.
KAVEM_API extern int ObjectsAddedToProject;
// Links a non-null object to FantomObjects and counts it; null is ignored.
KAVEM_API void AddToProject(OBJECT* object);

// A reference to one object, backed by a plain link pair so that it learns
// when the target is deleted.
class KAVEM_API OBJECT_REF : public OBJECT {
public:
    OBJECT_REF();
    explicit OBJECT_REF(OBJECT* target);

    int getType() const override;

    // The target, or null once the link to it was removed from the other
    // side.
    OBJECT* get();
    // Unlinks the old target and links the new one (when not null).
    void set(OBJECT* target);

private:
    OBJECT* target_;
};
