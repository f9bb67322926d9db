/*
 * Lets plug-ins read and edit the inclusions of the open document and projects their shapes, as
 * refracted by the stone, into photo coordinates. One automation object finds the document, stone
 * and refractive index afresh through the workspace on each call, and hands out small wrapper
 * objects for single inclusions. A wrapper keeps a reference on the automation and tests a life
 * token before touching its container, so it may outlive the inclusion and then answers with an
 * empty value. Outline projections run from the wrapper through ProjectPolyhedronToView to
 * OutlineOfImages, with the outcome in an optional status. RemoveInclusions and SetBatchMode hold
 * back broadcasts and tree updates, so their steps depend on order.
 */
#include "viewer/automation/InclusionAutomation.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/PolygonArray.h"
#include "document/Inclusion.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/automation/WaitCursor.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/PlanarPolygons.h"
#include "viewer/gem/PolishedSideTable.h"
#include "viewer/gem/PolyhedronHelpers.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Polygon arrays are released through their own free() and not by delete. Held as Images they are
// released on every return path, early failures included.
struct PolygonsFree {
    void operator()(IPolygonArray* a) const
    {
        if (a)
            a->free();
    }
};
using Images = std::unique_ptr<IPolygonArray, PolygonsFree>;

// The body seen through facet of the stone along the view's x axis, or
// through side 3 of the facet's block.
Images Refract(const POLYHEDRON* body, const POLYHEDRON* stone, int facet, const CONFORM& view, double n,
               bool throughBlock)
{
    const DEVORU direction = view.spin(DEVORU(1, 0, 0));
    if (!throughBlock)
        return Images(RefractPolyhedron(body, stone, facet, direction, 0, n));
    // The block exists only for this call. The facet number belongs to the stone, so the block is
    // entered through its side 3 instead. If no block can be made the result is null, which
    // callers report as status 4, just like a failed refraction.
    std::unique_ptr<POLYHEDRON> block(PolyhedronFromSide(stone, facet, 1000));
    return Images(block ? RefractPolyhedron(body, block.get(), 3, direction, 0, n) : nullptr);
}

// A view point mapped into the picture: 256 units per millimetre times
// the scale on both axes, y turned down.
DEVORU2 Picture(const SIMILARITY& back, const DEVORU& p, double scale)
{
    // The caller passes the inverse of the view, so q is in view coordinates and its depth is
    // dropped. For q = (2, 1) and a scale of 0.5 the result is (256, -128).
    const DEVORU q = back(p);
    return DEVORU2(256 * q.x * scale, -256 * q.y * scale);
}

// Callers may pass a null status when they don't care why a projection failed.
void SetStatus(int* status, int value)
{
    if (status)
        *status = value;
}

// Keeps the order of the points and returns a new polygon, which passes on to whoever called the
// projection.
IPolygon2d* PolygonOf(const PlanarContour& contour)
{
    auto* polygon = new CPolygon2d(static_cast<int>(contour.size()));
    for (size_t i = 0; i < contour.size(); ++i)
        *polygon->Point(static_cast<int>(i)) = contour[i];
    return polygon;
}

// Keeps the one large contour among small specks (extent limit), through
// the clipper-layout filter.
bool SingleLargeContour(std::vector<PlanarContour>* contours, double limit)
{
    // The trailing parentheses on the hole array set each flag to 0, so every contour enters the
    // filter as an outer one.
    gpc_polygon polygon{};
    polygon.num_contours = static_cast<int>(contours->size());
    polygon.hole.reset(new int[contours->size()]());
    polygon.contour.reset(new gpc_vertex_list[contours->size()]);
    for (size_t i = 0; i < contours->size(); ++i) {
        const PlanarContour& c = (*contours)[i];
        polygon.contour[i].num_vertices = static_cast<int>(c.size());
        polygon.contour[i].vertex.reset(new gpc_vertex[c.size()]);
        for (size_t k = 0; k < c.size(); ++k)
            polygon.contour[i].vertex[k] = {c[k].x, c[k].y};
    }
    // The filter works on the copy, so the caller's contours are replaced only if exactly one is
    // left; otherwise they stay as they were.
    const bool kept = KeepSingleLargeContour(&polygon, limit) && polygon.num_contours == 1;
    if (kept) {
        PlanarContour one;
        for (int k = 0; k < polygon.contour[0].num_vertices; ++k)
            one.emplace_back(polygon.contour[0].vertex[k].x, polygon.contour[0].vertex[k].y);
        contours->assign(1, std::move(one));
    }
    // The surviving vertices have to be copied out before this call.
    FreeGpcPolygon(&polygon);
    return kept;
}

}  // namespace

