// The plug-in faces of the open model's objects on the automation root:
// the recycler of removed inclusions, the inclusion automation and its
// faces, the solution automation and its diamonds.

#include "TestPanels.h"

#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "api/KavemObjects.h"
#include "Diamond/CuttingRegistry.h"
#include "Marking/solution/Marking.h"
#include "api/SolutionImp.h"
#include "document/DiamondStorage.h"
#include "api/AppraiserContainers.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/ParameterAppraiser.h"
#include "viewer/automation/AutoSceneManager.h"
#include "viewer/automation/DiamondAutomation.h"
#include "viewer/automation/HostEvents.h"
#include "viewer/automation/InclusionAutomation.h"
#include "viewer/automation/ModelAutomation.h"
#include "viewer/automation/RecyclerAutomation.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the plug-in faces on a workspace's automation root: the bin of removed inclusions, the
// inclusion faces, and the solution and diamond faces. The base fixture builds the workspace and
// root; derived fixtures then open a document, feed a model into its tree and fetch the face under
// test, in that order, since each step needs the one before. Tests act through a face and read the
// effect back from the tree items, containers and document behind it. Closing the document is
// itself tested behaviour, so several tests delete it early and clear the pointer. Outline,
// similarity and mass calculations run as plain tests without a workspace.
class ModelAutomationTest : public ::testing::Test {
protected:
    // No document is opened here, so a test can also check how the faces answer without one.
    void SetUp() override
    {
        workspace_ = std::make_unique<ListeningWorkSpace>();
        root_ = workspace_->Get()->GetAutomation();
        InstallModelAutomation(root_);
    }
    void TearDown() override
    {
        // The document was built on the workspace, so it goes first. A test that closed it earlier
        // has set the pointer to null, which makes this delete do nothing.
        delete document_;
        workspace_.reset();
    }
    void OpenDocument() { document_ = new CVitrelDoc(workspace_->Get()); }
    // Needs an open document, because the message goes to that document's tree. The stone is a
    // cube reaching from -1 to 1 on each axis, which the projection tests rely on for the side at
    // z = 1.
    void AddModel()
    {
        Kavem::KavemModel* engine = Kavem::KavemModel::make();
        std::unique_ptr<POLYHEDRON> rough(vt_test::MakeCube(1.0));
        // The figure is set before the creation message is delivered, so the tree never sees this
        // model without its stone.
        engine->setModelFigure(6, rough.get(), nullptr);
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(engine);
        // The tree's observer is called directly, so the model is in place when this returns and
        // no event loop has to run.
        document_->GetTreeModel()->ObserverFace()->OnUpdate(nullptr, created);
        created->Release();
    }
    CVitrelRecylcerAutomation* Recycler()
    {
        void* face = nullptr;
        EXPECT_TRUE(root_->GetInterface(IID_IVitrelRecyclerAutomation, &face));
        // The pointer comes back as void*, so it is first cast to the interface that was asked for
        // and only then down to the class. Going straight from void* to the class would give a
        // wrong address if the interface base did not lie at its start.
        return static_cast<CVitrelRecylcerAutomation*>(static_cast<IVitrelRecyclerAutomation*>(face));
    }
    // The new container belongs to nobody until the test hands it to the bin, the tree or another
    // container.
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
    // B was added last and stands at index 0, so an entry's index grows by one with each later
    // addition.
    EXPECT_STREQ(bin->GetEntryName(0), "B");
    EXPECT_STREQ(bin->GetEntryName(1), "A");
    // With two entries the valid indexes are 0 and 1; the name of either neighbour, 2 or -1, is
    // null.
    EXPECT_EQ(bin->GetEntryName(2), nullptr);
    EXPECT_EQ(bin->GetEntryName(-1), nullptr);
    EXPECT_FALSE(bin->IsValidIndex(-1));
    EXPECT_TRUE(bin->IsValidIndex(1));
    EXPECT_FALSE(bin->Restore(0));  // no document
    // A failed restore does not consume the entry.
    EXPECT_EQ(bin->GetCount(), 2);

    // Host event 2 serves as the counter-example: the bin reacts to event 1, not to whichever
    // event arrives.
    root_->OnEvent(2, 0);
    EXPECT_EQ(bin->GetCount(), 2);
    root_->OnEvent(1, 0);  // the model goes: the entries are deleted
    EXPECT_EQ(bin->GetCount(), 0);
}

// Runs the same restore twice, first on a document whose tree is empty and then after a model has
// been added, so the top item is the only difference between failure and success.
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
    // The flag is cleared after the model is added, so the modified state checked below can only
    // come from the restore.
    document_->Modify(false);
    ASSERT_TRUE(bin->Restore(0));
    EXPECT_EQ(bin->GetCount(), 1);
    EXPECT_STREQ(bin->GetEntryName(0), "A");
    ASSERT_EQ(document_->GetTreeModel()->GetInclusions().size(), 1u);
    // The tree holds the very container that was put in the bin, not a copy. Index 0 was B, the
    // newer entry, which leaves A alone at index 0 and makes index 1 invalid.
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
    // The face is requested last because the root refuses it while no document is open.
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
        // Each letter becomes one container, appended to the end of the tree's list: "ABC" on an
        // empty list gives A, B and C the indexes 0, 1 and 2, and a later call continues after
        // whatever is left. The returned pointers let a test look at a container without going
        // through its face.
        std::vector<C3DInclusionContainer*> made;
        for (const char* n = names; *n; ++n) {
            const char name[2] = {*n, 0};
            C3DInclusionContainer* c = Container(name);
            auto* object = new CConvexInclusion();
            // The body reaches from -0.1 to 0.1 on each axis, well inside the stone, and has eight
            // vertices.
            std::unique_ptr<POLYHEDRON> body(vt_test::MakeCube(0.1));
            object->setPolyhedron(body.get());
            c->SetInclusion(object);
            document_->GetTreeModel()->AddInclusionFromContainer(c);
            made.push_back(c);
        }
        return made;
    }
    // Joins the names in list order, so one comparison checks both which inclusions are left and
    // how they are ordered.
    std::string Names()
    {
        std::string names;
        for (CKavemVitrelInclusion* inclusion : document_->GetTreeModel()->GetInclusions())
            names += inclusion->getContainer()->GetName();
        return names;
    }

    IVitrelInclusionAutomation* automation_ = nullptr;
};

