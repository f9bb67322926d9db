// The inclusion texture region manager over faked viewer faces: host
// events, recomputation, save and reload of the stored regions, export
// into an inclusion record, and damaged stored data.
#include "RegionFakes.h"

#include "rendering/InclusionsSerializer.h"
#include "rendering/common/Message.h"
#include "rendering/inclusions/GUIDLibrary.h"
#include "rendering/inclusions/RegionManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace rendering;
using namespace region_fakes;

namespace region_manager_test {

// Takes a region manager through host sessions over faked faces and watches which work it does and
// what it keeps. Event 0 acquires the faces and loads stored regions, 257, 769 and 771 mark the
// regions stale, 9 saves them, and 1 empties the manager and gives the faces back. A stale manager
// recomputes on the next export or save, counted by the fakes as projections, and FindSet shows
// the regions held for an inclusion. Tests start with event 0 when they need the faces, and the
// fixture's TearDown checks that borrowed references have come back.
const std::vector<std::pair<double, double>> kOutline = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};

GUID kindGuid(int kind) { return GuidOf(GetGUIDLibrary().Kind(kind)); }

KindIdentifier idOf(const FakeInclusion& i)
{
    KindIdentifier k;
    // The manager files its sets under the 16 raw bytes of the inclusion's id, so the key is built
    // from those bytes and not from a printed form.
    std::memcpy(k.data(), &i.id, 16);
    return k;
}

// A stone cube of half size 1 with one 200 x 200 photo (number 7) through
// its +x facet, and inclusions that each have one reference to it.
class RegionManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages land in a vector instead of on the screen, in the order in which they were
        // shown, so tests can compare whole lists.
        SetMessagePresenter([this](const std::string& text) { messages.push_back(text); });
        inclusionAutomation.stone.reset(MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
        diamond.model.reset(MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
        photos.sets = {{&photo}};
        automation.photos = &photos;
        automation.inclusions = &inclusionAutomation;
        manager = std::make_unique<CInclusionTextureRegionManager>();
        manager->SetAutomation(&automation);
    }
    void TearDown() override
    {
        // The manager holds references to the faces, so it has to be gone before the counts are
        // read. The presenter is removed next because it points into this fixture.
        manager.reset();
        SetMessagePresenter({});
        // Every face handed out was given back.
        EXPECT_EQ(automation.refs, 0);
        EXPECT_EQ(photos.refs, 0);
        EXPECT_EQ(inclusionAutomation.refs, 0);
        for (auto& i : inclusions) {
            EXPECT_EQ(i->refs, 0) << i->name;
            EXPECT_EQ(i->liveOutlines, 0) << i->name;
        }
    }
    FakeInclusion& add(int kind = 1, double y = 0)
    {
        // The size is read before the new element is added, so ids run from 1 and differ. The
        // elements are held by pointer, which keeps their addresses, and so the references
        // returned here, valid while the vector grows.
        inclusions.push_back(std::make_unique<FakeInclusion>(uint32_t(inclusions.size() + 1)));
        FakeInclusion& i = *inclusions.back();
        i.name = "inclusion " + std::to_string(inclusions.size());
        // A box of half size 0.1 around (0, y, 0). With y = 0.3 it spans 0.2 to 0.4 and stays
        // clear of the one at y = 0, which spans -0.1 to 0.1.
        i.own.reset(MakeBox(DEVORU(-0.1, y - 0.1, -0.1), DEVORU(0.1, y + 0.1, 0.1)));
        i.projected = kOutline;
        // A negative kind leaves typeId as the fake made it: such an inclusion is exported as
        // geometry but gets no regions.
        if (kind >= 0)
            i.typeId = kindGuid(kind);
        Reference r;
        // Matches the number of the fixture's photo; this is what ties the inclusion to it. A test
        // with a second photo adds a reference with that photo's number.
        r.number = 7;
        r.outline = kOutline;
        i.references.push_back(r);
        inclusionAutomation.inclusions.push_back(&i);
        return i;
    }
    int regionsOf(const FakeInclusion& i) const
    {
        // A missing set and an empty one both count as 0 here. Tests that need the difference look
        // at FindSet or SetCount.
        const CInclusionRegionsSet* set = manager->FindSet(idOf(i));
        return set ? set->RecordCount() : 0;
    }
    int projections() const
    {
        // The sum over the inclusions serves as a measure of work: if it has not moved between two
        // points, nothing was recomputed.
        int n = 0;
        for (auto& i : inclusions)
            n += i->projections;
        return n;
    }
    std::unique_ptr<CInclusionsSerializer> exportRecord(uint32_t flags)
    {
        auto record = std::make_unique<CInclusionsSerializer>();
        // A failed export is reported, but the record is still returned, so the caller's checks on
        // it run as well.
        EXPECT_TRUE(manager->ExportInclusions(record.get(), &diamond, flags));
        return record;
    }

    std::vector<std::string> messages;
    FakePhoto photo{200, 200, 7, Identity()};
    FakePhotoCollection photos;
    FakeInclusionAutomation inclusionAutomation;
    FakeAutomation automation;
    FakeDiamond diamond;
    std::vector<std::unique_ptr<FakeInclusion>> inclusions;
    // Held by pointer so that TearDown can destroy it before it reads the reference counts.
    std::unique_ptr<CInclusionTextureRegionManager> manager;
};

