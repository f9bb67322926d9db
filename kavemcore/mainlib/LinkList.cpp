#include "mainlib/LinkList.h"

LinkList::LinkList() : refs_(0, 2.0, 0) {}

LinkList::~LinkList()
{
    clear();
}

int LinkList::clear()
{
    int n = refs_.getCount();
    for (int i = 0; i < n; ++i) {
        delete ref(i);
    }
    refs_.clear();
    return n;
}

int LinkList::add(OBJECT* target)
{
    return refs_.add(new OBJECT_REF(target));
}

int LinkList::insert(OBJECT* target, int i)
{
    return refs_.insert(new OBJECT_REF(target), i);
}

void LinkList::removeObject(OBJECT* target)
{
    for (int i = 0; i < refs_.getCount();) {
        if (ref(i)->get() == target) {
            delete static_cast<OBJECT_REF*>(refs_.removeAt(i));
        } else {
            ++i;
        }
    }
}

OBJECT* LinkList::removeAt(int i)
{
    OBJECT_REF* r = static_cast<OBJECT_REF*>(refs_.removeAt(i));
    if (!r) {
        return nullptr;
    }
    OBJECT* target = r->get();
    delete r;
    return target;
}

OBJECT* LinkList::get(int i) const
{
    OBJECT_REF* r = ref(i);
    return r ? r->get() : nullptr;
}

int LinkList::getCount() const
{
    return refs_.getCount();
}

OBJECT* LinkList::setAt(OBJECT* target, int i)
{
    OBJECT_REF* r = ref(i);
    if (!r) {
        return nullptr;
    }
    OBJECT* old = r->get();
    r->set(target);
    return old;
}
