/*
 * Owns reflected inclusion meshes and flattens them into arrays reached through plain view
 * structs. CInclReflCollectionList::BuildViews builds each CInclReflInFacet, which builds each of
 * its CInclRefl, and each level collects pointers to the views one level below. The views point
 * into member vectors, so they hold only until the next rebuild or freeView. While a CInclRefl
 * view is built, its faces' cornerIndex holds corner positions instead of vertex numbers, and
 * freeView turns them back.
 */
#include "rendering/reflections/InclRefl.h"

#include "gemrender/GraphicInterface.h"

#include <algorithm>
#include <atomic>

namespace gemrender {

void AllocateFace(InclReflFace& face, int32_t n)
{
    delete[] face.cornerIndex;
    delete[] face.texcoords;
    // Cleared before the new arrays are requested, so a throwing new leaves no dangling pointers
    // to be deleted again.
    face.cornerIndex = nullptr;
    face.texcoords = nullptr;
    if (n > 0) {
        face.cornerIndex = new int32_t[n]();
        face.texcoords = new float[2 * static_cast<size_t>(n)]();
    }
    face.cornerCount = n;
}

// Does not unlink the face, so the caller must have read its next pointer and must drop the
// chain's links to it, as ClearFaces does.
void FreeFace(InclReflFace* face)
{
    if (!face)
        return;
    delete[] face->cornerIndex;
    delete[] face->texcoords;
    delete face;
}

CInclRefl::CInclRefl()
{
    optics.Reset();
    optics.mask = 255;
    optics.word = 0;
    // The view points back at this object, which must therefore stay at its address while the view
    // is in use.
    view.owner = this;
}

CInclRefl::~CInclRefl()
{
    // Comes first because it writes into the faces' index arrays, which ClearFaces deletes.
    freeView();
    ClearVertices();
    ClearFaces();
}

namespace {

// Appends node to the chain first..last linked through its prev and next
// members.
template <class T>
void LinkLast(T*& first, T*& last, T* node, T* T::*prev, T* T::*next)
{
    // The link members are parameters so that one vertex can sit on two chains at once, through
    // prev/next and prevTest/nextTest. The node must not be on the given chain already.
    node->*prev = last;
    node->*next = nullptr;
    if (last)
        last->*next = node;
    else
        first = node;
    last = node;
}

}  // namespace

void CInclRefl::AppendVertex(CInclVertex* vertex)
{
    if (!vertex)
        return;
    // Numbers run on from the last vertex, 0, 1, 2 and so on, and BuildView uses them as indexes
    // below vertexCount.
    vertex->number = lastVertex ? lastVertex->number + 1 : 0;
    LinkLast(firstVertex, lastVertex, vertex, &CInclVertex::prev, &CInclVertex::next);
    ++vertexCount;
}

// Leaves the vertex's number alone. The vertex must also be on the main chain, since ClearVertices
// deletes only along that one.
void CInclRefl::AppendTestVertex(CInclVertex* vertex)
{
    if (!vertex)
        return;
    LinkLast(firstTest, lastTest, vertex, &CInclVertex::prevTest, &CInclVertex::nextTest);
    ++testCount;
}

void CInclRefl::AppendFace(InclReflFace* face)
{
    if (!face)
        return;
    LinkLast(firstFace, lastFace, face, &InclReflFace::prev, &InclReflFace::next);
    ++faceTotal;
}

void CInclRefl::ClearVertices()
{
    // The test chain holds vertices of the first chain only.
    for (CInclVertex* v = firstVertex; v;) {
        CInclVertex* next = v->next;
        delete v;
        v = next;
    }
    firstVertex = lastVertex = firstTest = lastTest = nullptr;
    vertexCount = testCount = 0;
}

void CInclRefl::ClearFaces()
{
    freeView();
    for (InclReflFace* f = firstFace; f;) {
        InclReflFace* next = f->next;
        FreeFace(f);
        f = next;
    }
    firstFace = lastFace = nullptr;
    faceTotal = 0;
}

void CInclRefl::freeView()
{
    // The faces of the old view get their vertex numbers back, so a view
    // can be rebuilt.
    for (InclReflFace* f : faces_) {
        // The entry is a position in cornerVertex_, where BuildView saved the vertex number. A
        // face of vertices 4, 0, 2 placed from position 3 holds 3, 4, 5 and gets 4, 0, 2 back.
        for (int32_t j = 0; j < f->cornerCount; ++j)
            f->cornerIndex[j] = cornerVertex_[static_cast<size_t>(f->cornerIndex[j])];
        f->corners = nullptr;
    }
    cornerVertex_.clear();
    corners_.clear();
    sources_.clear();
    faces_.clear();
    view.cornerData = nullptr;
    view.cornerSource = nullptr;
    view.faces = nullptr;
    view.cornerTotal = 0;
    view.faceCount = 0;
}

void CInclRefl::BuildView()
{
    // Restores the vertex numbers first; otherwise the positions of the previous build would be
    // taken for vertex numbers below.
    freeView();
    if (vertexCount == 0 || faceTotal == 0)
        return;

    // Vertices by number.
    std::vector<const CInclVertex*> byNumber(static_cast<size_t>(vertexCount), nullptr);
    double sum = 0;
    for (const CInclVertex* v = firstVertex; v; v = v->next) {
        if (v->number < 0 || v->number >= vertexCount)
            continue;
        byNumber[static_cast<size_t>(v->number)] = v;
        sum += v->travel;
    }
    // The early return above guarantees a non-zero divisor.
    view.meanTravel = static_cast<float>(sum / vertexCount);

    // A face is usable when each index names a vertex that was found; with 4 vertices, index 4
    // rules it out. A face with no corners passes and adds none.
    auto usable = [&](const InclReflFace* f) {
        if (f->cornerCount > 0 && !f->cornerIndex)
            return false;
        for (int32_t j = 0; j < f->cornerCount; ++j) {
            int32_t i = f->cornerIndex[j];
            if (i < 0 || i >= vertexCount || !byNumber[static_cast<size_t>(i)])
                return false;
        }
        return true;
    };

    size_t total = 0;
    bool dropped = false;
    for (const InclReflFace* f = firstFace; f; f = f->next) {
        if (usable(f))
            total += static_cast<size_t>(std::max(f->cornerCount, 0));
        else
            dropped = true;
    }
    if (dropped) {
        // Shared by all inclusions, and exchange lets a single caller through, so the notice
        // appears once per run.
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            Notify("inclusion reflection: a face names a vertex outside its inclusion; the face is left out");
    }

    // Sized in full before any face takes corners_.data(), because later growth could move the
    // array and leave those pointers dangling.
    corners_.resize(total);
    sources_.resize(total);
    cornerVertex_.resize(total);
    size_t k = 0;
    for (InclReflFace* f = firstFace; f; f = f->next) {
        if (!usable(f))
            continue;
        // The base of the whole array, not the face's own start, since the indexes are absolute:
        // two triangles hold 0 to 2 and 3 to 5.
        f->corners = corners_.data();
        for (int32_t j = 0; j < f->cornerCount; ++j) {
            const CInclVertex* v = byNumber[static_cast<size_t>(f->cornerIndex[j])];
            InclReflCorner& c = corners_[k + j];
            c.u = f->texcoords ? f->texcoords[2 * j] : 0.0f;
            c.v = f->texcoords ? f->texcoords[2 * j + 1] : 0.0f;
            c.x = static_cast<float>(v->position.x);
            c.y = static_cast<float>(v->position.y);
            c.z = static_cast<float>(v->position.z);
            c.travel = static_cast<float>(v->travel);
            sources_[k + j] = {v->source.x, v->source.y, v->source.z};
            // Saves the vertex number that the next line overwrites; freeView depends on it.
            cornerVertex_[k + j] = f->cornerIndex[j];
            f->cornerIndex[j] = static_cast<int32_t>(k + j);
        }
        faces_.push_back(f);
        k += static_cast<size_t>(f->cornerCount);
    }
    view.cornerTotal = static_cast<int32_t>(total);
    view.cornerData = total ? corners_.data() : nullptr;
    // Relies on each element of sources_ being exactly three adjoining doubles.
    view.cornerSource = total ? reinterpret_cast<double(*)[3]>(sources_.data()) : nullptr;
    view.faceCount = static_cast<int32_t>(faces_.size());
    view.faces = faces_.empty() ? nullptr : faces_.data();
    view.inclusion = inclusionIndex;
}

CInclReflInFacet::~CInclReflInFacet()
{
    window.reset();
    // refls_ points at views inside the list's items, so it is emptied before Clear.
    freeView();
    Clear();
}

void CInclReflInFacet::freeView()
{
    outline_.clear();
    refls_.clear();
    view.outline = nullptr;
    view.refls = nullptr;
    view.outlineCount = 0;
    view.reflCount = 0;
}

void CInclReflInFacet::BuildView(int32_t searchDepth)
{
    freeView();
    // With no window, no outline or no inclusions the view stays empty, and First() below is sure
    // to give an edge.
    if (!window || IsEmpty() || window->IsEmpty())
        return;

    for (CInclRefl* r = First(); r; r = Next(r)) {
        r->BuildView();
        refls_.push_back(&r->view);
    }

    const Rebro* e = window->First();
    // Whole points are kept, not single coordinates, and the strict comparisons leave ties to the
    // earlier one. For (0,0), (2,0), (2,1) the maxX point is (2,0).
    DEVORU lo_x = e->start, hi_x = e->start, lo_y = e->start, hi_y = e->start;
    for (; e; e = RList::Next(e)) {
        const DEVORU& p = e->start;
        outline_.push_back(static_cast<float>(p.x));
        outline_.push_back(static_cast<float>(p.y));
        outline_.push_back(static_cast<float>(p.z));
        if (p.x < lo_x.x)
            lo_x = p;
        if (p.x > hi_x.x)
            hi_x = p;
        if (p.y < lo_y.y)
            lo_y = p;
        if (p.y > hi_y.y)
            hi_y = p;
    }
    auto put = [](double out[3], const DEVORU& p) {
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
    };
    put(view.minX, lo_x);
    put(view.maxX, hi_x);
    put(view.minY, lo_y);
    put(view.maxY, hi_y);
    view.outlineCount = static_cast<int32_t>(outline_.size() / 3);
    // Taken after the last push_back, which could have moved the data.
    view.outline = outline_.data();
    view.reflCount = static_cast<int32_t>(refls_.size());
    view.refls = refls_.data();
    view.weight = intensity;
    view.distance = eyeDistance;
    // With searchDepth 5 and depthLeft 3 the view reports 2.
    view.reflectionCount = searchDepth - depthLeft;
}

CInclReflCollectionList::~CInclReflCollectionList()
{
    // Dropped before Clear because the entries point into the list's items.
    views_.clear();
    views = nullptr;
    viewCount = 0;
    Clear();
}

// Stores addresses of the items' own views, so it has to run again after the list changes.
void CInclReflCollectionList::BuildViews(int32_t searchDepth)
{
    views_.clear();
    for (CInclReflInFacet* w = First(); w; w = Next(w)) {
        w->BuildView(searchDepth);
        views_.push_back(&w->view);
    }
    viewCount = static_cast<int32_t>(views_.size());
    views = views_.empty() ? nullptr : views_.data();
}

}  // namespace gemrender
