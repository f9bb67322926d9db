// The plug-in faces of the open model's objects on the automation root:
// the recycler of removed inclusions.

#include "TestPanels.h"

#include "CubePolyhedron.h"
#include "Geometry/DIAMOND/Polyhedron.h"
#include "api/KavemObjects.h"
#include "viewer/automation/InclusionAutomation.h"
#include "viewer/automation/ModelAutomation.h"
#include "viewer/automation/RecyclerAutomation.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class ModelAutomationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = std::make_unique<ListeningWorkSpace>();
        root_ = workspace_->Get()->GetAutomation();
        InstallModelAutomation(root_);
    }
    void TearDown() override
    {
        delete document_;
        workspace_.reset();
    }
    void OpenDocument() { document_ = new CVitrelDoc(workspace_->Get()); }
    void AddModel()
    {
        Kavem::KavemModel* engine = Kavem::KavemModel::make();
        std::unique_ptr<POLYHEDRON> rough(vt_test::MakeCube(1.0));
        engine->setModelFigure(6, rough.get(), nullptr);
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(engine);
        document_->GetTreeModel()->ObserverFace()->OnUpdate(nullptr, created);
        created->Release();
    }
    CVitrelRecylcerAutomation* Recycler()
    {
        void* face = nullptr;
        EXPECT_TRUE(root_->GetInterface(IID_IVitrelRecyclerAutomation, &face));
        return static_cast<CVitrelRecylcerAutomation*>(static_cast<IVitrelRecyclerAutomation*>(face));
    }
    static C3DInclusionContainer* Container(const char* name)
    {
        auto* container = new C3DInclusionContainer();
        container->SetName(name);
        return container;
    }

    std::unique_ptr<ListeningWorkSpace> workspace_;
    CVitrelAutomation* root_ = nullptr;
    CVitrelDoc* document_ = nullptr;
};

TEST_F(ModelAutomationTest, RecyclerKeepsNewestFirstAndEmptiesOnHostEvent1)
{
    CVitrelRecylcerAutomation* bin = Recycler();
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->GetVersion(), 1);
    EXPECT_FALSE(bin->Add(nullptr));
    ASSERT_TRUE(bin->Add(Container("A")));
    ASSERT_TRUE(bin->Add(Container("B")));
    EXPECT_EQ(bin->GetCount(), 2);
    EXPECT_STREQ(bin->GetEntryName(0), "B");
    EXPECT_STREQ(bin->GetEntryName(1), "A");
    EXPECT_EQ(bin->GetEntryName(2), nullptr);
    EXPECT_EQ(bin->GetEntryName(-1), nullptr);
    EXPECT_FALSE(bin->IsValidIndex(-1));
    EXPECT_TRUE(bin->IsValidIndex(1));
    EXPECT_FALSE(bin->Restore(0));  // no document
    EXPECT_EQ(bin->GetCount(), 2);

    root_->OnEvent(2, 0);
    EXPECT_EQ(bin->GetCount(), 2);
    root_->OnEvent(1, 0);  // the model goes: the entries are deleted
    EXPECT_EQ(bin->GetCount(), 0);
}

TEST_F(ModelAutomationTest, RecyclerRestoresIntoTheTreeOnlyWhenItHasATopItem)
{
    CVitrelRecylcerAutomation* bin = Recycler();
    OpenDocument();
    C3DInclusionContainer* a = Container("A");
    C3DInclusionContainer* b = Container("B");
    bin->Add(a);
    bin->Add(b);
    EXPECT_FALSE(bin->Restore(0));  // no top item: the entry stays in the bin
    EXPECT_EQ(bin->GetCount(), 2);

    AddModel();
    document_->Modify(false);
    ASSERT_TRUE(bin->Restore(0));
    EXPECT_EQ(bin->GetCount(), 1);
    EXPECT_STREQ(bin->GetEntryName(0), "A");
    ASSERT_EQ(document_->GetTreeModel()->GetInclusions().size(), 1u);
    EXPECT_EQ(document_->GetTreeModel()->GetInclusions()[0]->getContainer(), b);
    EXPECT_TRUE(document_->IsModified());
    EXPECT_FALSE(bin->Restore(1));

    delete document_;  // the model goes: host event 1 empties the bin
    document_ = nullptr;
    EXPECT_EQ(bin->GetCount(), 0);
}

