// Motions of figures, layers, stored-diamond order, the stored cutting
// reference, cutting listeners and the price-panel services.

#include "FigureTestSupport.h"
#include "document/MemoryStream.h"
#include "ui/crystal/CrystalPanels.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "ui/toolkit/Panel.h"
#include "document/PricePanels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace figtest;

namespace {

class FigureObjects : public FigureFixture {};

TEST_F(FigureObjects, MotionOfScaleOneKeepsTheMassAnotherRecomputesIt)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube());
    // A hand-set value, so that any recomputation would show.
    figure->placed->mass = 1.25;  // as a user set it
    BASIS turn(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(1, 0, 0), 1.0, 2);
    figure->placed->placement.shift = DEVORU(1, 0, 0);
    figure->move(turn);
    EXPECT_EQ(figure->placed->mass, 1.25);
    const BASIS& p = figure->placed->placement;
    // The motion applies to the placement already there: a quarter turn about z takes (1, 0, 0) to
    // (0, 1, 0), and adding the motion's shift gives (1, 1, 0).
    EXPECT_NEAR(p.shift.x, 1, 1e-12);
    EXPECT_NEAR(p.shift.y, 1, 1e-12);
    EXPECT_EQ(p.flags, 3);
    // A spin stores half the angle: a turn by pi / 2 has w = cos(pi / 4).
    EXPECT_NEAR(p.spin.w, std::cos(M_PI / 4), 1e-15);

    figure->move(BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), 2.0, 0));
    EXPECT_EQ(figure->placed->placement.scale, 2.0);
    // A scale other than 1 changes the volume, so the mass set by hand gives way to one computed
    // from it.
    EXPECT_DOUBLE_EQ(figure->placed->mass, CaratsFromVolume(8.0, 2.0));
}

TEST_F(FigureObjects, DiamondMotionScalesTheModel)
{
    auto* diamond = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
    LinkObjects(&FiguresRoot, diamond);
    const double size = diamond->model->size();
    const double mass = diamond->placed->mass;
    diamond->move(BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), 2.0, 0));
    // The scale goes into the model and the placement's own scale stays 1, or the size would count
    // twice. The mass grows with the volume: 2 * 2 * 2 = 8.
    EXPECT_DOUBLE_EQ(diamond->model->size(), 2 * size);
    EXPECT_NEAR(diamond->placed->mass, 8 * mass, 1e-9 * mass);
    EXPECT_EQ(diamond->placed->placement.scale, 1.0);
}