// Returns a new polygon and status 0, or null and a reason: 2 without a body, -1 without a stone
// or with a facet outside 0 to sideCount - 1, 4 if refraction gives no images, and 3 or 5 from
// OutlineOfImages. The body is tested first, so a call lacking both body and stone reports 2.
IPolygon2d* ProjectPolyhedronToView(const POLYHEDRON* body, const POLYHEDRON* stone, double refractiveIndex, int facet,
                                    const CONFORM& view, double scale, bool throughBlock, int* status)
{
    if (!body) {
        SetStatus(status, 2);
        return nullptr;
    }
    if (!stone || facet < 0 || facet >= stone->sideCount) {
        SetStatus(status, -1);
        return nullptr;
    }
    Images images = Refract(body, stone, facet, view, refractiveIndex, throughBlock);
    if (!images) {
        SetStatus(status, 4);
        return nullptr;
    }
    // The points are copied because the polygons belong to the array, which is released before the
    // outline is built. Missing polygons and points are skipped and don't fail the projection.
    std::vector<std::vector<DEVORU>> contours;
    for (int i = 0; i < images->getCount(); ++i) {
        IPolygon3D* polygon = images->getPolygon(i);
        if (!polygon)
            continue;
        std::vector<DEVORU>& points = contours.emplace_back();
        for (int k = 0; k < polygon->getCount(); ++k)
            if (const DEVORU* p = polygon->getPoint(k))
                points.push_back(*p);
    }
    images.reset();
    return OutlineOfImages(contours, view, scale, status);
}

// Maps each image into the picture, unites them and accepts the result only if it is a single
// contour.
IPolygon2d* OutlineOfImages(const std::vector<std::vector<DEVORU>>& images, const CONFORM& view, double scale,
                            int* status)
{
    // The view leads from view to model coordinates, so its inverse brings the refracted points
    // back in front of the camera.
    const SIMILARITY back(~view);
    std::vector<PlanarContour> valid;
    for (const std::vector<DEVORU>& image : images) {
        PlanarContour contour;
        const gpc_vertex_list list{static_cast<int>(image.size()),
                                   ArrayOwner<gpc_vertex>(new gpc_vertex[image.size()])};
        for (size_t k = 0; k < image.size(); ++k) {
            contour.push_back(Picture(back, image[k], scale));
            list.vertex[k] = {contour.back().x, contour.back().y};
        }
        // Images that collapse to a line or a point are dropped here and never reach the union.
        if (ContourHasArea(&list))
            valid.push_back(std::move(contour));
    }
    std::vector<PlanarContour> outline = UniteContours(valid);
    // The contours are already in picture units, so the limit of 10 is too: at scale 1 that is 10
    // / 256, about 0.04 mm. The return value isn't needed, since the size is tested again below.
    if (outline.size() != 1)
        SingleLargeContour(&outline, 10);
    // Status 5 means that nothing was left to outline, 3 that several separate contours remained
    // and none could be chosen.
    if (outline.size() != 1) {
        SetStatus(status, outline.empty() ? 5 : 3);
        return nullptr;
    }
    SetStatus(status, 0);
    return PolygonOf(outline[0]);
}

// ---- The inclusion automation ----------------------------------------------------------

CVitrelDoc* CVitrelInclusionAutomation::Document() const
{
    // Looked up on every call and never stored, so a document that is closed or replaced is
    // noticed at once. Callers have to test for null.
    return workspace_.Get() ? workspace_.Get()->GetDocument() : nullptr;
}

// Answers for the moment of the call only; the document may be gone by the time of a later one.
bool CVitrelInclusionAutomation::Available(CVitrelAutomation* root)
{
    return root && root->GetWorkSpace() && root->GetWorkSpace()->GetDocument();
}

