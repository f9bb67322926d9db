/*
 * Implements the nodes of the inclusion tree and the walk over them. A group keeps raw pointers to
 * children it owns, so destroying the root releases the whole tree. A point records in a flag word
 * which of its values were set, and the getters refuse the others. A polyhedral node holds its own
 * copy of the polyhedron it is given, which keeps clones independent. The views and the walk both
 * rely on getKind() to choose the class to cast to.
 */
#include "document/Inclusion.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <cstdlib>

// ---- Group ---------------------------------------------------------------------------------

int InclusionGroup::getKind() const
{
    return INCLUSION_GROUP;
}

bool InclusionGroup::isComplete() const
{
    return true;
}

IInclusion* InclusionGroup::clone() const
{
    auto* copy = new InclusionGroup();
    const int n = getCount();
    for (int i = 0; i < n; ++i) {
        IInclusion* child = getChild(i);
        // Null children are left out, so the copy may hold fewer. The index n is at or past the
        // end of the copy at each insertion, so the child is appended and order is kept: with n =
        // 3 the copy holds 0, 1 and then 2 children.
        if (IInclusion* childCopy = child ? child->clone() : nullptr)
            copy->insertChild(childCopy, n);
    }
    return copy;
}

void InclusionGroup::destroy()
{
    // The list holds raw pointers, which the defaulted destructor would not follow; the children
    // must be destroyed before the group goes.
    clear();
    delete this;
}

int InclusionGroup::getCount() const
{
    return static_cast<int>(children_.size());
}

IInclusion* InclusionGroup::getChild(int index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return children_[static_cast<size_t>(index)];
}

int InclusionGroup::insertChild(IInclusion* child, int index)
{
    // With three children, index 1 shifts the second and third up by one, while 3 or -1 appends. A
    // null child is stored as given, so code that goes through the list tests for null.
    if (index >= 0 && index < getCount())
        children_.insert(children_.begin() + index, child);
    else
        children_.push_back(child);
    return 0;
}

int InclusionGroup::reserved(int)
{
    return 0;
}

void InclusionGroup::clear()
{
    // Taken out first: a child's destroy never sees a half-emptied list.
    std::vector<IInclusion*> children;
    children.swap(children_);
    for (IInclusion* child : children)
        if (child)
            child->destroy();
}

// ---- Point ---------------------------------------------------------------------------------

PointInclusion::PointInclusion() = default;

PointInclusion::~PointInclusion() = default;

int PointInclusion::getKind() const
{
    return INCLUSION_POINT;
}

bool PointInclusion::isComplete() const
{
    // Both bits must be present: a point with just its position has flags 1, not 3, and is
    // incomplete.
    return (flags_ & (POSITION_SET | SIZE_SET)) == (POSITION_SET | SIZE_SET);
}

IInclusion* PointInclusion::clone() const
{
    auto* copy = new PointInclusion();
    copy->flags_ = flags_;
    // A value that was not set stays at its zero default in the copy, and the copied flags keep it
    // marked as unset.
    if (flags_ & SIZE_SET)
        copy->size_ = size_;
    if (flags_ & POSITION_SET)
        copy->position_ = position_;
    return copy;
}

void PointInclusion::destroy()
{
    delete this;
}

bool PointInclusion::getSize(double* size) const
{
    // On false the caller's variable is left untouched.
    if (!(flags_ & SIZE_SET))
        return false;
    *size = size_;
    return true;
}

bool PointInclusion::getPosition(DEVORU* position) const
{
    if (!(flags_ & POSITION_SET))
        return false;
    *position = position_;
    return true;
}

bool PointInclusion::getPositionAndSize(DEVORU* position, double* size) const
{
    // With one value missing neither output is written, even though the other one is known.
    if (!isComplete())
        return false;
    *position = position_;
    *size = size_;
    return true;
}

bool PointInclusion::setSize(double size)
{
    size_ = size;
    flags_ |= SIZE_SET;
    return true;
}

bool PointInclusion::setPosition(const DEVORU& position)
{
    position_ = position;
    flags_ |= POSITION_SET;
    return true;
}

bool PointInclusion::setPositionAndSize(const DEVORU& position, double size)
{
    position_ = position;
    size_ = size;
    flags_ |= POSITION_SET | SIZE_SET;
    return true;
}