TEST_F(RegionManagerTest, AcquireInterfacesShowsWhichFaceIsMissing)
{
    const std::string photoMessage = "Inclusion Texture Region Manager:\nQueryInterface for IVitrelPhotoCollection failed";
    const std::string inclusionMessage =
        "Inclusion Texture Region Manager:\nQueryInterface for IVitrelInclusionAutomation failed";
    struct Case {
        bool photos, inclusions, result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {true, true, true, {}},
        {false, true, false, {photoMessage}},
        {true, false, false, {inclusionMessage}},
        {false, false, false, {photoMessage, inclusionMessage}},
    };
    // Nothing is released between the cases, so the second one also shows that a photo face
    // acquired in the first does not linger once the automation stops offering it. The last case
    // expects both messages: a missing photo face must not end the search for the other.
    for (const Case& c : cases) {
        messages.clear();
        automation.photos = c.photos ? &photos : nullptr;
        automation.inclusions = c.inclusions ? &inclusionAutomation : nullptr;
        EXPECT_EQ(manager->AcquireInterfaces(), c.result);
        EXPECT_EQ(manager->HasAllInterfaces(), c.photos && c.inclusions);
        EXPECT_EQ(messages, c.messages);
    }
    manager->ReleaseInterfaces();
    CInclusionTextureRegionManager bare;
    EXPECT_FALSE(bare.AcquireInterfaces());
    EXPECT_FALSE(bare.SetAutomation(nullptr));
    EXPECT_FALSE(bare.HasAutomation());
}

TEST_F(RegionManagerTest, RegionsAreComputedOnlyAfterAChangeEventAndOnlyOnce)
{
    add();
    manager->OnHostEvent(0);
    // No stored data: neither export nor save computes anything.
    exportRecord(kKeepRegions);
    // A save on a manager that is not stale. Like the export above it must not project anything,
    // even though there are no regions yet.
    manager->OnHostEvent(9);
    EXPECT_EQ(projections(), 0);
    EXPECT_EQ(manager->SetCount(), 0);

    for (int event : {257, 769, 771}) {
        SCOPED_TRACE(event);
        manager->OnHostEvent(event);
        EXPECT_TRUE(manager->IsDirty());
        // One inclusion with one photo costs one projection, so the total rises by exactly 1 with
        // the first export after the event and stays there for the second, which reuses the
        // regions.
        const int before = projections();
        auto first = exportRecord(kKeepRegions);
        EXPECT_EQ(projections(), before + 1);
        EXPECT_EQ(first->RegionItemCount(), 1);
        EXPECT_FALSE(manager->IsDirty());
        auto second = exportRecord(kKeepRegions);
        EXPECT_EQ(projections(), before + 1);
        EXPECT_EQ(second->RegionItemCount(), 1);
    }
    manager->OnHostEvent(1);
    EXPECT_EQ(manager->SetCount(), 0);
    EXPECT_FALSE(manager->HasAllInterfaces());
}

