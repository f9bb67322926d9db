#include "document/GroupDefect.h"

#include "glue_vc/ScopeGuards.h"
#include "document/RecordInput.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Geometry/QualityCodes.h"
#include "document/DiamondAppraiser.h"
#include "document/Figures.h"
#include "document/FigureModels.h"
#include "document/StreamFields.h"
#include "glue_vc/Text.h"
#include "mainlib/Events.h"
#include "document/CurrentProject.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kPointBudget = 3000;

const BASIS& FigurePlacement(const OBJECT* figure)
{
    static const BASIS identity;
    const auto* f = static_cast<const FIGURE_ENTRY*>(figure);
    return IsFigure(figure) && f->placed ? f->placed->placement : identity;
}

const POLYHEDRON* FigurePolyhedron(const OBJECT* figure)
{
    const auto* f = static_cast<const FIGURE_ENTRY*>(figure);
    return IsFigure(figure) && f->placed ? f->placed->polyhedron : nullptr;
}

double SignedLength(double d)
{
    return d >= 0 ? -std::sqrt(d) : std::sqrt(-d);
}

}  // namespace

// ---- GROUP_DEFECT --------------------------------------------------------------------------

GROUP_DEFECT::GROUP_DEFECT(OBJECT* owner) : name(StrDup("Defect"))
{
    if (owner)
        LinkParentChild(owner, this);
}

GROUP_DEFECT::~GROUP_DEFECT()
{
    clearGroups();
    delete[] name;
    delete[] groupName;
}

void GROUP_DEFECT::clearGroups()
{
    for (auto& entry : groups_)
        ReleaseDiamondValue(entry.second);
    groups_.clear();
}

int GROUP_DEFECT::getType() const
{
    return GROUP_DEFECT_TYPE;
}

const char* GROUP_DEFECT::getName() const
{
    return name;
}

void GROUP_DEFECT::setName(const char* text)
{
    char* copy = StrDup(text);
    delete[] name;
    name = copy;
}

const char* GROUP_DEFECT::getTypeName() const
{
    return "GROUP_DEFECT";
}

OBJECT* GROUP_DEFECT::ownerFigure() const
{
    return FindOwnerFigure(this);
}

// ---- Points ---------------------------------------------------------------------------------

void GROUP_DEFECT::addPoint(const DEVORU& p)
{
    points_.insert(points_.begin() + current_, p);
}

int GROUP_DEFECT::removePoint()
{
    if (points_.empty())
        return 0;
    points_.erase(points_.begin() + current_);
    if (current_ >= static_cast<int>(points_.size()))
        current_ = 0;
    return points_.empty() ? 0 : 1;
}

void GROUP_DEFECT::removeAllPoints()
{
    points_.clear();
    current_ = 0;
}

void GROUP_DEFECT::nextPoint()
{
    if (!points_.empty())
        current_ = (current_ + 1) % static_cast<int>(points_.size());
}

void GROUP_DEFECT::previousPoint()
{
    if (!points_.empty())
        current_ = (current_ + static_cast<int>(points_.size()) - 1) % static_cast<int>(points_.size());
}

const DEVORU& GROUP_DEFECT::point(int i) const
{
    return points_[(current_ + i) % points_.size()];
}

std::vector<DEVORU> GROUP_DEFECT::ringPoints() const
{
    std::vector<DEVORU> out;
    out.reserve(points_.size());
    for (int i = 0; i < pointCount(); ++i)
        out.push_back(point(i));
    return out;
}

// ---- Values ---------------------------------------------------------------------------------

void GROUP_DEFECT::setColours(int byte1, int byte0)
{
    colours[0] = static_cast<uint8_t>(byte0);
    colours[1] = static_cast<uint8_t>(byte1);
}

void GROUP_DEFECT::setColours2(int byte3, int byte2)
{
    colours[2] = static_cast<uint8_t>(byte2);
    colours[3] = static_cast<uint8_t>(byte3);
}

void GROUP_DEFECT::setAllPoints(int on)
{
    if (on)
        pointFlags |= DEFECT_ALL_POINTS;
    else
        pointFlags &= ~DEFECT_ALL_POINTS;
}

void GROUP_DEFECT::setGroupName(const char* text)
{
    char* copy = StrDup(text);
    delete[] groupName;
    groupName = copy;
}

