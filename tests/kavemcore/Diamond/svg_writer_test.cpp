/*
 * Drives the SVG writers through an output callback that appends to a string, then compares that
 * string with literal markup. Path builders and attribute lists are also read back directly,
 * before or without any output. The expected texts fix blanks, attribute order and digits, so a
 * harmless-looking format change in the writers fails here. SVG_PATH_WRITER is tested beside
 * SVG_WRITER because it draws lines and polygons as path elements.
 */
#include "Diamond/SvgWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>

namespace svg_writer_test {

// The writer hands back the context given to setOutput, here the target string. Appending lets one
// element arrive in several pieces.
int Collect(const char* text, void* context)
{
    static_cast<std::string*>(context)->append(text);
    return 0;
}

// A writer whose output lands in a string.
template <class Writer>
struct Captured {
    // The writer keeps the address of out, so a Captured must not be copied or moved. Members die
    // in reverse order, out before writer, so don't leave a document open in one: the writer's
    // destructor would still emit the closing tag.
    Captured() { writer.setOutput(&Collect, &out); }
    Writer writer;
    std::string out;
};

TEST(SvgPathTest, ClosedSquareAndEmptyPaths)
{
    const double xs[] = {1, 3, 3, 1};
    const double ys[] = {2, 2, 4, 4};
    struct Case {
        int count;
        bool closed;
        const char* expected;
    } cases[] = {
        {4, true, "<path d=\"M 1.0000 2.0000 L 3.0000 2.0000 L 3.0000 4.0000 L 1.0000 4.0000 Z\"/>\n"},
        {2, false, "<path d=\"M 1.0000 2.0000 L 3.0000 2.0000\"/>\n"},
        {0, false, "<path d=\"\"/>\n"},
        {0, true, "<path d=\" Z\"/>\n"},
    };
    // The blank belongs to the Z and not to the point before it, so a closed path of no points
    // gives " Z".
    for (const Case& c : cases) {
        Captured<SVG_WRITER> w;
        w.writer.path(xs, ys, c.count, c.closed);
        EXPECT_EQ(c.expected, w.out) << c.count << " " << c.closed;
    }
}

TEST(SvgPathTest, BuilderCommandsFormatAsDocumented)
{
    SVG_WRITER writer;
    SVG_PATH* p = writer.newPath();
    EXPECT_STREQ("", p->text());
    p->curveTo(1, 2, 3, 4, 5, 6);
    // curveTo puts two blanks before its end point while curveBy, below, puts one; the comparison
    // is exact, so both spacings are fixed.
    EXPECT_STREQ("C1.000,2.000 3.000,4.000  5.000,6.000 ", p->text());
    writer.deletePath(p);

    // The fourth arc argument packs two flags, printed low bit first: 2 gives "0,1" and 3 gives
    // "1,1". The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        void (*draw)(SVG_PATH&);
        const char* expected;
    } cases[] = {
        {[](SVG_PATH& b) { b.curveBy(1, 2, 3, 4, 5, 6); }, "c1.000,2.000 3.000,4.000 5.000,6.000 "},
        {[](SVG_PATH& b) { b.arcTo(10, 10, 0, 2, 5, 5); }, "A10.000,10.000 0.000 0,1 5.000,5.000 "},
        {[](SVG_PATH& b) { b.arcBy(1, 2, 30, 3, -4, 0.5); }, "a1.000,2.000 30.000 1,1 -4.000,0.500 "},
        {[](SVG_PATH& b) {
             b.moveTo(1, 2);
             b.lineBy(-1, 0);
             b.close();
         },
         "M1.000,2.000 l-1.000,0.000 z "},
        {[](SVG_PATH& b) {
             b.moveBy(1, 1);
             b.lineTo(2, 2);
             b.smoothQuadTo(3, 3);
             b.smoothQuadBy(4, 4);
         },
         "m1.000,1.000 L2.000,2.000 T3.000,3.000 t4.000,4.000 "},
        {[](SVG_PATH& b) {
             b.smoothCurveTo(1, 2, 3, 4);
             b.smoothCurveBy(1, 2, 3, 4);
             b.quadTo(1, 2, 3, 4);
             b.quadBy(1, 2, 3, 4);
         },
         "S1.000,2.000 3.000,4.000 s1.000,2.000 3.000,4.000 Q1.000,2.000 3.000,4.000 q1.000,2.000 3.000,4.000 "},
    };
    for (const Case& c : cases) {
        Captured<SVG_PATH_WRITER> w;
        SVG_PATH* b = w.writer.newPath();
        c.draw(*b);
        EXPECT_STREQ(c.expected, b->text());
        // The builder's text goes into the d attribute unchanged, trailing blank included.
        w.writer.writePath(b, nullptr);
        EXPECT_EQ(std::string("<path d=\"") + c.expected + "\"/>\n", w.out);
        w.writer.deletePath(b);
    }
    // Deleting a null path has to be accepted.
    writer.deletePath(nullptr);
}