// Positions refer to the tree model's present list, so the same index can name another inclusion
// once the list changes. With three inclusions 0 to 2 are valid, while 3 and -1 give null.
C3DInclusionContainer* CVitrelInclusionAutomation::At(int index) const
{
    CVitrelDoc* document = Document();
    if (!document || index < 0)
        return nullptr;
    const std::vector<CKavemVitrelInclusion*>& list = document->GetTreeModel()->GetInclusions();
    return static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)]->getContainer() : nullptr;
}

// Hands through the side table's own source without copying it.
POLYHEDRON* CVitrelInclusionAutomation::GetStonePolyhedron()
{
    CVitrelDoc* document = Document();
    PolishedSideTable* lookup = document ? document->GetTreeModel()->GetLookup() : nullptr;
    return lookup ? lookup->GetSource() : nullptr;
}

// 0.0 stands for a missing document and is no index to calculate with.
double CVitrelInclusionAutomation::GetRefractiveIndex()
{
    CVitrelDoc* document = Document();
    return document ? document->GetCrystal().GetRefractiveIndex() : 0.0;
}

int CVitrelInclusionAutomation::GetInclusionCount()
{
    CVitrelDoc* document = Document();
    return document ? static_cast<int>(document->GetTreeModel()->GetInclusions().size()) : 0;
}

// Index -1 asks for the model's active inclusion, 0 and up for a place in the list, and anything
// below -1 gives null. Each successful call makes a new wrapper, so two wrappers may stand for the
// same inclusion.
IAutomation3DInclusion* CVitrelInclusionAutomation::GetInclusion(int index)
{
    CVitrelDoc* document = Document();
    if (!document || index < -1)
        return nullptr;
    C3DInclusionContainer* container = nullptr;
    if (index == -1) {
        CVitrelModel* model = document->GetModel();
        CKavemVitrelInclusion* current = model ? model->FindInclusion(model->GetActiveInclusionKey()) : nullptr;
        container = current ? current->getContainer() : nullptr;
    } else {
        container = At(index);
    }
    // Only containers of kind 2 or 3 are handed out. A null can therefore come back for an index
    // below GetInclusionCount, and a loop over the inclusions must allow for it.
    if (!container || container->GetContainerKind() < 2 || container->GetContainerKind() > 3)
        return nullptr;
    return CAutomation3DInclusion::Make(this, container);
}

// The leading :: picks the free function; without it the method would call itself without end.
IPolyhedronPtr* CVitrelInclusionAutomation::IntersectPolyhedra(const POLYHEDRON* first, const POLYHEDRON* second)
{
    return ::IntersectPolyhedra(first, second);
}

// Follows a single point through the same refraction as a whole body. A null camera or point
// returns false and leaves the status untouched; later failures set it to -1 or 4. x and y are
// written only on success, and either may be null.
bool CVitrelInclusionAutomation::ProjectPoint(const DEVORU* point, IPhotoItem* camera, int facet, double* x,
                                              double* y, int* status, bool throughBlock)
{
    if (!camera || !point)
        return false;
    static const uint16_t loops[] = {0, 1, 2, 0, 0, 2, 1, 0, 0xFFFF};
    POLYHEDRON triangle(loops);
    // Refraction takes a polyhedron, so the point becomes corner 0 of a triangle with legs of
    // 1e-6. At scale 1 such a leg measures 256 * 1e-6 = 0.000256 picture units, far too little to
    // matter. The side planes are computed after the corners are set because they depend on them.
    triangle.vertices[0] = *point;
    triangle.vertices[1] = *point + DEVORU(1e-6, 0, 0);
    triangle.vertices[2] = *point + DEVORU(0, 1e-6, 0);
    triangle.computeSidePlanes();
    const double n = GetRefractiveIndex();
    const POLYHEDRON* stone = GetStonePolyhedron();
    if (!stone || facet < 0 || facet >= stone->sideCount) {
        SetStatus(status, -1);
        return false;
    }
    const CONFORM view = camera->GetPosition();
    Images images = Refract(&triangle, stone, facet, view, n, throughBlock);
    // The first point of the first image stands for the whole triangle, as its corners lie
    // practically on one spot.
    IPolygon3D* first = images && images->getCount() > 0 ? images->getPolygon(0) : nullptr;
    const DEVORU* p = first && first->getCount() > 0 ? first->getPoint(0) : nullptr;
    if (!p) {
        SetStatus(status, 4);
        return false;
    }
    // A camera without a scale counts as scale 1, which gives 256 units per millimetre.
    const DEVORU2 picture = Picture(SIMILARITY(~view), *p, camera->HasScale() ? camera->GetVerticalScale() : 1.0);
    if (x)
        *x = picture.x;
    if (y)
        *y = picture.y;
    SetStatus(status, 0);
    return true;
}

