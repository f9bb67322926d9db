// Linked scenes, the queued basis changes and resets, and the photo
// combinations of two scenes.

#include "LoopTestSupport.h"

#include "Device/StationPose.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "Photo/PhotoImage.h"
#include "Photo/SceneBasis.h"
#include "Photo/ScenePanels.h"
#include "Photo/ScenePhotoCommands.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "report/Sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace scene_basis_test {

// A scene with a basis (unless none), a picture, value 29 and counters.
class TestScene : public SCENE_PANEL {
public:
    explicit TestScene(bool linked = false, bool withBasis = true) : linked(linked), hasBasis(withBasis) {}
    // The pointer leads to the member itself, so the code under test writes straight into the
    // basis that the test reads. hasBasis can be switched in the middle of a test, and basis keeps
    // its numbers meanwhile.
    BASIS* getBasis() override { return hasBasis ? &basis : nullptr; }
    OBJECT* getPicture() override { return hasPicture ? &picture : nullptr; }
    void refresh() override { ++refreshes; }
    void photoCommand(OBJECT* image, int kind) override { commands.push_back({image, kind}); }
    // Only the linked value is answered here; every other id goes on to SCENE_PANEL. The bool is
    // widened to an int first, because it is the address of an int that is handed over as
    // PROPERTY_BOOL.
    int getValue(int id, int type, void* buffer) override
    {
        if (id == SCENE_VALUE_LINKED) {
            const int v = linked ? 1 : 0;
            return ConvertPropertyValue(buffer, type, &v, PROPERTY_BOOL) ? 1 : 0;
        }
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    struct Command {
        OBJECT* image;
        int kind;
    };
    bool linked;
    bool hasBasis;
    bool hasPicture = true;
    BASIS basis;
    PHOTO_IMAGE picture;
    int refreshes = 0;
    std::vector<Command> commands;
};

// SPIN takes radians, so 90 degrees goes in as about 1.5708. The flags start at 7 and not at 0,
// which lets a test see whether an operation wrote them.
BASIS Turn(const DEVORU& axis, double degrees, const DEVORU& shift = DEVORU(0, 0, 0), double scale = 1)
{
    return BASIS(SPIN(axis, degrees * M_PI / 180), shift, scale, 7);
}

// Compares spin, shift and scale. A BASIS is seen here as its CONFORM part, so its flags need a
// check of their own. For the spins (1, 0, 0, 0) and (-1, 0, 0, 0) the product is -1, b is negated
// and the two match. With eps 0 the numbers must be equal exactly.
void ExpectNear(const CONFORM& a, const CONFORM& b, double eps = 1e-12)
{
    // A spin and its negation turn alike.
    const double sign = a.spin.w * b.spin.w + a.spin.x * b.spin.x + a.spin.y * b.spin.y + a.spin.z * b.spin.z < 0 ? -1 : 1;
    EXPECT_NEAR(a.spin.w, sign * b.spin.w, eps);
    EXPECT_NEAR(a.spin.x, sign * b.spin.x, eps);
    EXPECT_NEAR(a.spin.y, sign * b.spin.y, eps);
    EXPECT_NEAR(a.spin.z, sign * b.spin.z, eps);
    EXPECT_NEAR(a.shift.x, b.shift.x, eps);
    EXPECT_NEAR(a.shift.y, b.shift.y, eps);
    EXPECT_NEAR(a.shift.z, b.shift.z, eps);
    EXPECT_NEAR(a.scale, b.scale, eps);
}

// Queued basis changes and posted wake-ups take effect here, so a test must call this between
// posting something and checking its result.
void RunLoop()
{
    loop_test::TurnRunner().run(10);
}

// Counts the empty wake-up calls a batch holds through the refresh event.
struct RefreshCounter {
    // The object's address is the key for adding and for removing the listener, so a counter must
    // stay where it was made for as long as it listens.
    RefreshCounter() { AddEventListener(EVENT_QUEUE_REFRESH, this, &Count); }
    ~RefreshCounter() { RemoveEventListener(EVENT_QUEUE_REFRESH, this); }
    static void Count(void* self, void*) { ++static_cast<RefreshCounter*>(self)->count; }
    int count = 0;
};

class SceneBasisTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop(); }
    // The scenes of a test are locals of its body and are gone by now, so the rebuild finds none
    // of them. The loop runs before that, so that changes still queued for them are used up and do
    // not reach the next test.
    void TearDown() override
    {
        RunLoop();
        RebuildLinkedScenes();  // no scene of a test stays listed
        // The camera basis is shared by all tests, and the reset cases turn it away from the
        // identity.
        CameraBasis() = BASIS();
    }
};

