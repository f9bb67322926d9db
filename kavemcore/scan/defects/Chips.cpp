/*
 * Keeps outlines drawn on photos (chips) in groups (piles) and finds the place in space they mark
 * together. A chip's outline is carried from its window's camera onto the stone, bent by
 * refraction and extended into a prism; PILE::locateDefect intersects the prisms and writes the
 * common body's vertices into a group defect. Cameras come through a registered source, and until
 * one is set no prism can be made.
 */
#include "scan/defects/Chips.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/SceneView.h"
#include "crystal/StoneRays.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/PolyhedronTools.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Text.h"
#include "mainlib/Workspace.h"
#include "optimise/PolyhedronRays.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

CHIP_CAMERA_SOURCE gChipCameraSource = nullptr;
const HookEntry kHookChipCameraSource("ChipCameraSource", [] { return gChipCameraSource != nullptr; });

// Depth of the image plane in front of the camera and the prism's length.
constexpr double kChipDepth = 100.0;
// 2Z vertices and 3Z bones in 16-bit counts.
constexpr int kChipMaxOutline = 65535 / 3;

void ReplaceChipName(char*& name, const char* text)
{
    // The copy is made before the old text is freed, so an object's own name may be passed in.
    // Null clears the name.
    char* copy = text ? StrDup(text) : nullptr;
    delete[] name;
    name = copy;
}

}  // namespace

CHIP::~CHIP() { delete[] name_; }

int CHIP::getType() const { return CHIP_TYPE; }

const char* CHIP::getName() const { return name_; }

void CHIP::setName(const char* name) { ReplaceChipName(name_, name); }

void CHIP::grow()
{
    if (count_ < capacity())
        return;
    // Doubling plus one also works from an empty array: 0, 1, 3, 7.
    points_.resize(2 * points_.size() + 1);
}

void CHIP::insertPoint(const CHIP_POINT& point, int index)
{
    grow();
    index = std::clamp(index, 0, count_);
    // Copies from the back because the ranges overlap; a forward copy would overwrite points not
    // yet moved. grow has already ensured a slot at count_.
    std::copy_backward(points_.begin() + index, points_.begin() + count_, points_.begin() + count_ + 1);
    points_[index] = point;
    ++count_;
}

void CHIP::removePoint(int index)
{
    if (count_ < 1)
        return;
    // Lowering the count first makes the clamp end at the last valid point, so an index past the
    // end removes the last one.
    --count_;
    index = std::clamp(index, 0, count_);
    std::copy(points_.begin() + index + 1, points_.begin() + count_ + 1, points_.begin() + index);
}

void CHIP::appendPoint(const CHIP_POINT& point)
{
    grow();
    points_[count_++] = point;
}

void CHIP::shift(double dx, double dy)
{
    if (chipFlags & CHIP_MOVE_MAIN) {
        main.x += dx;
        main.y += dy;
    }
    // Moving all points takes precedence over moving the current one, which would otherwise shift
    // twice. The main point has its own flag and moves independently.
    if (chipFlags & CHIP_MOVE_ALL) {
        for (int i = 0; i < count_; ++i) {
            points_[i].x += dx;
            points_[i].y += dy;
        }
    } else if ((chipFlags & CHIP_MOVE_CURRENT) && current >= 0 && current < count_) {
        points_[current].x += dx;
        points_[current].y += dy;
    }
}

PILE::~PILE()
{
    delete[] name_;
    if (chips.count() > 0) {
        // The chips are linked under a local holder and the list is emptied before the holder is
        // deleted, so by then the list no longer names them.
        OBJECT holder;
        for (int i = 0; i < chips.count(); ++i)
            if (OBJECT* chip = chips.object(i))
                LinkObjects(&holder, chip);
        chips.clear();
        DeleteObject(&holder);
    }
}

int PILE::getType() const { return PILE_TYPE; }

const char* PILE::getName() const { return name_; }

void PILE::setName(const char* name) { ReplaceChipName(name_, name); }

void PILE::addChip(CHIP* chip)
{
    // The value 1 sets the bit that shiftChipsOnPhoto tests, so a newly added chip follows photo
    // shifts.
    chips.add(chip, 1);
    chip->pile = this;
}

