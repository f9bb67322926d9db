/*
 * Loads the optional GUI companion library when one of its functions is first wanted and forwards
 * calls to it by name. Each forwarding method gets its function through entry(), which loads,
 * checks and initializes the companion as needed. If that fails the method returns a fixed
 * fallback value, so callers work without a companion. Messages go to the GUI in use, or to
 * standard error when only the dummy one is there.
 */
#include "radiel/core/GuiLoader.h"

#include "radiel/IRadiel.h"

#include <cstdio>
#include <new>

namespace radiel {

namespace {

constexpr const char* kCompanion = "Radielgui.dll";

}  // namespace

void ShowMessageBox(const char* caption, const char* text)
{
    // A host that gave the library a GUI of its own shows the box; the
    // library's own GUI shows nothing, so the line goes to standard error.
    IGUI2* gui = CurrentGUI();
    if (gui && gui != CDummyGUI::Instance()) {
        // The texts are passed as arguments and not as the format, so a percent sign in them is
        // printed as it is.
        gui->ShowError("%s\n%s", caption ? caption : "", text ? text : "");
        return;
    }
    std::fprintf(stderr, "Radiel: %s: %s\n", caption ? caption : "", text ? text : "");
}

// Never returns null: without a facade, or without a GUI in it, the dummy one stands in.
IGUI2* CurrentGUI()
{
    IRadiel* r = Radiel();
    IGUI2* gui = r ? r->GetGUI() : nullptr;
    return gui ? gui : CDummyGUI::Instance();
}

// The companion's shutdown function lives in the library, so it must run before the library is
// released.
RadielguiLoader::~RadielguiLoader()
{
    if (usable_)
        ShutDown();
    library_.reset();
}

RadielguiLoader& RadielguiLoader::Instance()
{
    static RadielguiLoader loader;
    return loader;
}

// The library is tried once. library_ stays set after a failure, so later calls return true and
// usable_ alone tells whether the companion may be used.
bool RadielguiLoader::Load()
{
    if (library_)
        return true;
    library_.reset(new (std::nothrow) qvl::DLL(kCompanion));
    if (!library_)
        return false;
    try {
        library_->Load();
    } catch (const qvl::Exception&) {
        usable_ = false;
        return false;
    }
    usable_ = true;
    int major = 0;
    int minor = 0;
    using Version = int (*)(int*, int*);
    auto version = reinterpret_cast<Version>(library_->GetProcAddress("GetRadielGUIVersion"));
    if (version)
        version(&major, &minor);
    // Version 1.1 and later 1.x are accepted; 1.0, 2.0 and a companion without the version
    // function are not.
    if (!version || major != 1 || minor < 1) {
        usable_ = false;
        return false;
    }
    return true;
}

// Returns null when the companion or the name is missing. Because Load() reports a failure only
// the first time, the error box appears at most once.
void* RadielguiLoader::entry(const char* name)
{
    if (!Load()) {
        // A companion that is there but of another version shows no box.
        if (showErrors_ && library_ && !library_->IsLoaded())
            ShowMessageBox("Error", "Can't load required Radielgui.so");
        return nullptr;
    }
    if (!usable_)
        return nullptr;
    // InitGUI runs once, before the first function is handed out. A companion without it counts as
    // initialized too.
    if (!initialised_) {
        if (auto init = reinterpret_cast<void (*)()>(library_->GetProcAddress("InitGUI")))
            init();
        initialised_ = true;
    }
    return library_->GetProcAddress(name);
}

// Without the companion a dialog answers 1, while the two message functions below answer 0.
int32_t RadielguiLoader::ShowDialog(int32_t which)
{
    auto fn = reinterpret_cast<int (*)(int)>(entry("ShowLumetGUIDialog"));
    return fn ? fn(which) : 1;
}

int32_t RadielguiLoader::ShowDialogEx(int32_t which, int32_t option)
{
    auto fn = reinterpret_cast<int (*)(int, int)>(entry("ShowLumetGUIDialogEx"));
    return fn ? fn(which, option) : 1;
}

IGUI2* RadielguiLoader::GetGUI()
{
    auto fn = reinterpret_cast<IGUI2* (*)()>(entry("GetGUI"));
    return fn ? fn() : nullptr;
}

// The companion's function returns nothing, so 0 means only that the GUI was passed on.
int32_t RadielguiLoader::SetGUI(IGUI2* gui)
{
    auto fn = reinterpret_cast<void (*)(IGUI2*)>(entry("SetGUI"));
    if (!fn)
        return 1;
    fn(gui);
    return 0;
}

int32_t RadielguiLoader::PreTranslateMessage(void* message)
{
    auto fn = reinterpret_cast<int (*)(void*)>(entry("LumetGUIPreTranslateMessage"));
    return fn ? fn(message) : 0;
}

int32_t RadielguiLoader::ProcessMessage(int32_t a, int32_t b)
{
    auto fn = reinterpret_cast<int (*)(int, int)>(entry("LumetGUIProcessMessage"));
    return fn ? fn(a, b) : 0;
}

void RadielguiLoader::ShutDown()
{
    if (auto fn = reinterpret_cast<void (*)()>(entry("ShutDownGUI")))
        fn();
}

}  // namespace radiel
