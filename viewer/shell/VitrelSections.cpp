// The weight sections of the open model: the rough cut by planes around
// the active solution, three current sections, the best and the saved
// ones.
#include "viewer/shell/VitrelModel.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/PolyhedronExports.h"
#include "viewer/automation/VitrelLayer.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/WorkSpace.h"
#include "viewer/automation/VitrelSolutionContract.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// 360 / 50 gives one direction every 7.2 degrees.
constexpr int OUTLINE_PLANES = 50;

// Lets a unique_ptr hand pieces back to the polyhedron library that made them.
struct FreeCut {
    void operator()(POLYHEDRON* polyhedron) const { FreePolyhedronDLL(polyhedron); }
};

// Planes around the solution's diamonds as seen in the view: count
// directions in the view's xy plane, each plane touching the outermost
// point, mapped back into the model and turned to face outward.
std::vector<PLANE> OutlinePlanes(IVitrelSolution& solution, const CONFORM& view, int count)
{
    const SIMILARITY map(view);
    std::vector<DEVORU> points;
    for (int i = 0; i < solution.GetDiamondCount(); ++i)
        if (const POLYHEDRON* diamond = solution.GetDiamondPolyhedron(i))
            for (int v = 0; v < diamond->vertexCount; ++v) {
                // Dropping z leaves the solution's outline as the viewer sees it, so the planes
                // built from it run along the line of sight.
                const DEVORU p = map(diamond->vertices[v]);
                points.emplace_back(p.x, p.y, 0.0);
            }
    std::vector<PLANE> planes;
    // Without points the maximum below would stay at minus infinity and give meaningless planes.
    if (points.empty())
        return planes;
    const CONFORM back = ~view;
    for (int k = 0; k < count; ++k) {
        const double angle = k * 2 * std::numbers::pi / count;
        const DEVORU u(std::cos(angle), std::sin(angle), 0.0);
        double s = -HUGE_VAL;
        // The largest projection on u is the distance of the touching plane: with u = (1, 0, 0)
        // and points at x = 2 and x = 5, s is 5 and the plane is x - 5 = 0.
        for (const DEVORU& p : points)
            s = std::max(s, u | p);
        planes.push_back(-back(PLANE(u, -s)));
    }
    return planes;
}

}  // namespace

SceneCamera* CVitrelModel::FirstCamera() const
{
    SceneManager* scenes = workspace_ ? workspace_->GetSceneManager() : nullptr;
    return scenes && scenes->GetSceneCount() > 0 ? scenes->GetScene(0)->GetCamera() : nullptr;
}

// Cuts the rough with one plane and measures the remaining piece. weight and share are written
// only on success; a piece of 50 from a rough of 200 has a share of 0.25.
bool CVitrelModel::Cut(const PLANE& plane, double* weight, double* share)
{
    POLYHEDRON* rough = GetModelPolyhedron();
    if (!rough)
        return false;
    std::unique_ptr<POLYHEDRON, FreeCut> piece(IntersectPolyhedronDLL(*rough, &plane, 1));
    if (!piece)
        return false;
    bool cut = false;
    // A plane that misses the rough leaves no side of the piece lying in it, and such a result
    // doesn't count as a cut.
    for (int j = 0; j < piece->sideCount && !cut; ++j)
        cut = SideInPlane(piece->sides[j].plane, plane);
    if (!cut)
        return false;
    const double volume = piece->volume();
    const double roughVolume = rough->volume();
    *weight = volume * GetDensity() * 0.005;
    *share = roughVolume > 0 ? volume / roughVolume : 0.0;
    return true;
}

// Expects a plane that Cut has accepted, with the weight and share it returned. The active
// solution is noted as owner so that RestoreStoredSection can switch back to it.
void CVitrelModel::FillSection(CVitrelLayer& section, const PLANE& plane, const CONFORM& view, double weight,
                               double share)
{
    section.SetPlane(plane);
    section.SetTransform(view);
    section.BuildSection(GetModelPolyhedron());
    section.SetWeight(weight, share);
    section.SetOwner(activeSolution_);
    section.SetValid(true);
}

void CVitrelModel::ShowStored(int)
{
    // The workspace holds no weight buttons: nothing to show.
}