int PILE::shiftChipsOnPhoto(const SCENE_VIEW* camera, const DEVORU& displacement)
{
    if (!camera)
        return chips.count();
    // Scales the shift to a picture 512 wide: a lens index of 6 means width 1024 and k = 0.5. The
    // picture's y runs against the camera's z, hence the minus sign in dy.
    const double k = 512.0 / ChipResolutionWidth(camera->lensIndex);
    const DEVORU u = camera->camera.spin(displacement);
    const double s = camera->scale;
    const double dx = s * k * u.y;
    const double dy = -(s * k * u.z);
    for (int i = 0; i < chips.count(); ++i) {
        OBJECT* o = chips.object(i);
        if (!(chips.value(i) & 1) || !IsChip(o))
            continue;
        auto* chip = static_cast<CHIP*>(o);
        if (ChipWindowCamera(chip->window.get()) == camera)
            chip->shift(dx, dy);
    }
    // Answers the size of the pile, not how many chips moved.
    return chips.count();
}

void PILE::locateDefect()
{
    OBJECT* target = defect.get();
    if (chips.count() < 2 || !IsGroupDefect(target))
        return;
    auto* group = static_cast<GROUP_DEFECT*>(target);
    // The old points go before the prisms are built, so when there is no common body the defect is
    // left without points. The checks above return before touching it.
    group->removeAllPoints();

    // Shared by the prisms so that the side order passed to the ray search carries over from chip
    // to chip.
    std::vector<int> sideOrder;
    std::unique_ptr<POLYHEDRON> body;
    bool empty = false;
    for (int i = 0; i < chips.count() && !empty; ++i) {
        OBJECT* o = chips.object(i);
        if (!IsChip(o))
            continue;
        std::unique_ptr<POLYHEDRON> prism(MakeChipPrism(*static_cast<CHIP*>(o), sideOrder));
        if (!prism)
            continue;
        if (!body) {
            body = std::move(prism);
            continue;
        }
        // Once the prisms do not meet the body stays empty.
        body.reset(IntersectPolyhedra(*body, *prism));
        empty = !body || body->vertexCount == 0 || body->sideCount == 0;
    }
    if (!body || empty)
        return;

    BASIS own = group->placement;
    CONFORM frame = own;
    if (OBJECT* owner = group->ownerFigure(); IsFigure(owner)) {
        BASIS ownerPlacement;
        static_cast<FIGURE_ENTRY*>(owner)->getBasis(ownerPlacement);
        // The right-hand placement applies first: the defect's own, then its owner's. The inverse
        // below therefore takes the common body's vertices into the defect's coordinates.
        frame = static_cast<const CONFORM&>(ownerPlacement) >> static_cast<const CONFORM&>(own);
    }
    const CONFORM inverse = ~frame;
    for (int v = 0; v < body->vertexCount; ++v)
        group->addPoint(inverse(body->vertices[v]));
    group->placement.flags = 4;
}

void SetChipCameraSource(CHIP_CAMERA_SOURCE source) { gChipCameraSource = source; }

CHIP_CAMERA_SOURCE GetChipCameraSource() { return gChipCameraSource; }

SCENE_VIEW* ChipWindowCamera(OBJECT* window) { return window && gChipCameraSource ? gChipCameraSource(window) : nullptr; }

int ChipResolutionWidth(int index)
{
    static const int kWidths[8] = {512, 768, 256, 384, 128, 192, 1024, 64};
    return index >= 0 && index < 8 ? kWidths[index] : 512;
}

CONFORM ChipCameraPlacement(const SCENE_VIEW& camera)
{
    return CONFORM(camera.camera.spin, camera.camera.shift, camera.scale);
}