TEST_F(RegionManagerTest, IgnoredKindsOtherStatusesAndChildrenAreNeverExportedOrTextured)
{
    FakeInclusion& plain = add(1);
    FakeInclusion& ignored = add(4);
    FakeInclusion& parked = add(2);
    // Kind 2 would be textured, so status 2 alone keeps this one out.
    parked.status = 2;
    FakeInclusion& parent = add(0);
    FakeInclusion& child = add(3);
    // The child is also in the automation's own list and has a kind that is textured, yet being
    // named as a child of another inclusion excludes it.
    parent.children = {&child};
    FakeInclusion& untextured = add(-1);
    manager->OnHostEvent(0);
    manager->OnHostEvent(257);
    auto record = exportRecord(kKeepRegions);
    EXPECT_EQ(regionsOf(plain), 1);
    EXPECT_EQ(regionsOf(parent), 1);
    for (FakeInclusion* i : {&ignored, &parked, &child, &untextured})
        EXPECT_EQ(regionsOf(*i), 0) << i->name;
    // Six inclusions go in and three come out. The one without a kind counts as geometry but not
    // among the regions, hence 3 items here and 2 regions at the end.
    ASSERT_EQ(record->GeometryItemCount(), 3);
    std::vector<std::string> names;
    for (int g = 0; g < 3; ++g) {
        auto* item = static_cast<CInclusionExpGeomItem*>(record->ItemAt(CInclusionsSerializer::kGeometry, g));
        // Keys are given out to exported items, so they run 0, 1, 2 without gaps for the
        // inclusions that were skipped.
        EXPECT_EQ(item->key, uint32_t(g));
        names.push_back(item->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{plain.name, parent.name, untextured.name}));
    EXPECT_EQ(record->RegionItemCount(), 2);
}

TEST_F(RegionManagerTest, NeverAllocatedInclusionsAreExportedAndHiddenOnesAreNot)
{
    FakeInclusion& loaded = add(1);
    // Status 3 is exported and textured just as the default is, while status 2 below is left out
    // although the rest of the inclusion is the same.
    loaded.status = 3;
    FakeInclusion& hidden = add(1);
    hidden.hidden = true;
    FakeInclusion& cut = add(1);
    cut.status = 2;
    manager->OnHostEvent(0);
    manager->OnHostEvent(257);
    auto record = exportRecord(kKeepRegions);
    ASSERT_EQ(record->GeometryItemCount(), 1);
    EXPECT_EQ(static_cast<CInclusionExpGeomItem*>(record->ItemAt(CInclusionsSerializer::kGeometry, 0))->name,
              loaded.name);
    EXPECT_EQ(regionsOf(loaded), 1);
    EXPECT_EQ(regionsOf(cut), 0);
}

TEST_F(RegionManagerTest, AChildCycleEnds)
{
    FakeInclusion& a = add(1);
    FakeInclusion& b = add(1);
    a.children = {&b};
    // Closes the ring a, b, a. A walk down the children has to notice where it has been, or it
    // would not end. Since each is a child of the other, neither is left to export.
    b.children = {&a};
    manager->OnHostEvent(0);
    manager->OnHostEvent(257);
    auto record = exportRecord(kKeepRegions);
    // Each is the other's child.
    EXPECT_EQ(record->GeometryItemCount(), 0);
}

