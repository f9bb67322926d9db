// The import preview: measuring on a worker thread, the mismatch warning
// at its exact limit, the "Calculating" animation, applying and undoing
// the recognition on the imported scan models, the options and a dialog
// closed while a measurement runs. The imported-model operations beneath.

#include "DialogTestSupport.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/KavemObjects.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/ImportedModels.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/dialogs/ImportPreviewDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Tests the operations on imported scan models and the preview dialog that uses them, with cubes
// whose sizes tell the models apart. A measurement runs on a worker thread and its result is
// queued to the GUI loop, so the tests turn the loop with RunUntil before they read the status.
// Applying or undoing the recognition is finished when ToggleRecognition returns. The models
// belong to the fixture and the dialog works on them directly, so the tests read the moved
// geometry from the models themselves.
std::unique_ptr<POLYHEDRON> Cube(double size)
{
    const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1,
                              2, 3, 7, 6, 2, 3, 0, 4, 7, 3, 0xFFFF};
    auto cube = std::make_unique<POLYHEDRON>(loops);
    // Corner 6 is (1, 1, 1), so after scaling all three of its coordinates equal the cube's size.
    // FirstVertex reads this corner.
    const DEVORU corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i)
        cube->vertices[i] = corners[i] * size;
    // Called after the corners are scaled, so that the planes belong to the final coordinates.
    cube->computeSidePlanes();
    return cube;
}

// Models come from make and must go back through destroy, not a plain delete.
struct ModelDeleter {
    void operator()(Kavem::KavemModel* model) const { Kavem::KavemModel::destroy(model); }
};
using Model = std::unique_ptr<Kavem::KavemModel, ModelDeleter>;

// A model whose scan models 6, 5 and 4 are cubes of the size.
Model MakeModel(double size)
{
    Model model(Kavem::KavemModel::make());
    // The size is the base plus the kind: MakeModel(1) gives cubes of 7, 6 and 5. Each cube is a
    // temporary that dies at the end of the statement, so the model cannot keep the pointer.
    for (int kind : {6, 5, 4})
        model->setModelFigure(kind, Cube(size + kind).get(), nullptr);
    return model;
}

DEVORU FirstVertex(Kavem::KavemModel* model, int kind)
{
    // The placed polyhedron is a new object owned here. Its corner 6 is returned by value and
    // outlives it.
    std::unique_ptr<POLYHEDRON> placed(MakePlacedPolyhedron(model->getScannedModel()->getGeometricModel(kind)));
    return placed->vertices[6];
}

TEST(ImportedModels, TransformMovesKindsSixFiveFourAndMarksThem)
{
    Model model = MakeModel(1);
    // A pure shift along x: for kind 6 the corner moves from (7, 7, 7) to x = 17 while y stays 7.
    const CONFORM shift(getIdentitySpin(), DEVORU(10, 0, 0), 1.0);
    ASSERT_TRUE(TransformScanModels(model.get(), shift));
    for (int kind : {6, 5, 4}) {
        const DEVORU corner = FirstVertex(model.get(), kind);
        EXPECT_NEAR(corner.x, 10 + 1 + kind, 1e-9) << kind;
        EXPECT_NEAR(corner.y, 1 + kind, 1e-9) << kind;
        EXPECT_EQ(model->getScannedModel()->getGeometricModel(kind)->colour, SCAN_MODEL_MOVED) << kind;
    }
    // This writes the same colour field that the transform used for its mark, so the mark is
    // overwritten.
    EXPECT_TRUE(SetScanModelsField(model.get(), 7));
    EXPECT_EQ(model->getScannedModel()->getGeometricModel(5)->colour, 7u);
    // Back to one polyhedron, unmoved.
    ASSERT_TRUE(ResetScanModels(model.get(), *Cube(2)));
    for (int kind : {6, 5, 4})
        EXPECT_NEAR(FirstVertex(model.get(), kind).x, 2.0, 1e-9) << kind;
    // A null model is answered with false by all three operations.
    for (bool answer : {TransformScanModels(nullptr, shift), SetScanModelsField(nullptr, 1),
                        ResetScanModels(nullptr, *Cube(1))})
        EXPECT_FALSE(answer);
}

class ImportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogAppRunning())
            GTEST_SKIP() << "no display";
        // The presenter reads the answer when a box comes up, so a test can change it beforehand;
        // it is IDCANCEL by default.
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            boxes.push_back(text);
            return answer;
        });
        dialog = new CImportProjectPreviewDlg(nullptr);
        dialog->SetItems(current.get(), imported.get());
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        if (DialogAppRunning()) {
            // Workers are joined first and the loop is turned afterwards, so that results they
            // queued are handled while the fixture still exists.
            CImportProjectPreviewDlg::JoinPreviewWorkers();
            RunUntil([] { return false; }, 10);
        }
        SetMessageBoxPresenter(nullptr);
    }
    // Measures with the answer and waits for the result.
    void Measure(bool ok, double mismatch)
    {
        // The values are captured by copy because the function is called on the worker thread.
        dialog->SetRecognition(
            [ok, mismatch](const POLYHEDRON*, const POLYHEDRON*, double* out) {
                *out = mismatch;
                return ok;
            },
            nullptr);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(dialog->StartMeasuring());
        EXPECT_EQ(dialog->GetStatusText(), "Calculating");
        ASSERT_TRUE(RunUntil([this] { return dialog->IsIdle(); }, 2000));
        RunUntil([] { return false; }, 20);  // a warning is queued after the result
    }
    Model current = MakeModel(1);
    Model imported = MakeModel(2);
    CImportProjectPreviewDlg* dialog = nullptr;
    std::vector<std::string> boxes;
    int answer = IDCANCEL;
};

