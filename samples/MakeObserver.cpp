// Writes the observer image the HDR renderer loads from beside the program:
// a grey figure of a person (head, neck, shoulders and body) on a key
// colour, sized so that the observer image's default body measurements fit
// it (eyes at column 509, row 80; shoulder line at row 190; 1018 x 1200).
// The top-left pixel is the key colour, which the renderer makes
// transparent. Usage: make_observer <path of the PNG file>.

#include "radiel/qvl/ImageFiles.h"

#include <cstdio>

namespace {

constexpr int kWidth = 1018;
constexpr int kHeight = 1200;
constexpr int kEyesX = 509;
constexpr int kShoulders = 190;

// Whether pixel (x, y), y from the top, belongs to the figure.
bool InFigure(int x, int y)
{
    const double dx = x - kEyesX;
    // The head: an ellipse around the eyes, its chin above the neck.
    const double hx = dx / 70.0, hy = (y - 85) / 95.0;
    if (hx * hx + hy * hy <= 1.0)
        return true;
    // The neck, down to the shoulder line.
    if (y >= 160 && y < kShoulders + 10 && dx > -32 && dx < 32)
        return true;
    // Shoulders rounding into the body, which widens to the bottom.
    if (y >= kShoulders) {
        const double half = 230.0 + (y - kShoulders) * 0.08;
        const double round = y < kShoulders + 60 ? (kShoulders + 60 - y) * 1.6 : 0.0;
        return dx > -(half - round) && dx < half - round;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_observer <file.png>\n");
        return 2;
    }
    qvl::SimpleImage image;
    if (!image.AllocateData(kWidth, kHeight, qvl::RGB, qvl::UInt8, qvl::TopDown, 2.2)) {
        std::fprintf(stderr, "make_observer: no memory for the picture\n");
        return 1;
    }
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = image.Row(y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            if (!InFigure(x, y)) {
                p[0] = 0, p[1] = 255, p[2] = 0;  // the key colour
                continue;
            }
            // Lit from above: lighter at the top of the figure.
            const auto grey = static_cast<uint8_t>(150 - y * 70 / kHeight);
            p[0] = grey, p[1] = grey, p[2] = static_cast<uint8_t>(grey + 10);
        }
    }
    qvl::SimpleImageLoader writer;
    if (!writer.Save(argv[1], image, qvl::Png, 0, 0)) {
        std::fprintf(stderr, "make_observer: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