// ---- Inclusions ----

class InclusionAutomationTest : public ModelAutomationTest {
protected:
    void SetUp() override
    {
        ModelAutomationTest::SetUp();
        OpenDocument();
        AddModel();
        document_->GetTreeModel()->BuildLookup();
        void* face = nullptr;
        ASSERT_TRUE(root_->GetInterface(IID_IVitrelInclusionAutomation, &face));
        automation_ = static_cast<IVitrelInclusionAutomation*>(face);
    }
    // Lists containers named by the letters, each a small cube inside.
    std::vector<C3DInclusionContainer*> List(const char* names)
    {
        std::vector<C3DInclusionContainer*> made;
        for (const char* n = names; *n; ++n) {
            const char name[2] = {*n, 0};
            C3DInclusionContainer* c = Container(name);
            auto* object = new CConvexInclusion();
            std::unique_ptr<POLYHEDRON> body(vt_test::MakeCube(0.1));
            object->setPolyhedron(body.get());
            c->SetInclusion(object);
            document_->GetTreeModel()->AddInclusionFromContainer(c);
            made.push_back(c);
        }
        return made;
    }
    std::string Names()
    {
        std::string names;
        for (CKavemVitrelInclusion* inclusion : document_->GetTreeModel()->GetInclusions())
            names += inclusion->getContainer()->GetName();
        return names;
    }

    IVitrelInclusionAutomation* automation_ = nullptr;
};

// A camera with a fixed view and scale.
class TestCamera final : public IVitrelViewCamera {
public:
    TestCamera(const CONFORM& view, bool hasScale, double scale) : view_(view), hasScale_(hasScale), scale_(scale) {}
    const CONFORM* GetViewTransform() override { return &view_; }
    bool HasScale() override { return hasScale_; }
    double GetScale() override { return scale_; }

private:
    CONFORM view_;
    bool hasScale_;
    double scale_;
};

TEST_F(InclusionAutomationTest, AnsweredOnlyWithADocument)
{
    EXPECT_EQ(automation_->GetVersion(), 21);
    EXPECT_DOUBLE_EQ(automation_->GetRefractiveIndex(), 2.42);
    ASSERT_NE(automation_->GetStonePolyhedron(), nullptr);
    EXPECT_EQ(automation_->GetStonePolyhedron()->sideCount, 6);
    delete document_;
    document_ = nullptr;
    void* face = reinterpret_cast<void*>(1);
    EXPECT_FALSE(root_->GetInterface(IID_IVitrelInclusionAutomation, &face));
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(automation_->GetInclusionCount(), 0);
    EXPECT_EQ(automation_->GetInclusion(0), nullptr);
    EXPECT_EQ(automation_->GetRefractiveIndex(), 0.0);
    const int all[] = {0};
    EXPECT_FALSE(automation_->MarkInclusions(1, all));
    EXPECT_FALSE(automation_->RemoveInclusions(1, all));
}

TEST_F(InclusionAutomationTest, BatchModeSilencesTheWorkspaceOnce)
{
    EXPECT_TRUE(automation_->SetBatchMode(true));
    EXPECT_FALSE(automation_->SetBatchMode(true));
    EXPECT_FALSE(workspace_->Get()->IsBroadcasting());
    EXPECT_TRUE(automation_->SetBatchMode(false));
    EXPECT_TRUE(workspace_->Get()->IsBroadcasting());
    EXPECT_FALSE(automation_->SetBatchMode(false));
}

TEST_F(InclusionAutomationTest, FacesByIndexAndTheCurrentInclusion)
{
    List("ABC");
    EXPECT_EQ(automation_->GetInclusionCount(), 3);
    EXPECT_EQ(automation_->GetInclusion(-1), nullptr);  // none is current
    EXPECT_EQ(automation_->GetInclusion(-2), nullptr);
    EXPECT_EQ(automation_->GetInclusion(3), nullptr);
    IAutomation3DInclusion* b = automation_->GetInclusion(1);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetName(), "B");
    EXPECT_TRUE(b->MakeCurrent());
    IAutomation3DInclusion* current = automation_->GetInclusion(-1);
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current, b);  // a new face each time
    EXPECT_STREQ(current->GetName(), "B");
    EXPECT_TRUE(automation_->ClearCurrentInclusion());
    EXPECT_EQ(automation_->GetInclusion(-1), nullptr);
    ASSERT_NE(b->GetInclusionPolyhedron(), nullptr);
    EXPECT_EQ(b->GetInclusionPolyhedron()->vertexCount, 8);
    current->Release();
    b->Release();
}

