// Scales a binary PGM file into 640 x 480 by area averaging about its
// centre, as the scene view shows a photo, and writes the result as a
// PGM: "<scale> <input> <output>", 0 when the output was written. The
// resampling pair's fresh process of ours, small as the peer's.
#include "Photo/AreaResample.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480, kMostSide = 8192;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The pixels of a PGM file of 8-bit greys, at most kMostSide a side.
bool ReadPgm(const char* path, int& w, int& h, std::vector<unsigned char>& pixels)
{
    const File in(std::fopen(path, "rb"));
    int most = 0;
    if (!in || std::fscanf(in.get(), "P5 %d %d %d", &w, &h, &most) != 3 || most != 255 || w < 1 || h < 1 ||
        w > kMostSide || h > kMostSide || std::fgetc(in.get()) == EOF)
        return false;
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    return std::fread(pixels.data(), 1, pixels.size(), in.get()) == pixels.size();
}

bool WritePgm(const char* path, const std::vector<unsigned char>& pixels)
{
    File out(std::fopen(path, "wb"));
    if (!out || std::fprintf(out.get(), "P5 %d %d 255\n", kWidth, kHeight) < 0 ||
        std::fwrite(pixels.data(), 1, pixels.size(), out.get()) != pixels.size())
        return false;
    return std::fclose(out.release()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const double scale = std::atof(argv[1]);
    int w = 0, h = 0;
    std::vector<unsigned char> source;
    if (!(scale > 0.0 && std::isfinite(scale)) || !ReadPgm(argv[2], w, h, source))
        return 1;
    std::vector<unsigned char> target(static_cast<size_t>(kWidth) * kHeight);
    ResampleAreaBytes(target.data(), kWidth, kWidth, kHeight, source.data(), w, h, w / 2.0 - kWidth / (2.0 * scale),
                      h / 2.0 - kHeight / (2.0 * scale), scale, nullptr);
    return WritePgm(argv[3], target) ? 0 : 1;
}
