// Test images for the image-primitives layer: a region inside padded rows
// whose padding holds a guard byte, so that a write outside the region
// shows; deterministic pixel makers; reference rounding.
#pragma once

#include "pixbridge/primitives/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

template <class T>
struct Image {
    static constexpr unsigned char kGuard = 0xA5;
    int width, height, channels, step;
    std::vector<unsigned char> bytes;

    Image(int w, int h, int ch = 1, int padPixels = 3)
        : width(w), height(h), channels(ch), step(int((w * ch + padPixels) * sizeof(T))),
          bytes(size_t(step) * size_t(h), kGuard)
    {
    }
    T* data() { return reinterpret_cast<T*>(bytes.data()); }
    const T* data() const { return reinterpret_cast<const T*>(bytes.data()); }
    IppiSize roi() const { return {width, height}; }
    T& at(int x, int y, int c = 0) { return reinterpret_cast<T*>(bytes.data() + size_t(y) * step)[x * channels + c]; }
    T at(int x, int y, int c = 0) const
    {
        return reinterpret_cast<const T*>(bytes.data() + size_t(y) * step)[x * channels + c];
    }
    const T* ptr(int x, int y) const
    {
        return reinterpret_cast<const T*>(bytes.data() + size_t(y) * step) + x * channels;
    }
    template <class F>
    Image& fill(F f)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    at(x, y, c) = T(f(x, y, c));
        return *this;
    }
    // The padding of every row still holds the guard byte.
    bool guardsIntact() const
    {
        const size_t used = size_t(width) * channels * sizeof(T);
        for (int y = 0; y < height; ++y)
            for (size_t b = used; b < size_t(step); ++b)
                if (bytes[size_t(y) * step + b] != kGuard)
                    return false;
        return true;
    }
    bool samePixels(const Image& o) const
    {
        for (int y = 0; y < height; ++y)
            if (std::memcmp(bytes.data() + size_t(y) * step, o.bytes.data() + size_t(y) * o.step,
                            size_t(width) * channels * sizeof(T)) != 0)
                return false;
        return true;
    }
};

// A repeatable spread of values over the type's whole range, its limits
// included.
template <class T>
T sample(int x, int y, int c, int seed = 1)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(c) * 83492791u ^ uint32_t(seed) * 2654435761u;
    h ^= h >> 13;
    h *= 0x5bd1e995;
    h ^= h >> 15;
    if constexpr (std::is_floating_point_v<T>)
        return T(int(h % 20001) - 10000) / T(64);
    else {
        switch (h % 16) {
        case 0: return std::numeric_limits<T>::min();
        case 1: return std::numeric_limits<T>::max();
        case 2: return T(0);
        default: {
            const double lo = double(std::numeric_limits<T>::min());
            const double hi = double(std::numeric_limits<T>::max());
            return T(lo + double(h >> 4) / double(0x0FFFFFFF) * (hi - lo));
        }
        }
    }
}

// The exact value times 2^-scale, rounded to nearest with halves to even,
// then held to the type's range.
template <class T>
T scaledReference(double exact, int scale)
{
    const double r = std::nearbyint(std::ldexp(exact, -scale));
    if (r <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(r);
}