bool CVitrelInclusionAutomation::ClearCurrentInclusion()
{
    CVitrelDoc* document = Document();
    return document && document->GetModel() && document->GetModel()->SetActiveInclusion(nullptr);
}

// This is the model's own polyhedron, so changes made through the pointer reach the document.
// GetModelPolyhedron gives a separate copy.
POLYHEDRON* CVitrelInclusionAutomation::GetRoughPolyhedron()
{
    CVitrelDoc* document = Document();
    return document && document->GetModel() ? document->GetModel()->GetPolyhedron(3) : nullptr;
}

// The copy is new on each call and belongs to the caller.
POLYHEDRON* CVitrelInclusionAutomation::GetModelPolyhedron()
{
    POLYHEDRON* rough = GetRoughPolyhedron();
    if (!rough)
        return nullptr;
    auto* copy = new POLYHEDRON();
    rough->copyTo(*copy);
    return copy;
}

// Switching to the state already set returns false and sends nothing, so calls don't nest: after
// two calls with true, a single false ends batch mode.
bool CVitrelInclusionAutomation::SetBatchMode(bool on)
{
    if (on == batch_)
        return false;
    batch_ = on;
    // When batch mode ends, broadcasting comes back first, then the tree observers, and the
    // general event goes out last, when both can react to it.
    if (workspace_.Get())
        workspace_.Get()->SetBroadcasting(!on);
    if (CVitrelDoc* document = Document()) {
        if (on) {
            MessageDisableGuiUpdate message;
            document->GetTreeModel()->NotifyTreeObservers(&message);
        } else {
            MessageEnableGuiUpdate message;
            document->GetTreeModel()->NotifyTreeObservers(&message);
        }
    }
    if (!on && workspace_.Get())
        workspace_.Get()->BroadcastEvent(0, 0);
    return true;
}

// Works in two passes: it first turns all indexes into containers and only then removes them,
// because each removal would shift the places behind it.
bool CVitrelInclusionAutomation::RemoveInclusions(int count, const int* indexes)
{
    CVitrelDoc* document = Document();
    if (count <= 0 || !indexes || !document)
        return false;
    // Every index names the inclusion standing there now; one out of range
    // removes nothing.
    std::vector<int> sorted(indexes, indexes + count);
    // A repeated index would delete the same container twice; {4, 1, 4} becomes {1, 4}.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<C3DInclusionContainer*> doomed;
    for (int index : sorted) {
        C3DInclusionContainer* container = At(index);
        if (!container)
            return false;
        doomed.push_back(container);
    }
    TreeModel* tree = document->GetTreeModel();
    // The active inclusion is cleared before anything is deleted, so the model doesn't go on
    // pointing at a deleted one.
    if (CVitrelModel* model = document->GetModel())
        model->SetActiveInclusion(nullptr);
    // The former setting is kept and put back later, so a call made during batch mode doesn't
    // switch broadcasting on again.
    const bool wasBroadcasting = workspace_.Get()->IsBroadcasting();
    workspace_.Get()->SetBroadcasting(false);
    {
        MessageDisableGuiUpdate message;
        tree->NotifyTreeObservers(&message);
    }
    WaitCursor wait;
    bool result = true;
    for (C3DInclusionContainer* container : doomed) {
        // A part has to leave its owner's list before it is deleted, or the owner would keep a
        // dangling pointer.
        if (container->GetGeometryState() == GEOMETRY_PART) {
            if (C3DInclusionContainer* owner = container->GetOwner())
                for (int i = 0; i < owner->GetPartCount(); ++i)
                    if (owner->GetPart(static_cast<unsigned>(i)) == container) {
                        owner->RemovePlane(static_cast<unsigned>(i));
                        break;
                    }
        } else if (container->GetGeometryState() == GEOMETRY_DIVIDED) {
            // Takes part 0 until the list is empty, fetching the pointer before the removal shifts
            // the rest. The parts themselves live on without an owner, so one that is also on the
            // list to be removed skips the owner step on its turn.
            while (container->GetPartCount() > 0) {
                C3DInclusionContainer* part = container->GetPart(0);
                container->RemovePlane(0);
                if (part)
                    part->SetOwner(nullptr);
            }
            container->SetGeometryState(GEOMETRY_WHOLE);
            // A divided inclusion turns the return value to false although the removal goes ahead,
            // so false doesn't always mean that nothing changed.
            result = false;
        }
        // The tree must let go of the container before it is deleted.
        tree->RemoveInclusion(container);
        delete container;
    }
    document->Modify(true);
    workspace_.Get()->SetBroadcasting(wasBroadcasting);
    // Receivers of 769 read a record {action, instance id}: removed, no id.
    uint8_t record[20] = {};
    // The action fills the first 4 bytes and the other 16 stay zero. The record lives on the
    // stack, so receivers must read it during the broadcast and not keep the pointer.
    const int32_t removed = INCLUSION_REMOVED;
    std::memcpy(record, &removed, sizeof removed);
    workspace_.Get()->BroadcastEvent(HOST_EVENT_INCLUSION, reinterpret_cast<intptr_t>(record));
    {
        MessageEnableGuiUpdate message;
        tree->NotifyTreeObservers(&message);
    }
    return result;
}