// A posed photo as the camera: its pose and vertical scale.
CPhotoItem* Camera(const CONFORM& view, double scale)
{
    // The caller receives the photo with a reference and has to release it.
    CPhotoItem* photo = CreatePhotoItem();
    photo->SetPositionEx(view, scale, 0, 0);
    return photo;
}

// Asks the same face before and after the document closes. A plug-in may keep the pointer that
// long, so the face has to go on answering, with zero, null or false.
TEST_F(InclusionAutomationTest, AnsweredOnlyWithADocument)
{
    EXPECT_EQ(automation_->GetVersion(), 21);
    EXPECT_DOUBLE_EQ(automation_->GetRefractiveIndex(), 2.42);
    ASSERT_NE(automation_->GetStonePolyhedron(), nullptr);
    EXPECT_EQ(automation_->GetStonePolyhedron()->sideCount, 6);
    delete document_;
    document_ = nullptr;
    // Starts from a junk non-null value, so the null checked below proves that the failed request
    // wrote to it.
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
    // The result tells whether the mode changed, not which mode is on: repeating either setting
    // gives false.
    EXPECT_TRUE(automation_->SetBatchMode(true));
    EXPECT_FALSE(automation_->SetBatchMode(true));
    EXPECT_FALSE(workspace_->Get()->IsBroadcasting());
    EXPECT_TRUE(automation_->SetBatchMode(false));
    EXPECT_TRUE(workspace_->Get()->IsBroadcasting());
    EXPECT_FALSE(automation_->SetBatchMode(false));
}

// Index -1 stands for the current inclusion and is null while there is none; other negative
// indexes and those from the count upwards are null as well.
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
    // Clearing the current inclusion does not affect a face obtained by index: B still gives its
    // cube.
    ASSERT_NE(b->GetInclusionPolyhedron(), nullptr);
    EXPECT_EQ(b->GetInclusionPolyhedron()->vertexCount, 8);
    // The two faces show the same inclusion but hold separate references, so each is released.
    current->Release();
    b->Release();
}

TEST_F(InclusionAutomationTest, MarkingSkipsIndexesBeyondTheList)
{
    std::vector<C3DInclusionContainer*> c = List("ABC");
    // Index 5 lies beyond the three entries and is passed over, while index 0 is still marked and
    // the call succeeds. An empty count or a null array makes the call fail.
    const int some[] = {5, 0};
    EXPECT_TRUE(automation_->MarkInclusions(2, some));
    EXPECT_TRUE(c[0]->IsMarked());
    EXPECT_FALSE(c[1]->IsMarked());
    EXPECT_FALSE(c[2]->IsMarked());
    EXPECT_FALSE(automation_->MarkInclusions(0, some));
    EXPECT_FALSE(automation_->MarkInclusions(2, nullptr));
    const int all[] = {0, 1, 2};
    EXPECT_TRUE(automation_->MarkInclusions(3, all));
    // The pointer is moved on by one, so the single index read is 1 and only B loses its mark.
    EXPECT_TRUE(automation_->UnmarkInclusions(1, all + 1));
    EXPECT_FALSE(c[1]->IsMarked());
    EXPECT_TRUE(automation_->UnmarkAll());
    EXPECT_FALSE(c[0]->IsMarked() || c[2]->IsMarked());
}

TEST_F(InclusionAutomationTest, RemovalTakesTheInclusionsStandingAtTheIndexes)
{
    List("ABCD");
    IAutomation3DInclusion* a = automation_->GetInclusion(0);
    // The indexes mean positions in the list as it stood before the call. Taken one after another
    // on a shrinking list, 1 would remove B, 0 would remove A, and the second 1 would then hit D,
    // leaving "C" instead of "CD".
    const int first[] = {1, 0, 1};  // a duplicate counts once
    EXPECT_TRUE(automation_->RemoveInclusions(3, first));
    EXPECT_EQ(Names(), "CD");
    // The face of a removed inclusion answers as an empty one.
    EXPECT_EQ(a->GetName(), nullptr);
    EXPECT_EQ(a->GetContourCount(), 0);
    // A face may outlive its inclusion: it accepts calls and refuses changes, but still has to be
    // released.
    EXPECT_FALSE(a->SetMarked(true));
    EXPECT_EQ(a->GetChild(0), nullptr);
    a->Release();
    // Only index 0 exists in both the list and the request; 2 is beyond the two entries left.
    // Unlike marking, removal then refuses the whole request, so C stays too.
    const int beyond[] = {0, 2};
    EXPECT_FALSE(automation_->RemoveInclusions(2, beyond));  // nothing removed
    EXPECT_EQ(Names(), "CD");
    EXPECT_TRUE(document_->IsModified());
}

