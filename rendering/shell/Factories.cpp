/*
 * Builds the panel and tools the viewer asks for by identifier, and passes host events on to the
 * inclusion region manager. The panel and the image generator are both made on the one document
 * from sharedDocument, so a change made through one reaches the other; the dispatcher needs no
 * document. A created object leaves its factory with one reference, and the dispatcher deletes
 * itself when its last one is released.
 */
#include "rendering/shell/Factories.h"

#include "radiel/IRadiel.h"
#include "radiel/core/Gui.h"
#include "rendering/common/Guarded.h"
#include "rendering/common/Message.h"
#include "rendering/inclusions/RegionManager.h"
#include "rendering/shell/ImageGeneratorTool.h"
#include "rendering/shell/RenderingPanel.h"
#include "rendering/view/RenderingDoc.h"
#include "rendering/view/RenderingManager.h"

#include <cstdarg>
#include <cstdio>
#include <new>

namespace rendering {

namespace {

constexpr GUID kNoId{};

// The HDR library's message boxes shown as the plug-in's messages (a
// dialog in the viewer, the log without one); the rest stays silent.
class HostGui final : public CDummyGUI {
public:
    void ShowError(const char* format, ...) override
    {
        // Longer messages are cut to 1023 characters and the terminating zero. A null format is
        // replaced because vsnprintf needs a real one.
        char text[1024];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format ? format : "", arguments);
        va_end(arguments);
        ShowMessage(text);
    }
};

CRenderingDoc* sharedDocument()
{
    IRadiel* library = Radiel();
    // The static initialiser runs on the first call only, so later panels and tools do not install
    // another HostGui.
    static const bool guiSet = library && library->SetGUI(new HostGui()) == 0;
    (void)guiSet;
    return GetRenderingDocument(library);
}

}  // namespace

CVitexpEventDispatcher::CVitexpEventDispatcher(IVitrelAutomation* automation) : automation_(automation)
{
    // Held for the dispatcher's whole life and given back in the destructor; a null automation is
    // accepted and skipped in both places.
    if (automation_)
        automation_->AddRef();
    CInclusionTextureRegionManager& manager = GetInclusionTextureRegionManager();
    if (automation_ && !manager.HasAutomation())
        manager.SetAutomation(automation_);
}

CVitexpEventDispatcher::~CVitexpEventDispatcher()
{
    if (automation_)
        automation_->Release();
}

int CVitexpEventDispatcher::Release()
{
    // The count is kept in a local because refs_ no longer exists after the delete.
    const int left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

void CVitexpEventDispatcher::OnEvent(int code, intptr_t)
{
    Guarded("EventDispatcher.OnEvent", [&] { GetInclusionTextureRegionManager().OnHostEvent(code); });
}

IVitrelCustomPanel* CRenderingPanelFactory::Create(const GUID* id, wxWindow* parent, IVitrelAutomation* root)
{
    return Guarded<IVitrelCustomPanel*>("PanelFactory.Create", nullptr, [&]() -> IVitrelCustomPanel* {
        // The identifier is tested for null before it is compared, and a panel cannot be made
        // without a parent window.
        if (!id || *id != CLSID_RenderingPanel || !parent)
            return nullptr;
        auto* panel = new (std::nothrow) CTessimorPanel(sharedDocument(), CRenderingManager::Get(), parent, root);
        if (!panel)
            return nullptr;
        // The caller's reference is taken before the parent hears of the panel and before it is
        // shown.
        panel->AddRef();
        panel->SetName("Rendering");
        panel->NotifyCreated();
        panel->Show();
        return panel;
    });
}

// An index out of range gets the address of a real, all-zero identifier, so the result can be
// dereferenced without a null test.
const GUID* CRenderingPanelFactory::GetGuid(int index) { return index == 0 ? &CLSID_RenderingPanel : &kNoId; }

IVitrelCustomTool* CCustomToolFactory::Create(const GUID* id, IVitrelAutomation* root)
{
    return Guarded<IVitrelCustomTool*>("ToolFactory.Create", nullptr, [&]() -> IVitrelCustomTool* {
        IVitrelCustomTool* tool = nullptr;
        // The dispatcher branch does not call sharedDocument, so making a dispatcher does not ask
        // for the HDR library.
        if (id && *id == CLSID_EventDispatcher)
            tool = new (std::nothrow) CVitexpEventDispatcher(root);
        else if (id && *id == CLSID_PhotorealisticImageGenerator)
            tool =
                new (std::nothrow) CPhotorealisticImageGeneratorTool(sharedDocument(), CRenderingManager::Get(), root);
        // A new dispatcher counts 0 references; this makes it the caller's one. An unknown
        // identifier or a failed allocation leaves tool null.
        if (tool)
            tool->AddRef();
        return tool;
    });
}

const GUID* CCustomToolFactory::GetGuid(int index)
{
    // The order must match GetName, and the number of entries GetCount; a further tool also needs
    // its branch in Create.
    return index == 0 ? &CLSID_EventDispatcher : index == 1 ? &CLSID_PhotorealisticImageGenerator : &kNoId;
}

const char* CCustomToolFactory::GetName(int index)
{
    // Out of range the name is null, whereas GetGuid still answers a valid pointer.
    return index == 0 ? "Vitexp Event Dispatcher" : index == 1 ? "Vitexp Photorealistic Image Generator" : nullptr;
}

CRenderingPanelFactory& PanelFactory()
{
    static CRenderingPanelFactory factory;
    return factory;
}

CCustomToolFactory& ToolFactory()
{
    static CCustomToolFactory factory;
    return factory;
}

}  // namespace rendering