TEST_F(RegionManagerTest, ExportFlagsDecideBetweenRegionItemsAndTextures)
{
    add(1);
    add(2, 0.3);
    manager->OnHostEvent(0);
    manager->OnHostEvent(257);
    auto packed = exportRecord(kPackTextures);
    EXPECT_EQ(packed->RegionItemCount(), 0);
    // A lower bound, because how many textures the two regions are packed into is up to the
    // packing.
    EXPECT_GE(packed->TextureItemCount(), 1);
    EXPECT_EQ(packed->GeometryItemCount(), 2);
    // No event lies between the exports, so the same regions serve all three and the flags alone
    // make the difference.
    auto kept = exportRecord(kKeepRegions);
    EXPECT_EQ(kept->RegionItemCount(), 2);
    EXPECT_EQ(kept->TextureItemCount(), 0);
    // Region numbers run over the record, each with its geometry's key.
    std::vector<uint32_t> words, keys;
    for (int r = 0; r < 2; ++r) {
        words.push_back(kept->GetRegionItem(r)->word);
        keys.push_back(kept->GetRegionItem(r)->inclusionKey);
    }
    EXPECT_EQ(words, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(keys, (std::vector<uint32_t>{0, 1}));
    // With neither flag the record carries no picture data in either form.
    auto bare = exportRecord(0);
    EXPECT_EQ(bare->RegionItemCount(), 0);
    EXPECT_EQ(bare->TextureItemCount(), 0);
}

TEST_F(RegionManagerTest, ItemsGetTheirKindsMaterialAndTheVisibilityTriple)
{
    struct Case {
        int kind, visibility, bodies;
        int material;
        double display[3];
    };
    // Kind 5 appears twice because its material depends on the bodies: 4 without them, 5 with two.
    // The triple follows the visibility: 0 gives {0, 1, 0}, 1 gives {1, 1, 0}, 2 gives {1, 0, 0}
    // and 7 gives {1, 1, 1}.
    const Case cases[] = {
        {1, 0, 0, 1, {0, 1, 0}}, {2, 1, 0, 2, {1, 1, 0}}, {3, 2, 0, 3, {1, 0, 0}},
        {5, 7, 0, 4, {1, 1, 1}}, {5, 0, 2, 5, {0, 1, 0}}, {0, 1, 0, 0, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        FakeInclusion& i = add(c.kind);
        i.visibility = c.visibility;
        for (int b = 0; b < c.bodies; ++b)
            i.bodies.push_back(i.own.get());
    }
    manager->OnHostEvent(0);
    auto record = exportRecord(0);
    const auto& materials = GetDefaultMaterials();
    EXPECT_DOUBLE_EQ(materials[3].splitFactor, 0.35);
    EXPECT_DOUBLE_EQ(materials[4].lastValue, 0.6);
    EXPECT_DOUBLE_EQ(materials[5].colour[1], 0.5);
    int g = 0;
    for (const Case& c : cases) {
        // An inclusion with bodies yields one item for each, one without them still yields one
        // from its own shape. That makes 5 x 1 + 2 = 7 items, and the key counts items, not
        // inclusions.
        for (int b = 0; b < std::max(c.bodies, 1); ++b, ++g) {
            SCOPED_TRACE(g);
            auto* item = static_cast<CInclusionExpGeomItem*>(record->ItemAt(CInclusionsSerializer::kGeometry, g));
            ASSERT_NE(item, nullptr);
            const CInclusionMaterial& m = materials[size_t(c.material)];
            EXPECT_DOUBLE_EQ(item->material.surfaceFactor, m.surfaceFactor);
            EXPECT_DOUBLE_EQ(item->material.splitFactor, m.splitFactor);
            EXPECT_EQ(item->material.lastWord, m.lastWord);
            EXPECT_DOUBLE_EQ(item->material.colour[0], m.colour[0]);
            for (int k = 0; k < 3; ++k)
                EXPECT_DOUBLE_EQ(item->material.display[k], c.display[k]);
            EXPECT_EQ(item->key, uint32_t(g));
        }
    }
    EXPECT_EQ(record->GeometryItemCount(), 7);
}

TEST_F(RegionManagerTest, ExportPlacesTheInclusionInTheDiamondsFrame)
{
    FakeInclusion& i = add(1);
    i.status = 1;
    // A plain shift by 0.25 along z with no turn and scale 1, so the expected numbers can be
    // worked out by hand.
    diamond.placement = CONFORM(getIdentitySpin(), DEVORU(0, 0, 0.25), 1);
    manager->OnHostEvent(0);
    auto record = exportRecord(0);
    ASSERT_EQ(record->GeometryItemCount(), 1);
    auto* item = static_cast<CInclusionExpGeomItem*>(record->ItemAt(CInclusionsSerializer::kGeometry, 0));
    EXPECT_DOUBLE_EQ(item->placement.shift.z, 0.25);
    EXPECT_EQ(item->sourceValue, 1u);
    EXPECT_EQ(item->name, i.name);
    EXPECT_EQ(item->description, "comment");
    EXPECT_EQ(std::memcmp(item->inclusionId.data(), &i.id, 16), 0);
    EXPECT_EQ(std::memcmp(item->classId.data(), &i.typeId, 16), 0);
    // The mesh is the inclusion moved by the inverse placement.
    double lowest = 1;
    for (const DEVORU& v : item->mesh.vertices)
        lowest = std::min(lowest, v.z);
    // The box reaches down to z = -0.1; the inverse of the shift moves it by -0.25, which gives
    // -0.35. The item's own placement keeps the forward shift of 0.25.
    EXPECT_NEAR(lowest, -0.35, 1e-12);
    EXPECT_EQ(inclusionAutomation.intersections, 1);
}

TEST_F(RegionManagerTest, SavedRegionsComeBackAsLoadedAndSurviveChangeEvents)
{
    FakeInclusion& a = add(1);
    FakeInclusion& b = add(1, 0.3);
    b.references.clear();
    // Leaves an old two-byte block on an inclusion that will have no regions, so that the save has
    // something to remove. The key is given its length of 16 because raw id bytes may include
    // zeros.
    b.named[std::string(reinterpret_cast<const char*>(&CInclusionTextureRegionManager::RegionDataId()), 16)] = {1, 2};
    manager->OnHostEvent(0);
    manager->OnHostEvent(257);
    // No export has run since the change event, so the save itself must compute the stale regions
    // before it writes them.
    manager->OnHostEvent(9);
    ASSERT_NE(a.Stored(CInclusionTextureRegionManager::RegionDataId()), nullptr);
    // An inclusion without regions has its block removed.
    EXPECT_EQ(b.Stored(CInclusionTextureRegionManager::RegionDataId()), nullptr);
    EXPECT_EQ(manager->FindSet(idOf(a))->Record(0)->loaded, 0);

    // Event 1 followed by 0 acts as closing and reopening: the regions in memory go, and what is
    // found afterwards comes from the stored block, as the loaded mark shows by changing from 0 to
    // 1.
    manager->OnHostEvent(1);
    manager->OnHostEvent(0);
    ASSERT_EQ(regionsOf(a), 1);
    const CInclusionExpRegionItem* region = manager->FindSet(idOf(a))->Record(0)->GetRegion();
    EXPECT_EQ(manager->FindSet(idOf(a))->Record(0)->loaded, 1);
    EXPECT_EQ(region->regionRect[2], 104u);
    EXPECT_EQ(region->shortWord, 7);
    EXPECT_EQ(region->photoImage.width, 104u);
    // A change event discards computed regions but not loaded ones, so the count stays at 1.
    manager->OnHostEvent(257);
    EXPECT_EQ(regionsOf(a), 1);
    // The loaded region covers the photo: nothing is computed again.
    const int before = projections();
    exportRecord(kKeepRegions);
    EXPECT_EQ(projections(), before);
}

TEST_F(RegionManagerTest, ChangeEventsDropOnlyComputedRegions)
{
    FakeInclusion& a = add(1);
    manager->OnHostEvent(0);
    manager->OnHostEvent(257);
    manager->OnHostEvent(9);
    // Loads again without an event 1 before it. The count of 1 below means the loaded region takes
    // the place of the computed one and does not join it.
    manager->OnHostEvent(0);
    ASSERT_EQ(regionsOf(a), 1);
    // A second photo of another number adds a computed region beside the
    // loaded one.
    FakePhoto other(200, 200, 9, Identity());
    photos.sets[0].push_back(&other);
    Reference r;
    r.number = 9;
    r.outline = kOutline;
    a.references.push_back(r);
    manager->OnHostEvent(769);
    // Photo 7 is covered by the loaded region, so this adds a region for photo 9 alone and the
    // count goes from 1 to 2.
    exportRecord(kKeepRegions);
    ASSERT_EQ(regionsOf(a), 2);
    manager->DropComputedRegions();
    ASSERT_EQ(regionsOf(a), 1);
    EXPECT_EQ(manager->FindSet(idOf(a))->Record(0)->GetRegion()->shortWord, 7);
    // A set left empty leaves the map.
    FakeInclusion& c = add(2, -0.3);
    manager->OnHostEvent(771);
    // Regions are computed even though flags of 0 put none of them into the record.
    exportRecord(0);
    ASSERT_EQ(regionsOf(c), 1);
    const int sets = manager->SetCount();
    manager->DropComputedRegions();
    // One set fewer: the later inclusion had nothing but a computed region, while the first keeps
    // its set because of the loaded one.
    EXPECT_EQ(manager->SetCount(), sets - 1);
    EXPECT_EQ(manager->FindSet(idOf(c)), nullptr);
}

TEST_F(RegionManagerTest, AFailedWriteKeepsTheStoredRegions)
{
    FakeInclusion& a = add(1);
    manager->OnHostEvent(0);
    manager->OnHostEvent(257);
    manager->OnHostEvent(9);
    // A copy, not a reference into the fake, so that the comparison after the second save is made
    // against the earlier bytes.
    const std::vector<uint8_t> stored = *a.Stored(CInclusionTextureRegionManager::RegionDataId());
    a.refuseWrites = true;
    manager->OnHostEvent(9);
    // A save must not clear the old block before the new one is accepted; with the write refused,
    // that would lose the stored regions.
    EXPECT_EQ(a.removals, 0);
    ASSERT_NE(a.Stored(CInclusionTextureRegionManager::RegionDataId()), nullptr);
    EXPECT_EQ(*a.Stored(CInclusionTextureRegionManager::RegionDataId()), stored);
}

TEST_F(RegionManagerTest, Kind3RegionsAreBrightenedOnce)
{
    FakeInclusion& a = add(3);
    // Has to be set before the export, which cuts the region's picture out of the photo.
    photo.grey = 40;
    manager->OnHostEvent(0);
    manager->OnHostEvent(257);
    exportRecord(kKeepRegions);
    const CInclusionExpRegionItem* region = manager->FindSet(idOf(a))->Record(0)->GetRegion();
    EXPECT_EQ(region->words[1], 1u);
    EXPECT_EQ(region->words[2], 1u);
    std::vector<uint8_t> once(104 * 104), twice(104 * 104);
    ASSERT_TRUE(region->photoImage.GetPixels(once.data(), once.size(), CInclusionImage::kGrey, 1));
    // Row 52, column 52 is the middle of the 104 x 104 picture. It was 40 in the photo, so a
    // larger value shows the lift.
    EXPECT_GT(once[52 * 104 + 52], 40);
    // Nothing is stale now, so the region object stays the same and the pointer remains valid.
    // Equal pixels show that a picture already lifted is not lifted a second time.
    exportRecord(kKeepRegions);
    ASSERT_TRUE(region->photoImage.GetPixels(twice.data(), twice.size(), CInclusionImage::kGrey, 1));
    EXPECT_EQ(once, twice);
}

TEST_F(RegionManagerTest, DamagedStoredDataShowsTheRecordsMessageAndLoadingGoesOn)
{
    FakeInclusion& good = add(1);
    manager->OnHostEvent(0);
    manager->OnHostEvent(257);
    manager->OnHostEvent(9);
    const std::string key(reinterpret_cast<const char*>(&CInclusionTextureRegionManager::RegionDataId()), 16);
    const std::vector<uint8_t> stored = good.named.at(key);

    FakeInclusion& truncated = add(1, 0.3);
    // The first half of a block that was really saved: it starts out well formed and then ends too
    // early, a different kind of damage from the uniform bytes below.
    truncated.named[key].assign(stored.begin(), stored.begin() + long(stored.size() / 2));
    FakeInclusion& garbage = add(1, -0.3);
    garbage.named[key] = std::vector<uint8_t>(64, 0xEE);
    // The good one last, so that loading must go on past both.
    std::swap(inclusionAutomation.inclusions.front(), inclusionAutomation.inclusions.back());
    // Empties the manager first, so that a region found after the reload must have been read from
    // the stored block. The messages are cleared after this step and hold those of the loading
    // alone.
    manager->OnHostEvent(1);
    messages.clear();
    manager->OnHostEvent(0);
    EXPECT_EQ(regionsOf(truncated), 0);
    EXPECT_EQ(regionsOf(garbage), 0);
    EXPECT_EQ(regionsOf(good), 1);
    // At least one message for each damaged block; a single block may cause more than one.
    EXPECT_GE(messages.size(), 2u);
}

}  // namespace

namespace region_manager_test {

// A call from another thread is answered with an error (an assertion in
// debug builds), never an end of the process.
TEST(RegionManagerThread, AnotherThreadIsRefused)
{
#ifdef NDEBUG
    CInclusionTextureRegionManager manager;
    // Both start as true, so that false at the end can only come from the refused calls.
    bool recomputed = true, saved = true;
    // Capturing starts before the thread does and is read after the join, so the whole output of
    // the refused calls is in it.
    testing::internal::CaptureStderr();
    std::thread other([&] {
        manager.DropComputedRegions();
        recomputed = manager.RecomputeRegions();
        saved = manager.SaveRegions();
    });
    other.join();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("off the GUI thread"), std::string::npos);
    EXPECT_FALSE(recomputed);
    EXPECT_FALSE(saved);
    EXPECT_EQ(manager.SetCount(), 0);
#else
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process, so the manager and its second thread are made there
    // and the assertion ends that child, not the test run. The text is matched against what the
    // child wrote to stderr.
    EXPECT_DEATH(
        {
            CInclusionTextureRegionManager manager;
            std::thread other([&] { manager.DropComputedRegions(); });
            other.join();
        },
        "off the GUI thread");
#endif
}

}  // namespace