// Returns true for an open document even if it has no inclusions; false means only that there is
// no document.
bool CVitrelInclusionAutomation::UnmarkAll()
{
    if (!Document())
        return false;
    for (int i = 0; i < GetInclusionCount(); ++i)
        if (C3DInclusionContainer* container = At(i))
            container->SetMarked(false);
    return true;
}

// Unlike RemoveInclusions, an index out of range is skipped here and the rest are still marked.
// The result is true even if no index matched.
bool CVitrelInclusionAutomation::Mark(int count, const int* indexes, bool marked)
{
    if (count <= 0 || !indexes || !Document())
        return false;
    for (int k = 0; k < count; ++k)
        if (C3DInclusionContainer* container = At(indexes[k]))
            container->SetMarked(marked);
    return true;
}

// ---- The inclusion face ----------------------------------------------------------------

CAutomation3DInclusion* CAutomation3DInclusion::Make(CVitrelInclusionAutomation* automation,
                                                     C3DInclusionContainer* container)
{
    // The constructor uses both pointers at once, so null is stopped here. GetChild and GetPart
    // rely on this and pass on what the container gives them untested.
    return automation && container ? new CAutomation3DInclusion(automation, container) : nullptr;
}

// The reference keeps the automation alive as long as any wrapper, which lets the methods use
// automation_ without a test.
CAutomation3DInclusion::CAutomation3DInclusion(CVitrelInclusionAutomation* automation,
                                               C3DInclusionContainer* container)
    : automation_(automation), container_(container), life_(container->GetLifeToken())
{
    automation_->AddRef();
}

CAutomation3DInclusion::~CAutomation3DInclusion()
{
    automation_->Release();
}

// The raw pointer may be used only after this test, and only within the same call, because the
// inclusion can be deleted between two calls.
C3DInclusionContainer* CAutomation3DInclusion::Live() const
{
    return life_.expired() ? nullptr : container_;
}

namespace {

// Accepts a null container, so callers can pass Live() straight in and test just the record.
InclusionPhotoContour* ContourOf(C3DInclusionContainer* c, int index)
{
    return c && index >= 0 && index < c->GetContourCount() ? c->GetContour(index) : nullptr;
}

const GUID kZeroId{};

}  // namespace

// Null for a deleted inclusion as well as for one whose shape is no polyhedron.
POLYHEDRON* CAutomation3DInclusion::GetInclusionPolyhedron()
{
    C3DInclusionContainer* c = Live();
    auto* object = dynamic_cast<PolyhedronInclusion*>(c ? c->GetInclusion() : nullptr);
    POLYHEDRON* polyhedron = nullptr;
    return object && object->getPolyhedron(&polyhedron) ? polyhedron : nullptr;
}

