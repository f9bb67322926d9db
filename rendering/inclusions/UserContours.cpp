/*
 * Keeps reference-counted contours and stores them as one block of type 0 in a section. Reading
 * starts from an empty container, because StartRead calls Clear, and appends through AddContour.
 * Contours added before a failed read therefore stay until the next Clear.
 */
#include "rendering/inclusions/UserContours.h"

#include <new>

namespace rendering {

bool CUserContour::SetFromOutline(const std::vector<std::pair<double, double>>* outline, double offsetX,
                                  double offsetY)
{
    points.clear();
    if (!outline)
        return false;
    points.reserve(outline->size());
    for (const auto& [x, y] : *outline)
        points.emplace_back(float(x + offsetX), float(y + offsetY));
    return true;
}

CUserContourContainer::~CUserContourContainer()
{
    Clear();
}

CUserContour* CUserContourContainer::AddContour()
{
    auto* contour = new (std::nothrow) CUserContour;
    if (!contour)
        return nullptr;
    // This count belongs to the container and is given back in Clear.
    contour->AddRef();
    contours_.push_back(contour);
    return contour;
}

void CUserContourContainer::Clear()
{
    objectWord = wordA = wordB = 0;
    std::vector<CUserContour*> old;
    // The list is emptied before the first Release, so no released pointer is ever still listed.
    old.swap(contours_);
    for (CUserContour* c : old)
        c->Release();
}

std::vector<std::pair<uint32_t, uint32_t>> CUserContourContainer::KnownBlocks(IWriteStream*) const
{
    // Two words and the contour count take 12 bytes, each contour 12 more plus 8 per point.
    // Contours of 3 and 5 points give 12 + 36 + 52 = 100.
    uint64_t size = 12;
    for (const CUserContour* c : contours_)
        size += 12 + 8 * uint64_t(c->points.size());
    return {{0, uint32_t(size)}};
}

bool CUserContourContainer::WriteBlock(uint32_t type, IWriteStream* s) const
{
    if (type != 0)
        return false;
    PutU32(s, wordA);
    PutU32(s, wordB);
    PutU32(s, uint32_t(contours_.size()));
    for (const CUserContour* c : contours_) {
        PutU32(s, c->wordA);
        PutU32(s, c->wordB);
        PutU32(s, uint32_t(c->points.size()));
        for (const auto& [x, y] : c->points) {
            PutF32(s, x);
            PutF32(s, y);
        }
    }
    return true;
}

bool CUserContourContainer::ReadBlock(uint32_t type, uint32_t, IReadStream* s, bool& ok)
{
    if (type != 0)
        return false;
    uint32_t count = 0;
    // A contour takes at least 12 bytes, which bounds count before any is created.
    ok = GetU32(s, wordA) && GetU32(s, wordB) && GetU32(s, count) && Fits(s, count, 12);
    for (uint32_t i = 0; ok && i < count; ++i) {
        CUserContour* c = AddContour();
        uint32_t m = 0;
        ok = c && GetU32(s, c->wordA) && GetU32(s, c->wordB) && GetU32(s, m) && Fits(s, m, 8);
        if (!ok)
            break;
        c->points.resize(m);
        for (auto& [x, y] : c->points)
            if (!(ok = GetF32(s, x) && GetF32(s, y)))
                break;
    }
    // True only says that the type is known; failure travels in ok.
    return true;
}

}  // namespace rendering
