// The plug-in faces of the open model's objects on the automation root:
// the recycler of removed inclusions.

#include "TestPanels.h"

#include "CubePolyhedron.h"
#include "Geometry/DIAMOND/Polyhedron.h"
#include "api/KavemObjects.h"
#include "viewer/automation/ModelAutomation.h"
#include "viewer/automation/RecyclerAutomation.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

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

}  // namespace