TEST_F(InclusionAutomationTest, RemovingADividedInclusionLeavesItsPartsWithoutOwner)
{
    std::vector<C3DInclusionContainer*> c = List("DPQ");
    C3DInclusionContainer* divided = c[0];
    // A division is linked in both directions: the owner lists a plane and a part, and the part
    // points back to its owner. Both directions must be set for the removals below to have
    // something to undo.
    for (C3DInclusionContainer* part : {c[1], c[2]}) {
        divided->AddPlane(new DividingPlane{PLANE(DEVORU(1, 0, 0), 0), DEVORU(0, 0, 0), 0});
        divided->AddPart(part);
        part->SetOwner(divided);
        part->SetGeometryState(GEOMETRY_PART);
    }
    divided->SetGeometryState(GEOMETRY_DIVIDED);
    const int first[] = {0};
    // D leaves the list although the call answers false, so for a divided inclusion the result
    // does not tell whether anything was removed.
    EXPECT_FALSE(automation_->RemoveInclusions(1, first));
    EXPECT_EQ(Names(), "PQ");
    EXPECT_EQ(c[1]->GetOwner(), nullptr);
    EXPECT_EQ(c[2]->GetOwner(), nullptr);

    // A part removed alone leaves its owner's plane and link.
    std::vector<C3DInclusionContainer*> more = List("ER");
    // Adds one plane along with one part, so the counts of E start at 1 and 1.
    more[0]->AddPlane(new DividingPlane{PLANE(DEVORU(1, 0, 0), 0), DEVORU(0, 0, 0), 0});
    more[0]->AddPart(more[1]);
    more[1]->SetOwner(more[0]);
    more[1]->SetGeometryState(GEOMETRY_PART);
    // The list now reads P, Q, E, R, so index 3 is the part R.
    const int part[] = {3};
    EXPECT_TRUE(automation_->RemoveInclusions(1, part));
    // Removing R takes both its link and the dividing plane out of E, so neither count stays at 1.
    EXPECT_EQ(more[0]->GetPartCount(), 0);
    EXPECT_EQ(more[0]->GetPlaneCount(), 0);
}

TEST_F(InclusionAutomationTest, FaceContoursChildrenAndMissingContours)
{
    std::vector<C3DInclusionContainer*> c = List("AB");
    // Gives A three contours with scales 1.5, 2.5 and 3.5 and facets 4, 4 and -1. The last one has
    // no usable facet, which the projection below needs.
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
    // Any negative index is stored as -1, meaning no active contour. An index past the end is
    // refused and leaves the previous choice, here 2, in place.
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
    // The answer for a missing contour is a pointer to an all-zero identifier, never null, so
    // callers may dereference it.
    EXPECT_TRUE(*a->GetContourPhotoId(3) == zero);
    // No call here is expected to give 9, so any other value shows that the projection wrote its
    // status.
    int status = 9;
    // With -1 as the last argument the contour's own facet is used.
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
    // A and B take indexes 0 and 1, so the bare container stands at 2. It has no body, which gives
    // status 2 rather than the 5 of a body whose images have no area.
    IAutomation3DInclusion* empty = automation_->GetInclusion(2);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->ProjectToView(1, &down, 1.0, &status, false), nullptr);
    EXPECT_EQ(status, 2);
    empty->Release();

    // Each request makes a separate face for the same child, so both are released. Children and
    // parts are separate lists: A has a child at 0 but no part there.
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

TEST_F(InclusionAutomationTest, PartsComeAsNewFaces)
{
    std::vector<C3DInclusionContainer*> c = List("DP");
    // Sets up the owner's side of a division by hand, with one plane, one part and the divided
    // state, so the face has exactly one part to give.
    c[0]->AddPlane(new DividingPlane{PLANE(DEVORU(1, 0, 0), 0), DEVORU(0, 0, 0), 0});
    c[0]->AddPart(c[1]);
    c[1]->SetOwner(c[0]);
    c[0]->SetGeometryState(GEOMETRY_DIVIDED);
    IAutomation3DInclusion* divided = automation_->GetInclusion(0);
    ASSERT_NE(divided, nullptr);
    EXPECT_EQ(divided->GetGeometryState(), GEOMETRY_DIVIDED);
    EXPECT_EQ(divided->GetPartCount(), 1);
    IAutomation3DInclusion* part = divided->GetPart(0);
    IAutomation3DInclusion* again = divided->GetPart(0);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(part, again);
    EXPECT_STREQ(again->GetName(), "P");
    EXPECT_EQ(divided->GetPart(1), nullptr);
    EXPECT_EQ(divided->GetPart(-1), nullptr);
    part->Release();
    again->Release();
    divided->Release();
}

TEST_F(InclusionAutomationTest, ProjectPointScalesBothAxes)
{
    const DEVORU point(0, 0.3, 0.2);
    int status = 9;
    double x = 0, y = 0;
    // Without a camera the call fails before touching the status, which keeps its 9. With a camera
    // but a facet beyond the stone's six sides, it fails with -1.
    EXPECT_FALSE(automation_->ProjectPoint(&point, nullptr, 0, &x, &y, &status, false));
    EXPECT_EQ(status, 9);
    CPhotoItem* camera = Camera(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1), 2.0);
    EXPECT_FALSE(automation_->ProjectPoint(&point, camera, 6, &x, &y, &status, false));
    camera->Release();
    EXPECT_EQ(status, -1);
    // At index 1 the ray passes the side without changing direction, so the expected picture
    // position can be worked out by hand.
    document_->GetCrystal().SetRefractiveIndex(1.0);  // no bending
    // Seen along z (the view turns x onto z) through the side z = 1; the
    // back-transform turns that side onto x = 1.
    CPhotoItem* down = Camera(CONFORM(SPIN(DEVORU(0, 1, 0), -M_PI / 2), DEVORU(0, 0, 0), 1), 2.0);
    ASSERT_TRUE(down->HasScale());
    const bool projected = automation_->ProjectPoint(&point, down, 1, &x, &y, &status, false);
    down->Release();
    ASSERT_TRUE(projected);
    EXPECT_EQ(status, 0);
    // Along z the point (0, 0.3, 0.2) is seen at (0, 0.3, 1) on the side, and turned back that
    // becomes x = 1, y = 0.3. The results are 256 * 1 * 2 = 512 and -256 * 0.3 * 2 = -153.6: the
    // scale applies to both axes and y changes sign. The point's own depth of 0.2 has no part in
    // the result.
    EXPECT_NEAR(x, 256 * 1.0 * 2, 1e-6);
    EXPECT_NEAR(y, -256 * 0.3 * 2, 1e-3);
}

