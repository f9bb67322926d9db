// An 8-bit image in the image-primitives layer's memory: one or three
// channels, its own row step, owned pixels freed at the end.
#pragma once

#include "pixbridge/primitives/Primitives.h"

namespace rendering {

template <class T>
class TIppImage;

template <>
class TIppImage<unsigned char> {
public:
    TIppImage() = default;
    TIppImage(const TIppImage&) = delete;
    TIppImage& operator=(const TIppImage&) = delete;
    ~TIppImage() { free(); }

    // Keeps the buffer when size and channels are unchanged; a failed
    // allocation leaves a zero-sized image.
    bool Allocate(int w, int h, bool threeChannels)
    {
        if (pixels_ && w == width_ && h == height_ && threeChannels == three_)
            return true;
        free();
        pixels_ = threeChannels ? ippiMalloc_8u_C3(w, h, &step_) : ippiMalloc_8u_C1(w, h, &step_);
        if (!pixels_) {
            step_ = 0;
            return false;
        }
        width_ = w;
        height_ = h;
        three_ = threeChannels;
        return true;
    }

    Ipp8u* Pixels() const { return pixels_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Step() const { return step_; }
    IppiSize Size() const { return {width_, height_}; }
    bool ThreeChannels() const { return three_; }

private:
    void free()
    {
        ippiFree(pixels_);
        pixels_ = nullptr;
        width_ = height_ = step_ = 0;
    }

    Ipp8u* pixels_ = nullptr;
    int width_ = 0, height_ = 0, step_ = 0;
    bool three_ = false;
};

}  // namespace rendering
