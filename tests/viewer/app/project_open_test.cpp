// Opening projects: the command line's switches, the 120 Hz mode choice,
// the document's open roads (project containers, compressed containers,
// planning projects), saving, the autosave file, and the template and
// File Open of the running viewer (those need a display).

#include "ChunkTestSupport.h"
#include "GuiTestSupport.h"
#include "RichProject.h"
#include "ScopedEnv.h"
#include "document/FigureTypes.h"
#include "TempFolder.h"
#include "TestPanels.h"

#include "document/DiamondPrice.h"
#include "api/DiamondImp.h"
#include "api/KavemModelImp.h"
#include "api/SolutionImp.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/ArchiveContract.h"
#include "viewer/gem/GenericDll.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/ModelChunks.h"
#include "viewer/gem/ProjectPlacement.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/shell/AppInfo.h"
#include "viewer/shell/DisplayMode.h"
#include "viewer/shell/DocTemplate.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/ProjectRoads.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include "platform/Paths.h"
#include "PlannedSample.h"

#include <cmath>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- Command line ----

struct StereoCase {
    std::vector<std::string> arguments;
    // The mode expected after parsing. The test starts from 3, so a 3 here means the arguments
    // left the mode alone.
    int mode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StereoCase. Without it a failing case would be printed as raw bytes rather than as its arguments
// and expected mode.
void PrintTo(const StereoCase& c, std::ostream* out)
{
    for (const std::string& argument : c.arguments)
        *out << argument << ' ';
    *out << "-> " << c.mode;
}

class StereoSwitch : public ::testing::TestWithParam<StereoCase> {};

TEST_P(StereoSwitch, SetsOrKeepsTheMode)
{
    CVitrelAppInfo info;
    // 3 is the start because none of the accepted words below yields it: mono gives 0, anaglyph 1
    // and shader 2. A switch that is ignored therefore shows as an unchanged 3.
    info.stereoMode = 3;
    info.Parse(GetParam().arguments);
    EXPECT_EQ(info.stereoMode, GetParam().mode);
}

// Case is ignored, slash and dash both introduce the switch, colon and equals both end its name,
// and blanks before the value are dropped. The value must match a whole word, so "Shaders" changes
// nothing, nor does an empty or blank value. The name is matched more loosely: "Sterling" still
// sets the mode, while "Ste" is too short.
INSTANTIATE_TEST_SUITE_P(Flags, StereoSwitch,
                         ::testing::Values(StereoCase{{"/stereomode:shader"}, 2}, StereoCase{{"/STEREOMODE=Shader"}, 2},
                                           StereoCase{{"-StereoMode= anaglyph"}, 1},
                                           StereoCase{{"/StereoMode=Shaders"}, 3}, StereoCase{{"/StereoMode="}, 3},
                                           StereoCase{{"/StereoMode=   "}, 3}, StereoCase{{"/StereoMode"}, 3},
                                           StereoCase{{"/Sterling=mono"}, 0}, StereoCase{{"/Ste=mono"}, 3}));

TEST(AppInfo, SwitchesFileNameAndOtherFlags)
{
    CVitrelAppInfo info;
    // The mode a fresh object holds before any parsing, which a run without the stereo switch
    // keeps.
    EXPECT_EQ(info.stereoMode, 4);
    // Two file names are given on purpose: the first one, "Stone.mmd", has to survive the second.
    // "dde" is no switch the parser knows, so it ends up in otherFlags without its slash.
    info.Parse({"/glstereo", "-BATCH", "/nologo", "Stone.mmd", "/BenchPanel", "/dde", "second.vtr"});
    EXPECT_EQ(info.GLStereo, 1);
    EXPECT_EQ(info.batch, 1);
    EXPECT_EQ(info.BenchPanel, 1);
    EXPECT_EQ(info.NoGLStereo, 0);
    EXPECT_FALSE(info.showSplash);
    EXPECT_EQ(info.fileName, "Stone.mmd");
    EXPECT_EQ(info.otherFlags, std::vector<std::string>{"dde"});

    // An absolute path is a document, not a flag.
    vt_test::TempFolder folder;
    CVitrelAppInfo paths;
    // On this platform an absolute path starts with the same slash as a switch, so the parser has
    // to tell the two apart by more than the first character.
    paths.Parse({folder.file("Stone.vtr")});
    EXPECT_EQ(paths.fileName, folder.file("Stone.vtr"));
}

TEST(DisplayModes, TheWidest120HzModeAndTheFirstOfEquals)
{
    // Neither mode runs at 120 Hz, and 119 is not rounded up. "Nothing suitable" is reported as a
    // mode of width 0, which callers have to test for.
    EXPECT_EQ(Widest120HzMode({{1920, 1080, 60}, {1280, 1024, 119}}).width, 0u);
    // The 2560 wide mode loses because it runs at 60 Hz. Two of the rest share the width 1680, and
    // the one listed first wins, which gives the height 1050 rather than 900.
    const DisplayMode chosen =
        Widest120HzMode({{1024, 768, 120}, {1680, 1050, 120}, {1680, 900, 120}, {2560, 1440, 60}});
    EXPECT_EQ(chosen.width, 1680u);
    EXPECT_EQ(chosen.height, 1050u);
}

TEST(ProjectPaths, KindsByTheLastFourCharacters)
{
    EXPECT_TRUE(PathEndsWith("a/Stone.MMD", {".mmd"}));
    EXPECT_TRUE(PathEndsWith("Stone.Vtrz", {".mmd", ".vtr", "vtrz"}));
    // The compressed kind is listed as "vtrz" without its dot, because the dot would make five
    // characters. A name that merely ends in those letters therefore matches too.
    EXPECT_TRUE(PathEndsWith("stonevtrz", {"vtrz"}));
    EXPECT_FALSE(PathEndsWith("Stone.tsm", {".mmd", ".vtr", "vtrz"}));
    // A name shorter than the ending must answer false rather than read before its start.
    EXPECT_FALSE(PathEndsWith("mmd", {".mmd"}));
    EXPECT_TRUE(IsDemonstrationProject("/x/Vitrel 09.mmd"));
    // Unlike the endings above, the demonstration name is compared with case: a small first letter
    // already rules it out.
    EXPECT_FALSE(IsDemonstrationProject("/x/vitrel 09.mmd"));
}

// ---- The document's roads ----

// A chunk of a given type holding given bytes.
ISerializable* RawChunk(int type, const std::vector<uint8_t>& bytes)
{
    // Static because each chunk is given the log's address and is used after this function has
    // returned. All raw chunks share the one log.
    static chunk_test::Log log;
    return new chunk_test::BlobChunk(&log, "raw", type, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> Container(const std::vector<ISerializable*>& chunks)
{
    return chunk_test::ContainerBytes(chunks);
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement and the file can be opened as soon as this returns.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test a document on a workspace with one test scene, without needing a display.
// Message boxes are not shown: their texts collect in boxes_ and each is answered with the current
// answer_, so a test can check both what was said and how often.
class ProjectRoadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallProjectRoads();
        // Installed before the workspace is built, so that boxes raised during its construction
        // are caught as well. The lambda holds this, which is why TearDown has to take it off
        // again. It reads answer_ when a box comes up, so a test may change the answer at any time
        // before that.
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            boxes_.push_back(text);
            return answer_;
        });
        workspace_ = std::make_unique<ListeningWorkSpace>();
        workspace_->Get()->GetSceneManager()->AddScene(&scene_);
        doc_ = new CVitrelDoc(Work());
        boxes_.clear();  // the plug-ins' own
    }
    void TearDown() override
    {
        // The order matters: the document was built on the workspace and goes first, then the
        // scene is taken off the scene manager while that manager still exists, and the workspace
        // goes last. The scene itself is a member and outlives all of this.
        delete doc_;
        workspace_->Get()->GetSceneManager()->RemoveScene(&scene_);
        workspace_.reset();
        SetMessageBoxPresenter(nullptr);
        ::setenv("VT_PROGRAM_DIR", VT_BIN_DIR, 1);
    }
    WorkSpace* Work() const { return workspace_->Get(); }
    // Closes the document and starts an empty one on the same workspace. The old one is deleted
    // first, so two documents never share the workspace, and tests use this to see what closing
    // leaves on disk.
    void Reopen()
    {
        delete doc_;
        doc_ = new CVitrelDoc(Work());
    }
    // An engine model named name with one solution, announced to the tree.
    Kavem::KavemModel* AddEngineModel(const char* name)
    {
        Kavem::KavemModel* model = Kavem::KavemModel::make();
        model->setName(name);
        // The solution is added before the model is announced, so the tree finds it when it builds
        // the model's item.
        static_cast<Kavem::KavemModelImp*>(model)->panel()->addSolutionRow(rich_project::Solution(3, "planned"));
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(model);
        // The message is handed straight to the tree's observer, with no subject, in place of the
        // engine's own notification. The Release afterwards gives up the reference that make
        // returned.
        doc_->GetTreeModel()->ObserverFace()->OnUpdate(nullptr, created);
        created->Release();
        return model;
    }
    ModelTreeItem* Top() const { return doc_->GetTreeModel()->GetTopItem(); }
    // Needs a top item, so tests assert that Top() is not null before they call this.
    std::string TopName() const
    {
        Kavem::String name;
        Top()->GetModel()->getName(name);
        const char* text = name;
        // The string converts to a null pointer when it holds no text, and a std::string must not
        // be built from null.
        return text ? text : "";
    }
    size_t TopSolutionCount() const { return CollectEngineItems(Top()->GetModel()->solutions()).size(); }