// ---- Outlines of refracted images ----

// A rectangle of the picture plane (z = 0) carried into the stone by the
// view, so that the back-transform brings it back.
std::vector<DEVORU> Rectangle(const CONFORM& view, double x0, double y0, double x1, double y1)
{
    // Applying the view here is what cancels the back-transform later, so expected outlines can be
    // stated in plain picture coordinates whatever the pose.
    const SIMILARITY forward(view);
    std::vector<DEVORU> points;
    for (const DEVORU& q : {DEVORU(x0, y0, 0), DEVORU(x1, y0, 0), DEVORU(x1, y1, 0), DEVORU(x0, y1, 0)})
        points.push_back(forward(q));
    return points;
}

struct Box {
    double left, right, bottom, top;
};

Box BoundsOf(IPolygon2d* polygon)
{
    // The limits start inverted so that the first point replaces all four. A polygon without
    // points would keep these impossible limits and fail the comparisons.
    Box box{1e300, -1e300, 1e300, -1e300};
    for (int i = 0; i < polygon->GetCount(); ++i) {
        const double* p = polygon->GetPoint(i);
        box = {std::min(box.left, p[0]), std::max(box.right, p[0]), std::min(box.bottom, p[1]),
               std::max(box.top, p[1])};
    }
    return box;
}

