/*
 * Merges photographs taken with different exposure times into one radiance picture, using IPP
 * primitives on whole buffers. Prepare has to succeed for the picture size before Merge will run.
 * Merge then passes each photograph through load and accumulate, which add to two running sums,
 * and finish divides those sums before write converts the quotient to the output's sample type.
 * The work buffers are members overwritten on each pass, so one engine can run a single merge at a
 * time.
 */
#include "radiel/effects/ExposureMerge.h"

#include "pixbridge/primitives/Primitives.h"
#include "radiel/core/Textures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace radiel {

namespace {

// IPP errors are negative and warnings positive, so a warning counts as success.
bool ok(IppStatus status) { return status >= ippStsNoErr; }

// Float to an integer of [low, high]; NaN is 0.
template <typename T>
T saturate(float value, double low, double high)
{
    // NaN has to leave here, because clamp would pass it through and converting it to an integer
    // is undefined.
    if (!(value == value))
        return T(0);
    // Clamping in double keeps INT_MAX exact, where a float would round it up out of range. The
    // cast then drops the fraction: 254.9 becomes 254.
    return T(std::clamp(double(value), low, high));
}

}  // namespace

// A bell curve around mid-grey that trusts middle samples most. 127 and 128 give 255, while 0 to 6
// and 249 to 255 round to 0, so nearly black or saturated samples add nothing to the merge.
uint8_t ExposureMergeEngine::Weight(int32_t value)
{
    const double x = (value / 255.0 - 0.5) / 0.19;
    return uint8_t(std::floor(255.0 * std::exp(-x * x) + 0.5));
}

ExposureMergeEngine::ExposureMergeEngine()
{
    for (int32_t i = 0; i < 256; ++i)
        table_[i] = Weight(i);
    tableReady_ = true;
}

ExposureMergeEngine::~ExposureMergeEngine() { freeBuffers(); }

// Resetting each buffer record after the free lets this run again, from Prepare or the destructor,
// without freeing a block twice.
void ExposureMergeEngine::freeBuffers()
{
    for (auto* b : {&input_, &weights8_, &bright_}) {
        ippiFree(b->data);
        *b = {};
    }
    for (auto* b : {&weights_, &weightSum_, &scaled_, &radianceSum_, &result_}) {
        ippiFree(b->data);
        *b = {};
    }
    ready_ = false;
}

// Keeps the buffers when the size is unchanged. Otherwise the old ones go first, so a failure
// leaves the engine not ready and with zero sizes, and Merge refuses to run until a later call
// succeeds.
bool ExposureMergeEngine::Prepare(int32_t width, int32_t height)
{
    if (ready_ && width == width_ && height == height_)
        return true;
    freeBuffers();
    width_ = height_ = regionWidth_ = regionHeight_ = 0;
    // Rows of float samples must fit an int step.
    if (width <= 0 || height <= 0 || int64_t(width) * 3 * int64_t(sizeof(float)) > INT_MAX - 64)
        return false;
    for (auto* b : {&input_, &weights8_, &bright_})
        b->data = ippiMalloc_8u_C3(width, height, &b->step);
    for (auto* b : {&weights_, &weightSum_, &scaled_, &radianceSum_, &result_})
        b->data = ippiMalloc_32f_C3(width, height, &b->step);
    for (auto* b : {&input_, &weights8_, &bright_})
        if (!b->data) {
            freeBuffers();
            return false;
        }
    for (auto* b : {&weights_, &weightSum_, &scaled_, &radianceSum_, &result_})
        if (!b->data) {
            freeBuffers();
            return false;
        }
    width_ = width;
    height_ = height;
    // Three interleaved channels are handled as one channel of triple width, so each colour sample
    // gets its own weight.
    regionWidth_ = 3 * width;
    regionHeight_ = height;
    ready_ = tableReady_;
    return ready_;
}