    vt_test::TempFolder folder_;
    std::unique_ptr<ListeningWorkSpace> workspace_;
    // Declared ahead of scene_, which is constructed with it: members are built in the order of
    // declaration and destroyed in reverse.
    Journal journal_;
    TestScene scene_{"scene", journal_};
    CVitrelDoc* doc_ = nullptr;
    std::vector<std::string> boxes_;
    int answer_ = IDOK;
};

TEST_F(ProjectRoadsTest, SavedProjectsReopenWithModelSolutionsAndCameras)
{
    AddEngineModel("Rough A");
    // A view that differs from the identity in turn, shift and scale, so that each part read back
    // can be told from a default.
    const CONFORM view(SPIN(DEVORU(0, 1, 0), 0.25), DEVORU(0.5, 0, 0), 0.3);
    scene_.camera.SetConform(view);
    // Both forms are saved from the same document before either is opened, so the second save also
    // shows that the first left the document intact.
    for (const char* name : {"Stone.vtr", "Stone.vtrz"}) {
        const std::string path = folder_.file(name);
        ASSERT_TRUE(doc_->OnSaveDocument(path)) << name;
        // A successful save clears the modified flag.
        EXPECT_FALSE(doc_->IsModified());
    }
    for (const char* name : {"Stone.vtr", "Stone.vtrz"}) {
        Reopen();
        // The camera still holds the saved view, or the one read in the previous round. It is
        // reset so that 0.3 and 0.5 can only come from the file.
        scene_.camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
        ASSERT_TRUE(doc_->OnOpenDocument(folder_.file(name))) << name;
        EXPECT_TRUE(boxes_.empty()) << boxes_.front();
        ASSERT_NE(Top(), nullptr);
        EXPECT_EQ(TopName(), "Rough A") << name;
        EXPECT_EQ(TopSolutionCount(), 1u) << name;
        const CONFORM read = scene_.camera.GetConform();
        EXPECT_NEAR(read.scale, 0.3, 1e-12) << name;
        EXPECT_NEAR(read.shift.x, 0.5, 1e-12) << name;
        EXPECT_EQ(Work()->GetCurrentWorkMode(), 1);
    }
}

TEST_F(ProjectRoadsTest, ACompressedSaveWithoutTheModuleKeepsTheOldFile)
{
    AddEngineModel("Kept");
    const std::string path = folder_.file("Old.vtrz");
    // Three bytes stand for the user's earlier file. They need not be a valid archive, since the
    // test only compares them afterwards.
    WriteBytes(path, {1, 2, 3});
    ::setenv("VT_PROGRAM_DIR", folder_.path().c_str(), 1);
    // The program folder now points at the test's folder, which has no compression module. The
    // save has to fail before it touches the target; opening the file for writing first would
    // already have emptied it. TearDown puts the variable back.
    EXPECT_FALSE(doc_->OnSaveDocument(path));
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back(), "Error when saving file in .vtrz format. Please try again with .vtr format.");
    EXPECT_EQ(rich_project::ReadFile(path), std::string("\1\2\3"));
}

TEST_F(ProjectRoadsTest, WhatCannotBeReadIsReportedAndRefused)
{
    const std::string plain = folder_.file("Plain.vtr");
    WriteBytes(plain, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'j', 'e', 'c', 't', '.', '.', '.'});
    EXPECT_FALSE(doc_->OnOpenDocument(plain));
    // The whole list is compared, not just its last entry, so a second box for the same failure
    // would fail the test as well.
    EXPECT_EQ(boxes_, std::vector<std::string>{"Failed to load project\n\"" + plain + "\"!\nThe file is no Vitrel project."});

    // A damaged archive, and one that unpacks to nothing: one box each.
    const std::string damaged = folder_.file("Damaged.vtrz");
    // The signature of a ZIP entry followed by a single byte: enough to look like an archive, too
    // little to be one.
    WriteBytes(damaged, {'P', 'K', 3, 4, 0});
    const std::string empty = folder_.file("Empty.vtrz");
    {
        // The block ends before the files are opened. Within it the archive is released while the
        // module object that created it is still alive.
        C7zipperDll dll;
        IVitrelArchive* archive = dll.CreateArchive();
        ASSERT_NE(archive, nullptr);
        // Gives Compress a valid address to go with the length 0, so the archive gets an entry
        // with no content and no null pointer is passed.
        const char nothing = 0;
        ASSERT_TRUE(archive->Compress(&nothing, 0, "Empty.vtr", empty.c_str()));
        archive->Release();
    }
    for (const std::string& path : {damaged, empty}) {
        // Cleared for each file, so that the comparison below stands for exactly one box per
        // failed open.
        boxes_.clear();
        EXPECT_FALSE(doc_->OnOpenDocument(path));
        EXPECT_EQ(boxes_, std::vector<std::string>{"Failed to load project\n\"" + path +
                                                   "\"!\nError opening file in .vtrz format: no project inside the "
                                                   "archive."});
    }
    // None of the three refused files may leave a model behind in the tree.
    EXPECT_EQ(Top(), nullptr);
}

