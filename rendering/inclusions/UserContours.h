// The user's outline contours of a photo region, in region image pixels.
#pragma once

#include "rendering/common/VitrelAutoImpl.h"
#include "rendering/inclusions/Sections.h"

#include <utility>
#include <vector>

namespace rendering {

class CUserContour : public CVitrelAutoImpl {
public:
    // Every outline point plus the offset, as f32; false (and no points)
    // for a null outline.
    bool SetFromOutline(const std::vector<std::pair<double, double>>* outline, double offsetX, double offsetY);

    uint32_t wordA = 0, wordB = 0;
    std::vector<std::pair<float, float>> points;

protected:
    ~CUserContour() override = default;
};

class CUserContourContainer : public CVitrelAutoImpl, public CSection {
public:
    CUserContourContainer() = default;

    const char* SectionTag() const override { return "0CCU"; }
    // A new contour, listed with one reference; the pointer is borrowed.
    CUserContour* AddContour();
    // Words to 0, every contour released.
    void Clear();
    int Count() const { return int(contours_.size()); }
    CUserContour* At(int i) const { return contours_.at(size_t(i)); }

    uint32_t wordA = 0, wordB = 0;

protected:
    ~CUserContourContainer() override;
    std::vector<std::pair<uint32_t, uint32_t>> KnownBlocks(IWriteStream* stream) const override;
    bool WriteBlock(uint32_t type, IWriteStream* stream) const override;
    bool ReadBlock(uint32_t type, uint32_t size, IReadStream* stream, bool& ok) override;
    void StartRead() override { Clear(); }

private:
    std::vector<CUserContour*> contours_;
};

}  // namespace rendering