// ---- Linked scenes ----------------------------------------------------------------------

TEST_F(SceneBasisTest, MovingOneLinkedSceneCarriesItsMoveToTheOthersAndBackExactly)
{
    TestScene s(true), x(true), y(true), alone(false);
    s.basis = Turn(DEVORU(0, 0, 1), 20, DEVORU(1, 2, 3), 2);
    x.basis = Turn(DEVORU(1, 0, 0), -40, DEVORU(-1, 0, 5), 0.5);
    // Copied before the rebuild, since the rebuild is the moment from which the move of a scene is
    // measured.
    const BASIS rememberedS = s.basis, rememberedX = x.basis;
    alone.basis = Turn(DEVORU(0, 1, 0), 10);
    const BASIS aloneBefore = alone.basis;
    y.hasBasis = false;  // listed as the identity; gets nothing written
    RebuildLinkedScenes();
    // The count includes y, although it has no basis, and leaves out the scene that is not linked.
    EXPECT_EQ(3, LinkedSceneCount());

    // Keeping x >> ~s unchanged while S goes from s to s' means that X becomes x >> ~s >> s'. The
    // check below therefore forms the relation once from the new placements and once from the
    // remembered ones. The tolerance is wider there because several products and inverses add
    // their rounding.
    s.basis = BASIS(Turn(DEVORU(0, 1, 0), 35), 0) >> s.basis;
    SyncLinkedScenes(&s);
    // X keeps its relation to S.
    ExpectNear(CONFORM(x.basis >> BASIS(~static_cast<CONFORM&>(s.basis), 0)),
               CONFORM(rememberedX >> BASIS(~static_cast<const CONFORM&>(rememberedS), 0)), 1e-9);
    EXPECT_EQ(1, x.refreshes);
    ExpectNear(alone.basis, aloneBefore, 0);

    // With S back at its remembered placement, ~s >> s' is the identity, so X must return to its
    // start. The tighter tolerance would show an error that builds up from move to move.
    s.basis = rememberedS;
    SyncLinkedScenes(&s);
    ExpectNear(x.basis, rememberedX, 1e-12);
}

TEST_F(SceneBasisTest, ASceneWithoutBasisIsRememberedAsTheIdentity)
{
    TestScene s(true), x(true);
    // The rebuild has to run while S has no basis. Its remembered placement is then the identity,
    // and ~identity >> s leaves just s, which is why X is expected at x >> s.
    s.hasBasis = false;
    x.basis = Turn(DEVORU(0, 0, 1), 30, DEVORU(0, 1, 0), 3);
    RebuildLinkedScenes();
    // S gets a basis only now: the move since the list is that basis.
    s.hasBasis = true;
    s.basis = Turn(DEVORU(0, 0, 1), 90, DEVORU(0, 0, 2), 1);
    const BASIS rememberedX = x.basis;
    SyncLinkedScenes(&s);
    ExpectNear(x.basis, rememberedX >> s.basis, 1e-12);
}