// Needs one time per photograph, in the same order. The output is not touched until the
// photographs have been merged, so a failure before write leaves it as it was.
bool ExposureMergeEngine::Merge(const std::vector<double>& times, const std::vector<const qvl::Image*>& photographs,
                                qvl::Image& output)
{
    if (!ready_ || times.empty() || times.size() != photographs.size())
        return false;
    // Times are divided by, so zero and negative ones are refused; the negated test also catches
    // NaN.
    for (double t : times)
        if (!(t > 0) || !std::isfinite(t))
            return false;
    times_ = times;
    // A zero count makes the first accumulate refill bright_, which would otherwise still describe
    // the previous merge.
    merged_ = 0;
    const IppiSize region{regionWidth_, regionHeight_};
    if (!ok(ippiSet_32f_C1R(0.f, weightSum_.data, weightSum_.step, region)) ||
        !ok(ippiSet_32f_C1R(0.f, radianceSum_.data, radianceSum_.step, region)))
        return false;
    for (size_t i = 0; i < photographs.size(); ++i) {
        if (!photographs[i] || !load(*photographs[i]) || !accumulate(int32_t(i)))
            return false;
    }
    return finish() && write(output);
}

// Fills input_ with 8-bit RGB, whatever the accepted source type or channel order, because the
// weight table is indexed by byte.
bool ExposureMergeEngine::load(const qvl::Image& photograph)
{
    if (!photograph.IsValid() || photograph.width != width_ || photograph.height != height_ || !input_.data)
        return false;
    if (photograph.format != qvl::RGB && photograph.format != qvl::BGR)
        return false;
    const qvl::Image* source = &photograph;
    qvl::SimpleImage bytes;
    switch (photograph.type) {
    case qvl::UInt8:
        break;
    case qvl::UInt16:
    case qvl::Int32:
    case qvl::Float:
    case qvl::Double:
        if (!ConvertSampleType(photograph, bytes, qvl::UInt8))
            return false;
        source = &bytes;
        break;
    default:
        return false;
    }
    static const int swap[3] = {2, 1, 0};
    const IppiSize row{width_, 1};
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* in = source->Row(height_ - 1 - y);
        uint8_t* out = input_.data + int64_t(y) * input_.step;
        const IppStatus status = photograph.format == qvl::BGR
                                     ? ippiSwapChannels_8u_C3R(in, 3 * width_, out, input_.step, row, swap)
                                     : ippiCopy_8u_C3R(in, 3 * width_, out, input_.step, row);
        if (!ok(status))
            return false;
    }
    return true;
}

// Adds weight x sample / time to radianceSum_ and the weight to weightSum_. A sample of 100 taken
// at time 0.5 stands for a radiance of 200. The weights come from input_ before scaling, and the
// chain stops at the first failing step.
bool ExposureMergeEngine::accumulate(int32_t index)
{
    if (index < 0 || size_t(index) >= times_.size())
        return false;
    const IppiSize region{regionWidth_, regionHeight_};
    const bool done =
        ok(ippiConvert_8u32f_C1R(input_.data, input_.step, scaled_.data, scaled_.step, region)) &&
        ok(ippiMulC_32f_C1IR(float(1.0 / times_[index]), scaled_.data, scaled_.step, region)) &&
        ok(ippiLUTPalette_8u_C1R(input_.data, input_.step, weights8_.data, weights8_.step, region, table_, 8)) &&
        ok(ippiConvert_8u32f_C1R(weights8_.data, weights8_.step, weights_.data, weights_.step, region)) &&
        ok(ippiAdd_32f_C1IR(weights_.data, weights_.step, weightSum_.data, weightSum_.step, region)) &&
        ok(ippiMul_32f_C1IR(weights_.data, weights_.step, scaled_.data, scaled_.step, region)) &&
        ok(ippiAdd_32f_C1IR(scaled_.data, scaled_.step, radianceSum_.data, radianceSum_.step, region)) &&
        (merged_ > 0 ||
         ok(ippiCompareC_8u_C1R(input_.data, input_.step, 127, bright_.data, bright_.step, region, ippCmpGreater)));
    if (done)
        ++merged_;
    return done;
}