TEST_F(ProjectRoadsTest, ChunksWithoutAReaderAreSkippedAndOnlyTheFirstPositionIsRead)
{
    // Two position records of different cameras.
    auto positionOf = [this](double scale) {
        // The serializer takes the camera's state from the scene manager, so the camera is set
        // before the container is built. This also means each call leaves the camera changed.
        scene_.camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), scale));
        std::vector<uint8_t> bytes = Container({new CPositionSerializer(Work()->GetSceneManager())});
        // Drops the 32 bytes that precede the data in a container of one chunk. What remains is
        // the bare position record, which RawChunk can wrap again.
        return std::vector<uint8_t>(bytes.begin() + 32, bytes.end());
    };
    const std::vector<uint8_t> first = positionOf(0.7), second = positionOf(0.2);
    void* out = nullptr;
    Kavem::KavemModel* source = Kavem::KavemModel::make();
    source->setName("Skipping");
    ASSERT_TRUE(source->QueryGuid(Kavem::IID_ISerializable, &out));
    // The chunks without a reader stand between the model and the positions, so the reader has to
    // step over them by their size and carry on. Stopping at the first unknown type would lose the
    // camera.
    const std::vector<uint8_t> bytes =
        Container({static_cast<ISerializable*>(out), RawChunk(0x4010, {1, 2, 3}), RawChunk(0x4200, {4}),
                   RawChunk(0x4105, {5, 6}), RawChunk(CHUNK_POSITION, first),
                   RawChunk(CHUNK_POSITION, second)});
    // The source goes before the reading starts, so the model found in the tree afterwards has to
    // be one made from the bytes.
    Kavem::KavemModel::destroy(source);

    // Building the second record left the camera at 0.2. With 1.0 as the start, 0.7 shows that the
    // first record was applied, 0.2 that the second one overrode it, and 1.0 that neither was
    // read.
    scene_.camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    int rebuilds = 0;
    Work()->SetModeToolsRebuild([&rebuilds] { ++rebuilds; });
    CMemFile file(bytes);
    EXPECT_EQ(ReadProject(*doc_, file, OpenFlags{}), 1);
    // The callback refers to a local counter. It is removed ahead of the next ASSERT, which may
    // return from the test at once and leave the workspace with a reference to a dead variable.
    Work()->SetModeToolsRebuild(nullptr);
    ASSERT_NE(Top(), nullptr);
    EXPECT_EQ(TopName(), "Skipping");
    EXPECT_NEAR(scene_.camera.GetConform().scale, 0.7, 1e-12);
    EXPECT_EQ(rebuilds, 1);  // the work-mode tools follow the project's mode
}

TEST_F(ProjectRoadsTest, ADamagedChunkLeavesNoModelBehind)
{
    void* out = nullptr;
    Kavem::KavemModel* source = Kavem::KavemModel::make();
    ASSERT_TRUE(source->QueryGuid(Kavem::IID_ISerializable, &out));
    std::vector<uint8_t> bytes = Container({static_cast<ISerializable*>(out)});
    Kavem::KavemModel::destroy(source);
    // The model chunk's name length (after the two-section header and the
    // facet count) now reaches past its chunk.
    bytes[32 + 12 + 4 + 3] = 0x7f;
    // The changed byte is number 51, the top one of a little-endian length. That makes the length
    // at least 0x7f000000, over two thousand million, in a container that is far smaller.
    CMemFile file(bytes);
    // Zero is the answer for a project that could not be read. The model begun before the damage
    // was met must be withdrawn too, as the next line checks.
    EXPECT_EQ(ReadProject(*doc_, file, OpenFlags{}), 0);
    EXPECT_EQ(Top(), nullptr);
}

// Inclusions over containers of the given identifiers and kinds.
std::vector<CKavemVitrelInclusion*> Inclusions(const std::vector<std::pair<GUID, GUID>>& made)
{
    // The caller takes over both objects of each pair. Releasing an inclusion does not free its
    // container, so whoever cleans up has to deal with the two separately.
    std::vector<CKavemVitrelInclusion*> out;
    for (const auto& [id, kind] : made) {
        auto* container = new C3DInclusionContainer();
        container->SetInstanceId(id);
        container->SetTypeId(kind);
        out.push_back(new CKavemVitrelInclusion(container));
    }
    return out;
}

TEST_F(ProjectRoadsTest, MergedInclusionsThatExistAreDroppedAndCounted)
{
    AddEngineModel("Present");
    const GUID ids[3] = {NewGuid(), NewGuid(), NewGuid()};
    const GUID plain = MakeGuid("{11111111-2222-3333-4444-555555555555}");
    const GUID photo = MakeGuid("{02110A7E-CDCD-48C4-A00F-A09D257AC121}");
    // The tree gets objects of its own here, and the filter is later given others with the same
    // identifiers. A match can therefore only come from the instance identifier, not from the
    // pointer.
    for (CKavemVitrelInclusion* present : Inclusions({{ids[0], plain}, {ids[1], plain}, {ids[2], photo}}))
        doc_->GetTreeModel()->AddInclusion(present);

    OpenFlags merge;
    merge.merge = true;
    int duplicates = 0;
    // While merging, all three are dropped whatever their kind, and each one dropped adds to the
    // count.
    EXPECT_TRUE(FilterProjectInclusions(Inclusions({{ids[0], plain}, {ids[1], plain}, {ids[2], photo}}), merge,
                                        *doc_->GetTreeModel(), &duplicates)
                    .empty());
    EXPECT_EQ(duplicates, 3);

    // Opening keeps duplicates (counted); without kinds a photo-based one goes.
    OpenFlags noKinds;
    noKinds.inclusionKinds = false;
    duplicates = 0;
    // Traced through: the first exists already, so it is counted but kept, since this is no merge.
    // The second is new but photo-based and goes because kinds are off. The third is new and plain
    // and stays. That makes two kept and one duplicate.
    const std::vector<CKavemVitrelInclusion*> kept = FilterProjectInclusions(
        Inclusions({{ids[0], plain}, {NewGuid(), photo}, {NewGuid(), plain}}), noKinds, *doc_->GetTreeModel(),
        &duplicates);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(duplicates, 1);
    for (CKavemVitrelInclusion* inclusion : kept) {
        // The container is reached through the inclusion, so it has to be deleted before the
        // reference to the inclusion is given up.
        delete inclusion->getContainer();
        inclusion->Release();
    }
}