TEST(SvgAttributesTest, SetGetAndWalk)
{
    SVG_ATTRIBUTES a;
    EXPECT_EQ(nullptr, a.get("fill"));
    a.set("Fill", "red");
    // A null value still makes an entry, which reads back as an empty string; a name never set
    // gives a null pointer instead.
    a.set("stroke", nullptr);
    a.set("FILL", "blue");
    EXPECT_STREQ("blue", a.get("fill"));
    EXPECT_STREQ("", a.get("Stroke"));
    a.set("stroke", "black");
    a.set("STROKE", nullptr);
    EXPECT_STREQ("", a.get("stroke"));
    // Without a callback forEach just counts: three spellings of fill and three of stroke make 2
    // entries.
    EXPECT_EQ(2, a.forEach(nullptr, nullptr));

    std::string seen;
    const int visited = a.forEach(
        [](const char* name, const char*, void* context) {
            static_cast<std::string*>(context)->append(name).append(";");
            return true;
        },
        &seen);
    // Returning true stops the walk, and the entry it stopped at is counted. The name seen is
    // "Fill", since the later set with "FILL" replaced the value but kept the first spelling.
    EXPECT_EQ(1, visited);
    EXPECT_EQ("Fill;", seen);

    SVG_ATTRIBUTES b;
    b.set("stroke", "green");
    b.set("id", "x");
    SVG_ATTRIBUTES merged(a);
    merged.merge(b);
    // Fill, stroke and id make 3: merge overwrites the shared stroke and adds id, whereas assign
    // below drops what b lacks.
    EXPECT_EQ(3, merged.forEach(nullptr, nullptr));
    EXPECT_STREQ("green", merged.get("stroke"));
    EXPECT_STREQ("blue", merged.get("fill"));
    merged.assign(b);
    EXPECT_EQ(2, merged.forEach(nullptr, nullptr));
    EXPECT_EQ(nullptr, merged.get("fill"));
    EXPECT_STREQ("blue", a.get("fill"));  // the copy is independent
}

TEST(SvgWriterTest, AttributesFollowTheElementListInItsNameForm)
{
    // Set in mixed case and an order unlike the output, so the expected text shows that each
    // element picks its own attributes, in its own order and in lower case. Only the group takes
    // id, the line and circle skip font-size, and "unknown" never appears.
    SVG_ATTRIBUTES a;
    a.set("TRANSFORM", "scale(2)");
    a.set("Fill", "none");
    a.set("font-size", "8");
    a.set("Stroke", nullptr);
    a.set("ID", "g1");
    a.set("unknown", "1");

    Captured<SVG_PATH_WRITER> w;
    w.writer.line(1, 2, 3, 4, &a);
    w.writer.circle(1, 2, 3, &a);
    w.writer.text(1, 2, "&#x3b2;", &a);
    w.writer.beginGroup(&a);
    w.writer.endGroup();
    EXPECT_EQ("<path d=\"M 1.0000 2.0000 L 3.0000 4.0000\" stroke=\"\" fill=\"none\" transform=\"scale(2)\"/>\n"
              "<circle cx=\"1.000\" cy=\"2.000\" r=\"3.000\" stroke=\"\" fill=\"none\" transform=\"scale(2)\"/>\n"
              "<text x=\"1.000\" y=\"2.000\" stroke=\"\" fill=\"none\" transform=\"scale(2)\" font-size=\"8\">\n"
              "&#x3b2;\n</text>\n"
              "<g id=\"g1\" stroke=\"\" font-size=\"8\" fill=\"none\" transform=\"scale(2)\">\n</g>\n",
              w.out);
}