// The contours differ only in size and position, and the view is the identity, so lengths simply
// grow by 256. The speck's side of 0.005 becomes 1.28 units, the large square's 0.1 becomes 25.6.
TEST(OutlineOfImages, OneOutlineOrAStatus)
{
    const CONFORM none(getIdentitySpin(), DEVORU(0, 0, 0), 1);
    const std::vector<DEVORU> large = Rectangle(none, 0, 0, 0.1, 0.1);  // 25.6 units a side
    const std::vector<DEVORU> speck = Rectangle(none, 0.3, 0.3, 0.305, 0.305);  // extent under 10
    const std::vector<DEVORU> other = Rectangle(none, 0.5, 0, 0.6, 0.1);  // large, apart
    const std::vector<DEVORU> overlapping = Rectangle(none, 0.05, 0.05, 0.15, 0.15);  // large, overlapping
    const std::vector<DEVORU> dust = Rectangle(none, 0.7, 0.7, 0.700001, 0.700001);  // no area to speak of
    // Three points on one line enclose no area, so this contour can never count as an outline.
    const std::vector<DEVORU> line = {DEVORU(0, 0, 0), DEVORU(0.1, 0, 0), DEVORU(0.2, 0, 0)};
    struct Case {
        const char* name;
        std::vector<std::vector<DEVORU>> images;
        int status;
    };
    // Status 5 means that no contour has an area, 3 that several large ones stay apart, and 0 that
    // a single outline results. Specks beside a large contour do not make the result ambiguous,
    // and overlapping contours are joined before they are counted: here the squares cover 0 to
    // 25.6 and 12.8 to 38.4 on each axis.
    const Case cases[] = {
        {"nothing", {}, 5},
        {"only degenerate contours", {line, dust}, 5},
        {"two large contours apart", {large, other}, 3},
        {"one large contour among specks", {speck, large, speck, dust}, 0},
        {"two overlapping contours unite", {large, overlapping}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 9;
        IPolygon2d* outline = OutlineOfImages(c.images, none, 1.0, &status);
        EXPECT_EQ(status, c.status);
        // An outline comes back exactly when the status is 0, and the caller then has to release
        // it.
        EXPECT_EQ(outline != nullptr, c.status == 0);
        if (outline)
            outline->Release();
    }
    int status = 9;
    // The large contour stands last, so the bounds below show that it is picked for its size and
    // not for its place in the list.
    IPolygon2d* kept = OutlineOfImages({speck, speck, large}, none, 1.0, &status);
    ASSERT_NE(kept, nullptr);
    const Box box = BoundsOf(kept);  // the large one, y turned down
    EXPECT_NEAR(box.left, 0, 1e-6);
    EXPECT_NEAR(box.right, 25.6, 1e-6);
    EXPECT_NEAR(box.bottom, -25.6, 1e-6);
    EXPECT_NEAR(box.top, 0, 1e-6);
    kept->Release();
}

// The pose has a turn, a shift and a scale of 1.5, and none of them appears in the expected
// bounds: the back-transform has to remove all three. Only 256 and the vertical scale of 2 remain.
TEST(OutlineOfImages, PosedViewScalesBothAxes)
{
    const CONFORM posed(SPIN(DEVORU(1, 1, 0), 0.6), DEVORU(1, -2, 0.5), 1.5);
    int status = 9;
    IPolygon2d* outline = OutlineOfImages({Rectangle(posed, 0.1, 0.3, 0.2, 0.5)}, posed, 2.0, &status);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(outline->GetCount(), 4);
    const Box box = BoundsOf(outline);
    EXPECT_NEAR(box.left, 256 * 0.1 * 2, 1e-4);
    EXPECT_NEAR(box.right, 256 * 0.2 * 2, 1e-4);
    // With y turned down, the larger input y gives the lower edge: 0.5 becomes -256 and 0.3
    // becomes -153.6.
    EXPECT_NEAR(box.bottom, -256 * 0.5 * 2, 1e-4);
    EXPECT_NEAR(box.top, -256 * 0.3 * 2, 1e-4);
    outline->Release();
}

// ---- Diamonds and solutions ----

class DiamondAutomationTest : public ModelAutomationTest {
protected:
    // Builds a solution with two brilliants, puts it into the tree of the open model and keeps the
    // tree items of its diamonds, so that tests can compare a face with the item behind it.
    void SetUp() override
    {
        ModelAutomationTest::SetUp();
        OpenDocument();
        AddModel();
        auto* marking = new MARKING();
        for (int i = 0; i < 2; ++i)
            marking->addDiamond(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
        engine_ = new Kavem::SolutionImp(marking, nullptr, nullptr, true);
        ModelTreeItem* top = document_->GetTreeModel()->GetTopItem();
        auto* item = new SolutionTreeItem(engine_);
        top->AddSolutionsGroup("Test")->InsertSolution(item);
        // Children of other kinds are skipped, so diamonds_ holds diamond items alone; the first
        // test checks that there are two.
        for (TreeItem* child : item->GetChildren())
            if (auto* diamond = dynamic_cast<DiamondTreeItem*>(child))
                diamonds_.push_back(diamond);
        void* face = nullptr;
        ASSERT_TRUE(root_->GetInterface(IID_IVitrelSolutionAutomation, &face));
        solutions_ = static_cast<IVitrelSolutionAutomation*>(face);
    }
    void TearDown() override
    {
        // The tree items refer to the engine solution, so the document goes before the fixture
        // gives up its own reference. The pointer is cleared because the base TearDown deletes it
        // again.
        delete document_;
        document_ = nullptr;
        engine_->Release();
        ModelAutomationTest::TearDown();
    }
    int Broadcasts(int code) const
    {
        // Counts the events the test panel has recorded since it was made. Tests compare against
        // an earlier count, since setting up may already have sent some.
        int n = 0;
        for (int event : workspace_->Panel()->events)
            n += event == code;
        return n;
    }

    Kavem::SolutionImp* engine_ = nullptr;
    std::vector<DiamondTreeItem*> diamonds_;
    IVitrelSolutionAutomation* solutions_ = nullptr;
};

TEST_F(DiamondAutomationTest, TheActiveDiamondIsOneObjectWithAReferencePerRequest)
{
    ASSERT_EQ(diamonds_.size(), 2u);
    EXPECT_EQ(solutions_->GetVersion(), 18);
    EXPECT_EQ(solutions_->GetActiveDiamond(), nullptr);  // none active, no polished stone
    // Marks the diamond through its tree item, so the face is found from the tree's state without
    // a call to Activate.
    diamonds_[0]->SetStateFlag(true);
    IVitrelDiamondAutomation* first = solutions_->GetActiveDiamond();
    IVitrelDiamondAutomation* again = solutions_->GetActiveDiamond();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->AddRef(), 4);  // the item's, two callers', this one
    EXPECT_EQ(first->Release(), 3);
    EXPECT_EQ(diamonds_[0]->GetDiamondAutomation(), first);
    again->Release();

    // Activating the active diamond broadcasts nothing; another moves the mark.
    const int before = Broadcasts(HOST_EVENT_ACTIVE_DIAMOND);
    EXPECT_TRUE(solutions_->Activate(first));
    EXPECT_EQ(Broadcasts(HOST_EVENT_ACTIVE_DIAMOND), before);
    // Finds the face through the engine's diamond, which works for a diamond that is not active.
    // The reference it returns is released at the end.
    IVitrelDiamondAutomation* second = GetDiamondAutomation(workspace_->Get(), diamonds_[1]->GetDiamond());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(solutions_->Activate(second));
    EXPECT_EQ(Broadcasts(HOST_EVENT_ACTIVE_DIAMOND), before + 1);
    EXPECT_FALSE(diamonds_[0]->GetStateFlag());
    EXPECT_TRUE(diamonds_[1]->GetStateFlag());

    // The polished stone: nothing active means nothing to broadcast.
    auto* polished = new CVitrelPolishedAutomation(workspace_->Get(), nullptr);
    EXPECT_TRUE(*polished->GetCuttingId() == POLISHED_STONE_CUTTING);
    EXPECT_TRUE(solutions_->Activate(polished));  // clears the second's mark
    EXPECT_EQ(Broadcasts(HOST_EVENT_ACTIVE_DIAMOND), before + 2);
    EXPECT_FALSE(diamonds_[1]->GetStateFlag());
    EXPECT_TRUE(solutions_->Activate(polished));
    EXPECT_EQ(Broadcasts(HOST_EVENT_ACTIVE_DIAMOND), before + 2);
    EXPECT_EQ(polished->GetRandomMarker(), 1);
    // The text is an empty string here, not null, so it can be read without a check.
    EXPECT_EQ(polished->GetText(3)[0], 0);
    polished->Release();
    EXPECT_FALSE(solutions_->Activate(nullptr));
    first->Release();
    second->Release();
}

TEST_F(DiamondAutomationTest, DiamondFacesGiveModelPlacementAndMass)
{
    IVitrelDiamondAutomation* d = GetDiamondAutomation(workspace_->Get(), diamonds_[0]->GetDiamond());
    ASSERT_NE(d, nullptr);
    IPolyhedronPtr* polyhedron = d->GetPolyhedron();
    ASSERT_NE(polyhedron, nullptr);
    EXPECT_GT(polyhedron->Get()->sideCount, 8);
    // The volume is read before Destroy, because the polyhedron may not be used after it.
    const double volume = polyhedron->Get()->volume();
    polyhedron->Destroy();
    document_->GetCrystal().SetDensity(3.52);
    // The density comes from the document's crystal at the time of the call, so it is set first.
    // The factor 0.005 turns cubic millimetres times grams per cubic centimetre into carats of 0.2
    // g.
    EXPECT_NEAR(d->GetMassFromVolume(), volume * 3.52 * 0.005, 1e-12);
    const CONFORM moved(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 2, 3), 1.0);
    // The placement set through the face also reaches the tree item: y is read from one and z from
    // the other. The engine's own placement stays as it was.
    EXPECT_TRUE(d->SetPlacement(&moved));
    EXPECT_EQ(d->GetPlacement()->shift.y, 2);
    EXPECT_EQ(diamonds_[0]->GetPlacement().shift.z, 3);
    EXPECT_EQ(d->GetConform()->scale, 1.0);  // the engine's placement: the identity
    EXPECT_GE(d->GetRandomMarker(), 0);
    EXPECT_LE(d->GetRandomMarker(), 3);
    EXPECT_STREQ(d->GetText(4097), diamonds_[0]->GetName().c_str());
    d->Release();
    // A null diamond gives a null face.
    EXPECT_EQ(GetDiamondAutomation(workspace_->Get(), nullptr), nullptr);
}

