#include "mainlib/CodePage866.h"

#include <iconv.h>

namespace {

// Room for one character of UTF-8 and the terminator.
constexpr int kCharSize = 5;

struct Table {
    char text[256][kCharSize];

    Table()
    {
        for (int c = 0; c < 128; ++c) {
            text[c][0] = static_cast<char>(c);
            text[c][1] = 0;
        }
        iconv_t convert = iconv_open("UTF-8", "CP866");
        for (int c = 128; c < 256; ++c) {
            text[c][0] = '?';
            text[c][1] = 0;
            if (convert == reinterpret_cast<iconv_t>(-1))
                continue;
            char in = static_cast<char>(c);
            char* inPtr = &in;
            size_t inLeft = 1;
            char out[kCharSize] = {};
            char* outPtr = out;
            size_t outLeft = kCharSize - 1;
            if (iconv(convert, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
                for (int i = 0; i < kCharSize; ++i)
                    text[c][i] = out[i];
            }
            iconv(convert, nullptr, nullptr, nullptr, nullptr);
        }
        if (convert != reinterpret_cast<iconv_t>(-1))
            iconv_close(convert);
    }
};

}  // namespace

const char* Cp866ToUtf8(unsigned char c)
{
    static const Table table;
    return table.text[c];
}