TEST_F(ImportPreviewTest, MismatchWarnsOnlyAboveFifteenPercent)
{
    struct Case {
        bool ok;
        double mismatch;
        const char* status;
        bool warns;
    };
    // The limit itself does not warn: 0.15 stays quiet and 0.1501 asks. Values under ten percent
    // are padded with a space. A failed measurement shows "Failed" and ignores its mismatch, even
    // 0.9.
    const Case cases[] = {
        {true, 0.15, "15.00%", false},
        {true, 0.1501, "15.01%", true},
        {true, 0.5, "50.00%", true},
        {true, 0.02, " 2.00%", false},
        {false, 0.9, "Failed", false},
    };
    for (const Case& c : cases) {
        // One dialog serves all cases, so boxes from the case before must be dropped.
        boxes.clear();
        Measure(c.ok, c.mismatch);
        EXPECT_EQ(dialog->GetStatusText(), c.status) << c.mismatch;
        EXPECT_EQ(!boxes.empty(), c.warns) << c.mismatch;
        if (c.warns) {
            EXPECT_EQ(boxes.front(), PREVIEW_MISMATCH_QUESTION);
        }
    }
}

TEST_F(ImportPreviewTest, RecognitionAppliesThenUndoes)
{
    int matches = 0;
    dialog->SetRecognition(nullptr, [&](const POLYHEDRON* a, const POLYHEDRON* b, CONFORM* placement, double* mismatch) {
        ++matches;
        EXPECT_NEAR(a->vertices[6].x, 7.0, 1e-9);  // current: kind 3 is the model-3 cube (1 + 6)
        // The imported cube of kind 6 has size 2 + 6 = 8.
        EXPECT_NEAR(b->vertices[6].x, 8.0, 1e-9);
        *placement = CONFORM(getIdentitySpin(), DEVORU(0, 0, 5), 1.0);
        *mismatch = 0.0123;
        return true;
    });
    dialog->ToggleRecognition();
    EXPECT_TRUE(dialog->IsMatched());
    EXPECT_EQ(dialog->GetStatusText(), "OK");
    EXPECT_EQ(dialog->GetMatchText(), " 1.23%");
    // The kind 4 cube has size 2 + 4 = 6, and the placement lifts it by 5, so z is 11.
    EXPECT_NEAR(FirstVertex(imported.get(), 4).z, 5 + 6.0, 1e-9);
    EXPECT_NEAR(dialog->GetPlacement().shift.z, 5.0, 1e-12);
    EXPECT_EQ(wxDynamicCast(dialog->FindWindow(1410), wxToggleButton)->GetValue(), true);

    // The second toggle undoes without matching again, so the count stays at 1. The models do not
    // get their own sizes 8, 7 and 6 back: all become the kind 6 cube of size 8.
    dialog->ToggleRecognition();
    EXPECT_FALSE(dialog->IsMatched());
    EXPECT_EQ(dialog->GetStatusText(), "N/A");
    EXPECT_EQ(dialog->GetMatchText(), "N/A");
    // Every scan model is the imported polyhedron again, unmoved.
    for (int kind : {6, 5, 4})
        EXPECT_NEAR(FirstVertex(imported.get(), kind).z, 8.0, 1e-9) << kind;
    EXPECT_EQ(matches, 1);
    EXPECT_FALSE(wxIsBusy());

    // A measurement after the match does not warn.
    dialog->ToggleRecognition();
    boxes.clear();
    // Measure replaces the matching function but the matched state remains, so 0.9 is far above
    // the limit and still raises no box.
    Measure(true, 0.9);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImportPreviewTest, WithoutRecognitionEverythingFails)
{
    dialog->SetRecognition(nullptr, nullptr);
    // Starting succeeds even without a measuring function; the failure arrives later as an
    // ordinary result.
    ASSERT_TRUE(dialog->StartMeasuring());
    ASSERT_TRUE(RunUntil([this] { return dialog->IsIdle(); }, 2000));
    RunUntil([] { return false; }, 20);
    EXPECT_EQ(dialog->GetStatusText(), "Failed");
    EXPECT_TRUE(boxes.empty());
    dialog->ToggleRecognition();
    EXPECT_EQ(dialog->GetStatusText(), "Failed");
    EXPECT_FALSE(dialog->IsMatched());
}