// A plug-in's recognition service: counts its requests and gives a new
// result of three texts, or none.
struct Recognitions {
    int requests = 0;
    int polyhedronSides = 0;
    bool give = false;
    int resultsAlive = 0;
};

class TestTexts final : public TBlwRefCounted<IRecognitionTexts> {
public:
    explicit TestTexts(Recognitions* log) : log_(log) { ++log_->resultsAlive; }
    // The destructor writes to the log, so a result must be gone before the log is. The test keeps
    // its log on the stack and therefore closes the document inside its own body.
    ~TestTexts() override { --log_->resultsAlive; }
    int QueryImpl(const GUID* id, void** out) override { return AnswerQuery(id, out, this, {IID_IBlwInterface}); }
    const char* GetText(int number) override
    {
        static const char* const texts[] = {"first", "second", "third"};
        // Numbers count from 0 here, while the diamond's texts count from 1: its text 1 is
        // "first", and its text 4 asks for number 3 and gets null.
        return number >= 0 && number < 3 ? texts[number] : nullptr;
    }

private:
    Recognitions* log_;
};

class TestRecognition final : public TBlwRefCounted<IRecognitionResultService> {
public:
    explicit TestRecognition(Recognitions* log) : log_(log) {}
    int QueryImpl(const GUID* id, void** out) override
    {
        return AnswerQuery(id, out, this, {IID_IRecognitionResultService, IID_IBlwInterface});
    }
    IRecognitionTexts* Recognize(const POLYHEDRON* polyhedron) override
    {
        ++log_->requests;
        // Uses -1 for a missing polyhedron, so the log tells it apart from one that has sides.
        log_->polyhedronSides = polyhedron ? polyhedron->sideCount : -1;
        return log_->give ? new TestTexts(log_) : nullptr;
    }

private:
    Recognitions* log_;
};

TEST_F(DiamondAutomationTest, RecognitionTextsComeFromAPlugInService)
{
    IVitrelDiamondAutomation* d = GetDiamondAutomation(workspace_->Get(), diamonds_[0]->GetDiamond());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetText(1), nullptr);  // no service registered
    Recognitions log;
    // The raw pointer stays usable for the reference check below because the registry keeps the
    // service alive.
    auto* service = new TestRecognition(&log);
    ASSERT_TRUE(root_->RegisterInterface(&IID_IRecognitionResultService, service));

    // No result: "Error", and the service is asked again next time.
    EXPECT_STREQ(d->GetText(2), "Error");
    EXPECT_STREQ(d->GetText(2), "Error");
    EXPECT_EQ(log.requests, 2);
    EXPECT_GT(log.polyhedronSides, 8);  // the diamond's polyhedron

    log.give = true;
    EXPECT_STREQ(d->GetText(1), "first");
    EXPECT_STREQ(d->GetText(3), "third");
    EXPECT_STREQ(d->GetText(2), "second");
    // Two failed requests plus one that succeeded; the texts asked for after that come from the
    // kept result, in whatever order they are read.
    EXPECT_EQ(log.requests, 3);  // the result is kept
    EXPECT_EQ(log.resultsAlive, 1);
    EXPECT_EQ(d->GetText(4), nullptr);
    EXPECT_EQ(service->AddRef(), 2);  // the registry's and this one: none kept by the diamond
    service->Release();

    // The result goes with the diamond's automation.
    d->Release();
    EXPECT_EQ(log.resultsAlive, 1);  // the item still holds its automation
    // Deleting the document deletes the tree item, whose reference was the last one on the
    // automation that holds the result.
    delete document_;
    document_ = nullptr;
    EXPECT_EQ(log.resultsAlive, 0);
}