// Refills the current sections for a view. While a section is frozen it returns false before
// touching any of them, which is what keeps the frozen one in place. True doesn't promise a valid
// section: planes may all miss the rough.
bool CVitrelModel::ComputeSections(const CONFORM* view, uint8_t keep)
{
    IVitrelSolution* active = GetActiveSolution();
    if (!active || frozen_ || !view || active->GetDiamondCount() == 0)
        return false;
    if (active->GetDiamondCount() == 1)
        return ComputeSingleDiamondSections(&view->spin, 0);
    // Invalidated up front, so a section that gets no plane below isn't left showing an old cut.
    for (auto& section : sections_)
        section->SetValid(false);
    // A non-zero keep ends here, with the sections invalid and nothing computed.
    if (keep)
        return true;

    const std::vector<PLANE> planes = OutlinePlanes(*active, *view, OUTLINE_PLANES);
    struct Note {
        double share;
        double weight;
        size_t plane;
    };
    std::vector<Note> notes;
    for (size_t i = 0; i < planes.size(); ++i) {
        double weight = 0, share = 0;
        if (Cut(planes[i], &weight, &share))
            notes.push_back({share, weight, i});
    }
    // Smallest share first; the stable sort leaves equal shares in the order of their directions.
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.share < b.share; });
    // Each kept plane removes the later ones within about 53 degrees of it (cosine above 0.6).
    // With steps of 7.2 degrees, the seventh neighbour at 50.4 goes and the eighth at 57.6 stays.
    // Two passes are enough to separate three sections.
    for (size_t keeper = 0; keeper < 2 && keeper < notes.size(); ++keeper) {
        const DEVORU normal = planes[notes[keeper].plane].normal;
        notes.erase(std::remove_if(notes.begin() + static_cast<long>(keeper) + 1, notes.end(),
                                   [&](const Note& note) { return (planes[note.plane].normal | normal) > 0.6; }),
                    notes.end());
    }
    for (size_t k = 0; k < 3 && k < notes.size(); ++k)
        FillSection(*sections_[k], planes[notes[k].plane], *view, notes[k].weight, notes[k].share);
    return true;
}

// Section 0 comes from the diamond's side 0, sections 1 and 2 from edges on its outline in the
// view. It doesn't look at frozen_ itself; ComputeSections does that before calling it.
bool CVitrelModel::ComputeSingleDiamondSections(const SPIN* view, uint8_t)
{
    IVitrelSolution* active = GetActiveSolution();
    if (!active || !view || active->GetDiamondCount() != 1)
        return false;
    for (auto& section : sections_)
        section->SetValid(false);
    const POLYHEDRON* diamond = active->GetDiamondPolyhedron(0);
    if (!diamond || diamond->sideCount == 0)
        return true;

    PLANE slots[3];
    bool used[3] = {true, false, false};
    slots[0] = -diamond->sides[0].plane;
    const DEVORU n0 = slots[0].normal;
    const DEVORU rotated = (*view)(n0);
    // With side 0 seen almost face on, within about 2.6 degrees, the cross product that gives w
    // nearly vanishes and can't tell left from right, so only slot 0 is used.
    if (std::fabs(rotated.z) < 0.999) {
        std::vector<bool> collected(diamond->sideCount, false);
        // Keeps the sides whose normals lie within about 80 degrees of n0, the reversed normal of
        // side 0.
        for (int j = 1; j < diamond->sideCount; ++j)
            collected[static_cast<size_t>(j)] = (diamond->sides[j].plane.normal | n0) > 0.17;
        const DEVORU n = rotated / abs(rotated);
        const SPIN inverse = ~*view;
        // w is perpendicular to both n0 and the line of sight, so the sign of a product with it
        // tells the two flanks apart.
        const DEVORU w = inverse(n & DEVORU(0, 0, 1));
        // The view's z axis expressed in the model.
        DEVORU c = inverse(DEVORU(0, 0, 1));
        c = c / abs(c);
        for (int b = 0; b < diamond->boneCount; ++b) {
            const POLY_BONE& bone = diamond->bones[b];
            if (!collected[bone.firstSide] || !collected[bone.secondSide])
                continue;
            const DEVORU a = diamond->sides[bone.firstSide].plane.normal;
            const DEVORU d = diamond->sides[bone.secondSide].plane.normal;
            // An edge is on the outline when one of its sides faces the viewer and the other faces
            // away: 0.3 * -0.2 is negative and passes, 0.3 * 0.2 is skipped.
            if ((c | a) * (c | d) > 0)
                continue;
            const int slot = (a | w) <= 0 ? 2 : 1;
            const DEVORU v0 = diamond->vertices[bone.first];
            const DEVORU v1 = diamond->vertices[bone.second];
            // The first fitting edge takes the slot. Edges shorter than 0.001 are passed over, as
            // their direction is unreliable.
            if (used[slot] || abs(v0 - v1) < 0.001)
                continue;
            // Perpendicular to the edge and to the line of sight, so the plane holds the edge and
            // is seen edge-on.
            DEVORU m = c & (v0 - v1);
            m = m / abs(m);
            // Turned against the side's normal, to match the reversed plane in slot 0.
            if ((m | a) > 0)
                m = -m;
            slots[slot] = PLANE(m, -(m | v0));
            used[slot] = true;
        }
    }
    // Only a rotation is given here, so the transform has no shift and a scale of 1.
    const CONFORM placement(*view, DEVORU(0, 0, 0), 1.0);
    for (int i = 0; i < 3; ++i) {
        double weight = 0, share = 0;
        if (used[i] && Cut(slots[i], &weight, &share))
            FillSection(*sections_[static_cast<size_t>(i)], slots[i], placement, weight, share);
    }
    for (size_t i = 0; i < 3; ++i) {
        CVitrelLayer& best = *stored_[i];
        const CVitrelLayer& now = *sections_[i];
        if (!now.IsValid())
            continue;
        // Stored section 0 is filled once and then kept, while 1 and 2 give way to a heavier cut:
        // 1.20 replaces 1.10, but not the reverse. ClearSections starts the comparison afresh.
        if (!best.IsValid() || (i > 0 && now.GetWeight() > best.GetWeight())) {
            CopyLayer(best, now);
            ShowStored(static_cast<int>(i));
        }
    }
    return true;
}