TEST_F(ProjectRoadsTest, MergingAsNewModelAsksThePreview)
{
    AddEngineModel("Present");
    const std::string path = folder_.file("Merged.vtr");
    ASSERT_TRUE(doc_->OnSaveDocument(path));
    // Read once and kept in memory, so that each case below imports the same project from a stream
    // of its own.
    const std::string bytes = rich_project::ReadFile(path);
    struct Case {
        bool accepted;
        bool keepSolutions;  // the preview's option
        size_t imported;     // solutions under "Imported" afterwards
    };
    // Counts the solutions in the top model's group named "Imported". A missing group counts as 0,
    // so a refused import and one without solutions look the same here; the modified flag tells
    // them apart.
    auto importedCount = [this] {
        for (SolutionsGroupTreeItem* group : Top()->GetSolutions()->Groups())
            if (group->GetName() == "Imported")
                return group->GetChildren().size();
        // Spelled size_t{0} because a lambda with a deduced return type needs the same type from
        // each return; a plain 0 would be an int and not compile.
        return size_t{0};
    };
    // Refusing imports nothing, even with the solutions wanted. Accepting without solutions adds
    // none either. Accepting with them brings in the one solution that AddEngineModel put into the
    // saved project.
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
        // Each case needs a fresh document with a model of its own to import into; otherwise the
        // solutions and the modified flag of one case would carry over to the next.
        Reopen();
        AddEngineModel("Present");
        int asked = 0;
        // The flags come by reference, and what the preview changes in them steers the rest of the
        // import. At this moment the imported model has an item of its own in the tree, which is
        // why it differs from the top one.
        SetImportPreview([&](CVitrelDoc& doc, OpenFlags& flags, ModelTreeItem* top, ModelTreeItem* imported) {
            ++asked;
            EXPECT_EQ(&doc, doc_);
            EXPECT_EQ(top, Top());
            EXPECT_NE(imported, top);
            EXPECT_TRUE(flags.newModel && flags.solutions);
            flags.solutions = c.keepSolutions;
            ImportPreviewAnswer answer;
            answer.accepted = c.accepted;
            return answer;
        });
        OpenFlags all;
        // Only these two need setting: solutions are on by default, as the check inside the
        // preview confirms.
        all.merge = all.newModel = true;
        CMemFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        // Refusing the preview is not a read error, so the answer is 1 in all three cases.
        EXPECT_EQ(ReadProject(*doc_, file, all), 1);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(importedCount(), c.imported) << c.accepted << c.keepSolutions;
        // The imported model's item is gone again; the modified flag says
        // whether the import went on.
        EXPECT_EQ(doc_->GetTreeModel()->GetRootItem()->GetChildren().size(), 1u);
        // Setting up the document does not mark it as modified, so after a refusal the flag is
        // still clear, and after an acceptance it is set even if no solution came in.
        EXPECT_EQ(doc_->IsModified(), c.accepted);
    }
    // Without new model there is nothing to preview.
    int asked = 0;
    // Replaces the preview of the loop's last round before anything is read again, since that one
    // refers to variables that ended with the loop.
    SetImportPreview([&](CVitrelDoc&, OpenFlags&, ModelTreeItem*, ModelTreeItem*) {
        ++asked;
        return ImportPreviewAnswer{};
    });
    OpenFlags merge;
    merge.merge = true;
    CMemFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(ReadProject(*doc_, file, merge), 1);
    EXPECT_EQ(asked, 0);
    // The document's import (command 34712) sets every flag.
    SetImportPreview([&](CVitrelDoc&, OpenFlags& flags, ModelTreeItem*, ModelTreeItem*) {
        ++asked;
        EXPECT_TRUE(flags.merge && flags.newModel && flags.model && flags.solutions && flags.inclusions &&
                    flags.inclusionKinds);
        return ImportPreviewAnswer{};
    });
    EXPECT_EQ(doc_->ImportProject(path), 1);
    EXPECT_EQ(asked, 1);
    // The preview is not part of the fixture, so TearDown does not remove it. Left in place it
    // would refer to this test's counter after the test has ended.
    SetImportPreview(nullptr);
}

// ---- Planning projects ----

TEST_F(ProjectRoadsTest, AReadFailureIsOnePlainLineInItsBox)
{
    struct Case {
        std::string reason;
        std::string shown;
    };
    // A reason of many lines: a readable first line followed by twenty lines of data that have no
    // place in a message box.
    std::string dump = "record 12 at 4a0 is damaged\n";
    for (int i = 0; i < 20; ++i)
        dump += "  field " + std::to_string(i) + ": 00 00 00 00 00 00 00 00\n";
    std::string words;
    // Each turn adds eight characters, so the loop stops at exactly 400, well beyond what the box
    // shows.
    while (words.size() < 400)
        words += "damaged ";
    // For the long reason, 295 characters are 36 times eight plus seven: 37 whole words without
    // the blank after the last. With the four characters of " ..." the line comes to 299.
    const std::vector<Case> cases = {
        {"the file cannot be opened", "the file cannot be opened"},
        {dump, "record 12 at 4a0 is damaged"},  // the dump goes to the log
        {words, words.substr(0, 295) + " ..."},  // whole words within the measure
        {"", ""},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        // The reason is stored first and shown by the separate report call, so no file has to
        // exist at the path given here.
        doc_->SetReadFailure(c.reason);
        doc_->ReportReadFailure("/x/Stone.mmd");
        ASSERT_EQ(boxes_.size(), 1u);
        // With no reason the text ends at the exclamation mark, without an empty line after it.
        EXPECT_EQ(boxes_[0], "Failed to load project\n\"/x/Stone.mmd\"!" + (c.shown.empty() ? "" : "\n" + c.shown));
    }
}

// Adds what planning projects need: the engine types and an empty engine workspace. The folder of
// the data variable lives in the base class, so it exists before the variable is set, and the
// variable is restored before the folder is deleted.
class PlanningImportTest : public ProjectRoadsTest {
protected:
    // Autosave files go to a data folder of the test's own: other test
    // programs open stones of these names at the same time.
    vt_test::ScopedEnv dataHome_{"VT_DATA_HOME", folder_.file("data")};
    void SetUp() override
    {
        ProjectRoadsTest::SetUp();
        rich_project::RegisterTypes();
        RegisterInclusionType();  // the sample's inclusion
        // Models left by an earlier test would otherwise be counted among those of the project
        // under test.
        rich_project::ClearWorkspace();
    }
    void TearDown() override
    {
        // The base goes first here, the reverse of SetUp: the document, whose tree refers to the
        // engine's models, has to be gone before those models are cleared. The data folder is
        // still set at this point, so closing the document finds its autosave file.
        ProjectRoadsTest::TearDown();
        rich_project::ClearWorkspace();
    }
};

TEST_F(PlanningImportTest, ImportsWithTitleWorkModeTreeAndAnAutosaveFile)
{
    // The ending is in capitals, so the test also covers the choice of the road without regard to
    // case. The title is the name without its ending.
    const std::string path = folder_.file("Stone.MMD");
    ASSERT_FALSE(rich_project::WriteRichProject(path).empty());
    const std::string autosave = platform::dataDir() + "/Stone.vtr_Autosave";
    // Removed beforehand, so that a file found after the open must have been created by it.
    std::filesystem::remove(autosave);
    ASSERT_TRUE(doc_->OnOpenDocument(path));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(doc_->GetTitle().utf8_string(), "Stone");
    EXPECT_EQ(Work()->GetCurrentWorkMode(), 1);
    EXPECT_EQ(doc_->GetTreeModel()->GetModels().size(), 2u);
    EXPECT_EQ(doc_->GetAutosavePath(), autosave);
    EXPECT_TRUE(std::filesystem::exists(autosave));
    EXPECT_FALSE(std::filesystem::exists(std::string(std::getenv("HOME")) + "/Documents/Stone.vtr_Autosave"));
    // An import has no file of its own to save over.
    EXPECT_TRUE(doc_->GetFilename().empty());
    // Closing the document the normal way removes its autosave file; only a session that ended
    // abruptly leaves one.
    Reopen();
    EXPECT_FALSE(std::filesystem::exists(autosave));
}