TEST_F(DiamondAutomationTest, TheListenerFaceAcceptsOnlyHostEvent1)
{
    // A cross-cast from the solution face: the object also implements the listener interface,
    // though the solution interface does not show it.
    auto* listener = dynamic_cast<IOnMessageListener*>(solutions_);
    ASSERT_NE(listener, nullptr);
    const GUID event1 = EventCodeToMessageGuid(1);
    const GUID event2 = EventCodeToMessageGuid(2);
    const int before = solutions_->GetSolutionCount();
    // Neither the channel nor the value matters, only the message. The wildcard and a null message
    // are refused like any other event.
    EXPECT_TRUE(listener->OnMessage(CHANNEL_ALL, &event1, 0));
    EXPECT_TRUE(listener->OnMessage(CHANNEL_HOST, &event1, 77));
    EXPECT_FALSE(listener->OnMessage(CHANNEL_ALL, &event2, 0));
    EXPECT_FALSE(listener->OnMessage(CHANNEL_ALL, &MESSAGE_WILDCARD, 0));
    EXPECT_FALSE(listener->OnMessage(CHANNEL_ALL, nullptr, 0));
    EXPECT_EQ(solutions_->GetSolutionCount(), before);  // nothing done
}

TEST_F(DiamondAutomationTest, DiamondsRegisterWithTheSceneFaceUnderTheirAutomation)
{
    IVitrelDiamondAutomation* d = GetDiamondAutomation(workspace_->Get(), diamonds_[1]->GetDiamond());
    ASSERT_NE(d, nullptr);
    SceneItem* item = nullptr;
    ASSERT_NE(root_->GetSceneManagerFace(), nullptr);
    // The diamond's face itself is the key under which the scene item is found. The second diamond
    // is used, so returning the first item would not pass.
    EXPECT_TRUE(root_->GetSceneManagerFace()->ResolveObject(d, &item));
    EXPECT_EQ(item, static_cast<SceneItem*>(diamonds_[1]));
    d->Release();
}

void ReleaseAppraiser(void* appraiser)
{
    // The pointer must be the same ParameterAppraiser address that was handed over at
    // registration, since void* carries no type to convert from.
    delete static_cast<ParameterAppraiser*>(appraiser);
}

TEST_F(DiamondAutomationTest, ParametersAppraiserTakesTheOptimisationAppraiser)
{
    auto* main = new ParameterAppraiser(81, "Current pick");
    // The link is made by name, so it must match the partner's name exactly. The diamond is
    // expected to follow it and use the partner instead of the current appraiser.
    main->setAssociatedAppraiser("Optimisation pick");
    auto* partner = new ParameterAppraiser(82, "Optimisation pick");
    AddParameterAppraiser(main, &ReleaseAppraiser, main);
    AddParameterAppraiser(partner, &ReleaseAppraiser, partner);
    // The container is made after both appraisers have been added, so that it can list them.
    Kavem::IParameterAppraiserContainer* container = Kavem::IParameterAppraiserContainer::MakeContainer();
    int index = -1;
    for (int i = 0; i < container->count(); ++i) {
        Kavem::String name;
        container->get(i)->getName(name);
        // The index is looked up by name because other appraisers may be registered as well, so
        // the position is not fixed.
        if (std::string(static_cast<const char*>(name)) == "Current pick")
            index = i;
    }
    ASSERT_GE(index, 0);
    ASSERT_NE(container->setCurrent(index), nullptr);

    IVitrelDiamondAutomation* d = GetDiamondAutomation(workspace_->Get(), diamonds_[0]->GetDiamond());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(*d->GetCuttingId(), GUID{});  // a parametric diamond
    IParameterAppraiser* first = d->GetParametersAppraiser();
    IParameterAppraiser* second = d->GetParametersAppraiser();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);  // a new one per call
    EXPECT_TRUE(first->IsValid());
    EXPECT_STREQ(first->GetName(), "Optimisation pick");
    EXPECT_GT(first->GetMass(), 0);
    // A count of 2 shows that the new object arrived with one reference for the caller. The extra
    // one is dropped straight away and the caller's own further down.
    EXPECT_EQ(first->AddRef(), 2);  // the caller's first reference, this one
    first->Release();
    // The polished stone has none.
    auto* polished = new CVitrelPolishedAutomation(workspace_->Get(), nullptr);
    EXPECT_EQ(polished->GetParametersAppraiser(), nullptr);
    polished->Release();
    d->Release();

    // The bound appraiser outlives the container and the diamond's face.
    container->Release();
    EXPECT_STREQ(second->GetName(), "Optimisation pick");
    first->Release();
    second->Release();
    // The two appraisers are unregistered last, once neither the container nor a bound appraiser
    // uses them any more.
    RemoveParameterAppraiser(main);
    RemoveParameterAppraiser(partner);
}

// Three solutions in the tree; the model lists the first two.
class SolutionChoiceTest : public DiamondAutomationTest {
protected:
    void SetUp() override
    {
        DiamondAutomationTest::SetUp();
        SolutionsGroupTreeItem* group = document_->GetTreeModel()->GetTopItem()->GetSolutions()->Groups().front();
        // Adds two solutions without diamonds to the group that already holds the fixture's
        // solution. The fixture keeps their engine pointers to release them later.
        for (int i = 0; i < 2; ++i) {
            more_[i] = new Kavem::SolutionImp(new MARKING(), nullptr, nullptr, true);
            group->InsertSolution(new SolutionTreeItem(more_[i]));
        }
        // Collects the items in a fixed order, the fixture's solution and then the two new ones,
        // whatever order the group keeps them in. The casts give the list one common element type.
        for (Kavem::Solution* engine : {static_cast<Kavem::Solution*>(engine_), static_cast<Kavem::Solution*>(more_[0]),
                                        static_cast<Kavem::Solution*>(more_[1])})
            for (SolutionTreeItem* item : group->Items())
                if (item->GetSolution() == engine)
                    items_.push_back(item);
        ASSERT_EQ(items_.size(), 3u);
        // The third item is deliberately not listed: it is in the tree but unknown to the model,
        // which the refusal checks need.
        document_->GetModel()->AppendSolution(items_[0]->GetAutomation());
        document_->GetModel()->AppendSolution(items_[1]->GetAutomation());
    }
    void TearDown() override
    {
        // As in the base fixture, the document goes before the engine solutions its items refer
        // to, and the cleared pointer keeps the base from deleting it twice.
        delete document_;
        document_ = nullptr;
        for (Kavem::SolutionImp* engine : more_)
            engine->Release();
        DiamondAutomationTest::TearDown();
    }
    int Visibility(SolutionTreeItem* item) const
    {
        return workspace_->Get()->GetSceneManager()->GetVisibility(item, nullptr);
    }
    IVitrelSolution* Face(int index) const { return items_[static_cast<size_t>(index)]->GetAutomation(); }