TEST(SvgWriterTest, ElementVariantsOfBothWriters)
{
    const double xs[] = {0, 1.5, -2};
    const double ys[] = {0.25, 1, 3};
    SVG_ATTRIBUTES a;
    a.set("style", "s");
    a.set("stroke", "black");

    Captured<SVG_WRITER> plain;
    plain.writer.polygon(xs, ys, 3, &a);
    plain.writer.polyline(xs, ys, 2);
    plain.writer.line(0, 0, 1, 1);
    plain.writer.linePath(0, 0, 1, 1, &a);
    EXPECT_EQ("<polygon points=\"0.0000,0.2500 1.5000,1.0000 -2.0000,3.0000\" stroke=\"black\"/>\n"
              "<polyline points=\"0.0000,0.2500 1.5000,1.0000\"/>\n"
              "<line x1=\"0.000\" y1=\"0.000\" x2=\"1.000\" y2=\"1.000\"/>\n"
              "<path d=\"M 0.0000 0.0000 L 1.0000 1.0000\" stroke=\"black\" style=\"s\"/>\n",
              plain.out);

    Captured<SVG_PATH_WRITER> paths;
    // Calling through the base class proves that the overrides are reached by virtual dispatch;
    // otherwise polygon and line elements would come out. Style shows up here because path accepts
    // it and polygon does not.
    SVG_WRITER& w = paths.writer;
    w.polygon(xs, ys, 3, &a);
    w.polyline(xs, ys, 2);
    w.line(0, 0, 1, 1);
    EXPECT_EQ("<path d=\"M 0.0000 0.2500 L 1.5000 1.0000 L -2.0000 3.0000 Z\" stroke=\"black\" style=\"s\"/>\n"
              "<path d=\"M 0.0000 0.2500 L 1.5000 1.0000\"/>\n"
              "<path d=\"M 0.0000 0.0000 L 1.0000 1.0000\"/>\n",
              paths.out);
}

TEST(SvgWriterTest, DocumentFrameAndCloseOnce)
{
    // Declared outside the writer's scope so that text written by the destructor can still be
    // checked.
    std::string out;
    {
        SVG_PATH_WRITER w;
        w.setOutput(&Collect, &out);
        w.beginDocument(400, 600);
        EXPECT_TRUE(w.isOpen());
        w.close();
        EXPECT_FALSE(w.isOpen());
    }
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(0u, out.rfind("<?xml version=\"1.0\" encoding=\"Windows-1251\" standalone=\"no\"?>\n", 0));
    EXPECT_NE(std::string::npos, out.find("\n  height = \"400px\" width = \"600px\">\n  <defs id=\"defs1\">\n"));
    EXPECT_NE(std::string::npos, out.find("<marker id=\"Arrow2Lend\""));
    // The closing tag with its line break is 7 characters, so it must end the output; the next
    // check rules out a second one from the destructor.
    EXPECT_EQ(out.size() - 7, out.find("</svg>\n"));
    EXPECT_EQ(out.find("</svg>"), out.rfind("</svg>"));

    std::string second;
    {
        SVG_WRITER w;
        w.setOutput(&Collect, &second);
        w.beginDocument(1, 2);
    }  // still open: destruction closes it
    EXPECT_EQ(second.size() - 7, second.find("</svg>\n"));
    EXPECT_EQ(22, std::count(second.begin(), second.end(), '\n') - 1);
}

TEST(SvgWriterTest, WithoutOutputNothingIsWrittenAndGroupScopes)
{
    SVG_ATTRIBUTES a;
    a.set("id", "x");
    {
        SVG_PATH_WRITER silent;
        silent.beginDocument(400, 600);
        silent.text(1, 2, "t");
        SVG_PATH* p = silent.newPath();
        p->moveTo(1, 1);
        silent.writePath(p, &a);
        silent.deletePath(p);
        // Destroyed before silent, so the group's end still reaches a living writer.
        SVG_GROUP_SCOPE g(&a, &silent);
    }  // nothing to observe but no crash and no output function called

    Captured<SVG_WRITER> w;
    {
        SVG_GROUP_SCOPE outer(&a, &w.writer);
        SVG_GROUP_SCOPE none(nullptr, &w.writer);
        w.writer.circle(0, 0, 1);
        // Ending twice and then leaving the scope must give a single closing tag, and the scope
        // with null attributes writes no group at all.
        outer.end();
        outer.end();
    }
    EXPECT_EQ("<g id=\"x\">\n<circle cx=\"0.000\" cy=\"0.000\" r=\"1.000\"/>\n</g>\n", w.out);
}

TEST(SvgWriterTest, NumbersKeepTheirPointInACommaLocale)
{
    // Copied because a later setlocale call may overwrite the returned buffer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/install-deps makes one)";
    Captured<SVG_PATH_WRITER> w;
    const double xs[] = {0.5, 1.25};
    const double ys[] = {2.5, 3.75};
    w.writer.polygon(xs, ys, 2);
    w.writer.circle(0.5, 1.5, 2.5);
    SVG_PATH* p = w.writer.newPath();
    p->arcTo(1.5, 1.5, 0, 3, 2.5, 0.5);
    const std::string built = p->text();
    w.writer.deletePath(p);
    // The locale is shared by the whole process, so it is put back before the checks and the tests
    // that follow.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ("<path d=\"M 0.5000 2.5000 L 1.2500 3.7500 Z\"/>\n"
              "<circle cx=\"0.500\" cy=\"1.500\" r=\"2.500\"/>\n",
              w.out);
    EXPECT_EQ("A1.500,1.500 0.000 1,1 2.500,0.500 ", built);
}

}  // namespace svg_writer_test