TEST_F(FigureObjects, PairsAreCopiedReplacedAndCleared)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube());
    const FIGURE_ID_PAIR* items = nullptr;
    // Starts at -1 so that the 0 below is known to have been written by getPairs.
    int n = -1;
    EXPECT_EQ(figure->getPairs(&items, &n), 0);
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(n, 0);

    // The all-ones value shows that the full 64 bits of an id are kept.
    std::vector<FIGURE_ID_PAIR> given{{1, 2}, {0xFFFFFFFFFFFFFFFFull, 4}};
    figure->setPairs(given.data(), 2);
    given[0].first = 99;  // the figure keeps its own copy
    ASSERT_EQ(figure->getPairs(&items, &n), 1);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(items[0].first, 1u);
    EXPECT_EQ(items[1].first, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(items[1].second, 4u);

    const FIGURE_ID_PAIR one{7, 8};
    figure->setPairs(&one, 1);
    // Fetched again, because setPairs has replaced the former pairs.
    ASSERT_EQ(figure->getPairs(&items, &n), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(items[0].second, 8u);

    // A count of 0 clears the pairs even though the pointer is not null.
    figure->setPairs(&one, 0);
    EXPECT_EQ(figure->getPairs(&items, &n), 0);
    EXPECT_EQ(n, 0);
    figure->setPairs(given.data(), 2);  // freed with the figure
}

TEST_F(FigureObjects, LayerWithoutFigureHasNoSections)
{
    OBJECT_LAYER layer;
    // Must do nothing while both sections are null.
    layer.setSectionState(4);  // no section to tell
    EXPECT_EQ(layer.section1, nullptr);
    EXPECT_EQ(layer.section2, nullptr);
    EXPECT_EQ(layer.thickness, 0);
    EXPECT_EQ(layer.plane1.d, -0.09);
    EXPECT_EQ(layer.plane2.d, 0.09);
    EXPECT_STREQ(layer.getName(), "Layer");
    EXPECT_FALSE(layer.isLoaded());
}

TEST_F(FigureObjects, LayersCentreOnTheirFigureTagTheirSectionsAndClonesKeepPlanes)
{
    auto* cube = MakeCube();
    for (int i = 0; i < cube->vertexCount; ++i)
        cube->vertices[i].z += 0.5;  // vertex centre (0, 0, 0.5)
    // Moving the vertices does not update the side planes, so they are recomputed before the
    // figure and its layers use them.
    cube->computeSidePlanes();
    auto* figure = new POLYHEDRON_ENTRY(cube);
    auto* layer = new OBJECT_LAYER(figure);
    // The default planes at -0.09 and 0.09 are moved by the centre height 0.5: -0.09 - 0.5 = -0.59
    // and 0.09 - 0.5 = -0.41. The thickness is their difference, 0.18.
    EXPECT_NEAR(layer->plane1.d, -0.59, 1e-15);
    EXPECT_NEAR(layer->plane2.d, -0.41, 1e-15);
    EXPECT_NEAR(layer->thickness, 0.18, 1e-15);
    ASSERT_NE(layer->section1, nullptr);
    EXPECT_EQ(FindOwnerFigure(layer), figure);
    layer->setSectionState(4);
    EXPECT_EQ(layer->section1->tag(), 4);
    EXPECT_EQ(layer->section2->tag(), 4);
    layer->setSectionState(0);
    EXPECT_EQ(layer->section2->tag(), 0);

    figure->placed->placement.scale = 2.0;
    auto* thick = new OBJECT_LAYER(figure, 1.0);
    // The thickness is given in scaled size but kept in the figure's own units: 1.0 / 2.0 = 0.5.
    EXPECT_NEAR(thick->thickness, 0.5, 1e-15);
    EXPECT_EQ(thick->colour1, 187);

    auto* other = new POLYHEDRON_ENTRY(MakeCube(3));
    // Set to a value that centring would not produce, so the copies show whether planes are taken
    // over or computed anew.
    layer->plane1.d = -0.7;
    // The new owner has another size, yet the planes are not centred again. Only the owner
    // changes, and the sections are built for it.
    OBJECT_LAYER* copy = layer->cloneForOwner(other);
    EXPECT_EQ(FindOwnerFigure(copy), other);
    EXPECT_EQ(copy->plane1.d, -0.7);
    EXPECT_EQ(copy->plane2.d, layer->plane2.d);
    EXPECT_NE(copy->section1, nullptr);
    layer->setName("Slab");
    OBJECT_LAYER* same = layer->clone();
    EXPECT_EQ(FindOwnerFigure(same), figure);
    EXPECT_STREQ(same->getName(), "Slab");
    EXPECT_EQ(same->plane1.d, -0.7);
}

TEST_F(FigureObjects, StoredDiamondOrder)
{
    auto make = [](int category, double price, double mass) {
        auto* s = new DIAMOND_STORAGE();
        s->category = category;
        s->price = price;
        s->mass = mass;
        return s;
    };
    // Keeps the creation order, and the objects alive, while only the list of plain pointers is
    // sorted. The indexes into owned therefore stay meaningful.
    std::vector<std::unique_ptr<OBJECT>> owned;
    owned.emplace_back(make(3, 100, 1));
    owned.emplace_back(make(3, 100, 2));
    owned.emplace_back(make(3, 200, 0.5));
    owned.emplace_back(make(1, 50, 0.1));
    owned.emplace_back(new OBJECT());
    std::vector<OBJECT*> list;
    for (auto& o : owned)
        list.push_back(o.get());
    std::sort(list.begin(), list.end(), [](OBJECT* a, OBJECT* b) { return CompareDiamondStorages(a, b) < 0; });
    // A plain object comes first, then category 1 before 3. Within category 3 the higher price
    // leads (200 before 100), and at equal price the greater mass (2 before 1).
    EXPECT_EQ(list[0], owned[4].get());
    EXPECT_EQ(list[1], owned[3].get());
    EXPECT_EQ(list[2], owned[2].get());
    EXPECT_EQ(list[3], owned[1].get());
    EXPECT_EQ(list[4], owned[0].get());
    // Equal objects must compare as 0. A negative answer would break the strict ordering std::sort
    // depends on.
    EXPECT_EQ(CompareDiamondStorages(owned[0].get(), owned[0].get()), 0);
    EXPECT_EQ(CompareDiamondStorages(owned[4].get(), owned[4].get()), 0);
}

TEST_F(FigureObjects, StoredDiamondLabelAndFigureCopies)
{
    auto* diamond = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
    diamond->setName("Figure");
    diamond->price = 1500.4;
    diamond->roundedMass = 1.24;
    DIAMOND_STORAGE storage;
    storage.assignFromFigure(*diamond);
    // The label joins the rounded mass, the price without decimals (1500.4 becomes 1500) and the
    // figure's name.
    EXPECT_STREQ(storage.getName(), "1.24 1500 Figure");
    // The exact mass is stored. The rounded 1.24 serves the label only.
    EXPECT_EQ(storage.mass, diamond->placed->mass);
    std::unique_ptr<DIAMOND_STORAGE> copy(storage.clone());
    EXPECT_STREQ(copy->getName(), storage.getName());
    EXPECT_NE(copy->model, storage.model);
    EXPECT_EQ(copy->model->size(), storage.model->size());

    storage.setCutName("Other");
    storage.model->scale(1.5);
    storage.assignToFigure(*diamond);
    EXPECT_STREQ(diamond->getName(), "Other");
    EXPECT_DOUBLE_EQ(diamond->model->size(), storage.model->size());
    // The placed part must refer to the model just assigned, not to the one it replaced.
    EXPECT_EQ(diamond->placed->polyhedron, diamond->model);

    // A global switch, read when setCutName rebuilds the label. It is turned off again below so
    // that other tests see prices.
    SetPrivatePriceListLoaded(1);
    storage.setCutName("Hidden");
    EXPECT_STREQ(storage.getName(), "1.24 *** Hidden");
    SetPrivatePriceListLoaded(0);
    EXPECT_EQ(IsPriceDifferenceMode(), 0);
    delete diamond;
}

TEST_F(FigureObjects, CuttingReferenceRoundTrip)
{
    for (bool plain : {false, true}) {
        std::unique_ptr<DIAMOND_PRICE> model(plain ? MakePlainModel() : MakeDefaultBrilliantModel());
        // A scale other than 1 makes sure the size comes from the record and not from a default
        // model.
        model->scale(1.25);
        MEMORY_STREAM out(64);
        const int size = CuttingRecordSize(out, model.get());
        WriteCutting(out, model.get());
        EXPECT_EQ(static_cast<int>(out.size()), size);
        EXPECT_EQ(LoadLE32(out.data()), (5u << 16) + 0x3256);
        MEMORY_STREAM in(out.size());
        in.write(out.data(), static_cast<int>(out.size()));
        std::unique_ptr<DIAMOND_PRICE> back(ReadCutting(in));
        ASSERT_NE(back, nullptr);
        // The reader must stop exactly at the end of the record, for both kinds of model.
        EXPECT_EQ(in.readPosition(), in.size());
        EXPECT_EQ(back->cutKind(), model->cutKind());
        EXPECT_DOUBLE_EQ(back->size(), model->size());
        EXPECT_STREQ(back->cuttingName(), model->cuttingName());
    }
    EXPECT_EQ(gPrinted, "");
}

struct ListenerLog {
    std::vector<OBJECT*> calls;
};

// The key used for registration is also the first argument of the call, which is how the listener
// finds its log.
void Listen(void* key, OBJECT* figure)
{
    static_cast<ListenerLog*>(key)->calls.push_back(figure);
}

TEST_F(FigureObjects, CuttingListenersHearFiguresOfTheList)
{
    ListenerLog log;
    AddCuttingListener(&log, &Listen);
    auto* listed = new POLYHEDRON_ENTRY(MakeCube());
    auto* diamond = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());  // off the list
    NotifyCuttingListeners(listed);
    NotifyCuttingListeners(diamond);
    NotifyCuttingListeners(nullptr);
    // The diamond is left out because it is not on the list of figures, while null is passed on to
    // the listeners.
    EXPECT_EQ(log.calls, (std::vector<OBJECT*>{listed, nullptr}));
    RemoveCuttingListener(&log);
    NotifyCuttingListeners(listed);
    EXPECT_EQ(log.calls.size(), 2u);
    delete diamond;
}

// A diamond price panel that records what it was handed.
class PricePanel : public PANEL, public DIAMOND_PRICE_ROWS {
public:
    int getType() const override { return DIAMOND_PRICE_PANEL_TYPE; }
    void addFigureRow(OBJECT* figure) override { rows.push_back(figure); }
    // Drops every row of the figure, so no pointer to a deleted one stays behind.
    void removeFigureRows(OBJECT* figure) override { std::erase(rows, figure); }
    std::vector<OBJECT*> rows;
};

TEST_F(FigureObjects, DiamondsReachThePricePanels)
{
    // The panel has to exist first, since the row is added while the diamond is being constructed.
    auto* panel = new PricePanel();
    auto* diamond = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
    ASSERT_EQ(panel->rows.size(), 1u);
    EXPECT_EQ(panel->rows[0], diamond);
    delete diamond;
    // The diamond's destructor took the row out again, which is why it is deleted before the
    // panel.
    EXPECT_TRUE(panel->rows.empty());
    delete panel;
}

}  // namespace
