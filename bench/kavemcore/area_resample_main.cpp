// Scales a binary PGM file into 640 x 480 by area averaging about its
// centre, as the scene view shows a photo, and writes the result as a
// PGM: "<scale> <input> <output>", 0 when the output was written. The
// resampling pair's fresh process of ours, small as the peer's.
#include "PgmFiles.h"

#include "Photo/AreaResample.h"

#include <cmath>
#include <cstdlib>
#include <vector>

constexpr int kWidth = 640, kHeight = 480;

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const double scale = std::atof(argv[1]);
    int w = 0, h = 0;
    std::vector<unsigned char> source;
    if (!(scale > 0.0 && std::isfinite(scale)) || !bench::ReadPgm(argv[2], w, h, source, 8192))
        return 1;
    std::vector<unsigned char> target(static_cast<size_t>(kWidth) * kHeight);
    ResampleAreaBytes(target.data(), kWidth, kWidth, kHeight, source.data(), w, h, w / 2.0 - kWidth / (2.0 * scale),
                      h / 2.0 - kHeight / (2.0 * scale), scale, nullptr);
    return bench::WritePgm(argv[3], kWidth, kHeight, target.data()) ? 0 : 1;
}
