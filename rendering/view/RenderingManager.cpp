/*
 * Lends GPU renderers to views and counts the loans per entry. The pool keeps its own reference on
 * each renderer until the destructor, so one whose count falls to zero stays ready for the next
 * acquire. Each successful acquire needs one matching release.
 */
#include "rendering/view/RenderingManager.h"

#include "radiel/IDiamondHDRRenderer.h"
#include "radiel/IRadiel.h"
#include "rendering/view/RenderingView.h"

#include <algorithm>

namespace rendering {

CRenderingManager::CRenderingManager(IRadiel* radiel) : radiel_(radiel)
{
    // A null radiel counts as no support, so AcquireRenderer returns before it would dereference
    // it.
    gpuSupported_ = radiel_ && radiel_->CheckGPUSupport(0) == 0;
}

CRenderingManager* CRenderingManager::Get()
{
    static CRenderingManager* pool = [] {
        auto* p = new CRenderingManager(Radiel());
        p->AddRef();
        return p;
    }();
    return pool;
}

CRenderingManager::~CRenderingManager()
{
    for (Entry& e : entries_) {
        // LoseRenderer clears the view's pointer, so a view destroyed later doesn't call into the
        // dead pool.
        for (CRenderingView* v : e.views)
            v->LoseRenderer();
        e.views.clear();
        e.renderer->Release();
    }
}

IDiamondHDRRenderer* CRenderingManager::AcquireRenderer(CRenderingView* view, int* priorUsers)
{
    if (!gpuSupported_)
        return nullptr;
    auto take = [&](Entry& e) {
        // Reports the count before this loan: 0 for the first user, 1 for the second.
        if (priorUsers)
            *priorUsers = e.users;
        ++e.users;
        e.inUse = 1;
        if (view)
            e.views.push_back(view);
        return e.renderer;
    };
    for (Entry& e : entries_)
        if (e.users > 0 && e.inUse == 1)
            return take(e);
    for (Entry& e : entries_)
        if (e.users == 0)
            return take(e);
    IDiamondHDRRenderer* renderer = radiel_->CreateDiamondHDRRenderer();
    if (!renderer)
        return nullptr;
    renderer->AddRef();
    entries_.push_back(Entry{renderer, {}, 0, 0});
    return take(entries_.back());
}

bool CRenderingManager::ReleaseRenderer(CRenderingView* view, IDiamondHDRRenderer* renderer)
{
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return renderer && e.renderer == renderer; });
    if (it == entries_.end() || it->users == 0)
        return false;
    if (view) {
        auto v = std::find(it->views.begin(), it->views.end(), view);
        if (v != it->views.end())
            it->views.erase(v);
    }
    // With users at 2, the first release leaves the entry shared; the second frees it.
    if (--it->users == 0) {
        it->inUse = 0;
        it->views.clear();
    }
    return true;
}

}  // namespace rendering
