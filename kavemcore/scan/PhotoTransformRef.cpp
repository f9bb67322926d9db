/*
 * Converts between pixel points and a distortion map's units, and between a holder and its flat
 * parameter record. A record written by getParameters can be handed to MakePhotoTransformRef,
 * where its kind selects the map that then reads the rest.
 */
#include "scan/PhotoTransformRef.h"

#include "Geometry/DistortionMaps.h"

#include <memory>

namespace {

// (16 x, 16 y) through the map one way, back in pixels.
void PassPhotoPoint(DISTORTION_MAP* map, bool inverse, double& x, double& y)
{
    if (!map)
        return;
    // Separate results, so neither coordinate is overwritten while the map still needs it. An x of
    // 10 goes in as 160; an answer of 168 comes back as 10.5.
    double u, v;
    if (inverse)
        map->unmap(16 * x, 16 * y, &u, &v);
    else
        map->map(16 * x, 16 * y, &u, &v);
    x = u * 0.0625;
    y = v * 0.0625;
}

}  // namespace

void TransformPhotoPoint(DISTORTION_MAP* map, double& x, double& y) { PassPhotoPoint(map, false, x, y); }

void UntransformPhotoPoint(DISTORTION_MAP* map, double& x, double& y) { PassPhotoPoint(map, true, x, y); }

void PhotoTransformRef::reset() { map_.reset(); }

int PhotoTransformRef::parameterSize() const { return map_ ? map_->parameterSize() : static_cast<int>(sizeof(double)); }

void PhotoTransformRef::getParameters(double* record) const
{
    // The caller's buffer must hold parameterSize() bytes.
    if (map_)
        map_->getParameters(record);
    else
        record[0] = DISTORTION_NONE;
}

PhotoTransformRef* MakePhotoTransformRef(const double* record, size_t bytes)
{
    int kind = DISTORTION_NONE;
    if (!DistortionRecordKind(record, bytes, kind))
        return nullptr;
    if (kind == DISTORTION_NONE)
        return new PhotoTransformRef;
    std::unique_ptr<DISTORTION_MAP> map = MakeDistortionMapOfKind(kind);
    // The required length is known only from the map itself, so it is made first and freed again
    // when the record is too short.
    if (!map || bytes < static_cast<size_t>(map->parameterSize()))
        return nullptr;
    map->setParameters(record);
    return new PhotoTransformRef(map.release());
}

PhotoTransformRef* MakeEmptyPhotoTransformRef() { return new PhotoTransformRef; }

void DeletePhotoTransformRef(PhotoTransformRef* holder) { delete holder; }