QUALITY_CODES* GROUP_DEFECT::getGroupRecord(int key) const
{
    const auto it = groups_.find(key);
    return it == groups_.end() ? nullptr : it->second;
}

void GROUP_DEFECT::putGroupRecord(QUALITY_CODES* record)
{
    if (!record)
        return;
    QUALITY_CODES*& slot = groups_[record->value4()];
    if (slot && slot != record)
        ReleaseDiamondValue(slot);
    slot = record;
}

void GROUP_DEFECT::resolveGroupName()
{
    DiamondAppraiser* appraiser = FigureModels().currentDiamondAppraiser();
    if (!groupName || !appraiser)
        return;
    int first = 0, last = 0;
    FigureModels().appraiserGroupRange(appraiser, first, last);
    auto find = [&](const char* text, size_t length) {
        for (int i = first; i <= last; ++i) {
            const char* candidate = FigureModels().appraiserGroupName(appraiser, i);
            if (candidate && std::strlen(candidate) == length && std::strncmp(candidate, text, length) == 0)
                return i;
        }
        return -1;
    };
    const size_t length = std::strlen(groupName);
    int index = find(groupName, length);
    if (index < 0 && length == 4 && (groupName[3] == '-' || groupName[3] == 'm'))
        index = find(groupName, 3);
    if (index < 0)
        return;
    const int key = DiamondAppraiserId(*appraiser);
    QUALITY_CODES* record = getGroupRecord(key);
    if (!record) {
        record = FigureModels().makeDefaultGroupRecord(appraiser);
        if (!record)
            return;
        putGroupRecord(record);
    }
    FigureModels().setGroupRecordValues(record, index, index, index);
}

// ---- Frame and motion -----------------------------------------------------------------------

void GROUP_DEFECT::computeFrame()
{
    if (points_.empty()) {
        extents[0] = extents[1] = extents[2] = 0;
        axis1 = DEVORU(1, 0, 0);
        supplement_reper(axis1, axis2, axis3);
    } else {
        const std::vector<DEVORU> ring = ringPoints();
        DEVORU c(0, 0, 0);
        for (const DEVORU& p : ring)
            c = c + p;
        c = c / static_cast<double>(ring.size());
        auto farthest = [&](const DEVORU& from) {
            size_t best = 0;
            double bestD = -1;
            for (size_t i = 0; i < ring.size(); ++i) {
                const DEVORU d = ring[i] - from;
                if ((d | d) > bestD) {
                    bestD = d | d;
                    best = i;
                }
            }
            return best;
        };
        const DEVORU p1 = ring[farthest(c)];
        DEVORU m = c;
        if (abs(p1 - c) > 1e-8) {
            const DEVORU p2 = ring[farthest(p1)];
            axis1 = (p1 - p2) / abs(p1 - p2);
            m = (p1 + p2) / 2.0;
        } else {
            axis1 = DEVORU(1, 0, 0);
        }
        DEVORU perp(0, 0, 0);
        double bestL = -1;
        for (const DEVORU& p : ring) {
            const DEVORU w = p - m;
            const DEVORU q = w - axis1 * (w | axis1);
            if ((q | q) > bestL) {
                bestL = q | q;
                perp = q;
            }
        }
        if (bestL > 1e-8) {
            axis2 = perp / std::sqrt(bestL);
            axis3 = axis1 & axis2;
        } else {
            supplement_reper(axis1, axis2, axis3);
        }
        const DEVORU* axes[3] = {&axis1, &axis2, &axis3};
        for (int i = 0; i < 3; ++i) {
            double lo = 0, hi = 0;
            for (size_t k = 0; k < ring.size(); ++k) {
                const double v = ring[k] | *axes[i];
                if (k == 0 || v < lo)
                    lo = v;
                if (k == 0 || v > hi)
                    hi = v;
            }
            extents[i] = hi - lo;
        }
    }
    if (options & DEFECT_COUNT_DIMENSIONS) {
        int dim = 0;
        while (dim < 3 && extents[dim] >= 1e-8)
            ++dim;
        options = (options & ~0x30) | (dim << 4);
    }
}

void GROUP_DEFECT::applyMotion(const BASIS& motion)
{
    const CONFORM owner = FigurePlacement(ownerFigure());
    const CONFORM change = (~owner) >> (CONFORM(motion) >> owner);
    const CONFORM composed = change >> CONFORM(placement);
    if (pointFlags & DEFECT_ALL_POINTS) {
        placement = BASIS(composed, placement.flags);
    } else if (!points_.empty()) {
        points_[current_] = (~CONFORM(placement))(composed(points_[current_]));
    }
    update();
}