    Kavem::SolutionImp* more_[2] = {};
    std::vector<SolutionTreeItem*> items_;
};

TEST_F(SolutionChoiceTest, ShowOnlySolutionShowsItsItemAndHidesTheOthers)
{
    // Showing 1 and then 0 makes each item change from shown to hidden or back, so a default state
    // cannot pass for a result. The loop ends with item 0 shown, which the last check expects.
    for (int shown : {1, 0}) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(solutions_->ShowOnlySolution(Face(shown)));
        EXPECT_EQ(Visibility(items_[static_cast<size_t>(shown)]), SceneItem::SHOWN_ON);
        EXPECT_EQ(Visibility(items_[static_cast<size_t>(1 - shown)]), SceneItem::HIDDEN_DEFAULT);
        IVitrelSolution* active = solutions_->GetActiveSolution();
        // The active solution is the same object as the item's automation and comes with a
        // reference to release.
        EXPECT_EQ(active, Face(shown));
        active->Release();
    }
    // A solution the model does not list changes nothing.
    EXPECT_FALSE(solutions_->ShowOnlySolution(Face(2)));
    EXPECT_FALSE(solutions_->ShowOnlySolution(nullptr));
    EXPECT_EQ(Visibility(items_[0]), SceneItem::SHOWN_ON);
}

TEST_F(SolutionChoiceTest, SelectSolutionLeavesItsItemTheOnlySelection)
{
    // Starts with a solution and a diamond selected, so the test shows that the new selection also
    // clears items of another kind.
    items_[0]->SetSelected(true);
    diamonds_[1]->SetSelected(true);
    ASSERT_TRUE(solutions_->SelectSolution(Face(1)));
    EXPECT_TRUE(items_[1]->IsSelected());
    EXPECT_FALSE(items_[0]->IsSelected());
    EXPECT_FALSE(diamonds_[1]->IsSelected());

    // A refused call, for an unlisted or a null solution, leaves the earlier selection as it was.
    EXPECT_FALSE(solutions_->SelectSolution(Face(2)));
    EXPECT_FALSE(solutions_->SelectSolution(nullptr));
    EXPECT_FALSE(items_[2]->IsSelected());
    EXPECT_TRUE(items_[1]->IsSelected());
}

TEST(ConformFromSimilarity, ScaledRotationsAndFailures)
{
    const SPIN turn(DEVORU(1, 2, 3), 0.7);
    const MATRIX rotation(turn);
    CONFORM out(getIdentitySpin(), DEVORU(0, 0, 0), 1);
    // The scale is the cube root of the determinant: three axes doubled give 8, and the root is 2.
    ASSERT_TRUE(ConformFromSimilarity(2.0 * rotation, DEVORU(1, 0, 0), &out));  // determinant 8
    EXPECT_DOUBLE_EQ(out.scale, 2);
    const DEVORU v(0.3, -0.2, 0.9);
    // The rotations are compared by what they do to a vector, since two sets of components with
    // opposite signs describe the same turn.
    EXPECT_NEAR(abs(out.spin(v) - turn(v)), 0, 1e-12);
    EXPECT_EQ(out.shift.x, 1);
    ASSERT_TRUE(ConformFromSimilarity(rotation, DEVORU(0, 0, 0), &out));
    EXPECT_EQ(out.scale, 1);
    // A half turn: the scalar part is 0, another component leads.
    ASSERT_TRUE(ConformFromSimilarity(MATRIX(1, 0, 0, 0, -1, 0, 0, 0, -1), DEVORU(0, 0, 0), &out));
    EXPECT_NEAR(abs(out.spin(DEVORU(0, 1, 0)) - DEVORU(0, -1, 0)), 0, 1e-12);
    const CONFORM kept = out;
    EXPECT_FALSE(ConformFromSimilarity(MATRIX(1, 0, 0, 0, 1, 0, 0, 0, 0), DEVORU(0, 0, 0), &out));  // singular
    EXPECT_EQ(out.shift.x, kept.shift.x);
    // The determinant is 1 here, so it cannot reveal the shear; the axes themselves have to be
    // checked for right angles.
    EXPECT_FALSE(ConformFromSimilarity(MATRIX(1, 0.5, 0, 0, 1, 0, 0, 0, 1), DEVORU(0, 0, 0), &out));  // sheared
}

TEST(MassFromVolume, CubicMillimetresToCarats)
{
    // The argument is half the edge, so the cube has a volume of 100, and 100 * 3.52 * 0.005 =
    // 1.76 carats.
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(std::cbrt(100.0) / 2));
    EXPECT_NEAR(MassFromVolume(cube.get(), 3.52), 1.76, 1e-12);
    // Without a polyhedron the mass is 0, so callers need no check of their own.
    EXPECT_EQ(MassFromVolume(nullptr, 3.52), 0.0);
}

}  // namespace