TEST_F(PlanningImportTest, AnAutosaveFileAnEarlierSessionLeftIsKeptAsideAndReplaced)
{
    const std::string path = folder_.file("Kept.mmd");
    ASSERT_FALSE(rich_project::WriteRichProject(path).empty());
    const std::string autosave = platform::dataDir() + "/Kept.vtr_Autosave";
    // An empty leftover has nothing worth keeping and is simply reused. One with content is moved
    // to the name with ".previous" before the new session starts an empty file.
    for (const char* left : {"", "someone's"}) {
        SCOPED_TRACE(left);
        std::filesystem::remove(autosave + ".previous");
        std::ofstream(autosave) << left;
        ASSERT_TRUE(doc_->OnOpenDocument(path));
        EXPECT_EQ(doc_->GetAutosavePath(), autosave);
        EXPECT_EQ(std::filesystem::file_size(autosave), 0u);
        // What it held is kept beside it.
        EXPECT_EQ(std::filesystem::exists(autosave + ".previous"), *left != 0);
        if (*left) {
            EXPECT_EQ(rich_project::ReadFile(autosave + ".previous"), left);
        }
        Reopen();
        EXPECT_FALSE(std::filesystem::exists(autosave));
    }
    // Closing the document does not touch the kept copy, so the test clears it away itself.
    std::filesystem::remove(autosave + ".previous");
}

TEST_F(PlanningImportTest, TheAutosaveFileOfAKilledViewerIsInTheDataFolderAndTakenOverOnTheNextOpen)
{
    const std::string path = folder_.file("Killed.mmd");
    ASSERT_FALSE(rich_project::WriteRichProject(path).empty());
    const std::string documents = std::string(std::getenv("HOME")) + "/Documents";
    // The user's home may or may not have this folder, so the test checks that nothing changed
    // rather than that the folder is absent.
    const bool documentsBefore = std::filesystem::exists(documents);
    const std::string autosave = platform::dataDir() + "/Killed.vtr_Autosave";
    std::filesystem::remove(autosave);
    // A viewer that holds its autosave file and is killed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child works on its own copy of the document. SIGKILL cannot be caught, so no destructor
    // runs and the file stays behind as after a crash. The _exit is reached only if the signal
    // fails, and then the parent sees a normal end and the check on the status fails.
    if (child == 0) {
        doc_->OpenAutosaveFile("Killed.vtr");
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    // Waiting for the child's end makes sure its open files are closed before the parent looks at
    // the autosave file and takes it over.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(std::filesystem::exists(autosave));
    EXPECT_EQ(std::filesystem::exists(documents), documentsBefore);
    EXPECT_FALSE(std::filesystem::exists(documents + "/Killed.vtr_Autosave"));

    // The next open of its project autosaves again, to the same file.
    ASSERT_TRUE(doc_->OnOpenDocument(path));
    // The leftover must not push the new session to another name: the path is the same as the one
    // the killed process used.
    EXPECT_EQ(doc_->GetAutosavePath(), autosave);
    Reopen();
    EXPECT_FALSE(std::filesystem::exists(autosave));
}

TEST_F(PlanningImportTest, AFailedLoadLetsTheTreeUpdateAgain)
{
    const std::string path = folder_.file("Broken.mmd");
    // Starts like a planning project but breaks off after ten bytes, so the load fails inside the
    // engine rather than at the choice of the road.
    WriteBytes(path, {'T', 'I', 'T', 'L', 'E', ' ', '0', '2', 9, 9});
    int held = 0;
    // Counts requests to hold updates against those to resume them. A balance of 0 after the
    // failed load means each hold was undone; a positive one would leave the tree frozen.
    struct Holds final : public Kavem::IObserver {
        explicit Holds(int& count) : count_(count) {}
        bool QueryGuid(const GUID&, void** out) override
        {
            *out = nullptr;
            return false;
        }
        // The object lives on the stack, so references are not counted and a Release must never
        // delete it.
        uint32_t AddRef() override { return 1; }
        uint32_t Release() override { return 1; }
        void OnUpdate(Kavem::ISubject*, Kavem::IMessage* message) override
        {
            if (message->GetTypeID() == MSG_DISABLE_GUI_UPDATE)
                ++count_;
            if (message->GetTypeID() == MSG_ENABLE_GUI_UPDATE)
                --count_;
        }
        int& count_;
    } holds(held);
    doc_->GetTreeModel()->AddObserver(&holds);
    EXPECT_FALSE(doc_->OnOpenDocument(path));
    // Taken off before the checks, because the ASSERT further down may leave the function, and the
    // tree must not keep a pointer to an object on its stack.
    doc_->GetTreeModel()->RemoveObserver(&holds);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(Work()->GetCurrentWorkMode(), 1);
    // The box names the file and gives the engine's reason.
    ASSERT_EQ(boxes_.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix. The engine's own reason follows it and is not pinned word for word.
    EXPECT_EQ(boxes_[0].rfind("Failed to load project\n\"" + path + "\"!\nCannot load project '" + path + "': ", 0), 0u)
        << boxes_[0];
}

TEST(ExportBasis, TurnsAboutXThenShifts)
{
    // Angles A, B, C and the shift, as the record stores them.
    const double basis[6] = {0, 0, 90, 1, 2, 3};
    // The record stores the angles as A, B, C, but the function takes them in the reverse order,
    // hence the indices 2, 1, 0. Swapping them would turn the stone about another axis.
    const CONFORM placement = PlacementFromAngles(basis[2], basis[1], basis[0], basis[3], basis[4], basis[5], 1.0);
    // The 90 degrees about X take (0, 1, 0) to (0, 0, 1), and the shift (1, 2, 3) then gives (1,
    // 2, 4). Shifting before turning would give another point.
    const DEVORU y = placement(DEVORU(0, 1, 0));
    EXPECT_NEAR(y.x, 1, 1e-12);
    EXPECT_NEAR(y.y, 2, 1e-12);
    EXPECT_NEAR(y.z, 4, 1e-12);
}

// ---- The running viewer ----

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Null both when there is no application object and when it is of another class, as in a
        // run without a display. Then the tests are skipped rather than failed.
        app_ = dynamic_cast<CVitrelApp*>(wxTheApp);
        if (!app_ || !app_->GetDocTemplate())
            GTEST_SKIP() << "no display";
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            boxes_.push_back(text);
            return answer_;
        });
        rich_project::RegisterTypes();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp has skipped, so the missing application has
        // to be caught here too.
        if (!app_)
            return;
        wxDocManager::GetDocumentManager()->CloseDocuments(true);
        // The condition never holds, so this simply lets events run for the given time. Closed
        // frames are deleted at idle time, and that should happen before the chooser and the box
        // presenter are taken off.
        RunUntil([] { return false; }, 20);
        app_->SetFileChooser(nullptr);
        SetMessageBoxPresenter(nullptr);
    }
    size_t Documents() const { return wxDocManager::GetDocumentManager()->GetDocuments().GetCount(); }

    CVitrelApp* app_ = nullptr;
    vt_test::TempFolder folder_;
    std::vector<std::string> boxes_;
    int answer_ = IDOK;
};