// The list is made by the rebuild, not by the linked flag of a scene. Here S is listed alone and
// the late scene is linked but unlisted, so neither may move or refresh the other, whichever of
// them is synced.
TEST_F(SceneBasisTest, ASingleOrUnlistedLinkedSceneMovesAloneAndPostsNoRefresh)
{
    TestScene s(true);
    RebuildLinkedScenes();
    TestScene late(true);  // linked without a rebuild
    late.basis = Turn(DEVORU(1, 0, 0), 5);
    const BASIS lateBefore = late.basis;
    RefreshCounter refreshes;
    s.basis = Turn(DEVORU(0, 0, 1), 45);
    SyncLinkedScenes(&s);
    // A posted wake-up would reach the counter only while the loop runs, so a count of 0 means
    // something only after this call.
    RunLoop();
    EXPECT_EQ(0, refreshes.count);
    EXPECT_EQ(0, late.refreshes);

    // The late scene moving changes the listed one in no way.
    const BASIS sBefore = s.basis;
    late.basis = Turn(DEVORU(1, 0, 0), 50);
    SyncLinkedScenes(&late);
    ExpectNear(s.basis, sBefore, 0);
    EXPECT_EQ(0, s.refreshes);
    (void)lateBefore;
}

TEST_F(SceneBasisTest, AClosedSceneIsSkippedAndAMovePostsOneWakeUp)
{
    TestScene s(true), x(true);
    // Held by pointer so that it can be destroyed after the rebuild has listed it. The sync must
    // then pass over an entry whose scene is gone and still reach X.
    auto closed = std::make_unique<TestScene>(true);
    RebuildLinkedScenes();
    closed.reset();
    RefreshCounter refreshes;
    s.basis = Turn(DEVORU(0, 0, 1), 10);
    SyncLinkedScenes(&s);
    RunLoop();
    EXPECT_EQ(1, x.refreshes);
    EXPECT_EQ(1, refreshes.count);
}

TEST_F(SceneBasisTest, APlacementChangeOfTheSceneCarriesToTheLinkedScenes)
{
    TestScene s(true), x(true);
    x.basis = Turn(DEVORU(0, 1, 0), 30, DEVORU(2, 0, 0));
    const BASIS rememberedX = x.basis;
    RebuildLinkedScenes();
    const CONFORM change(SPIN(DEVORU(0, 0, 1), 0.7), DEVORU(0, 1, 0), 1);
    // Neither a sync nor a turn of the loop follows: the call itself applies the change and
    // carries it to X. S starts as the identity, so its whole new placement is its move.
    ASSERT_TRUE(ChangeScenePlacement(&s, change, nullptr, 0, false));
    ExpectNear(x.basis, rememberedX >> s.basis, 1e-12);
}

TEST_F(SceneBasisTest, ThePlacementMoverGivesThePlacementAfterTheInverseMotion)
{
    TestScene s;
    s.basis = Turn(DEVORU(0, 1, 0), 25, DEVORU(1, -2, 0.5), 2);
    const BASIS p = s.basis;
    const BASIS c = Turn(DEVORU(1, 1, 0), 60, DEVORU(3, 0, -1), 4);
    // A mover is given back through release() and not through delete, hence the deleter of its
    // own.
    std::unique_ptr<PLACEMENT_MOVER, void (*)(PLACEMENT_MOVER*)> mover(NewScenePlacementMover(&s),
                                                                     [](PLACEMENT_MOVER* m) { m->release(); });
    mover->move(c);
    // Moving by c puts the inverse of c behind the old placement p. Turn, shift and scale all
    // differ from the identity in both, so a swapped order or a missing inverse would show.
    ExpectNear(s.basis, static_cast<const CONFORM&>(p) >> ~static_cast<const CONFORM&>(c), 1e-12);
    EXPECT_EQ(1, s.basis.flags & 1);
}

// ---- Basis changes -----------------------------------------------------------------------