int CAutomation3DInclusion::GetContourCount()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetContourCount() : 0;
}

// A deleted inclusion and a null view both report status 2, the same as an inclusion without a
// polyhedron.
IPolygon2d* CAutomation3DInclusion::ProjectToView(int facet, const CONFORM* view, double scale, int* status,
                                                  bool throughBlock)
{
    if (!Live() || !view) {
        SetStatus(status, 2);
        return nullptr;
    }
    return ProjectPolyhedronToView(GetInclusionPolyhedron(), automation_->GetStonePolyhedron(),
                                   automation_->GetRefractiveIndex(), facet, *view, scale, throughBlock, status);
}

IPolygon2d* CAutomation3DInclusion::ProjectWithCamera(IPhotoItem* camera, int facet, int* status, bool throughBlock)
{
    if (!camera) {
        SetStatus(status, 2);
        return nullptr;
    }
    const CONFORM view = camera->GetPosition();
    return ProjectToView(facet, &view, camera->GetVerticalScale(), status, throughBlock);
}

// Repeats the projection under the view and scale stored with the contour. Facet -1 means the
// stored facet: with header2 = 7 the projection goes through facet 7. Any other negative facet, or
// a stored one below 0, ends with status -1.
IPolygon2d* CAutomation3DInclusion::ProjectContourView(int contour, int* status, bool throughBlock, int facet)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    if (!record) {
        SetStatus(status, -1);
        return nullptr;
    }
    if (facet == -1)
        facet = record->header2;
    if (facet < 0) {
        SetStatus(status, -1);
        return nullptr;
    }
    return ProjectToView(facet, &record->viewTransform, record->scale, status, throughBlock);
}

bool CAutomation3DInclusion::IsContourVisible(int contour)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    return record && record->visible;
}

// A contour without a figure gives a polygon of 0 points, while null means that there is no such
// contour. The points are copied, so editing the polygon leaves the contour alone.
IPolygon2d* CAutomation3DInclusion::GetContourPolygon(int contour)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    if (!record)
        return nullptr;
    const int n = record->figure ? record->figure->GetPointCount() : 0;
    auto* polygon = new CPolygon2d(n);
    for (int i = 0; i < n; ++i) {
        const ContourPoint* p = record->figure->GetPoint(i);
        *polygon->Point(i) = DEVORU2(p->x, p->y);
    }
    return polygon;
}

// Points into the contour record itself, so writing through it changes the stored view. It must
// not be kept beyond the life of the contour.
CONFORM* CAutomation3DInclusion::GetContourTransform(int contour)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    return record ? &record->viewTransform : nullptr;
}

double CAutomation3DInclusion::GetContourScale(int contour)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    return record ? record->scale : 0.0;
}

// Call it first with a null buffer to learn the length, then with a buffer of at least that many
// bytes. The length is only written, never read as a limit.
bool CAutomation3DInclusion::GetContourData(int contour, void* buffer, uint32_t* length)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    if (!record)
        return false;
    if (length)
        *length = static_cast<unsigned>(record->block.size());
    if (buffer && !record->block.empty())
        std::memcpy(buffer, record->block.data(), record->block.size());
    return true;
}

// The -1 for a missing contour is also the value that asks ProjectContourView for the stored
// facet.
int CAutomation3DInclusion::GetContourFacet(int contour)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    return record ? record->header2 : -1;
}

int CAutomation3DInclusion::GetContourHeaderValue(int contour)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    return record ? record->header1 : 0;
}

const GUID* CAutomation3DInclusion::GetTypeId()
{
    C3DInclusionContainer* c = Live();
    return c ? &c->GetTypeId() : nullptr;
}

bool CAutomation3DInclusion::SetTypeId(const GUID* id)
{
    C3DInclusionContainer* c = Live();
    return c && id && c->SetTypeId(*id);
}

bool CAutomation3DInclusion::SetUserData(const void* data, unsigned length)
{
    C3DInclusionContainer* c = Live();
    return c && c->SetUserData(data, length);
}

