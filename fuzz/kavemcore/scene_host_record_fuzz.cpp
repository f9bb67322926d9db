// The stored record of the "Scene" panel: the panel record, then "Sc03"
// (or "Sc01", "Sc02"). Every object reference resolves to one plain
// object, which a scene-object type of this target shows.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "Photo/PHOTOCVT.h"
#include "Photo/SceneObjects.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "mainlib/Stream.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/toolkit/Panel.h"

#include <cstdint>
#include <set>
#include <string>

namespace rf = record_fuzzing;

namespace scene_host_record_fuzz {

// Seeds come from live SCENE_HOST_PANEL objects, and each input is read into a fresh one.
// FuzzSceneObject is registered before either, so that scene objects for the shared target can be
// made. Panels that appear during a read are found by comparing the panel list before and after
// it, then destroyed. Last, the message loop runs under a temporary host input to carry out the
// calls the views posted.
constexpr int kFuzzSceneObjectType = 0x7E40;

// A scene object with a 4-byte record.
class FuzzSceneObject : public SCENE_OBJECT {
public:
    int getType() const override { return kFuzzSceneObjectType; }
    int getSize(STREAM&) override { return 4; }
    void write(STREAM& stream) override { WriteI32(stream, value); }
    void read(STREAM& stream) override { value = ReadI32(stream); }
    int value = 7;
};

// Compares addresses, so an equal-looking object other than the shared target is refused.
int AcceptsTarget(const OBJECT* object)
{
    return object == &rf::Target();
}

void Register()
{
    // Initialization and seed writing both call this; the flag keeps the factory from being
    // registered twice in one process.
    static bool done = false;
    if (!done)
        RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new FuzzSceneObject; }, kFuzzSceneObjectType,
                                   &AcceptsTarget);
    done = true;
}

std::set<OBJECT*> ListedPanels()
{
    std::set<OBJECT*> panels;
    LINK_LOCK hold;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
        panels.insert(link->target());
    return panels;
}

// Runs the calls the views posted (their data go with them), at most 10
// turns, as an idle host would.
int SceneHostSeedTurnsLeft = 0;
// Returns 0 while a wakeup event other than WAKE_MARSHALLED_CALL is set and turns remain,
// otherwise 1. With an event that stays set, ten calls return 0 and the eleventh returns 1.
int SceneHostSeedInput(unsigned long, void*)
{
    bool work = false;
    for (int i = 0; i < WAKEUP_EVENT_COUNT; ++i)
        work |= i != WAKE_MARSHALLED_CALL && WAKEUP_EVENTS[i].GetState();
    if (SceneHostSeedTurnsLeft <= 0 || !work)
        return 1;
    --SceneHostSeedTurnsLeft;
    return 0;
}

void RunPostedCalls()
{
    // The counter is refilled on each run, since the previous one may have used it up.
    SceneHostSeedTurnsLeft = 10;
    Kavem::MessageLoop::setHostInput(-1, &SceneHostSeedInput, nullptr);
    Kavem::MessageLoop::runOnce();
    // Unhooks the callback so that later loop runs do not consult it.
    Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
}

}  // namespace scene_host_record_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    rf::QuietWithFonts();
    scene_host_record_fuzz::Register();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    rf::QuietWithFonts();
    scene_host_record_fuzz::Register();
    auto* plain = new SCENE_HOST_PANEL(10, 10);
    VtFuzzWriteSeed(dir, "sc03-plain", rf::RecordBytes(*plain));
    PANEL::destroy(plain);
    auto* full = new SCENE_HOST_PANEL(40, 30);
    full->addSceneObject(&rf::Target(), 0);
    full->addSceneObject(&rf::Target(), 1);
    full->setViewResolution(3);
    full->scene()->getConversions()->entries = {{7, 1}, {3, 0}};
    full->scene()->getPicture()->setName("photo.bmp");
    VtFuzzWriteSeed(dir, "sc03-objects", rf::RecordBytes(*full));
    PANEL::destroy(full);
    // Runs after both panels are destroyed, so calls posted by their destruction are included.
    scene_host_record_fuzz::RunPostedCalls();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Must be taken before the read; a later snapshot would count the read's own panels as old and
    // leave them open.
    const std::set<OBJECT*> before = scene_host_record_fuzz::ListedPanels();
    rf::RecordStream record(size, false);
    if (size)
        record.write(data, static_cast<int>(size));
    rf::ReadAndFree(new SCENE_HOST_PANEL, record, true);
    // The warnings a read showed.
    for (OBJECT* panel : scene_host_record_fuzz::ListedPanels())
        if (!before.count(panel))
            PANEL::destroy(static_cast<PANEL*>(panel));
    scene_host_record_fuzz::RunPostedCalls();
    return 0;
}