TEST_F(TemplateTest, OpensOnlyProjectsAndKeepsOneDocument)
{
    KavemDocTemplate* templ = app_->GetDocTemplate();
    // None of these files is written to the folder; the refusal is expected from the name alone,
    // with a single box for each.
    for (const char* other : {"Stone.tsm", "Photo.jpg", "start.bat"}) {
        boxes_.clear();
        EXPECT_EQ(templ->OpenDocumentFile(folder_.file(other)), nullptr);
        // Refused aloud, naming the file.
        ASSERT_EQ(boxes_.size(), 1u) << other;
        EXPECT_NE(boxes_[0].find(folder_.file(other)), std::string::npos) << boxes_[0];
    }
    boxes_.clear();
    EXPECT_EQ(Documents(), 0u);

    const std::string path = folder_.file("One.vtr");
    // A valid container whose only chunk has no reader: it opens without error and brings in no
    // model, which is all that this test needs.
    WriteBytes(path, Container({RawChunk(0x4010, {1})}));
    wxDocument* first = templ->OpenDocumentFile(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Documents(), 1u);
    // Scenes of documents that earlier tests closed go at the next idle time.
    EXPECT_TRUE(RunUntil([this] { return app_->GetWorkSpace()->GetSceneManager()->GetSceneCount() == 4; }, 2000));

    // Changes kept: the question is asked, and cancel keeps the document.
    first->Modify(true);
    // Cancel answers the question about unsaved changes, so the open as a whole has to be given
    // up. It returns null and the first document stays listed.
    answer_ = IDCANCEL;
    EXPECT_EQ(templ->OpenDocumentFile(path), nullptr);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(Documents(), 1u);
    // With "no" the changes are dropped and the first document is closed. Its pointer must not be
    // used from here on.
    answer_ = IDNO;
    wxDocument* second = templ->OpenDocumentFile(path);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Documents(), 1u);
    EXPECT_EQ(wxDocManager::GetDocumentManager()->GetDocuments().GetFirst()->GetData(), second);
    // Four is the count for one document. The wait covers the old frame, whose scenes may still be
    // listed until the next idle time.
    EXPECT_TRUE(RunUntil([this] { return app_->GetWorkSpace()->GetSceneManager()->GetSceneCount() == 4; }, 2000));
}

// A document opened right after another closed, before any idle time:
// only its own four scenes are listed, and its first one is active.
TEST_F(TemplateTest, TheNextDocumentsFrameCountsAndActivatesOnlyItsOwnScenes)
{
    const std::string path = folder_.file("Next.vtr");
    WriteBytes(path, Container({RawChunk(0x4010, {1})}));
    SceneManager* scenes = app_->GetWorkSpace()->GetSceneManager();
    ASSERT_NE(app_->GetDocTemplate()->OpenDocumentFile(path), nullptr);
    ASSERT_TRUE(wxDocManager::GetDocumentManager()->CloseDocuments(true));
    // The closed frame itself still exists, as no idle time has passed, but its scenes must
    // already be off the list. Otherwise the next frame would find eight.
    EXPECT_EQ(scenes->GetSceneCount(), 0);
    wxDocument* next = app_->GetDocTemplate()->OpenDocumentFile(path);
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(scenes->GetSceneCount(), 4);
    auto* active = dynamic_cast<SceneView*>(scenes->GetActiveScene());
    ASSERT_NE(active, nullptr);
    ASSERT_NE(active->GetDocView(), nullptr);
    // Going from the scene to its view and on to the document shows that the active scene is the
    // new one's, which the count of four alone would not prove.
    EXPECT_EQ(active->GetDocView()->GetDocument(), next);
    EXPECT_EQ(scenes->GetScene(0), active);
    // The closed frame's deletion at idle time leaves the list as it is.
    RunUntil([] { return false; }, 50);
    // The late deletion of the old frame must not unlist scenes by position or clear the active
    // one, since both now belong to the new document.
    EXPECT_EQ(scenes->GetSceneCount(), 4);
    EXPECT_EQ(scenes->GetActiveScene(), active);
}

TEST_F(TemplateTest, FileOpenWarnsWhileBusyAndImportsPlanningProjects)
{
    const std::string path = folder_.file("Vitrel 09.mmd");
    WriteBytes(path, Container({RawChunk(0x4010, {1})}));
    std::vector<std::string> asked;
    // Stands in for the file dialog: it records each filter it is asked with and answers with the
    // prepared path, so the length of the list tells how often the dialog would have appeared.
    app_->SetFileChooser([&](const std::string& filter) {
        asked.push_back(filter);
        return path;
    });
    // Busy with a document open: only the warning.
    ASSERT_NE(app_->GetDocTemplate()->OpenDocumentFile(std::string()), nullptr);
    CVitrelLayout* layout = app_->GetWorkSpace()->GetLayout();
    layout->SetBusy(true);
    app_->OnFileOpen();
    // Cleared right after the call, so the second File Open below runs in the normal state.
    layout->SetBusy(false);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Please wait until completion of current operation."});
    // The busy check has to come before the dialog; the user is not asked for a file that would
    // then not be opened.
    EXPECT_TRUE(asked.empty());

    // A demonstration project is read as a container.
    app_->OnFileOpen();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(Documents(), 1u);
    auto* doc = dynamic_cast<CVitrelDoc*>(wxDocManager::GetDocumentManager()->GetDocuments().GetFirst()->GetData());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetProjectPath(), path);
    // A planning import leaves the file name empty. This project has the same ending but is a
    // container, so it keeps its path as the file to save to.
    EXPECT_EQ(doc->GetFilename().utf8_string(), path);
}

}  // namespace