TEST_F(SceneBasisTest, TwoTurnsQueuedBeforeTheLoopComposeInQueueOrder)
{
    TestScene s;
    s.basis = BASIS(SPIN().setIdentity(), DEVORU(1, 2, 3), 2.5, 0);
    const SPIN a(DEVORU(0, 0, 1), M_PI / 2), b(DEVORU(0, 1, 0), -0.6154797);
    // The first turn ends up as the right factor, b * a, because each later turn is applied to the
    // result of the earlier one. Shift and scale stay as they were, and each queued change
    // refreshes the scene once, which makes two.
    RotateSceneBasis(&s, a);
    RotateSceneBasis(&s, b);
    EXPECT_EQ(0, s.refreshes);  // nothing before the loop runs
    RunLoop();
    ExpectNear(s.basis, CONFORM(b * a, DEVORU(1, 2, 3), 2.5), 1e-12);
    EXPECT_EQ(2, s.refreshes);
}

TEST_F(SceneBasisTest, ResetKeepsTheScaleAndModeTwoReplacesAll)
{
    TestScene s;
    s.basis = Turn(DEVORU(1, 0, 0), 30, DEVORU(4, 5, 6), 3);
    // The shift goes to zero together with the turn; of the old basis (4, 5, 6) with scale 3, just
    // the scale remains.
    ResetSceneRotation(&s);
    RunLoop();
    ExpectNear(s.basis, CONFORM(SPIN().setIdentity(), DEVORU(0, 0, 0), 3), 0);

    // The two changes are posted in this order so that the unknown mode runs last. Had it any
    // effect, the basis placed by the first one would not survive.
    PostSceneBasisChange(&s, SCENE_BASIS_REPLACE, Turn(DEVORU(0, 0, 1), 10, DEVORU(1, 0, 0), 0.5));
    PostSceneBasisChange(&s, 3, Turn(DEVORU(0, 0, 1), 80));  // an unknown mode changes nothing
    RunLoop();
    ExpectNear(s.basis, Turn(DEVORU(0, 0, 1), 10, DEVORU(1, 0, 0), 0.5), 0);
}

// Both changes are queued while the scene lives and come up after it is destroyed. The loop must
// then neither touch the scene nor announce a move, which the counter on the event would show.
TEST_F(SceneBasisTest, AQueuedChangeOfAClosedSceneIsSkipped)
{
    auto s = std::make_unique<TestScene>();
    int moved = 0;
    struct Listener {
        static void On(void* count, void*) { ++*static_cast<int*>(count); }
    };
    AddEventListener(SCENE_EVENT_BASIS_MOVED, &moved, &Listener::On);
    RotateSceneBasis(s.get(), SPIN(DEVORU(0, 0, 1), 1));
    ResetSceneBasisToMotors(s.get());
    s.reset();
    RunLoop();
    RemoveEventListener(SCENE_EVENT_BASIS_MOVED, &moved);
    EXPECT_EQ(0, moved);
}

TEST_F(SceneBasisTest, ATurnMovesTheLinkedScenesAlong)
{
    TestScene s(true), x(true);
    x.basis = Turn(DEVORU(0, 0, 1), 15, DEVORU(0, 1, 0));
    RebuildLinkedScenes();
    const SPIN cramp(DEVORU(0, 1, 0), -35.264385 * M_PI / 180);
    RotateSceneBasis(&s, cramp);
    RunLoop();
    ExpectNear(x.basis, CONFORM(Turn(DEVORU(0, 0, 1), 15, DEVORU(0, 1, 0))) >> CONFORM(cramp, DEVORU(0, 0, 0), 1),
               1e-12);
    // S was the identity when the list was made, so resetting it brings it back to its remembered
    // placement, and X has to follow to where it began.
    ResetSceneRotation(&s);
    RunLoop();
    ExpectNear(x.basis, Turn(DEVORU(0, 0, 1), 15, DEVORU(0, 1, 0)), 1e-12);
}

// One row of the reset table. A row that expects 2 must also ask for a placement, because the test
// then reads the transform from that object.
struct ResetCase {
    const char* name;
    bool picture;
    bool placement;
    int mode;           // the placement's mode bits
    bool throughHolder;
    int expected;  // 0 the motors, 1 the stored placement, 2 the holder transform, 3 the identity
};