void GROUP_DEFECT::update()
{
    if (options & DEFECT_SIZE)
        computeFrame();
    RaiseEvent(EVENT_DEFECT_UPDATED, this);
}

// ---- Copies ---------------------------------------------------------------------------------

void GROUP_DEFECT::copyInto(GROUP_DEFECT& target) const
{
    target.setName(name);
    std::memcpy(target.colours, colours, sizeof colours);
    target.placement = placement;
    target.points_ = points_;
    target.current_ = current_;
    target.clearGroups();
    for (const auto& entry : groups_)
        target.putGroupRecord(entry.second->clone());
}

GROUP_DEFECT* GROUP_DEFECT::clone(OBJECT* owner)
{
    auto* copy = new GROUP_DEFECT(owner);
    copy->setGroupName(groupName);
    copyInto(*copy);
    return copy;
}

// ---- Records --------------------------------------------------------------------------------

int GROUP_DEFECT::bodySize(STREAM& stream)
{
    int size = 188 + 24 * pointCount() + stream.sizeofString(name) + stream.sizeofObjectRef(ownerFigure()) + 4;
    for (const auto& entry : groups_)
        size += 8 + entry.second->byteSize();
    return size;
}

int GROUP_DEFECT::tailSize(STREAM& stream)
{
    return 2 * STREAM::sectionSizesLength(1) + stream.sizeofString(groupName);
}

int GROUP_DEFECT::getSize(STREAM& stream)
{
    return bodySize(stream) + tailSize(stream);
}

void GROUP_DEFECT::writeBody(STREAM& stream)
{
    stream.write("GD03", 4);
    stream.writeObjectRef(ownerFigure());
    stream.writeString(name);
    stream.write(colours, 2);
    stream.write(colours + 2, 2);
    WriteBasis(stream, placement);
    WriteU32(stream, static_cast<uint32_t>(pointCount()));
    for (int i = 0; i < pointCount(); ++i)
        WriteDevoru(stream, point(i));
    WriteI32(stream, pointFlags);
    WriteI32(stream, options);
    WriteI32(stream, brightness);
    for (double e : extents)
        WriteF64(stream, e);
    WriteDevoru(stream, axis1);
    WriteDevoru(stream, axis2);
    WriteDevoru(stream, axis2);
    WriteU32(stream, static_cast<uint32_t>(groups_.size()));
    for (const auto& entry : groups_) {
        WriteU32(stream, static_cast<uint32_t>(entry.second->typeCode()));
        WriteU32(stream, static_cast<uint32_t>(entry.second->byteSize()));
        entry.second->write(stream);
    }
}

void GROUP_DEFECT::writeTail(STREAM& stream)
{
    const int text = stream.sizeofString(groupName);
    const int outer[1] = {STREAM::sectionSizesLength(1) + text};
    stream.writeSectionSizes(1, outer);
    const int inner[1] = {text};
    stream.writeSectionSizes(1, inner);
    stream.writeString(groupName);
}

void GROUP_DEFECT::write(STREAM& stream)
{
    writeBody(stream);
    writeTail(stream);
}

uint32_t GROUP_DEFECT::readBody(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const uint32_t version = TagValue(tag);
    OBJECT* owner = nullptr;
    stream.readObjectRef(owner);
    if (owner && owner != this)
        LinkParentChild(owner, this);
    char* text = nullptr;
    stream.readString(text);
    delete[] name;
    name = text;
    stream.read(colours, 2);
    stream.read(colours + 2, 2);
    placement = ReadBasis(stream);
    const uint32_t n = ReadU32(stream);
    // The ring comes back as written: the first point stays current.
    std::vector<DEVORU> ring;
    for (uint32_t i = 0; i < n; ++i)
        ring.push_back(ReadDevoru(stream));
    const bool wasEmpty = points_.empty();
    points_.insert(points_.begin() + current_, ring.begin(), ring.end());
    if (!wasEmpty)
        current_ += static_cast<int>(ring.size());
    pointFlags = ReadI32(stream);
    if (version <= TagValue("GD01"))
        return version;
    options = ReadI32(stream);
    brightness = ReadI32(stream);
    for (double& e : extents)
        e = ReadF64(stream);
    axis1 = ReadDevoru(stream);
    axis2 = ReadDevoru(stream);
    axis2 = ReadDevoru(stream);
    axis3 = axis1 & axis2;
    const uint32_t m = ReadU32(stream);
    for (uint32_t i = 0; i < m; ++i) {
        const int kind = static_cast<int>(ReadU32(stream));
        const uint32_t size = ReadU32(stream);
        QUALITY_CODES* record = FigureModels().makeGradeRecord(kind);
        if (!record) {
            RECORD_INPUT(stream, size).skipRest();
            continue;
        }
        {
            const OnThrow undoOnThrow([&] { ReleaseDiamondValue(record); });
            RECORD_INPUT bytes(stream, size);
            record->read(bytes);
            if (bytes.left() != 0)
                ThrowStreamError();
        }
        putGroupRecord(record);
    }
    return version;
}

