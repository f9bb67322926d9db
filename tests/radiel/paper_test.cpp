/*
 * Checks the paper options object and the generator it creates. The options tests drive the
 * setters and compare the recorded events, then carry values through XML text, a clone and a copy.
 * The generator tests set the options first, ask that object for a generator, and hand the options
 * in again when fetching pixels, which is how a later change reaches an existing generator after
 * Reset.
 */
#include "../platform/TempDir.h"
#include "radiel/data/Xml.h"
#include "radiel/qvl/ImageFiles.h"
#include "radiel/qvl/Runtime.h"
#include "radiel/renderer/Paper.h"

#include "EventRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bits = std::vector<int32_t>;
IHDRData* const kNoOwner = nullptr;

TEST(PaperOptions, EventsOfTheSetters)
{
    TempDir dir;
    qvl::SmartPtr<PaperOptionsImpl> o(new PaperOptionsImpl(kNoOwner));
    EventRecorder events;
    o->Subscribe(-1, &events);
    o->SetTexturePath((dir / "missing.png").c_str());  // grid on: silent
    EXPECT_STREQ(o->GetTexturePath(), "");
    o->SetIsGridGeneratingOn(false);
    o->SetTexturePath((dir / "missing2.png").c_str());
    o->SetTextureName(512);
    o->SetTextureName(1024);
    o->SetGrayscale(true);
    o->SetShowPaper(true);
    o->SetDistance(-4.0);
    // Near 4 neighbouring doubles are at least 4e-16 apart, so this sum rounds back to -4.0 and
    // sets an equal value. That is why the list below ends in a single 1.
    o->SetDistance(-4.0 + 1e-17);
    EXPECT_EQ(events.bits, (Bits{3, 3, 3, 7, 8, 1}));
    EXPECT_STREQ(o->GetTexturePath(), "");
    // One byte that is no picture is enough: the path is kept once the file exists, while the two
    // absent files left it empty.
    std::ofstream(dir / "paper.png") << "x";
    o->SetTexturePath((dir / "paper.png").c_str());
    EXPECT_EQ(std::string(o->GetTexturePath()), dir / "paper.png");
}

TEST(PaperOptions, SaveLoadAndMissingColours)
{
    qvl::SmartPtr<PaperOptionsImpl> o(new PaperOptionsImpl(kNoOwner));
    o->SetPaperColorRed(0.5);
    o->SetGridColorBlue(0.25);
    o->SetPaperSize(20);
    pug::xml_parser doc;
    pug::xml_node node = doc.document().append_child(pug::node_element);
    node.set_name("PaperOptions");
    o->Save(node);
    // The blue part of the grid colour is stored under the name PaperColorBlue; the parent element
    // tells the two colours apart.
    EXPECT_EQ(node.first_element_by_name("GridColor").child_value("PaperColorBlue", "?"), "0.25");
    pug::xml_parser back;
    back.parse(pug::to_string(doc.document()));
    qvl::SmartPtr<PaperOptionsImpl> loaded(new PaperOptionsImpl(kNoOwner));
    loaded->Load(back.document().first_element_by_name("PaperOptions"));
    EXPECT_EQ(loaded->GetPaperColorRed(), 0.5);
    EXPECT_EQ(loaded->GetGridColorBlue(), 0.25);
    EXPECT_EQ(loaded->GetPaperSize(), 20);

    pug::xml_parser noGrid;
    noGrid.parse(std::string("<P><PaperColor><PaperColorRed>0.75</PaperColorRed></PaperColor></P>"));
    qvl::SmartPtr<PaperOptionsImpl> partial(new PaperOptionsImpl(kNoOwner));
    try {
        partial->Load(noGrid.document());
        ADD_FAILURE() << "no exception";
    } catch (const qvl::Exception& e) {
        EXPECT_EQ(e.GetMessage(), "GridColor");
    }
    // Loading is not all or nothing: the paper colour read before the missing element stays in the
    // object.
    EXPECT_EQ(partial->GetPaperColorRed(), 0.75);

    auto* copy = static_cast<PaperOptionsImpl*>(loaded->Clone());
    copy->AddRef();
    EXPECT_EQ(copy->GetPaperColorRed(), 0.5);
    partial->CopyFrom(copy);
    EXPECT_EQ(partial->GetGridColorBlue(), 0.25);
    copy->Release();
}

TEST(PaperGenerator, GridRowsColoursAndRefusedSizes)
{
    qvl::SmartPtr<PaperOptionsImpl> o(new PaperOptionsImpl(kNoOwner));
    o->SetPaperSize(10);
    o->SetGridStep(1);
    o->SetGridThickness(0.05);
    o->SetMultiplyCoeff(2);
    qvl::SmartPtr<IPaperGenerator> g(o->CreatePaperGenerator());
    const float* p = g->GetPixels(o.get());
    ASSERT_NE(p, nullptr);
    // Three floats a pixel, 512 pixels a row: this looks at red in column 10, where 0 means a grid
    // line.
    auto grid = [&](int32_t row) { return p[(size_t(row) * 512 + 10) * 3] == 0.0f; };
    for (int32_t row : {0, 1, 53, 54, 106, 107})
        EXPECT_TRUE(grid(row)) << row;
    for (int32_t row : {2, 52, 55, 105})
        EXPECT_FALSE(grid(row)) << row;
    EXPECT_EQ(p[(2 * 512 + 10) * 3], 2.0f);

    // Sizes that make no picture.
    for (const auto& set : {+[](PaperOptionsImpl& x) { x.SetPaperSize(0); },
                            +[](PaperOptionsImpl& x) { x.SetPaperSize(HUGE_VAL); },
                            +[](PaperOptionsImpl& x) { x.SetTextureName(0); },
                            +[](PaperOptionsImpl& x) { x.SetTextureName(1 << 20); }}) {
        // Fresh options for each setter, so one bad value is tested at a time. The generator is
        // still created; the refusal shows as null pixels.
        qvl::SmartPtr<PaperOptionsImpl> bad(new PaperOptionsImpl(kNoOwner));
        set(*bad.get());
        qvl::SmartPtr<IPaperGenerator> gen(bad->CreatePaperGenerator());
        EXPECT_EQ(gen->GetPixels(bad.get()), nullptr);
    }
}

TEST(PaperGenerator, TextureAndGrayscale)
{
    TempDir dir;
    qvl::SimpleImage red;
    red.Create(4, 4, qvl::RGB, qvl::UInt8, qvl::TopDown, 1.0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            red.Row(y)[x * 3] = 255;
            red.Row(y)[x * 3 + 1] = 0;
            red.Row(y)[x * 3 + 2] = 0;
        }
    ASSERT_TRUE(qvl::SimpleImageLoader().Save(dir / "red.png", red, qvl::FromName, 90, 0));
    qvl::SmartPtr<PaperOptionsImpl> o(new PaperOptionsImpl(kNoOwner));
    o->SetIsGridGeneratingOn(false);
    o->SetTexturePath((dir / "red.png").c_str());
    o->SetTextureName(8);
    qvl::SmartPtr<IPaperGenerator> g(o->CreatePaperGenerator());
    const float* p = g->GetPixels(o.get());
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p[0], 0.5f);
    EXPECT_EQ(p[1], 0.0f);
    o->SetGrayscale(true);
    g->Reset();
    p = g->GetPixels(o.get());
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p[1], 0.0f);  // grey: every channel the same
    EXPECT_FLOAT_EQ(p[0], p[1]);
}

}  // namespace