class SceneResetTest : public SceneBasisTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(SceneResetTest, ResetsToThePhotoHolderOrMotors)
{
    const ResetCase& c = GetParam();
    // Turned away from the identity so that a reset to the motors cannot be mistaken for a reset
    // to the identity.
    CameraBasis() = Turn(DEVORU(0, 0, 1), 12, DEVORU(1, 1, 1));
    TestScene s;
    s.hasPicture = c.picture;
    s.basis = Turn(DEVORU(1, 0, 0), 70, DEVORU(9, 9, 9), 7);
    const BASIS stored = Turn(DEVORU(0, 1, 0), 20, DEVORU(0, 3, 4), 2);
    FULL_BASIS* placement = nullptr;
    if (c.placement) {
        placement = new FULL_BASIS(stored);
        placement->setMode(c.mode, 0.25, -0.5);
        LinkObjects(&s.picture, placement);
    }
    ResetSceneBasisFromPhoto(&s, c.throughHolder);
    RunLoop();
    BASIS wanted;
    // Builds the transform that the reset should start from. In the default case wanted stays as
    // constructed, which is the identity.
    switch (c.expected) {
    case 0:
        GetCameraToStageTransform(wanted);
        break;
    case 1:
        wanted = stored;
        break;
    case 2:
        placement->getTransform(&wanted);
        break;
    default:
        break;
    }
    // A reset stores the inverse of the chosen transform, not the transform itself. The scene
    // began with flags 7, so the 0 checked next proves that the flags are written as well.
    ExpectNear(s.basis, ~static_cast<const CONFORM&>(wanted), 1e-12);
    EXPECT_EQ(0, s.basis.flags);
}

// The same placement in mode 2 gives the stored basis per photo but the holder transform through
// the holder. In mode 0 the holder gives the identity, while a picture without any placement falls
// back to the motors.
INSTANTIATE_TEST_SUITE_P(Cases, SceneResetTest,
                         ::testing::Values(ResetCase{"NoPicturePerPhoto", false, false, 0, false, 0},
                                           ResetCase{"NoPlacementHolder", true, false, 0, true, 0},
                                           ResetCase{"PerPhoto", true, true, 2, false, 1},
                                           ResetCase{"Holder", true, true, 2, true, 2},
                                           ResetCase{"HolderModeOne", true, true, 1, true, 2},
                                           ResetCase{"HolderModeZero", true, true, 0, true, 3}),
                         [](const ::testing::TestParamInfo<ResetCase>& i) { return std::string(i.param.name); });

// The queue is looked at directly, without running the loop, since running it would empty it and
// hide a wrongly queued reset.
TEST_F(SceneBasisTest, AResetOfAnObjectThatIsNoSceneQueuesNothing)
{
    OBJECT other;
    ResetSceneBasis(&other);
    ResetSceneBasisUsingHolder(nullptr);
    ResetSceneBasisPerPhoto(&other);
    EXPECT_TRUE(IsDeferredQueueEmpty());
}

TEST_F(SceneBasisTest, ResetSceneBasisFollowsValue52)
{
    const uint32_t saved = SceneDrawFlags;
    TestScene s;
    auto* placement = new FULL_BASIS(Turn(DEVORU(0, 1, 0), 20, DEVORU(0, 3, 4), 2));
    placement->setMode(2, 1.0, 2.0);
    LinkObjects(&s.picture, placement);
    BASIS holder;
    placement->getTransform(&holder);
    // Both settings run on one scene, so each round must replace what the round before has left.
    // SceneDrawFlags is shared with other tests and is put back after the loop.
    for (int byHolder : {0, 1}) {
        WriteSceneFlag(&s, SCENE_VALUE_RESET_BY_HOLDER, byHolder);
        ResetSceneBasis(&s);
        RunLoop();
        ExpectNear(s.basis, ~static_cast<const CONFORM&>(byHolder ? holder : placement->placement), 1e-12);
    }
    SceneDrawFlags = saved;
}