namespace {

TEST_F(PlanningImportTest, TheSampleHoldsARoughWithOnePlanAndOneViewerInclusion)
{
    // A copy: the autosave name of "Stone" belongs to another test.
    const std::string path = folder_.file("Sample.mmd");
    std::filesystem::copy_file(VT_SAMPLE_STONE, path);
    ASSERT_TRUE(doc_->OnOpenDocument(path));
    ASSERT_EQ(doc_->GetTreeModel()->GetModels().size(), 1u);
    Kavem::KavemModel* stone = Top()->GetModel();
    EXPECT_EQ(CollectEngineItems(stone->solutions()).size(), 1u);
    // Its inclusion is a convex solid, a viewer inclusion, and comes with
    // its measured points (the solid's eight corners), an engine defect.
    const auto inclusions = CollectEngineItems(stone->inclusions());
    ASSERT_EQ(inclusions.size(), 2u);
    CKavemVitrelInclusion* crystal = nullptr;
    Kavem::Inclusion* measured = nullptr;
    // Both kinds share the engine's list, and only the viewer's own class passes the cast. With
    // the count of two checked above, one pointer staying null means both were of the same kind.
    for (Kavem::Inclusion* inclusion : inclusions)
        if (auto* own = dynamic_cast<CKavemVitrelInclusion*>(inclusion))
            crystal = own;
        else
            measured = inclusion;
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(crystal->getContainer()->GetName(), "Crystal");
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(InclusionTreeItem(measured).GetPointItems().size(), 8u);
    // The tree's list holds only the viewer's inclusions, so it has one entry where the engine has
    // two.
    EXPECT_EQ(doc_->GetTreeModel()->GetInclusions().size(), 1u);
    // The camera's scale is expected to be 1.7 divided by the size of the box: a stone of size 10
    // would give 0.17. The size is checked first, as an empty box would make that quotient
    // meaningless.
    ModelBounds bounds;
    ASSERT_TRUE(GetModelBounds(stone->getScannedModel(), &bounds));
    EXPECT_GT(bounds.size, 1.0);
    // The scenes were fitted to it: the stone's box fits the view.
    EXPECT_NEAR(scene_.camera.GetConform().scale, 1.7 / bounds.size, 1e-9);
}

TEST_F(PlanningImportTest, TheSamplesBrilliantLiesInItsRoughWithTheMassAndPriceTheEngineComputes)
{
    const std::string path = folder_.file("Sample.mmd");
    std::filesystem::copy_file(VT_SAMPLE_STONE, path);
    ASSERT_TRUE(doc_->OnOpenDocument(path));
    Kavem::KavemModel* stone = Top()->GetModel();
    const std::vector<Kavem::Solution*> solutions = CollectEngineItems(stone->solutions());
    ASSERT_EQ(solutions.size(), 1u);
    auto* solution = dynamic_cast<Kavem::SolutionImp*>(solutions[0]);
    ASSERT_NE(solution, nullptr);
    const std::vector<Kavem::Diamond*> diamonds = CollectEngineItems(solution->getDiamonds());
    ASSERT_EQ(diamonds.size(), 1u);
    auto* diamond = dynamic_cast<Kavem::DiamondImp*>(diamonds[0]);
    ASSERT_NE(diamond, nullptr);
    DIAMOND_STORAGE* stored = diamond->storage();
    ASSERT_TRUE(stored && stored->model);

    // The stored mass is the cut's own, recomputed from its geometry; the
    // shown mass is its rounding and the price the built-in list's.
    std::unique_ptr<DIAMOND_PRICE> cut(stored->model->cloneSelf());
    // Recalculated on a clone, so the stored figure stays as it was read and the comparison below
    // is with an independent result.
    cut->recalculate();
    // Guards the next comparison, which two masses of zero would also pass.
    EXPECT_GT(cut->mass(), 0.01);
    EXPECT_NEAR(stored->mass, cut->mass(), 1e-9);
    // The diamond reports the rounded mass, while the storage keeps the exact one, so the two are
    // compared with different figures of the cut.
    EXPECT_DOUBLE_EQ(diamond->getMass(), cut->roundedMass());
    EXPECT_GT(diamond->getPrice(), 0.0);

    // Every vertex of the Brilliant, as the viewer places it, lies inside
    // the rough, and the Brilliant is not a speck in it.
    FIGURE_ENTRY* rough = stone->getScannedModel()->getOptimizationModel(Kavem::ScannedModel::BEST_SIMPLE);
    ASSERT_TRUE(rough && rough->placed);
    const Kavem::GeometricModel* shown = diamond->getGeometricModel();
    // Without vertices the loop below would check nothing and still pass.
    ASSERT_FALSE(shown->vertices.empty());
    // The vertices are in the viewer's coordinates and the polyhedron is in its own, so the
    // inverse of the rough's placement brings each point back before it is tested.
    const CONFORM toRough = ~rough->placed->placement;
    for (const DEVORU& vertex : shown->vertices)
        EXPECT_TRUE(rough->placed->polyhedron->containsPoint(toRough((shown->transform | vertex) + shown->shift)));
    // Lying inside is not enough, as a tiny stone would too: in a rough of mass 5 the Brilliant
    // has to exceed 0.5.
    EXPECT_GT(diamond->getMass(), 0.1 * rough->placed->mass);
}

}  // namespace

namespace {

TEST_F(ProjectRoadsTest, ARoughImportWithoutTheRootsRoughObjectAnswersZero)
{
    // The root hands out no rough-import object until it is enabled.
    const std::string path = folder_.file("stone.Tsm");
    WriteBytes(path, {1, 2, 3});
    // The direct import reports its failure by the returned 0 alone. The single box expected at
    // the end comes from the open that follows, not from this call.
    EXPECT_EQ(doc_->ImportRough(path), 0);
    EXPECT_EQ(doc_->GetTreeModel()->GetModels().size(), 1u);  // its new model was announced
    EXPECT_FALSE(doc_->OnOpenDocument(path));
    EXPECT_EQ(boxes_, std::vector<std::string>{"Failed to load project\n\"" + path +
                                               "\"!\nRough files cannot be imported: the rough import is not "
                                               "enabled."});
}

}  // namespace