// Works in the figure's coordinates and places only the finished vertices. A ray through the main
// point picks the side where light enters, and the whole outline is projected onto that one side's
// plane, even where it reaches past the side's edges. The caller owns the result; null means that
// a step had no usable answer.
POLYHEDRON* MakeChipPrism(CHIP& chip, std::vector<int>& sideOrder)
{
    SCENE_VIEW* camera = ChipWindowCamera(chip.window.get());
    OBJECT* surface = chip.surface.get();
    if (!camera || !IsFigure(surface))
        return nullptr;
    auto* figure = static_cast<FIGURE_ENTRY*>(surface);
    POLYHEDRON* stone = figure->placed ? figure->placed->polyhedron : nullptr;
    if (!stone || stone->sideCount == 0)
        return nullptr;
    BASIS figurePlacement;
    figure->getBasis(figurePlacement);
    const CONFORM& place = figurePlacement;
    const CONFORM T = ChipCameraPlacement(*camera) >> place;
    // The inverse needs a positive, finite scale; the negated comparison also catches one that is
    // not a number.
    if (!(T.scale > 0) || !std::isfinite(T.scale))
        return nullptr;
    const CONFORM inverse = ~T;
    DEVORU v = inverse.spin(DEVORU(-1, 0, 0));
    v = v / std::sqrt(v | v);
    const DEVORU origin = inverse(DEVORU(kChipDepth, chip.main.x, -chip.main.y));

    // A list of another length belongs to a different stone, so it restarts as 0, 1, 2, ...
    if (static_cast<int>(sideOrder.size()) != stone->sideCount) {
        sideOrder.resize(static_cast<size_t>(stone->sideCount));
        for (int i = 0; i < stone->sideCount; ++i)
            sideOrder[static_cast<size_t>(i)] = i;
    }
    double t = 0;
    const int side = ShootRayIn(&t, stone, sideOrder.data(), v, origin);
    const int z = chip.pointCount();
    if (side < 0 || z < 3 || z > kChipMaxOutline)
        return nullptr;
    const PLANE plane = stone->sides[side].plane;
    const double nv = plane.normal | v;
    DEVORU r;
    // A ray parallel to the side never reaches its plane, and nv is a divisor further down.
    if (!(std::fabs(nv) > 0) || !RefractDirection(r, -v, plane.normal, GetRefractiveIndex()))
        return nullptr;
    r = -(r / std::sqrt(r | r));

    std::vector<uint16_t> loops;
    // Five indices for each of z walls, z + 1 for each cap and the end mark make 7z + 3, or 24 for
    // a triangle.
    loops.reserve(static_cast<size_t>(7 * z + 3));
    for (int j = 0; j < z; ++j) {
        const int n = (j + 1) % z;
        // Vertices 0 .. z - 1 are the near outline and z .. 2z - 1 the far one. For z = 3 the
        // first wall is 0 3 4 1 0, and the caps are 0 1 2 0 and 3 5 4 3, turning opposite ways.
        for (int index : {j, z + j, z + n, n, j})
            loops.push_back(static_cast<uint16_t>(index));
    }
    for (int j = 0; j < z; ++j)
        loops.push_back(static_cast<uint16_t>(j));
    loops.push_back(0);
    loops.push_back(static_cast<uint16_t>(z));
    for (int j = 2 * z - 1; j > z; --j)
        loops.push_back(static_cast<uint16_t>(j));
    loops.push_back(static_cast<uint16_t>(z));
    loops.push_back(0xFFFF);
    auto prism = std::make_unique<POLYHEDRON>(loops.data(), 2 * z, 3 * z, z + 2);
    if (prism->vertexCount != 2 * z || prism->boneCount != 3 * z || prism->sideCount != z + 2)
        return nullptr;
    for (int j = 0; j < z; ++j) {
        const CHIP_POINT& q = *chip.point(j);
        const DEVORU p = inverse(DEVORU(kChipDepth, q.x, -q.y));
        // Slides p along v onto the side's plane. With a plane distance of 50 and nv = -0.5 the
        // point moves 100 units along v.
        const DEVORU nearPoint = p - (((plane.normal | p) + plane.d) / nv) * v;
        prism->vertices[j] = place(nearPoint);
        prism->vertices[z + j] = place(nearPoint + kChipDepth * r);
    }
    // Has to follow the loop above, since the planes come from the vertices.
    prism->computeSidePlanes();
    return prism.release();
}

int IsChip(const OBJECT* object) { return object && object->getType() == CHIP_TYPE ? 1 : 0; }

int IsPile(const OBJECT* object) { return object && object->getType() == PILE_TYPE ? 1 : 0; }