// Global because the player is set as a plain function, which has no place for a test's own data.
std::vector<std::string> gSounds;
bool RecordSound(const char* path)
{
    gSounds.push_back(path);
    return true;
}

TEST_F(SceneBasisTest, AHolderResetSoundsTheMoveErrorUnlessThePlacementModeIsTwo)
{
    const SOUND_PLAYER previous = SetSoundPlayer(&RecordSound);
    // Each round uses a new scene and an empty list, so a sound belongs to the mode being tested.
    // Modes 0, 1 and 3 give one sound each and mode 2 gives none, just like a scene without a
    // placement.
    for (int mode : {0, 1, 2, 3}) {
        gSounds.clear();
        TestScene s;
        auto* placement = new FULL_BASIS(Turn(DEVORU(0, 1, 0), 20));
        placement->setMode(mode, 0, 0);
        LinkObjects(&s.picture, placement);
        ResetSceneBasisUsingHolder(&s);
        RunLoop();
        ASSERT_EQ(mode == 2 ? 0u : 1u, gSounds.size()) << mode;
        if (!gSounds.empty()) {
            EXPECT_NE(std::string::npos, gSounds[0].find("MoveError.wav"));
        }
    }
    gSounds.clear();
    TestScene noPlacement;
    ResetSceneBasisUsingHolder(&noPlacement);
    RunLoop();
    EXPECT_TRUE(gSounds.empty());
    SetSoundPlayer(previous);
}

// ---- Photo combinations ------------------------------------------------------------------

void Fill(PHOTO_IMAGE& image, int w, int h)
{
    image.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.getPixels()[y * w + x] = static_cast<unsigned char>((x * 7 + y * 13 + x * y) & 0xFF);
}

TEST_F(SceneBasisTest, TheDifferenceOfAPhotoWithItselfIsZero)
{
    TestScene s, c;
    Fill(s.picture, 40, 30);
    Fill(c.picture, 40, 30);
    ASSERT_TRUE(CombineScenePhotos(&s, &c, SCENE_COMBINE_DIFFERENCE));
    for (int i = 0; i < 40 * 30; ++i)
        ASSERT_EQ(0, s.picture.getPixels()[i]) << i;
    ASSERT_EQ(1u, s.commands.size());
    EXPECT_EQ(PHOTO_KIND_LOADED, s.commands[0].kind);
    EXPECT_EQ(&s.picture, s.commands[0].image);
}

TEST_F(SceneBasisTest, TheDifferenceIsRaisedByItsMinimumAndCutAt255)
{
    TestScene s, c;
    s.picture.resize(3, 1);
    c.picture.resize(2, 1);  // the common part is two pixels
    // One pair falls below zero and the other passes 255 once it is raised, so both ends of the
    // byte range are tested.
    const unsigned char a[3] = {10, 255, 77}, b[2] = {50, 0};
    std::copy(a, a + 3, s.picture.getPixels());
    std::copy(b, b + 2, c.picture.getPixels());
    ASSERT_TRUE(CombineScenePhotos(&s, &c, SCENE_COMBINE_DIFFERENCE));
    EXPECT_EQ(0, s.picture.getPixels()[0]);    // -40 - (-40)
    EXPECT_EQ(255, s.picture.getPixels()[1]);  // 255 + 40, cut
    EXPECT_EQ(77, s.picture.getPixels()[2]);   // outside the common part
}

