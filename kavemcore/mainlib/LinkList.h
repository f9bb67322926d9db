#pragma once
// An ordered list of references to document objects. Each reference is an
// OBJECT_REF owned by the list, so a deleted target reads as null.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "glue_vc/PtrArray.h"

class KAVEM_API LinkList : public OBJECT {
public:
    LinkList();
    // Deletes every reference, then the object base.
    ~LinkList() override;

    // Deletes every reference; answers the former count.
    int clear();
    // Appends a reference to target; answers the new count.
    int add(OBJECT* target);
    // Inserts a reference at i as PtrArray::insert does; answers the index
    // used.
    int insert(OBJECT* target, int i);
    // Deletes every reference whose current target is target, keeping the
    // order of the others.
    void removeObject(OBJECT* target);
    // Deletes reference i and answers its current target; null outside the
    // range.
    OBJECT* removeAt(int i);
    // The current target of reference i; null when it has gone or i is
    // outside the range.
    OBJECT* get(int i) const;
    int getCount() const;
    // Re-targets reference i and answers its previous target; null (and
    // nothing changes) when there is no reference i.
    OBJECT* setAt(OBJECT* target, int i);

private:
    OBJECT_REF* ref(int i) const { return static_cast<OBJECT_REF*>(refs_.get(i)); }

    PtrArray refs_;
};