namespace {

// The document's inclusions' identifiers, in order.
std::vector<std::string> InclusionNames(CVitrelDoc* doc)
{
    std::vector<std::string> names;
    for (CKavemVitrelInclusion* inclusion : doc->GetTreeModel()->GetInclusions())
        names.push_back(inclusion->getContainer()->GetName());
    return names;
}

TEST_F(ProjectRoadsTest, ViewerInclusionsAreSavedAndMergedDuplicatesAreCounted)
{
    AddEngineModel("With inclusions");
    std::vector<GUID> ids;
    for (const char* name : {"Feather", "Cloud", "Pinpoint"}) {
        auto* container = new C3DInclusionContainer();
        container->SetName(name);
        // The container already has its identifier when it is created. It is noted down to be
        // compared with the one read back from the file.
        ids.push_back(container->GetInstanceId());
        doc_->GetTreeModel()->AddInclusionFromContainer(container);
    }
    const std::string path = folder_.file("Inclusions.vtr");
    ASSERT_TRUE(doc_->OnSaveDocument(path));

    Reopen();
    ASSERT_TRUE(doc_->OnOpenDocument(path));
    EXPECT_EQ(InclusionNames(doc_), (std::vector<std::string>{"Feather", "Cloud", "Pinpoint"}));
    // Compares the identifiers byte by byte. Merging relies on them surviving the save: a new one
    // made on reading would let each merge add the same inclusions again.
    EXPECT_EQ(std::memcmp(&doc_->GetTreeModel()->GetInclusions()[0]->getContainer()->GetInstanceId(), &ids[0],
                          sizeof(GUID)),
              0);

    // Merging the same project again: all three exist, none is added.
    boxes_.clear();
    OpenFlags merge;
    merge.merge = true;
    const std::string bytes = rich_project::ReadFile(path);
    CMemFile again(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // The document still holds the project just opened, so each inclusion in the stream meets its
    // own twin. Skipping them is not an error and the answer is still 1.
    EXPECT_EQ(ReadProject(*doc_, again, merge), 1);
    EXPECT_EQ(doc_->GetTreeModel()->GetInclusions().size(), 3u);
    // One box for the whole merge, with the number in it, rather than one for each inclusion.
    EXPECT_EQ(boxes_, std::vector<std::string>{"Warning: 3 inclusions from imported file already exist in the current "
                                               "file and will be skipped to avoid collisions"});
    // The merge counts as a change even though all three inclusions were skipped.
    EXPECT_TRUE(doc_->IsModified());
}

}  // namespace

namespace {

TEST_F(TemplateTest, TheMainWindowFollowsTheDocumentsTree)
{
    const std::string path = folder_.file("Tree.vtr");
    WriteBytes(path, Container({RawChunk(0x4010, {1})}));
    auto* doc = dynamic_cast<CVitrelDoc*>(app_->GetDocTemplate()->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(app_->GetMainFrame()->GetActiveTreeModel(), doc->GetTreeModel());
    wxDocManager::GetDocumentManager()->CloseDocuments(true);
    // Checked right after closing, without idle time in between: the window must let go of the
    // tree at once, because the tree goes with its document. The doc pointer is no longer valid
    // here either.
    EXPECT_EQ(app_->GetMainFrame()->GetActiveTreeModel(), nullptr);
}

}  // namespace

namespace {

// Appends the lowest byte first whatever the order of the host, so 0x2004 is written as 04 20 00
// 00.
void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The planning project with its settings record (0x2004) replaced by one
// that holds the named value "Export basis"; the records keep their order
// and the directory its entries.
std::string WithExportBasis(const std::string& project, const double basis[6])
{
    const std::vector<rich_project::Entry> entries = rich_project::DirectoryOf(project);
    std::vector<std::string> records;
    bool replaced = false;
    for (const rich_project::Entry& e : entries) {
        std::string record = project.substr(e.offset, e.size);
        // Only the first settings record is replaced. Its old values are given up except for the
        // tag, and the other records are copied unchanged.
        if (e.type == 0x2004 && !replaced) {
            std::string named = record.substr(0, 4);  // the record's tag
            // One named value follows the tag. The name's length includes its closing zero, so
            // "Export basis" counts 13, and 48 is six doubles of eight bytes. The record comes to
            // 4 + 4 + 4 + 13 + 4 + 48 = 77 bytes.
            PutU32(named, 1);
            const std::string name = "Export basis";
            PutU32(named, static_cast<uint32_t>(name.size() + 1));
            named += name;
            named.push_back('\0');
            PutU32(named, 48);
            named.append(reinterpret_cast<const char*>(basis), 48);
            record = named;
            replaced = true;
        }
        records.push_back(record);
    }
    EXPECT_TRUE(replaced);
    // The 16 bytes of the header are copied as they are, which works because the number of
    // directory entries does not change.
    std::string out = project.substr(0, 16);
    // The data starts after the header and one entry of 16 bytes for each record: with three
    // records, at 16 * 4 = 64.
    uint32_t offset = static_cast<uint32_t>(16 * (entries.size() + 1));
    for (size_t i = 0; i < entries.size(); ++i) {
        PutU32(out, offset);
        PutU32(out, entries[i].id);
        PutU32(out, entries[i].type);
        PutU32(out, static_cast<uint32_t>(records[i].size()));
        // The new settings record has another size than the old one, so the offsets after it are
        // worked out anew, with the records packed one behind the other.
        offset += static_cast<uint32_t>(records[i].size());
    }
    for (const std::string& record : records)
        out += record;
    return out;
}

TEST_F(PlanningImportTest, TheExportBasisPlacesTheStone)
{
    const std::string plain = folder_.file("plain.mmd");
    const std::string written = rich_project::WriteRichProject(plain);
    ASSERT_FALSE(written.empty());
    // The same angles and shift as in the test of PlacementFromAngles, here taken through the
    // file, the import and the document's model. The point (0, 1, 0) must again land on (1, 2, 4).
    const double basis[6] = {0, 0, 90, 1, 2, 3};
    const std::string path = folder_.file("Placed.MMD");
    std::ofstream(path, std::ios::binary) << WithExportBasis(written, basis);
    ASSERT_TRUE(doc_->OnOpenDocument(path));
    EXPECT_EQ(doc_->GetTitle().utf8_string(), "Placed");
    const BASIS placement = doc_->GetModel()->GetPlacement();
    const DEVORU y = placement(DEVORU(0, 1, 0));
    EXPECT_NEAR(y.x, 1, 1e-9);
    EXPECT_NEAR(y.y, 2, 1e-9);
    EXPECT_NEAR(y.z, 4, 1e-9);
}

}  // namespace

namespace planned_project_test {

// The planning sample with a Brilliant planned into each rough by the
// engine's own placement, saved by the engine: the viewer opens it with
// both roughs, each with its solution, whose Brilliant lies in its rough.
TEST_F(PlanningImportTest, APlannedPlanningSampleOpensWithEachRoughsSolution)
{
    double masses[2] = {};
    const std::string path = folder_.file("Planned.mmd");
    ASSERT_TRUE(planned_sample::WritePlannedPlanningSample(path, masses));
    EXPECT_GT(masses[0], 0.0);
    EXPECT_GT(masses[1], 0.0);
    // Writing the sample leaves its models in the engine's workspace. They are cleared so that the
    // two found later come from the file.
    rich_project::ClearWorkspace();

    ASSERT_TRUE(doc_->OnOpenDocument(path));
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(doc_->GetTreeModel()->GetModels().size(), 2u);
    int checked = 0;
    for (Kavem::KavemModel* stone : doc_->GetTreeModel()->GetModels()) {
        const std::vector<Kavem::Solution*> solutions = CollectEngineItems(stone->solutions());
        ASSERT_EQ(solutions.size(), 1u);
        auto* solution = dynamic_cast<Kavem::SolutionImp*>(solutions[0]);
        ASSERT_NE(solution, nullptr);
        const std::vector<Kavem::Diamond*> diamonds = CollectEngineItems(solution->getDiamonds());
        ASSERT_EQ(diamonds.size(), 1u);
        auto* diamond = dynamic_cast<Kavem::DiamondImp*>(diamonds[0]);
        ASSERT_NE(diamond, nullptr);
        // The order of the roughs after loading is not assumed, so either of the two masses will
        // do.
        EXPECT_TRUE(std::fabs(diamond->storage()->mass - masses[0]) < 1e-9 ||
                    std::fabs(diamond->storage()->mass - masses[1]) < 1e-9);
        FIGURE_ENTRY* rough = stone->getScannedModel()->getOptimizationModel(Kavem::ScannedModel::BEST_SIMPLE);
        ASSERT_TRUE(rough && rough->placed);
        const Kavem::GeometricModel* shown = diamond->getGeometricModel();
        ASSERT_FALSE(shown->vertices.empty());
        // The planes of the sides have to be computed before the loop below measures distances to
        // them.
        rough->placed->polyhedron->computeSidePlanes();
        const CONFORM toRough = ~rough->placed->placement;
        for (const DEVORU& vertex : shown->vertices) {
            const DEVORU p = toRough((shown->transform | vertex) + shown->shift);
            // A point lies in a convex solid when it is on the inner side of every plane, where
            // the distance is not positive. The 1e-6 allows for a Brilliant that touches the
            // surface of its rough.
            for (int s = 0; s < rough->placed->polyhedron->sideCount; ++s)
                EXPECT_LE(rough->placed->polyhedron->sides[s].plane.distance(p), 1e-6);
        }
        EXPECT_GT(diamond->getMass(), 0.0) << "the shown mass";
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

}  // namespace planned_project_test
