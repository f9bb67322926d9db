#pragma once
// Binary PGM files of 8-bit greys, for the benchmarks and their helper
// programs (this header needs nothing of the engine).
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// Writes w x h bytes as a binary PGM file; whether it was written.
inline bool WritePgm(const std::string& path, int w, int h, const unsigned char* pixels)
{
    std::ofstream out(path, std::ios::binary);
    out << "P5 " << w << ' ' << h << " 255\n";
    out.write(reinterpret_cast<const char*>(pixels), std::streamsize(w) * h);
    return static_cast<bool>(out);
}

// Reads a binary PGM file of at most maxSide pixels a side into pixels;
// false for anything else.
inline bool ReadPgm(const char* path, int& w, int& h, std::vector<unsigned char>& pixels, int maxSide)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int most = 0;
    w = h = 0;
    in >> magic >> w >> h >> most;
    in.get();
    if (magic != "P5" || most != 255 || w < 1 || h < 1 || w > maxSide || h > maxSide)
        return false;
    pixels.resize(static_cast<size_t>(w) * h);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size())));
}

}  // namespace bench
