// Merges 8-bit photographs of one scene taken with known exposure times
// into one float image, assuming a linear sensor: every sample divided by
// its exposure time, weighted by a bell of its value, averaged over the
// series. The three channels are one row of samples three times as wide.
#pragma once

#include "radiel/qvl/Image.h"

#include <cstdint>
#include <vector>

namespace radiel {

class ExposureMergeEngine {
public:
    ExposureMergeEngine();
    ~ExposureMergeEngine();
    ExposureMergeEngine(const ExposureMergeEngine&) = delete;
    ExposureMergeEngine& operator=(const ExposureMergeEngine&) = delete;

    // Buffers for width x height; false when a size is not positive or an
    // allocation fails.
    bool Prepare(int32_t width, int32_t height);
    bool IsReady() const { return ready_; }
    // times in seconds, photographs shortest exposure first, all RGB or BGR
    // of the prepared size. False (output untouched) on any refusal.
    bool Merge(const std::vector<double>& times, const std::vector<const qvl::Image*>& photographs,
               qvl::Image& output);

    static uint8_t Weight(int32_t value);

private:
    template <typename T>
    struct Buffer {
        T* data = nullptr;
        int32_t step = 0;
    };
    void freeBuffers();
    bool load(const qvl::Image& photograph);
    bool accumulate(int32_t index);
    bool finish();
    bool write(qvl::Image& output) const;

    uint8_t table_[256];
    bool tableReady_ = false;
    bool ready_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t regionWidth_ = 0;
    int32_t regionHeight_ = 0;
    std::vector<double> times_;
    int32_t merged_ = 0;
    Buffer<uint8_t> input_, weights8_, bright_;
    Buffer<float> weights_, weightSum_, scaled_, radianceSum_, result_;
};

}  // namespace radiel