TEST_F(ImportPreviewTest, CalculatingNeverHoldsMoreThanFourStops)
{
    // Holds the worker inside the measurement, so the dialog stays busy while the test steps the
    // animation. It is a local that the worker reads, hence the wait for the idle state before the
    // test returns.
    std::atomic<bool> release{false};
    dialog->SetRecognition(
        [&release](const POLYHEDRON*, const POLYHEDRON*, double* out) {
            while (!release.load())
                std::this_thread::yield();
            *out = 0.01;
            return true;
        },
        nullptr);
    ASSERT_TRUE(dialog->StartMeasuring());
    EXPECT_FALSE(dialog->StartMeasuring());  // one at a time
    std::vector<std::string> seen;
    // The loop is not turned between these calls, so only the explicit calls add stops. After four
    // the text goes back to one stop.
    for (int i = 0; i < 10; ++i) {
        dialog->AnimateStatus();
        seen.push_back(dialog->GetStatusText());
    }
    release = true;
    const std::vector<std::string> expected = {"Calculating.", "Calculating..", "Calculating...", "Calculating....",
                                               "Calculating.", "Calculating..", "Calculating...", "Calculating....",
                                               "Calculating.", "Calculating.."};
    EXPECT_EQ(seen, expected);
    ASSERT_TRUE(RunUntil([this] { return dialog->IsIdle(); }, 2000));
    EXPECT_EQ(dialog->GetStatusText(), " 1.00%");
}

TEST_F(ImportPreviewTest, ClosingWhileMeasuringDropsTheResult)
{
    std::atomic<bool> release{false};
    std::atomic<int> measured{0};
    dialog->SetRecognition(
        [&](const POLYHEDRON*, const POLYHEDRON*, double* out) {
            while (!release.load())
                std::this_thread::yield();
            *out = 0.9;
            ++measured;
            return true;
        },
        nullptr);
    ASSERT_TRUE(dialog->StartMeasuring());
    // The worker is still spinning here and is let go only afterwards, so a destructor that waited
    // for it would never return.
    delete dialog;  // gone at once, not at the loop's next turn
    dialog = nullptr;
    release = true;
    ASSERT_TRUE(RunUntil([] { return CImportProjectPreviewDlg::RunningPreviewWorkers() == 0; }, 2000));
    RunUntil([] { return false; }, 30);  // the queued result finds no dialog
    // The measurement did run to its end with a mismatch of 0.9, so the empty box list means that
    // its result was dropped.
    EXPECT_EQ(measured.load(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImportPreviewTest, OptionsRoundTripAndPreparation)
{
    // Bytes 3, 4 and 5 belong to the boxes 1406, 1405 and 1404. The nines around them show that
    // the other bytes are left alone.
    uint8_t options[8] = {9, 9, 9, 1, 0, 1, 9, 9};
    dialog->SetOptions(options);
    EXPECT_TRUE(wxDynamicCast(dialog->FindWindow(1406), wxCheckBox)->GetValue());
    EXPECT_FALSE(wxDynamicCast(dialog->FindWindow(1405), wxCheckBox)->GetValue());
    EXPECT_TRUE(wxDynamicCast(dialog->FindWindow(1404), wxCheckBox)->GetValue());
    wxDynamicCast(dialog->FindWindow(1405), wxCheckBox)->SetValue(true);
    wxDynamicCast(dialog->FindWindow(1404), wxCheckBox)->SetValue(false);
    // Writes the boxes back into the array given to SetOptions, so that array must live until the
    // dialog is accepted.
    dialog->Accept();
    EXPECT_EQ(std::vector<int>(options, options + 8), (std::vector<int>{9, 9, 9, 1, 1, 0, 9, 9}));

    EXPECT_TRUE(dialog->Prepare());  // no scene manager: no preview view
    EXPECT_EQ(dialog->GetPreviewView(), nullptr);
    EXPECT_EQ(dialog->GetStatusText(), "N/A");
    // Without an imported model there is nothing to preview, and Prepare refuses.
    dialog->SetItems(current.get(), nullptr);
    EXPECT_FALSE(dialog->Prepare());
}

TEST_F(ImportPreviewTest, ThePreviewViewJoinsTheScenesWhileTheDialogLives)
{
    SceneManager manager;
    TreeModel tree;
    dialog->SetScenes(&manager, &tree);
    ASSERT_TRUE(dialog->Prepare());
    SceneView* view = dialog->GetPreviewView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(manager.GetSceneCount(), 1);
    EXPECT_EQ(manager.GetScene(0), static_cast<Scene*>(view));
    EXPECT_EQ(view->GetViewport().GetCamera().GetRenderMode(0), 1);
    EXPECT_TRUE(dialog->Prepare());  // one view only
    EXPECT_EQ(manager.GetSceneCount(), 1);
    dialog->Show();
    RunUntil([] { return false; }, 50);
    // Deleted inside the test because the manager and the tree are locals that would otherwise be
    // gone before TearDown. The scene count then shows that the view has left the manager.
    delete dialog;
    dialog = nullptr;
    RunUntil([] { return false; }, 20);
    EXPECT_EQ(manager.GetSceneCount(), 0);
}

}  // namespace