bool CAutomation3DInclusion::GetUserData(void* destination, unsigned* length)
{
    C3DInclusionContainer* c = Live();
    return c && c->GetUserData(destination, length);
}

int CAutomation3DInclusion::GetChildCount()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetChildCount() : 0;
}

IAutomation3DInclusion* CAutomation3DInclusion::GetChild(int index)
{
    C3DInclusionContainer* c = Live();
    if (!c || index < 0 || index >= c->GetChildCount())
        return nullptr;
    return Make(automation_, c->GetChild(static_cast<unsigned>(index)));
}

int CAutomation3DInclusion::GetActiveContourIndex()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetActiveContourIndex() : -1;
}

// Every negative index is passed on as -1, so -7 has the same effect as -1. With two contours 0
// and 1 are accepted and 2 is refused.
bool CAutomation3DInclusion::SetActiveContourIndex(int index)
{
    C3DInclusionContainer* c = Live();
    if (!c || index >= c->GetContourCount())
        return false;
    return c->SetActiveContourIndex(index < 0 ? -1 : index);
}

uint32_t CAutomation3DInclusion::GetContourPhotoNumber(int contour)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    return record ? record->photoNumber : 0;
}

const char* CAutomation3DInclusion::GetName()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetName().c_str() : nullptr;
}

bool CAutomation3DInclusion::SetName(const char* name)
{
    C3DInclusionContainer* c = Live();
    if (!c)
        return false;
    c->SetName(name ? name : "");
    return true;
}

// The model knows inclusions by their list entry and not by container, so the entry is searched by
// comparing containers. A child or part that has no entry of its own gives null.
const char* CAutomation3DInclusion::GetAppraisalText()
{
    C3DInclusionContainer* c = Live();
    CVitrelDoc* document = automation_->Document();
    CVitrelModel* model = document ? document->GetModel() : nullptr;
    if (!c || !model)
        return nullptr;
    for (CKavemVitrelInclusion* inclusion : document->GetTreeModel()->GetInclusions())
        if (inclusion->getContainer() == c)
            return model->GetInclusionAppraisalText(inclusion);
    return nullptr;
}

// Uses the same search as GetAppraisalText; a container without a list entry can't be made current
// and gives false.
bool CAutomation3DInclusion::MakeCurrent()
{
    C3DInclusionContainer* c = Live();
    CVitrelDoc* document = automation_->Document();
    CVitrelModel* model = document ? document->GetModel() : nullptr;
    if (!c || !model)
        return false;
    for (CKavemVitrelInclusion* inclusion : document->GetTreeModel()->GetInclusions())
        if (inclusion->getContainer() == c)
            return model->SetActiveInclusion(inclusion);
    return false;
}

// The transform is copied into the record, so the caller's object isn't needed afterwards. Later
// calls of ProjectContourView use the new view.
bool CAutomation3DInclusion::SetContourTransform(int contour, const CONFORM* transform)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    if (!record || !transform)
        return false;
    record->viewTransform = *transform;
    return true;
}

bool CAutomation3DInclusion::SetContourScale(int contour, double scale)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    if (!record)
        return false;
    record->scale = scale;
    return true;
}

// A missing contour gives the address of a static zero id and not null, so the result can be read
// without a test.
const GUID* CAutomation3DInclusion::GetContourPhotoId(int contour)
{
    InclusionPhotoContour* record = ContourOf(Live(), contour);
    return record ? &record->photoId : &kZeroId;
}

int CAutomation3DInclusion::GetGeometryState()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetGeometryState() : 0;
}

int CAutomation3DInclusion::GetPartCount()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetPartCount() : 0;
}

IAutomation3DInclusion* CAutomation3DInclusion::GetPart(int index)
{
    C3DInclusionContainer* c = Live();
    if (!c || index < 0 || index >= c->GetPartCount())
        return nullptr;
    return Make(automation_, c->GetPart(static_cast<unsigned>(index)));
}

// Null means that the inclusion is gone. This lets a caller tell a deleted inclusion from one
// whose numeric values happen to be 0.
const GUID* CAutomation3DInclusion::GetInstanceId()
{
    C3DInclusionContainer* c = Live();
    return c ? &c->GetInstanceId() : nullptr;
}