// Where the weights sum to 0 the quotient would be 0 / 0, so the divisor becomes the shortest
// time. Samples bright in the first photograph also get a numerator of 255, the others keep 0.
// With times 0.5 and 2, a sample that is 255 in both ends as 255 / 0.5 = 510, and one that is 0 in
// both ends as 0.
bool ExposureMergeEngine::finish()
{
    const IppiSize region{regionWidth_, regionHeight_};
    const float shortest = float(*std::min_element(times_.begin(), times_.end()));
    return ok(ippiCompareC_32f_C1R(weightSum_.data, weightSum_.step, 0.f, weights8_.data, weights8_.step, region,
                                   ippCmpEq)) &&
           ok(ippiSet_32f_C1MR(shortest, weightSum_.data, weightSum_.step, region, weights8_.data, weights8_.step)) &&
           ok(ippiAnd_8u_C1IR(bright_.data, bright_.step, weights8_.data, weights8_.step, region)) &&
           ok(ippiSet_32f_C1MR(255.f, radianceSum_.data, radianceSum_.step, region, weights8_.data,
                               weights8_.step)) &&
           ok(ippiDiv_32f_C1R(weightSum_.data, weightSum_.step, radianceSum_.data, radianceSum_.step, result_.data,
                              result_.step, region));
}

bool ExposureMergeEngine::write(qvl::Image& output) const
{
    if (!output.IsValid() || output.width != width_ || output.height != height_)
        return false;
    if (output.format != qvl::RGB && output.format != qvl::BGR)
        return false;
    const int32_t type = output.type;
    if (type != qvl::UInt8 && type != qvl::UInt16 && type != qvl::Int32 && type != qvl::Float && type != qvl::Double)
        return false;
    const bool bgr = output.format == qvl::BGR;
    const int32_t samples = regionWidth_;
    for (int32_t y = 0; y < height_; ++y) {
        // The step counts bytes, but the pointer moves in floats.
        const float* in = result_.data + int64_t(y) * (result_.step / int32_t(sizeof(float)));
        uint8_t* out = output.Row(output.rowOrder == qvl::BottomUp ? height_ - 1 - y : y);
        // Float output is copied unclamped, so radiances above 255 survive; Double keeps them too,
        // while the integer types saturate.
        if (type == qvl::Float) {
            static const int swap[3] = {2, 1, 0};
            const IppiSize row{width_, 1};
            auto* dst = reinterpret_cast<float*>(out);
            if (!ok(bgr ? ippiSwapChannels_32f_C3R(in, result_.step, dst, samples * 4, row, swap)
                        : ippiCopy_32f_C3R(in, result_.step, dst, samples * 4, row)))
                return false;
            continue;
        }
        for (int32_t i = 0; i < samples; ++i) {
            const int32_t c = i % 3;
            // For BGR, mirrors the index within its pixel: samples 3, 4, 5 go to 5, 4, 3.
            const int32_t j = bgr ? i - c + (2 - c) : i;
            const float v = in[i];
            switch (type) {
            case qvl::UInt8:
                out[j] = saturate<uint8_t>(v, 0, 255);
                break;
            case qvl::UInt16: {
                const uint16_t s = saturate<uint16_t>(v, 0, 65535);
                std::memcpy(out + 2 * j, &s, 2);
                break;
            }
            case qvl::Int32: {
                const int32_t s = saturate<int32_t>(v, INT_MIN, INT_MAX);
                std::memcpy(out + 4 * j, &s, 4);
                break;
            }
            default: {
                const double d = v;
                std::memcpy(out + 8 * j, &d, 8);
            }
            }
        }
    }
    return true;
}

}  // namespace radiel