void CVitrelModel::ClearSections()
{
    frozen_ = nullptr;
    for (auto& section : sections_)
        section->SetValid(false);
    for (auto& section : stored_)
        section->SetValid(false);
    for (int i = 0; i < 7; ++i)
        ShowStored(i);
}

// Index 0 or 1 saves into stored_[5] or stored_[6]. A frozen section takes precedence; otherwise
// the heaviest valid one is saved, the first of equals.
bool CVitrelModel::StoreSection(uint32_t index, uint8_t)
{
    if (index > 1)
        return false;
    const CVitrelLayer* source = frozen_;
    if (!source) {
        IVitrelSolution* active = GetActiveSolution();
        // With a single diamond section 0 is left out, since it follows side 0 rather than the
        // outline.
        const size_t first = active && active->GetDiamondCount() == 1 ? 1 : 0;
        for (size_t i = first; i < 3; ++i) {
            const CVitrelLayer& each = *sections_[i];
            if (each.IsValid() && each.GetWeight() > 0 && (!source || each.GetWeight() > source->GetWeight()))
                source = &each;
        }
    }
    if (!source)
        return false;
    CopyLayer(*stored_[5 + index], *source);
    ShowStored(static_cast<int>(5 + index));
    return true;
}

bool CVitrelModel::RestoreStoredSection(uint32_t index)
{
    if (index >= 7 || !stored_[index]->IsValid())
        return false;
    // Section 0 is frozen and overwritten before the camera moves, so a ComputeSections call for
    // the new view returns early and leaves the restored cut alone.
    frozen_ = sections_[0].get();
    CopyLayer(*frozen_, *stored_[index]);
    if (SceneCamera* camera = FirstCamera())
        camera->SetConform(*stored_[index]->GetTransform());
    auto* owner = static_cast<IVitrelSolution*>(const_cast<void*>(stored_[index]->GetOwner()));
    if (owner && owner != GetActiveSolution())
        SetActiveSolution(owner);
    RefreshViews();
    return true;
}

// Freezes a section, moves the freeze to another one, or releases it when it is already frozen.
// index isn't checked and must name an existing section.
void CVitrelModel::ToggleFrozen(int index)
{
    CVitrelLayer* section = sections_[static_cast<size_t>(index)].get();
    if (frozen_ == section) {
        // Has to be cleared before ComputeSections, which refuses to run while anything is frozen.
        frozen_ = nullptr;
        // The view of the first scene (the identity without scenes).
        SceneCamera* camera = FirstCamera();
        const CONFORM view = camera ? camera->GetConform() : CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
        ComputeSections(&view, 0);
    } else {
        frozen_ = section;
    }
    RefreshViews();
}

bool CVitrelModel::LayersShown() const
{
    CVitrelLayout* layout = workspace_ ? workspace_->GetLayout() : nullptr;
    return layout && layout->GetModeState() == 1;
}

SceneLayerInfo CVitrelModel::GetLayer(int index) const
{
    SceneLayerInfo info;
    // An index out of range yields a default SceneLayerInfo.
    if (index < 0 || index >= GetLayerCount())
        return info;
    const CVitrelLayer& section = *sections_[static_cast<size_t>(index)];
    info.shown = section.IsValid();
    info.outline = section.GetSection();
    info.name = section.GetText();
    const double* centre = section.GetCenterOffset();
    info.anchor = DEVORU(centre[0], centre[1], centre[2]);
    return info;
}

int CVitrelModel::GetSelectedLayer() const
{
    for (size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i].get() == frozen_)
            return static_cast<int>(i);
    return -1;
}

void CVitrelModel::ToggleLayer(int index)
{
    // The event carries the address of this local, so a receiver must read the index during the
    // broadcast and not keep the pointer.
    int32_t chosen = index;
    if (workspace_)
        workspace_->BroadcastEvent(MODEL_EVENT_FREEZE_SECTION, reinterpret_cast<intptr_t>(&chosen));
}
