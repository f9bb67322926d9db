// The model services of the figures: the engine installs them at load, the
// diamond records go through whichever are installed, and without any a
// figure fails with an error instead of a silent default.

#include "FigureTestSupport.h"
#include "appraise/AppraiserRegistry.h"
#include "document/FigureModels.h"
#include "document/Figures.h"
#include "document/MemoryStream.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

using namespace figtest;

namespace figure_models_test {

// Forwards to other services and counts the calls by name.
class CountingModels final : public FIGURE_MODELS {
public:
    // Only a reference is kept, so the inner services must outlive this object.
    explicit CountingModels(FIGURE_MODELS& inner) : inner_(inner) {}
    std::map<std::string, int> calls;

    // The comma operator counts first and then returns the inner result, so a call is counted even
    // if the inner service throws.
    DIAMOND_PRICE* findCuttingByKind(int kind) override { return count("find"), inner_.findCuttingByKind(kind); }
    DIAMOND_PRICE* makeDefaultModel() override { return count("default"), inner_.makeDefaultModel(); }
    DIAMOND_PRICE* readCutting(STREAM& s) override { return count("read"), inner_.readCutting(s); }
    void writeCutting(STREAM& s, DIAMOND_PRICE* m) override { count("write"), inner_.writeCutting(s, m); }
    int cuttingRecordSize(STREAM& s, DIAMOND_PRICE* m) override { return count("size"), inner_.cuttingRecordSize(s, m); }
    int notifyCuttingListeners(OBJECT* f) override { return count("notify"), inner_.notifyCuttingListeners(f); }
    GradingObject* optimizationAppraiser() override { return count("optimization"), inner_.optimizationAppraiser(); }
    DiamondAppraiser* currentDiamondAppraiser() override { return count("current"), inner_.currentDiamondAppraiser(); }
    // From here on the calls are forwarded without being counted; a test that looks up their names
    // in the map would find 0.
    double presetPrice(GradingObject* a, int p, DIAMOND_PRICE* m) override { return inner_.presetPrice(a, p, m); }
    void appraiserGroupRange(DiamondAppraiser* a, int& f, int& l) override { inner_.appraiserGroupRange(a, f, l); }
    const char* appraiserGroupName(DiamondAppraiser* a, int g) override { return inner_.appraiserGroupName(a, g); }
    int appraiserGroupValues(DiamondAppraiser* a, QUALITY_CODES* r, int& x, int& y, int& z) override
    {
        return inner_.appraiserGroupValues(a, r, x, y, z);
    }
    QUALITY_CODES* makeGradeRecord(int kind) override { return inner_.makeGradeRecord(kind); }
    QUALITY_CODES* makeDefaultGroupRecord(DiamondAppraiser* a) override { return inner_.makeDefaultGroupRecord(a); }
    void setGroupRecordValues(QUALITY_CODES* r, int a, int b, int c) override { inner_.setGroupRecordValues(r, a, b, c); }

private:
    // A missing name starts at 0, so a test can also ask for a service that was never called.
    void count(const char* name) { ++calls[name]; }
    FIGURE_MODELS& inner_;
};

// Installs services for one test and puts the engine's back.
class ScopedModels {
public:
    // The previous services are saved in the initialiser list, before the body replaces them. The
    // destructor puts them back even when a failed ASSERT leaves the test early, and nested scopes
    // unwind in reverse order.
    explicit ScopedModels(FIGURE_MODELS* models) : saved_(InstalledFigureModels()) { InstallFigureModels(models); }
    ~ScopedModels() { InstallFigureModels(saved_); }

private:
    FIGURE_MODELS* saved_;
};

// Copies the record into a new stream that is read from its first byte, so one written record can
// be read several times without touching the original's position.
std::unique_ptr<MEMORY_STREAM> Reopen(MEMORY_STREAM& out)
{
    auto in = std::make_unique<MEMORY_STREAM>(out.size());
    in->write(out.data(), static_cast<int>(out.size()));
    return in;
}

class FigureModelsTest : public FigureFixture {};

TEST_F(FigureModelsTest, EngineServicesAreInstalledAtLoadAndAnswerLikeTheRegistries)
{
    FIGURE_MODELS* installed = InstalledFigureModels();
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(&FigureModels(), installed);

    // A default model belongs to the caller and is deleted here, whereas the cuttings found by
    // kind below are merely compared.
    std::unique_ptr<DIAMOND_PRICE> model(installed->makeDefaultModel());
    ASSERT_NE(model, nullptr);
    const int kind = model->cutKind();
    // Without this assert the comparison below could pass with null on both sides.
    ASSERT_NE(FindCuttingByKind(kind), nullptr);
    EXPECT_EQ(installed->findCuttingByKind(kind), FindCuttingByKind(kind));
    EXPECT_EQ(installed->findCuttingByKind(-12345), nullptr);
    EXPECT_EQ(installed->currentDiamondAppraiser(), CurrentDiamondAppraiser());
    EXPECT_EQ(installed->optimizationAppraiser(), OptimizationAppraiser());
}

// A model of a positive kind is stored as its own record and found again by
// its kind; others go through the cutting reference. Either way the
// installed services do the work.
TEST_F(FigureModelsTest, DiamondRecordsGoThroughTheInstalledServices)
{
    // The own record is found again by its kind, so that kind has to be registered before anything
    // is read.
    RegisterCutting(new BRILLIANT_CUT(), "Own", "Own", "Own.so", 0);
    for (bool reference : {true, false}) {
        SCOPED_TRACE(reference ? "cutting reference" : "own record");
        // The inner services are looked up before the counting ones are installed. In the opposite
        // order FigureModels() would return the counting object, which would then forward to
        // itself without end.
        CountingModels counting(FigureModels());
        ScopedModels scope(&counting);
        auto* entry = new DIAMOND_ENTRY(reference ? MakePlainModel() : new BRILLIANT_CUT());
        // The changed size shows that the model read back took its size from the record and not
        // from a registered or default cutting.
        entry->model->scale(1.25);
        MEMORY_STREAM out(64);
        // getSize() must announce exactly what write() produces, and the read below must consume
        // exactly that much.
        const int size = entry->getSize(out);
        entry->write(out);
        EXPECT_EQ(static_cast<int>(out.size()), size);

        auto in = Reopen(out);
        auto* back = new DIAMOND_ENTRY();
        back->read(*in);
        EXPECT_EQ(in->readPosition(), in->size());
        ASSERT_NE(back->model, nullptr);
        EXPECT_EQ(back->model->cutKind(), entry->model->cutKind());
        EXPECT_DOUBLE_EQ(back->model->size(), entry->model->size());
        if (reference) {
            // The test asks for the size once itself, so the second call comes from handling the
            // record.
            EXPECT_EQ(counting.calls["size"], 2);
            EXPECT_EQ(counting.calls["write"], 1);
            EXPECT_EQ(counting.calls["read"], 1);
        } else {
            EXPECT_EQ(counting.calls["find"], 1);
            EXPECT_EQ(counting.calls["write"], 0);
        }
        // Both entries go while the counting services are still installed, since scope ends after
        // them.
        delete back;
        delete entry;
    }
    // Reading and writing must not have printed any message.
    EXPECT_EQ(gPrinted, "");
}

TEST_F(FigureModelsTest, WithoutServicesFiguresFailInsteadOfGuessing)
{
    auto* stored = new DIAMOND_ENTRY(MakePlainModel());
    // Both records are written while the services are installed, because writing without them
    // throws. One holds a plain model, the other a default Brilliant, so both ways of storing a
    // model are tried below.
    MEMORY_STREAM out(64);
    stored->write(out);
    auto* registered = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
    MEMORY_STREAM outRegistered(64);
    registered->write(outRegistered);
    {
        // Null removes the services until the end of this block.
        ScopedModels none(nullptr);
        EXPECT_THROW(FigureModels(), std::logic_error);
        MEMORY_STREAM scratch(64);
        EXPECT_THROW(stored->getSize(scratch), std::logic_error);
        EXPECT_THROW(stored->write(scratch), std::logic_error);
        EXPECT_THROW(stored->update(), std::logic_error);
        // Neither record reads back as a default Brilliant.
        for (MEMORY_STREAM* record : {&out, &outRegistered}) {
            auto in = Reopen(*record);
            // The entry starts with a model of its own. After the failed read it must still be
            // possible to delete it.
            DIAMOND_ENTRY* back = new DIAMOND_ENTRY(MakePlainModel());
            EXPECT_THROW(back->read(*in), std::logic_error);
            delete back;
        }
    }
    // Leaving the block has reinstalled the engine's services, before the two entries are deleted.
    EXPECT_NE(InstalledFigureModels(), nullptr);
    delete registered;
    delete stored;
}

}  // namespace figure_models_test
