// The notch check of photo contours and the contour-test hooks.

#include "scan/ContourNotches.h"

#include "document/Contour.h"
#include "glue_vc/Print.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace contour_notches_test {

namespace {

// A 20 x 30 rectangle in picture pixels (y downwards), run from its
// bottom-right corner up the right side, over the top and down the left;
// spikes are points of the right side (left, of the left side) pushed
// out by one pixel at the given heights above the bottom.
CONTOUR* Rectangle(const std::vector<int>& spikes, int status = 1, const std::vector<int>& left = {})
{
    auto* c = new CONTOUR;
    c->status = status;
    const auto add = [c](int x, int up) { c->points.push_back(PIXEL_POINT{int16_t(x), int16_t(100 - up)}); };
    for (int up = 0; up < 30; ++up) {
        bool spike = false;
        for (int s : spikes)
            spike |= s == up;
        add(spike ? 21 : 20, up);
    }
    for (int x = 20; x > 0; --x)
        add(x, 30);
    for (int up = 30; up > 0; --up) {
        bool spike = false;
        for (int s : left)
            spike |= s == up;
        add(spike ? -1 : 0, up);
    }
    for (int x = 0; x < 20; ++x)
        add(x, 0);
    return c;
}

struct NotchPrintCapture {
    PRINT_FUNCTION saved = GetPrintFunction();
    static std::string& text()
    {
        static std::string t;
        return t;
    }
    static int print(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        char buffer[512];
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        text() += buffer;
        return n;
    }
    NotchPrintCapture()
    {
        text().clear();
        SetPrintFunction(&print);
    }
    ~NotchPrintCapture() { SetPrintFunction(saved); }
};

}  // namespace

TEST(ContourNotches, SpikesAlongASide)
{
    // Nine points of a plain octagon and its centre run: no spikes.
    const std::vector<DEVORU2> plain = {{2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {1.5, 0}};
    EXPECT_FALSE(ScanContourNotches(9, plain.data()));
    EXPECT_FALSE(ScanContourNotches(8, plain.data()));

    const struct {
        const char* what;
        std::vector<int> spikes;
        bool notched;
    } cases[] = {
        {"straight", {}, false},
        {"three spikes within 10 pixels", {2, 5, 8}, true},
        {"two spikes", {2, 5}, false},
        {"three spikes spread over 20 pixels", {2, 12, 22}, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CONTOUR> contour(Rectangle(c.spikes));
        EXPECT_EQ(ContourHasNotches(contour.get()), c.notched) << c.what;
    }
    std::unique_ptr<CONTOUR> leftSide(Rectangle({}, 1, {27, 24, 21})), leftTwo(Rectangle({}, 1, {27, 24}));
    EXPECT_TRUE(ContourHasNotches(leftSide.get()));
    EXPECT_FALSE(ContourHasNotches(leftTwo.get()));
    std::unique_ptr<CONTOUR> unusable(Rectangle({2, 5, 8}, 0));
    EXPECT_FALSE(ContourHasNotches(unusable.get()));
    EXPECT_FALSE(ContourHasNotches(nullptr));

    std::unique_ptr<CONTOUR> notched(Rectangle({2, 5, 8})), off(Rectangle({2, 5, 8}, 0)), plainOne(Rectangle({}));
    notched->setName("left");
    off->setName("off");
    plainOne->setName("plain");
    NotchPrintCapture capture;
    PrintNotchedContours({plainOne.get(), notched.get(), off.get()});
    EXPECT_EQ(NotchPrintCapture::text(), "begin \n1 left \nend \n");
}

TEST(ContourNotches, TestHooks)
{
    {
        NotchPrintCapture capture;
        ContourTest();
        EXPECT_EQ(NotchPrintCapture::text(), "check building is not work now \n");
    }
    vt_test::TempFolder folder;
    const char* old = std::getenv("VT_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("VT_DATA_HOME", folder.file("").c_str(), 1);
    EXPECT_TRUE(ContourTestHeader());
    EXPECT_TRUE(ContourTestHeader());
    if (old)
        ::setenv("VT_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("VT_DATA_HOME");
    std::ifstream in(folder.file("start2_test.txt"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "Имя контура\t" and the last head "Имя файла" in code page 1251.
    const std::string name = "\xC8\xEC\xFF \xEA\xEE\xED\xF2\xF3\xF0\xE0\t ";
    const std::string last = "\xC8\xEC\xFF \xF4\xE0\xE9\xEB\xE0 \n";
    ASSERT_GT(bytes.size(), 2 * last.size());
    const std::string line = bytes.substr(0, bytes.size() / 2);
    EXPECT_EQ(bytes, line + line);
    EXPECT_EQ(line.compare(0, name.size(), name), 0);
    EXPECT_EQ(line.compare(line.size() - last.size(), last.size(), last), 0);
    size_t tabs = 0;
    for (char ch : line)
        tabs += ch == '\t';
    EXPECT_EQ(tabs, 9u);
    // Mean absolute deviation: "Среднее абсолютное отклонение(pix)\t".
    EXPECT_NE(line.find("\xD1\xF0\xE5\xE4\xED\xE5\xE5 \xE0\xE1\xF1\xEE\xEB\xFE\xF2\xED\xEE\xE5 "
                        "\xEE\xF2\xEA\xEB\xEE\xED\xE5\xED\xE8\xE5(pix)\t "),
              std::string::npos);
}

}  // namespace contour_notches_test
