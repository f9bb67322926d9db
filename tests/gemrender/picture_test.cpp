/*
 * Checks Picture, a graphic device that stores drawing calls as words in linked chunks and plays
 * them back on another device. Journal turns each call into a line of text, so a replay can be
 * compared with the same calls made directly. Further tests pin the stored word layout at chunk
 * ends, the refusal of unreadable records, the copying of texts and the notices given by the base
 * interface. Word takes a chunk index and a word index, both counted from 0.
 */
#include "gemrender/Picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gemrender;

namespace {

// A device that writes every call it gets as a line of text.
class Journal : public GraphicInterface {
public:
    std::vector<std::string> calls;

    void add(std::string s) { calls.push_back(std::move(s)); }
    // Six decimals and no separators between numbers. That is enough here, since journals are
    // compared only with text formed the same way.
    static std::string f(float v) { return std::to_string(v); }

    void ClearColor(float r, float g, float b, float a) override { add("ClearColor " + f(r) + f(g) + f(b) + f(a)); }
    void ClearColorBuffer() override { add("ClearColorBuffer"); }
    void ClearDepthBuffer() override { add("ClearDepthBuffer"); }
    void EnableBlend() override { add("EnableBlend"); }
    void EnableCullFace() override { add("EnableCullFace"); }
    void EnableDepthTest() override { add("EnableDepthTest"); }
    void EnableLineStipple() override { add("EnableLineStipple"); }
    void DisableBlend() override { add("DisableBlend"); }
    void DisableCullFace() override { add("DisableCullFace"); }
    void DisableDepthTest() override { add("DisableDepthTest"); }
    void DisableLineStipple() override { add("DisableLineStipple"); }
    void PolygonMode(int face, int mode) override { add("PolygonMode " + std::to_string(face) + std::to_string(mode)); }
    void BlendFunc(int s, int d) override { add("BlendFunc " + std::to_string(s) + std::to_string(d)); }
    void DepthNever() override { add("DepthNever"); }
    void DepthLess() override { add("DepthLess"); }
    void DepthLessEqual() override { add("DepthLessEqual"); }
    void DepthEqual() override { add("DepthEqual"); }
    void DepthGreater() override { add("DepthGreater"); }
    void DepthNotEqual() override { add("DepthNotEqual"); }
    void DepthGreaterEqual() override { add("DepthGreaterEqual"); }
    void DepthAlways() override { add("DepthAlways"); }
    void BeginPoints() override { add("BeginPoints"); }
    void BeginLines() override { add("BeginLines"); }
    void BeginLineStrip() override { add("BeginLineStrip"); }
    void BeginLineLoop() override { add("BeginLineLoop"); }
    void BeginTriangles() override { add("BeginTriangles"); }
    void BeginTriangleStrip() override { add("BeginTriangleStrip"); }
    void BeginTriangleFan() override { add("BeginTriangleFan"); }
    void BeginQuads() override { add("BeginQuads"); }
    void BeginQuadStrip() override { add("BeginQuadStrip"); }
    void BeginPolygon() override { add("BeginPolygon"); }
    void End() override { add("End"); }
    void Color(float r, float g, float b) override { add("Color " + f(r) + f(g) + f(b)); }
    void Vertex3(float x, float y, float z) override { add("Vertex3 " + f(x) + f(y) + f(z)); }
    void Vertex2(float x, float y) override { add("Vertex2 " + f(x) + f(y)); }
    void NewListExecute(int id) override { add("NewListExecute " + std::to_string(id)); }
    void NewList(int id) override { add("NewList " + std::to_string(id)); }
    void EndList() override { add("EndList"); }
    // Text2D has no override here; it reaches this method through the base class with z = 0.
    void Text3D(float x, float y, float z, const char* t) override { add("Text3D " + f(x) + f(y) + f(z) + t); }
};

// Every operation once, in interface order.
void drawEverything(GraphicInterface& g)
{
    // Neighbouring arguments mostly differ, so swapped or dropped values show up in the journal.
    g.ClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    g.ClearColorBuffer();
    g.ClearDepthBuffer();
    g.EnableBlend();
    g.EnableCullFace();
    g.EnableDepthTest();
    g.EnableLineStipple();
    g.DisableBlend();
    g.DisableCullFace();
    g.DisableDepthTest();
    g.DisableLineStipple();
    g.PolygonMode(2, 1);
    g.BlendFunc(4, 5);
    g.DepthNever();
    g.DepthLess();
    g.DepthLessEqual();
    g.DepthEqual();
    g.DepthGreater();
    g.DepthNotEqual();
    g.DepthGreaterEqual();
    g.DepthAlways();
    g.BeginPoints();
    g.BeginLines();
    g.BeginLineStrip();
    g.BeginLineLoop();
    g.BeginTriangles();
    g.BeginTriangleStrip();
    g.BeginTriangleFan();
    g.BeginQuads();
    g.BeginQuadStrip();
    g.BeginPolygon();
    g.End();
    g.Color(1, 0.5f, 0.25f);
    g.Vertex3(1, 2, 3);
    g.Vertex2(-1, -2);
    g.NewListExecute(7);
    g.NewList(8);
    g.EndList();
    g.Text3D(1, 2, 3, "abc");
    g.Text2D(4, 5, "de");
}

// Overrides nothing, so each call lands in the base implementation.
class NoOperations : public GraphicInterface {};

}  // namespace

