// A stand-in for the panorama remapper in tests: reads the script named
// last, writes the JPEG named after -o at the output size of its "p" line,
// every pixel the centre pixel of the input named in its "o" line (beside
// the script). Exit 1 on any failure.
#include "radiel/qvl/ImageFiles.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4 || std::strcmp(argv[1], "-o") != 0)
        return 1;
    const std::string output = argv[2], script = argv[3];
    std::ifstream in(script, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    int w = 0, h = 0, iw = 0, ih = 0, v = 0;
    char name[256] = {};
    const size_t second = s.find("\r\no ");
    if (second == std::string::npos ||
        std::sscanf(s.c_str(), "p w%d h%d f2 n\"JPEG q100\"", &w, &h) != 2 ||
        std::sscanf(s.c_str() + second + 2, "o w%d h%d f2 y0 r0 p90 v%d n\"%255[^\"]\"", &iw, &ih, &v, name) != 4 ||
        w <= 0 || h <= 0 || w > 10000 || h > 10000)
        return 1;
    const size_t slash = script.rfind('/');
    const std::string input = (slash == std::string::npos ? std::string() : script.substr(0, slash + 1)) + name;
    qvl::SimpleImageLoader loader;
    qvl::SimpleImage picture;
    if (!loader.Load(input, picture, qvl::Jpeg, 0) || picture.width != iw || picture.height != ih)
        return 1;
    uint8_t centre[3];
    std::memcpy(centre, picture.Row(ih / 2) + 3 * (iw / 2), 3);
    qvl::SimpleImage panorama;
    panorama.Create(w, h, qvl::RGB, qvl::UInt8, qvl::TopDown, 2.2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memcpy(panorama.Row(y) + 3 * x, centre, 3);
    return loader.Save(output, panorama, qvl::Jpeg, 100, 0) ? 0 : 1;
}