POLYHEDRON* CAutomation3DInclusion::GetPolyhedron()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetPolyhedron() : nullptr;
}

int CAutomation3DInclusion::GetAllocationStatus()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetAllocationStatus() : 0;
}

bool CAutomation3DInclusion::SetCustomParameter(const GUID* id, const void* data, unsigned length)
{
    C3DInclusionContainer* c = Live();
    return c && c->SetCustomParameter(id, data, length);
}

bool CAutomation3DInclusion::GetCustomParameter(const GUID* id, void* destination, unsigned* length)
{
    C3DInclusionContainer* c = Live();
    return c && c->GetCustomParameter(id, destination, length);
}

// No polyhedron is copied: the caller gets the container's list with its const removed and should
// treat it as read-only. polyhedra may be null if only the count is wanted.
bool CAutomation3DInclusion::GetPolyhedra(POLYHEDRON*** polyhedra, int* count)
{
    C3DInclusionContainer* c = Live();
    POLYHEDRON* const* list = nullptr;
    if (!c || !c->GetPolyhedra(&list, count))
        return false;
    if (polyhedra)
        *polyhedra = const_cast<POLYHEDRON**>(list);
    return true;
}

// The cast only removes const; the transform is still the container's own.
CONFORM* CAutomation3DInclusion::GetConform()
{
    C3DInclusionContainer* c = Live();
    return c ? const_cast<CONFORM*>(c->GetConform()) : nullptr;
}

bool CAutomation3DInclusion::SetSpecialModel(const GUID* id, const POLYHEDRON* model, bool saveToFile)
{
    C3DInclusionContainer* c = Live();
    return c && c->SetSpecialModel(id, model, saveToFile);
}

bool CAutomation3DInclusion::GetSpecialModel(const GUID* id, POLYHEDRON** model)
{
    C3DInclusionContainer* c = Live();
    return c && c->GetSpecialModel(id, model);
}

int CAutomation3DInclusion::GetAuxCode()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetAuxCode() : 0;
}

bool CAutomation3DInclusion::SetAuxCode(int value)
{
    C3DInclusionContainer* c = Live();
    return c && c->SetAuxCode(value);
}

double CAutomation3DInclusion::GetRangeLow()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetRangeLow() : 0.0;
}

// False covers both a deleted inclusion and a value the container refused. The other setters that
// pass on the container's answer work the same way.
bool CAutomation3DInclusion::SetRangeValue(double value)
{
    C3DInclusionContainer* c = Live();
    return c && c->SetRangeValue(value);
}

bool CAutomation3DInclusion::IsMarked()
{
    C3DInclusionContainer* c = Live();
    return c && c->IsMarked();
}

bool CAutomation3DInclusion::SetMarked(bool value)
{
    C3DInclusionContainer* c = Live();
    return c && c->SetMarked(value);
}

double CAutomation3DInclusion::GetRangeHigh()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetRangeHigh() : 0.0;
}

bool CAutomation3DInclusion::SetRange(double low, double high)
{
    C3DInclusionContainer* c = Live();
    return c && c->SetRange(low, high);
}

double CAutomation3DInclusion::GetWeight()
{
    C3DInclusionContainer* c = Live();
    return c ? c->GetWeight() : 0.0;
}

bool CAutomation3DInclusion::SetWeight(double value)
{
    C3DInclusionContainer* c = Live();
    return c && c->SetWeight(value);
}

bool CAutomation3DInclusion::IsHidden()
{
    C3DInclusionContainer* c = Live();
    return c && c->IsHidden();
}

// The wrapper passes the flag on and broadcasts nothing itself.
bool CAutomation3DInclusion::SetHidden(bool value)
{
    C3DInclusionContainer* c = Live();
    return c && c->SetHidden(value);
}

bool CAutomation3DInclusion::IsInAlternateSet()
{
    C3DInclusionContainer* c = Live();
    return c && c->IsInAlternateSet();
}

bool CAutomation3DInclusion::SetInAlternateSet(bool value)
{
    C3DInclusionContainer* c = Live();
    return c && c->SetInAlternateSet(value);
}