TEST_F(InclusionAutomationTest, MarkingSkipsIndexesBeyondTheList)
{
    std::vector<C3DInclusionContainer*> c = List("ABC");
    const int some[] = {5, 0};
    EXPECT_TRUE(automation_->MarkInclusions(2, some));
    EXPECT_TRUE(c[0]->IsMarked());
    EXPECT_FALSE(c[1]->IsMarked());
    EXPECT_FALSE(c[2]->IsMarked());
    EXPECT_FALSE(automation_->MarkInclusions(0, some));
    EXPECT_FALSE(automation_->MarkInclusions(2, nullptr));
    const int all[] = {0, 1, 2};
    EXPECT_TRUE(automation_->MarkInclusions(3, all));
    EXPECT_TRUE(automation_->UnmarkInclusions(1, all + 1));
    EXPECT_FALSE(c[1]->IsMarked());
    EXPECT_TRUE(automation_->UnmarkAll());
    EXPECT_FALSE(c[0]->IsMarked() || c[2]->IsMarked());
}

TEST_F(InclusionAutomationTest, RemovalTakesTheInclusionsStandingAtTheIndexes)
{
    List("ABCD");
    IAutomation3DInclusion* a = automation_->GetInclusion(0);
    const int first[] = {1, 0, 1};  // a duplicate counts once
    EXPECT_TRUE(automation_->RemoveInclusions(3, first));
    EXPECT_EQ(Names(), "CD");
    // The face of a removed inclusion answers as an empty one.
    EXPECT_EQ(a->GetName(), nullptr);
    EXPECT_EQ(a->GetContourCount(), 0);
    EXPECT_FALSE(a->SetMarked(true));
    EXPECT_EQ(a->GetChild(0), nullptr);
    a->Release();
    const int beyond[] = {0, 2};
    EXPECT_FALSE(automation_->RemoveInclusions(2, beyond));  // nothing removed
    EXPECT_EQ(Names(), "CD");
    EXPECT_TRUE(document_->IsModified());
}

TEST_F(InclusionAutomationTest, RemovingADividedInclusionLeavesItsPartsWithoutOwner)
{
    std::vector<C3DInclusionContainer*> c = List("DPQ");
    C3DInclusionContainer* divided = c[0];
    for (C3DInclusionContainer* part : {c[1], c[2]}) {
        divided->AddPlane(new DividingPlane{PLANE(DEVORU(1, 0, 0), 0), DEVORU(0, 0, 0), 0});
        divided->AddPart(part);
        part->SetOwner(divided);
        part->SetGeometryState(GEOMETRY_PART);
    }
    divided->SetGeometryState(GEOMETRY_DIVIDED);
    const int first[] = {0};
    EXPECT_FALSE(automation_->RemoveInclusions(1, first));
    EXPECT_EQ(Names(), "PQ");
    EXPECT_EQ(c[1]->GetOwner(), nullptr);
    EXPECT_EQ(c[2]->GetOwner(), nullptr);

    // A part removed alone leaves its owner's plane and link.
    std::vector<C3DInclusionContainer*> more = List("ER");
    more[0]->AddPlane(new DividingPlane{PLANE(DEVORU(1, 0, 0), 0), DEVORU(0, 0, 0), 0});
    more[0]->AddPart(more[1]);
    more[1]->SetOwner(more[0]);
    more[1]->SetGeometryState(GEOMETRY_PART);
    const int part[] = {3};
    EXPECT_TRUE(automation_->RemoveInclusions(1, part));
    EXPECT_EQ(more[0]->GetPartCount(), 0);
    EXPECT_EQ(more[0]->GetPlaneCount(), 0);
}

