/*
 * Carries one rough window between its record and a store of numbered entries, which the base
 * class sizes, writes and reads. Sizing and writing each rebuild the store from the record first,
 * while reading loads the store and then applies it entry by entry. The photo transformation and
 * the contour points travel as blobs, the points as pairs of doubles beside a separate count.
 */
#include "viewer/gem/RoughWindowChunk.h"

#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/RoughWindow.h"
#include "viewer/photo/DistortionMaps.h"

#include <cstring>
#include <vector>

CRoughWindowSerializer::CRoughWindowSerializer(RoughWindowRecord* record)
    : ExDataChunkSerializer(record == nullptr), record_(record)
{
}

void CRoughWindowSerializer::BuildBlob()
{
    // The store is filled once for the size and again for the write. Clearing it keeps entries
    // from an earlier fill, such as a transformation the record no longer has, out of the next
    // one.
    store_->Clear();
    if (!record_)
        return;
    const RoughWindowRecord& r = *record_;
    store_->SetWord1(ROUGH_WINDOW_RESERVED, 0);
    store_->SetDevoru(ROUGH_WINDOW_NORMAL, r.sideNormal);
    store_->SetDevoru(ROUGH_WINDOW_POINT, r.sidePoint);
    // A double holds every int32 exactly, so the depth survives the round trip through TruncToInt.
    store_->SetDouble(ROUGH_WINDOW_DEPTH, static_cast<double>(r.depth));
    store_->SetDouble(ROUGH_WINDOW_FIRST, r.firstValue);
    store_->SetDouble(ROUGH_WINDOW_SECOND, r.secondValue);
    store_->SetWord1(ROUGH_WINDOW_SIDE, r.header1);
    store_->SetWord1(ROUGH_WINDOW_VISIBLE, r.visible ? 1 : 0);
    store_->SetWord1(ROUGH_WINDOW_HEADER2, r.header2);
    store_->SetGuid(ROUGH_WINDOW_PHOTO_ID, &r.photoId);
    store_->SetConform(ROUGH_WINDOW_VIEW, r.viewTransform);
    store_->SetDouble(ROUGH_WINDOW_SCALE, r.scale);
    if (r.transformation) {
        const int size = r.transformation->GetRecordSize();
        if (size > 0) {
            // Rounds up to whole doubles, which gives the record an aligned buffer that is never
            // too short: a size of 20 makes 27 / 8 = 3 doubles, or 24 bytes, of which 20 are
            // stored.
            std::vector<double> block(static_cast<size_t>(size + 7) / 8);
            r.transformation->WriteRecord(block.data());
            store_->SetBlob(ROUGH_WINDOW_TRANSFORMATION, block.data(), size);
        }
    }
    const int n = r.figure ? r.figure->GetPointCount() : 0;
    if (n > 0) {
        std::vector<double> points;
        points.reserve(static_cast<size_t>(n) * 2);
        for (int i = 0; i < n; ++i) {
            const ContourPoint& p = *r.figure->GetPoint(i);
            points.push_back(p.x);
            points.push_back(p.y);
        }
        // Count and points are stored together or not at all. Three points give 6 doubles and 48
        // bytes, which is the 16 bytes per point that ApplyBlob checks for.
        store_->SetWord1(ROUGH_WINDOW_POINT_COUNT, n);
        store_->SetBlob(ROUGH_WINDOW_POINTS, points.data(), static_cast<int>(points.size() * sizeof(double)));
    }
}

int CRoughWindowSerializer::GetSize(IWriteStream* stream)
{
    if (!record_)
        return 0;
    // The size reflects the record as it is now. Write rebuilds the store, so a record changed
    // between the two calls can produce a different length than the one reported.
    BuildBlob();
    return ExDataChunkSerializer::GetSize(stream);
}

void CRoughWindowSerializer::Write(IWriteStream* stream)
{
    if (!record_)
        return;
    BuildBlob();
    ExDataChunkSerializer::Write(stream);
}

void CRoughWindowSerializer::Read(IReadStream* stream)
{
    if (!record_ || !ReadStore(stream))
        return;
    ApplyBlob();
    // Set once the store has loaded, even if single entries were missing from it.
    read_ = true;
}

void CRoughWindowSerializer::ApplyBlob()
{
    if (!record_)
        return;
    RoughWindowRecord& r = *record_;
    // The contour must exist before points can be added. One that is already there is kept, and
    // the points read below are appended to it.
    if (!r.figure)
        r.figure = std::make_unique<CInclusionContour>();
    int word = 0;
    double value = 0;
    store_->GetDevoru(ROUGH_WINDOW_NORMAL, r.sideNormal);
    store_->GetDevoru(ROUGH_WINDOW_POINT, r.sidePoint);
    if (store_->GetDouble(ROUGH_WINDOW_DEPTH, value))
        r.depth = TruncToInt(value);
    store_->GetDouble(ROUGH_WINDOW_FIRST, r.firstValue);
    store_->GetDouble(ROUGH_WINDOW_SECOND, r.secondValue);
    if (store_->GetWord1(ROUGH_WINDOW_SIDE, word))
        r.header1 = word;
    if (store_->GetWord1(ROUGH_WINDOW_VISIBLE, word))
        r.visible = word != 0 ? 1 : 0;
    if (store_->GetWord1(ROUGH_WINDOW_HEADER2, word))
        r.header2 = word;
    store_->GetGuid(ROUGH_WINDOW_PHOTO_ID, &r.photoId);
    store_->GetConform(ROUGH_WINDOW_VIEW, r.viewTransform);
    store_->GetDouble(ROUGH_WINDOW_SCALE, r.scale);

    const void* data = nullptr;
    int size = 0;
    if (store_->GetBlob(ROUGH_WINDOW_TRANSFORMATION, &data, &size) && data && size > 0) {
        // Copied: the store's bytes need not be aligned for doubles.
        std::vector<double> block(static_cast<size_t>(size + 7) / 8);
        std::memcpy(block.data(), data, static_cast<size_t>(size));
        // The old transformation is destroyed only after the new one has been made, so a blob that
        // cannot be decoded leaves the record's map in place.
        if (IPhotoTransformation* map = MakePhotoTransformation(block.data(), static_cast<size_t>(size))) {
            if (r.transformation)
                r.transformation->Destroy();
            r.transformation = map;
        }
    }

    int n = 0;
    if (!store_->GetWord1(ROUGH_WINDOW_POINT_COUNT, n) || n < 1)
        return;
    if (!store_->GetBlob(ROUGH_WINDOW_POINTS, &data, &size) || !data)
        return;
    // Both sides in 64 bits: 16 * n must not wrap.
    if (static_cast<int64_t>(size) != int64_t{16} * static_cast<int64_t>(n))
        return;
    // Point i starts at byte 16 * i with x first, so point 2 is read from byte 32. The contour
    // takes integers: a stored 10.7 becomes 10.
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int i = 0; i < n; ++i) {
        double xy[2];
        std::memcpy(xy, bytes + static_cast<size_t>(i) * 16, 16);
        r.figure->AddPoint(TruncToInt(xy[0]), TruncToInt(xy[1]), -1);
    }
}
