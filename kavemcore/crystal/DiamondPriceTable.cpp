/*
 * Parses price text into integer grids, one per mass class, and answers price lookups from them.
 * One parser, ReadPriceBlocks, serves both sources: the table's constructor feeds it the text
 * linked into the program, LoadPriceTable feeds it a file, and a callback stores each finished
 * grid. A lookup uses the loaded grid of a class when its mask bit is set and the built-in grid
 * otherwise. The table is a static object built on first use, and its state is changed without
 * locking.
 */
#include "crystal/DiamondPriceTable.h"

#include "glue_vc/Files.h"
#include "glue_vc/Print.h"
#include "glue_vc/Text.h"
#include "mainlib/NumberText.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

extern const unsigned char BuiltInDiamondPrices[];
extern const std::size_t BuiltInDiamondPrices_size;

namespace {

constexpr double kClassBounds[MASS_CLASS_COUNT - 1] = {
    0.2,  0.25, 0.3,  0.4, 0.5,  0.6, 0.7,  0.8, 0.9,  1.0,  1.25, 1.5,  1.75, 2.0, 2.25,
    2.5,  2.75, 3.0,  3.25, 3.5, 3.75, 4.0, 4.25, 4.5, 4.75, 5.0,  5.25, 5.5,  5.75};

// A price file larger than this is refused.
constexpr size_t kMaxPriceFile = 16u << 20;

using Grid = std::unique_ptr<int[]>;

bool ValidClass(int c)
{
    return c >= 0 && c < MASS_CLASS_COUNT;
}

int GridSize(int c)
{
    return PriceGridRows(c) * PriceGridColumns(c);
}

// Calls take(class, grid) for every complete block of the text.
template <class TAKE>
void ReadPriceBlocks(std::string_view text, TAKE&& take)
{
    size_t at = 0;
    // The next whole line, without its line end; false at the end.
    const auto nextLine = [&](std::string& line) {
        if (at >= text.size())
            return false;
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        line.assign(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    static const char kPrefix[] = "[mass]=";
    std::string line;
    while (nextLine(line)) {
        if (!StrStartsWithNoCase(line.c_str(), kPrefix))
            continue;
        const char* p = line.c_str() + sizeof kPrefix - 1;
        double low = 0, high = 0;
        int n = ParseNumber(&low, p);
        if (!n)
            continue;
        p += n;
        if (!ParseNumber(&high, p))
            continue;
        // A mass equal to a bound belongs to the class above it: 0.2 and 0.24 both give class 1
        // and are accepted, while 0.2 and 0.25 give classes 1 and 2, so the header is passed over.
        const int c = MassClass(low);
        if (MassClass(high) != c)
            continue;
        const int rows = PriceGridRows(c), columns = PriceGridColumns(c);
        Grid grid(new int[static_cast<size_t>(rows * columns)]);
        bool complete = true;
        for (int r = 0; r < rows && complete; ++r) {
            if (!nextLine(line)) {
                complete = false;
                break;
            }
            const char* q = line.c_str();
            for (int k = 0; k < columns; ++k) {
                int value = 0;
                const int used = ParseInteger(&value, q);
                if (!used) {
                    complete = false;
                    break;
                }
                grid[r * columns + k] = value;
                q += used;
            }
        }
        // An incomplete grid is freed without reaching take, so the class keeps the grid it had.
        if (complete)
            take(c, std::move(grid));
    }
}

struct PriceTable {
    std::array<std::vector<int>, MASS_CLASS_COUNT> builtIn;
    std::array<Grid, MASS_CLASS_COUNT> loaded;
    uint32_t mask = 0;

    PriceTable()
    {
        const std::string_view text(reinterpret_cast<const char*>(BuiltInDiamondPrices), BuiltInDiamondPrices_size);
        // The vector copies the numbers, and the parsed grid is freed when the callback returns.
        ReadPriceBlocks(text, [this](int c, Grid grid) { builtIn[c].assign(grid.get(), grid.get() + GridSize(c)); });
    }

    const int* grid(int c) const
    {
        if (mask & (1u << c))
            return loaded[c].get();
        return builtIn[c].empty() ? nullptr : builtIn[c].data();
    }
};

PriceTable& Table()
{
    static PriceTable table;
    return table;
}

}  // namespace

int MassClass(double mass)
{
    int c = 0;
    // Negating the comparison moves a mass equal to a bound up (1.0 gives class 10) and sends a
    // NaN to the last class, 29.
    while (c < MASS_CLASS_COUNT - 1 && !(kClassBounds[c] > mass))
        ++c;
    return c;
}

int PriceGridRows(int massClass)
{
    return ValidClass(massClass) ? (massClass < 3 ? 7 : 9) : 0;
}

int PriceGridColumns(int massClass)
{
    return ValidClass(massClass) ? (massClass < 3 ? 9 : 13) : 0;
}

int PriceGridValue(int massClass, int row, int column)
{
    // An invalid class has zero rows, so this test also keeps it from indexing the arrays or
    // shifting the mask bit.
    if (row < 0 || row >= PriceGridRows(massClass) || column < 0 || column >= PriceGridColumns(massClass))
        return 0;
    const int* grid = Table().grid(massClass);
    return grid ? grid[column + PriceGridColumns(massClass) * row] : 0;
}

void LoadPriceTable(const char* path)
{
    if (!path || !*path)
        return;
    std::string text;
    if (!ReadFileContents(path, kMaxPriceFile, text)) {
        // A file that is there but cannot be taken (a folder, too large).
        const int fd = OpenFileRead(path);
        if (fd >= 0) {
            ::close(fd);
            GetPrintFunction()("Cannot read price file '%s'\n", path);
        }
        return;
    }
    PriceTable& table = Table();
    ReadPriceBlocks(text, [&table](int c, Grid grid) {
        // A later block for the same class replaces the earlier one, and grids from previous files
        // stay for classes this file lacks.
        table.loaded[c] = std::move(grid);
        table.mask |= 1u << c;
    });
}

uint32_t LoadedPriceClasses()
{
    return Table().mask;
}

void ResetPriceTable()
{
    PriceTable& table = Table();
    for (Grid& grid : table.loaded)
        grid.reset();
    // Cleared together with the grids, because grid() returns the loaded pointer of a marked class
    // without testing it for null.
    table.mask = 0;
}