TEST_F(InclusionAutomationTest, FaceContoursChildrenAndMissingContours)
{
    std::vector<C3DInclusionContainer*> c = List("AB");
    for (int i = 0; i < 3; ++i) {
        auto* contour = new InclusionPhotoContour();
        contour->scale = 1.5 + i;
        contour->header2 = i == 2 ? -1 : 4;
        c[0]->AddContour(contour);
    }
    c[0]->AddChild(c[1]);
    IAutomation3DInclusion* a = automation_->GetInclusion(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetContourCount(), 3);
    EXPECT_TRUE(a->SetActiveContourIndex(-5));
    EXPECT_EQ(a->GetActiveContourIndex(), -1);
    EXPECT_TRUE(a->SetActiveContourIndex(2));
    EXPECT_FALSE(a->SetActiveContourIndex(3));
    EXPECT_EQ(a->GetActiveContourIndex(), 2);
    EXPECT_DOUBLE_EQ(a->GetContourScale(1), 2.5);
    EXPECT_EQ(a->GetContourFacet(0), 4);
    // Missing contours: neutral answers, never an exception.
    EXPECT_EQ(a->GetContourScale(3), 0.0);
    EXPECT_EQ(a->GetContourTransform(3), nullptr);
    EXPECT_EQ(a->GetContourFacet(-1), -1);
    EXPECT_EQ(a->GetContourHeaderValue(7), 0);
    EXPECT_FALSE(a->IsContourVisible(3));
    EXPECT_EQ(a->GetContourPolygon(3), nullptr);
    const GUID zero{};
    EXPECT_TRUE(*a->GetContourPhotoId(3) == zero);
    int status = 9;
    EXPECT_EQ(a->ProjectContourView(2, &status, false, -1), nullptr);  // its stored facet is -1
    EXPECT_EQ(status, -1);
    EXPECT_EQ(a->ProjectToView(6, c[0]->GetConform(), 1.0, &status, false), nullptr);
    EXPECT_EQ(status, -1);  // the stone has six sides
    // Seen along z through the side z = 1, the images lie in one picture
    // column: no outline with an area.
    const CONFORM down(SPIN(DEVORU(0, 1, 0), -M_PI / 2), DEVORU(0, 0, 0), 1);
    EXPECT_EQ(a->ProjectToView(1, &down, 1.0, &status, false), nullptr);
    EXPECT_EQ(status, 5);
    C3DInclusionContainer* bare = Container("bare");
    document_->GetTreeModel()->AddInclusionFromContainer(bare);
    IAutomation3DInclusion* empty = automation_->GetInclusion(2);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->ProjectToView(1, &down, 1.0, &status, false), nullptr);
    EXPECT_EQ(status, 2);
    empty->Release();

    IAutomation3DInclusion* child = a->GetChild(0);
    IAutomation3DInclusion* again = a->GetChild(0);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child, again);
    EXPECT_STREQ(child->GetName(), "B");
    EXPECT_EQ(a->GetChild(1), nullptr);
    EXPECT_EQ(a->GetPart(0), nullptr);
    child->Release();
    again->Release();
    a->Release();
}

TEST_F(InclusionAutomationTest, ProjectPointScalesBothAxes)
{
    const DEVORU point(0, 0.3, 0.2);
    int status = 9;
    double x = 0, y = 0;
    EXPECT_FALSE(automation_->ProjectPoint(&point, nullptr, 0, &x, &y, &status, false));
    EXPECT_EQ(status, 9);
    TestCamera camera(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1), true, 2.0);
    EXPECT_FALSE(automation_->ProjectPoint(&point, &camera, 6, &x, &y, &status, false));
    EXPECT_EQ(status, -1);
    document_->GetCrystal().SetRefractiveIndex(1.0);  // no bending
    // Seen along z (the view turns x onto z) through the side z = 1; the
    // back-transform turns that side onto x = 1.
    TestCamera down(CONFORM(SPIN(DEVORU(0, 1, 0), -M_PI / 2), DEVORU(0, 0, 0), 1), true, 2.0);
    ASSERT_TRUE(automation_->ProjectPoint(&point, &down, 1, &x, &y, &status, false));
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(x, 256 * 1.0 * 2, 1e-6);
    EXPECT_NEAR(y, -256 * 0.3 * 2, 1e-3);
}

}  // namespace