void GROUP_DEFECT::readTail(STREAM& stream, uint32_t version)
{
    if (version > TagValue("GD02")) {
        int outer = 0;
        stream.readSectionSizes(outer, 1);
        if (outer) {
            int inner = 0;
            stream.readSectionSizes(inner, 1);
            if (inner) {
                char* text = nullptr;
                stream.readString(text);
                delete[] groupName;
                groupName = text;
                resolveGroupName();
            }
            return;
        }
    }
    DiamondAppraiser* appraiser = FigureModels().currentDiamondAppraiser();
    if (!appraiser)
        return;
    int index = 5;
    if (QUALITY_CODES* record = getGroupRecord(DiamondAppraiserId(*appraiser))) {
        int a = 0, b = 0, c = 0;
        if (FigureModels().appraiserGroupValues(appraiser, record, a, b, c))
            index = a;
    }
    const char* text = FigureModels().appraiserGroupName(appraiser, index);
    if (!text) {
        int first = 0, last = 0;
        FigureModels().appraiserGroupRange(appraiser, first, last);
        text = FigureModels().appraiserGroupName(appraiser, last);
    }
    setGroupName(text);
}

void GROUP_DEFECT::read(STREAM& stream)
{
    readTail(stream, readBody(stream));
}

void GROUP_DEFECT::awake()
{
    if (!ownerFigure())
        AddToProject(this);
}

int IsGroupDefect(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type == GROUP_DEFECT_TYPE || type == ELLIPSE_DEFECT_TYPE ? 1 : 0;
}

// ---- ELLIPSE_DEFECT -------------------------------------------------------------------------

ELLIPSE_DEFECT::ELLIPSE_DEFECT(OBJECT* owner) : GROUP_DEFECT(owner)
{
    fillPoints();
}

int ELLIPSE_DEFECT::getType() const
{
    return ELLIPSE_DEFECT_TYPE;
}

int ELLIPSE_DEFECT::getSize(STREAM& stream)
{
    return bodySize(stream) + 36 + tailSize(stream);
}

void ELLIPSE_DEFECT::write(STREAM& stream)
{
    writeBody(stream);
    stream.write("GDE0", 4);
    WriteF64(stream, rx);
    WriteF64(stream, ry);
    WriteF64(stream, rz);
    WriteF64(stream, resolution);
    writeTail(stream);
}

void ELLIPSE_DEFECT::read(STREAM& stream)
{
    removeAllPoints();
    const uint32_t version = readBody(stream);
    char tag[4];
    stream.read(tag, 4);
    rx = ReadF64(stream);
    ry = ReadF64(stream);
    rz = ReadF64(stream);
    resolution = ReadF64(stream);
    readTail(stream, version);
}

GROUP_DEFECT* ELLIPSE_DEFECT::clone(OBJECT* owner)
{
    auto* copy = new ELLIPSE_DEFECT(owner);
    copy->rx = rx;
    copy->ry = ry;
    copy->rz = rz;
    copy->resolution = resolution;
    copyInto(*copy);
    return copy;
}