// ---- Polyhedral kinds ----------------------------------------------------------------------

PolyhedronInclusion::~PolyhedronInclusion()
{
    // After destroy() the pointer is already null and this does nothing.
    delete polyhedron_;
}

int PolyhedronInclusion::getKind() const
{
    return kind_;
}

bool PolyhedronInclusion::isComplete() const
{
    return polyhedron_ != nullptr;
}

IInclusion* PolyhedronInclusion::clone() const
{
    // The kind decides which class is created; the cast gives both branches a common pointer type.
    PolyhedronInclusion* copy = kind_ == INCLUSION_CONVEX ? static_cast<PolyhedronInclusion*>(new ConvexInclusion())
                                                          : new NonConvexInclusion();
    // setPolyhedron copies its source, so the two nodes do not share a polyhedron.
    if (polyhedron_)
        copy->setPolyhedron(polyhedron_);
    return copy;
}

void PolyhedronInclusion::destroy()
{
    setPolyhedron(nullptr);
    delete this;
}

bool PolyhedronInclusion::getPolyhedron(POLYHEDRON** out) const
{
    if (!polyhedron_)
        return false;
    *out = polyhedron_;
    return true;
}

bool PolyhedronInclusion::setPolyhedron(const POLYHEDRON* source)
{
    POLYHEDRON* copy = nullptr;
    if (source) {
        copy = new POLYHEDRON();
        source->copyTo(*copy);
    }
    POLYHEDRON* old = polyhedron_;
    polyhedron_ = copy;
    delete old;
    return true;
}

// ---- Makers and views ----------------------------------------------------------------------

IInclusion* MakeInclusionGroup()
{
    return new InclusionGroup();
}

IInclusion* MakePointInclusion()
{
    return new PointInclusion();
}

IInclusion* MakeConvexInclusion()
{
    return new ConvexInclusion();
}

IInclusion* MakeNonConvexInclusion()
{
    return new NonConvexInclusion();
}

InclusionGroup* AsInclusionGroup(IInclusion* node)
{
    // The kind stands in for a run-time type check, so a class that reports this kind must really
    // be an InclusionGroup.
    return node && node->getKind() == INCLUSION_GROUP ? static_cast<InclusionGroup*>(node) : nullptr;
}

PointInclusion* AsPointInclusion(IInclusion* node)
{
    return node && node->getKind() == INCLUSION_POINT ? static_cast<PointInclusion*>(node) : nullptr;
}

PolyhedronInclusion* AsPolyhedronInclusion(IInclusion* node)
{
    if (!node)
        return nullptr;
    const int kind = node->getKind();
    // Both polyhedral kinds derive from the same class, so one cast serves them.
    return kind == INCLUSION_CONVEX || kind == INCLUSION_NON_CONVEX ? static_cast<PolyhedronInclusion*>(node)
                                                                      : nullptr;
}

// ---- Walk ----------------------------------------------------------------------------------

namespace {

// The signed count of one node's visit: negative once the visitor stopped.
int VisitNode(IInclusion* node, INCLUSION_VISITOR visitor, void* context)
{
    // The node at which the visitor stops is counted too, hence -1 and not 0.
    if (visitor && visitor(node, context))
        return -1;
    int count = 1;
    if (node->getKind() != INCLUSION_GROUP)
        return count;
    auto* group = static_cast<InclusionGroup*>(node);
    for (int i = 0; i < group->getCount(); ++i) {
        IInclusion* child = group->getChild(i);
        // Null children are neither offered nor counted.
        if (!child)
            continue;
        const int r = VisitNode(child, visitor, context);
        // Adds the nodes counted so far to the negative count. If a root has children A and B and
        // the visitor stops at B, count is 2, r is -1 and the answer is -3: three nodes offered.
        if (r < 0)
            return r - count;
        count += r;
    }
    return count;
}

}  // namespace

int WalkInclusions(IInclusion* root, INCLUSION_VISITOR visitor, void* context)
{
    // Dropping the sign means that a stop at the last node and a complete walk give the same
    // number.
    return std::abs(VisitNode(root, visitor, context));
}

int VisitInclusions(IInclusion* root, INCLUSION_VISITOR visitor, void* context)
{
    // VisitNode uses its node without a null test, so a null root is caught here.
    return root ? WalkInclusions(root, visitor, context) : 0;
}