TEST_F(SceneBasisTest, RotatingAPhotoBy180WithItselfGivesTheMeanWithItsPointReflection)
{
    TestScene s, c;
    Fill(s.picture, 64, 64);
    Fill(c.picture, 64, 64);
    std::vector<unsigned char> turned(64 * 64);
    RotateBuffer(turned.data(), 64, 64, c.picture.getPixels(), 64, 64, M_PI);
    // Copied before the call, because the combination writes its result into the picture of s.
    const std::vector<unsigned char> before(s.picture.getPixels(), s.picture.getPixels() + 64 * 64);
    ASSERT_TRUE(CombineScenePhotos(&s, &c, SCENE_COMBINE_ROTATE_180));
    // The mean is rounded down. The last pixel of the pattern is 5229 & 255 = 109 and its turned
    // partner is pixel 0 with the value 0, so the result there is 109 >> 1 = 54.
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ((before[i] + turned[i]) >> 1, s.picture.getPixels()[i]) << i;
    // The turn is the point reflection through the centre.
    EXPECT_EQ(c.picture.getPixels()[0], turned[63 * 64 + 63]);
}

TEST_F(SceneBasisTest, CombiningWithoutASourceOrAcceptedPictureChangesNothing)
{
    TestScene s, c;
    Fill(s.picture, 8, 8);
    EXPECT_FALSE(CombineScenePhotos(&s, nullptr, SCENE_COMBINE_VERTICAL_FLIP));
    EXPECT_FALSE(CombineScenePhotos(&s, &c, SCENE_COMBINE_VERTICAL_FLIP));  // c has no pixels
    c.hasPicture = false;
    EXPECT_FALSE(CombineScenePhotos(&s, &c, SCENE_COMBINE_DIFFERENCE));
    // From here the source is complete, so the unknown combination 12 is the one reason left for a
    // refusal.
    Fill(c.picture, 8, 8);
    c.hasPicture = true;
    EXPECT_FALSE(CombineScenePhotos(&s, &c, 12));
    EXPECT_TRUE(s.commands.empty());
}

TEST_F(SceneBasisTest, CopyingAPhotoWithoutPlacementKeepsTheTargetsPlacement)
{
    TestScene s, c;
    Fill(s.picture, 16, 16);
    c.picture.resize(16, 16);
    // Zeros replace the pattern, whose pixel (5, 5) is 35 + 65 + 25 = 125, so the 0 read back
    // below shows that the pixels were copied.
    c.picture.clear();
    auto* own = new FULL_BASIS(Turn(DEVORU(0, 0, 1), 5));
    LinkObjects(&s.picture, own);
    ASSERT_TRUE(CopyFromCurrentScene(&s, &c, SCENE_COPY_PHOTO));
    EXPECT_EQ(own, FindLinkedFullBasis(&s.picture));
    EXPECT_EQ(0, s.picture.getPixel(5, 5));
    ASSERT_EQ(1u, s.commands.size());
    EXPECT_EQ(PHOTO_KIND_LOADED, s.commands[0].kind);
}

TEST_F(SceneBasisTest, CopyingAllTakesTheBasisAndACopyOfThePlacement)
{
    TestScene s, c;
    s.picture.resize(4, 4);
    c.picture.resize(4, 4);
    LinkObjects(&s.picture, new FULL_BASIS(BASIS()));
    auto* theirs = new FULL_BASIS(Turn(DEVORU(0, 1, 0), 33, DEVORU(1, 2, 3), 2));
    theirs->setMode(2, 0.5, 0.75);
    LinkObjects(&c.picture, theirs);
    c.basis = Turn(DEVORU(1, 0, 0), 44, DEVORU(0, 0, 1), 1.5);
    ASSERT_TRUE(CopyFromCurrentScene(&s, &c, SCENE_COPY_ALL));
    ExpectNear(s.basis, c.basis, 0);
    // The target must end up with an object of its own holding equal values. If both pictures
    // shared one placement, a later change for one photo would move the other too.
    FULL_BASIS* copy = FindLinkedFullBasis(&s.picture);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(theirs, copy);
    ExpectNear(copy->placement, theirs->placement, 0);
    EXPECT_EQ(theirs->mode, copy->mode);
    EXPECT_EQ(0.75, copy->offset2);

    TestScene noBasis(false, false);
    EXPECT_FALSE(CopyFromCurrentScene(&noBasis, &c, SCENE_COPY_BASIS));
}

}  // namespace scene_basis_test