void ELLIPSE_DEFECT::fillPoints()
{
    removeAllPoints();
    const double c = resolution < 0.001 || std::isnan(resolution) ? 0.001 : resolution;
    const int nx = static_cast<int>(std::floor(rx / c));
    const int ny = static_cast<int>(std::floor(ry / c));
    const int nz = static_cast<int>(std::floor(rz / c));
    int budget = kPointBudget;
    for (int i = -nx; i <= nx; ++i) {
        for (int j = -ny; j <= ny; ++j) {
            for (int k = -nz; k <= nz; ++k) {
                const double x = c * i, y = c * j, z = c * k;
                if (x * x / (rx * rx) + y * y / (ry * ry) + z * z / (rz * rz) > 1)
                    continue;
                const int needed = k != 0 ? 2 : 1;
                if (budget >= needed) {
                    addPoint(DEVORU(x, y, z));
                    if (k != 0)
                        addPoint(DEVORU(x, y, -z));
                    budget -= needed;
                }
                break;
            }
        }
    }
}

// ---- Distances ------------------------------------------------------------------------------

int DefectFigureDistance(double* max, double* min, GROUP_DEFECT* defect, OBJECT* figure)
{
    if (!defect || defect->pointCount() == 0)
        return 0;
    const CONFORM own(defect->placement);
    const CONFORM holder(FigurePlacement(defect->ownerFigure()));
    const BASIS& target = FigurePlacement(figure);
    const CONFORM inverse = ~CONFORM(target);
    const POLYHEDRON* poly = FigurePolyhedron(figure);
    double dmin = 1e40, dmax = -1e40;
    for (int i = 0; i < defect->pointCount(); ++i) {
        const DEVORU p = inverse(holder(own(defect->point(i))));
        const double d = PointDistanceToPolyhedron(poly, p);
        if (d < dmin)
            dmin = d;
        if (d > dmax)
            dmax = d;
    }
    auto length = [](double d) { return (d > 0 ? -1.0 : d < 0 ? 1.0 : 0.0) * std::sqrt(std::fabs(d)); };
    *max = length(dmax) * target.scale;
    *min = length(dmin) * target.scale;
    return 1;
}

void PointsFigureDistance(double* values, const DEVORU* points, int n, OBJECT* figure)
{
    const BASIS& placement = FigurePlacement(figure);
    const CONFORM inverse = ~CONFORM(placement);
    const POLYHEDRON* poly = FigurePolyhedron(figure);
    for (int i = 0; i < n; ++i)
        values[i] = SignedLength(PointDistanceToPolyhedron(poly, inverse(points[i]))) * placement.scale;
}

void PointsPolyhedronDistance(double* values, const DEVORU* points, int n, const POLYHEDRON* polyhedron)
{
    for (int i = 0; i < n; ++i)
        values[i] = SignedLength(PointDistanceToPolyhedron(polyhedron, points[i]));
}

// ---- Creation -------------------------------------------------------------------------------

GROUP_DEFECT* MakeGroupDefect(OBJECT* figure)
{
    if (!IsFigure(figure))
        return nullptr;
    auto* defect = new GROUP_DEFECT(figure);
    defect->addPoint(DEVORU(0, 0, 0));
    if (const POLYHEDRON* poly = FigurePolyhedron(figure))
        defect->placement.shift = poly->vertexCentre();
    SetProjectModified(1);
    return defect;
}

ELLIPSE_DEFECT* MakeEllipseDefect(OBJECT* figure)
{
    if (!IsFigure(figure))
        return nullptr;
    auto* defect = new ELLIPSE_DEFECT(figure);
    defect->pointFlags = (defect->pointFlags | 4) & ~8;
    if (const POLYHEDRON* poly = FigurePolyhedron(figure))
        defect->placement.shift = poly->vertexCentre();
    return defect;
}

ELLIPSE_DEFECT* MakeEllipseCopy(GROUP_DEFECT* defect)
{
    if (!defect || defect->getType() != GROUP_DEFECT_TYPE)
        return nullptr;
    OBJECT* figure = FindOwnerFigure(defect);
    DEVORU at(0, 0, 0);
    if (defect->pointCount() > 0) {
        const CONFORM holder(FigurePlacement(figure));
        const DEVORU world = holder(CONFORM(defect->placement)(defect->point(0)));
        at = (~holder)(world);
    }
    auto* copy = new ELLIPSE_DEFECT(figure);
    copy->placement = BASIS(getIdentitySpin(), at, 1.0, 0);
    copy->rx = copy->ry = copy->rz = 0.05;
    copy->resolution = 0.015;
    copy->fillPoints();
    copy->pointFlags = (copy->pointFlags | 4) & ~8;
    return copy;
}