TEST(PictureTest, RecordsAndReplaysEveryOperation)
{
    Picture picture;
    Journal direct, replayed;
    drawEverything(picture);
    drawEverything(direct);
    ASSERT_TRUE(picture.Replay(replayed));
    EXPECT_EQ(replayed.calls, direct.calls);
    // The last call made was Text2D, which arrives as Text3D with a zero z.
    EXPECT_EQ(replayed.calls.back(), "Text3D " + Journal::f(4) + Journal::f(5) + Journal::f(0) + "de");
    // Opcodes as stored: the enables and disables interleave.
    EXPECT_EQ(picture.Word(0, 7), 3u);   // EnableBlend
    EXPECT_EQ(picture.Word(0, 8), 5u);   // EnableCullFace
    EXPECT_EQ(picture.Word(0, 11), 4u);  // DisableBlend

    // Onto another picture: the same records, the texts copied again.
    Picture copy;
    // Picture is itself a GraphicInterface, so a replay onto one records the calls afresh.
    ASSERT_TRUE(picture.Replay(copy));
    ASSERT_EQ(copy.Position(), picture.Position());
    for (int i = 0; i < picture.Position(); ++i)
        EXPECT_EQ(copy.Word(0, i), picture.Word(0, i)) << i;
    ASSERT_EQ(copy.TextCount(), 2);
    EXPECT_STREQ(copy.Text(0), "abc");
    EXPECT_NE(copy.Text(0), picture.Text(0));

    // A picture replays any number of times.
    Journal again;
    // Replaying leaves the stored records untouched.
    ASSERT_TRUE(picture.Replay(again));
    EXPECT_EQ(again.calls, direct.calls);
}

TEST(PictureTest, ChunkBoundaries)
{
    Picture p;
    // A chunk has 500 words, and its last two are kept free for a link. A record of length k fits
    // at position p as long as p + k is at most 498.
    for (int i = 0; i < 497; ++i)
        p.EnableBlend();
    EXPECT_EQ(p.Position(), 497);
    // This one-word record takes word 497, the last one open to records.
    p.DisableBlend();
    EXPECT_EQ(p.Word(0, 497), 4u);
    EXPECT_EQ(p.ChunkCount(), 1);
    p.EnableCullFace();
    ASSERT_EQ(p.ChunkCount(), 2);
    EXPECT_EQ(p.Word(0, 498), Picture::kLink);
    EXPECT_EQ(p.Word(0, 499), 2u);  // the next chunk, as a 1-based index
    EXPECT_EQ(p.CurrentChunk(), 1);
    EXPECT_EQ(p.Word(1, 0), 5u);
    EXPECT_EQ(p.Position(), 1);
    // Nothing follows the second chunk yet, so its link word is still 0.
    EXPECT_EQ(p.Word(1, 499), 0u);
    Journal j;
    ASSERT_TRUE(p.Replay(j));
    // 497 + 1 + 1 calls; the link itself is followed during replay and does not reach the device.
    EXPECT_EQ(j.calls.size(), 499u);
    EXPECT_EQ(j.calls.back(), "EnableCullFace");

    // A five-word record fits at word 493, not at 494.
    for (int start : {493, 494}) {
        Picture q;
        for (int i = 0; i < start; ++i)
            q.End();
        q.ClearColor(1, 2, 3, 4);
        EXPECT_EQ(q.ChunkCount(), start == 493 ? 1 : 2) << start;
        if (start == 494) {
            EXPECT_EQ(q.Word(0, 494), Picture::kLink);
            // The link opcode stands where the record would have begun, but the chunk index stays
            // in the last word. Words 495 to 498 are skipped, so a reader must not look for the
            // index right after the opcode.
            EXPECT_EQ(q.Word(0, 499), 2u);
        }
        Journal k;
        ASSERT_TRUE(q.Replay(k));
        EXPECT_EQ(k.calls.back().substr(0, 10), "ClearColor");
    }
}

TEST(PictureTest, EmptyUnknownAndTexts)
{
    Picture empty;
    Journal j;
    EXPECT_TRUE(empty.Replay(j));
    EXPECT_TRUE(j.calls.empty());

    Picture bad;
    bad.Vertex2(1, 2);
    // Push stores a raw word, which allows a record no drawing call would produce. Replay stops
    // there and returns false: the vertex before it has been drawn, the End after it has not.
    bad.Push(40);
    bad.End();
    EXPECT_FALSE(bad.Replay(j));
    EXPECT_EQ(j.calls.size(), 1u);

    Picture backwards;
    backwards.Push(Picture::kLink);
    backwards.Push(1);  // a link back to the first chunk would never end
    EXPECT_FALSE(backwards.Replay(j));

    Picture texts;
    std::string text = "same";
    texts.Text2D(0, 0, text.c_str());
    texts.Text2D(0, 0, text.c_str());
    // The texts are copied when recorded, so changing the caller's buffer has no effect. Equal
    // texts are still stored separately.
    text[0] = 'X';
    ASSERT_EQ(texts.TextCount(), 2);
    EXPECT_STREQ(texts.Text(1), "same");
    EXPECT_NE(texts.Text(0), texts.Text(1));
    EXPECT_EQ(texts.TextCapacity(), 16);
    // With the two above this makes 17 texts, one more than the capacity of 16, which then
    // doubles.
    for (int i = 0; i < 15; ++i)
        texts.Text2D(0, 0, "more");
    EXPECT_EQ(texts.TextCapacity(), 32);
}

TEST(GraphicInterfaceTest, BaseOperationsReportThemselves)
{
    std::vector<std::string> notices;
    SetNotificationHook([&notices](const std::string& text) { notices.push_back(text); });
    NoOperations g;
    g.Vertex3(1, 2, 3);
    // The repeated call is here on purpose: a notice is given each time and not just once per
    // function.
    g.Vertex3(1, 2, 3);
    g.Text2D(0, 0, "x");
    // The hook refers to the local vector, so it is removed before the assertion, which may leave
    // the test early.
    SetNotificationHook(nullptr);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0], "This GraphicInterface function is not realized!");
}
