/*
 * Holds the services that the host and its plug-ins share, hands them out by identifier, and
 * manages plug-in modules from loading to release. The constructor builds the services and puts
 * some of them in a registry; LoadPlugins then collects panel factories, tools and actions from
 * each library. GetInterface looks in a fixed table first and in the registry second. Events go
 * straight to adapters around tools and panels, or through the message center, which calls the
 * same adapters. Teardown follows a strict order: plug-in objects are released while their
 * libraries are still loaded, and the services go last.
 */
#include "viewer/automation/VitrelAutomation.h"

#include "glue_vc/Fault.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "viewer/automation/AppSwitches.h"
#include "viewer/automation/CustomParameter.h"
#include "viewer/automation/Functor.h"
#include "viewer/automation/GuardedCall.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/HostEvents.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MainThreadRouter.h"
#include "viewer/automation/MainWindowFace.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/SerializableVit.h"
#include "viewer/automation/VitrelSolution.h"

#include "viewer/automation/AutoSceneManager.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace {

// How GetInterface answers an identifier of its fixed table.
enum class Row {
    Refused,           // out = null, false
    RefusedUntouched,  // false, out untouched
    Unavailable,       // a service not built: out = null, false
    RegistryWhenEmpty, // a member that nothing sets: the registry answers
    GuiMessageBox,
    MessageCenter,
    MainWindowFace,    // a new face for every request
    SerializerRegistry,
    SceneManagerFace,
};

struct FixedRow {
    GUID id;
    Row row;
};

// GetInterface searches this table before the registry. An object registered under an identifier
// listed here is therefore found only if its row is RegistryWhenEmpty; with other rows the table's
// answer is final.
constexpr FixedRow FIXED_ROWS[] = {
    {MakeGuid("{1962DF52-C4B7-4C49-AC0F-F596247E1C5E}"), Row::Refused},
    {IID_IVitrelMainWindow, Row::MainWindowFace},
    {MakeGuid("{B5B67962-65DA-4FDC-B4FB-A50BF81C12C3}"), Row::Unavailable},  // photo collection
    {MakeGuid("{4437C042-D982-4666-8A3A-84FE6627D1AD}"), Row::Unavailable},  // photo manager
    {MakeGuid("{02E27044-C4D9-4B4E-A93E-A3A8277F7FDD}"), Row::Unavailable},  // inclusion automation
    {MakeGuid("{B6FB93C2-626D-44A5-B028-41B1CB2F1C53}"), Row::RefusedUntouched},
    {MakeGuid("{E4CA8EA0-411F-422D-876D-64D351D40D1A}"), Row::Unavailable},  // rough import
    {MakeGuid("{A36B7623-70FB-4029-93F4-F117EFBAF981}"), Row::Unavailable},  // solution automation
    {MakeGuid("{E3E4FAEC-F776-4780-9258-D42107DA617B}"), Row::Unavailable},  // hardware information
    {MakeGuid("{09A6FDD6-B1ED-4643-AD0E-164640044F13}"), Row::Refused},
    {MakeGuid("{D29DC244-AA03-44CE-8898-8754F9D218AF}"), Row::Refused},
    {IID_IVitrelSceneManager, Row::SceneManagerFace},
    {MakeGuid("{13272881-2EF7-4791-8B72-8E0009B22DC3}"), Row::RefusedUntouched},
    {MakeGuid("{D794D21C-95B2-4FF5-810C-E8D4BA7C4B70}"), Row::RefusedUntouched},
    {MakeGuid("{31CB7CFC-A890-45C5-B921-5DB1A77A09AD}"), Row::Refused},
    {MakeGuid("{E4C5FF7A-7B2F-471B-AB29-A6FD54D740ED}"), Row::Unavailable},  // wait box
    {MakeGuid("{6E0719E1-979A-4875-A398-5548FCB8299E}"), Row::Refused},
    {MakeGuid("{AC944FF5-FC77-42FB-A08B-7B866012D4F0}"), Row::RefusedUntouched},
    {MakeGuid("{B443B329-E201-48D7-8C01-99F8FEE11739}"), Row::Unavailable},  // scene progress
    {IID_IVitrelGUIMessageBox, Row::GuiMessageBox},
    // Members nothing fills: answered false with null, not "true with null".
    {MakeGuid("{A6D5CF40-961D-4696-A748-8AD678BDA5BA}"), Row::Refused},
    {MakeGuid("{F40FD820-1F4E-410C-B03A-F1B2E654184B}"), Row::Refused},
    {MakeGuid("{18B44CA8-CB13-4F29-BC28-DD68C76C83F3}"), Row::Refused},
    {MakeGuid("{7FD66825-D90E-45E0-8B66-5759D5D50957}"), Row::Unavailable},  // messenger
    {IID_IVitrelMessageCenter, Row::MessageCenter},
    {IID_IVitrelMessageCenter2, Row::MessageCenter},
    {MakeGuid("{1DBF3887-F254-461E-AF15-05E5DEE8D1DF}"), Row::Unavailable},  // recycler
    {MakeGuid("{A3809345-CA75-428C-8520-69F0FC268683}"), Row::RegistryWhenEmpty},
    {MakeGuid("{88E77CCA-F423-4751-8E42-8711FD404ABA}"), Row::RegistryWhenEmpty},
    {MakeGuid("{2FC07A6C-111B-43BA-9B7A-B18896E717E4}"), Row::RegistryWhenEmpty},  // workspace face
    {MakeGuid("{D06C8511-5275-4095-AFD1-4A2B045CAC7E}"), Row::Refused},
    {MakeGuid("{E6025EDE-F74C-4231-8147-E3F28F271519}"), Row::Refused},
    {MakeGuid("{25B831B7-323D-41EA-B478-EAF92D258021}"), Row::Refused},  // settings tree: none attached
    {IID_ISerializableVitRegistrator, Row::SerializerRegistry},
    {MakeGuid("{958379B5-0057-4309-B32C-868B9024B139}"), Row::Refused},
    {MakeGuid("{86BEDE37-FF40-4A42-89F5-F18962F6083A}"), Row::RegistryWhenEmpty},  // custom panel factory
};

constexpr GUID IID_IBlwListener = MakeGuid("{44990623-5B6D-4D4C-84EB-8011A5014A5C}");

// A message-center listener through which plug-ins register interfaces
// (the registration message on channel 2).
class CRegisterInterfaceTempAgent final : public IOnMessageListener, public TBlwRefCounted<IBlwInterface> {
public:
    // The root is a borrowed pointer. The root owns the agent through its listener list and makes
    // it leave the center before letting go of it.
    explicit CRegisterInterfaceTempAgent(CVitrelAutomation* root) : root_(root) {}
    bool OnMessage(int, const GUID* message, intptr_t value) override
    {
        if (!root_ || !message || !(*message == MESSAGE_REGISTER_INTERFACE) || value == 0)
            return false;
        const auto* record = reinterpret_cast<const VitrelInterfaceRecord*>(value);
        // The value is the address of a record owned by the sender and is read only during this
        // call. The sender gets the result of RegisterInterface, so a refused duplicate comes back
        // as false.
        return root_->RegisterInterface(&record->id, record->object);
    }
    int QueryImpl(const GUID* id, void** out) override
    {
        return AnswerQuery(id, out, static_cast<IBlwInterface*>(this), {IID_IBlwListener, IID_IBlwInterface});
    }
    // The center keeps a plain pointer: leave it before going.
    void Leave(IVitrelMessageCenter* center) { center->RemoveListenerEverywhere(this); }

private:
    CVitrelAutomation* root_;
};

}  // namespace

// Turns messages back into OnEvent calls of one panel or tool.
class CVitrelAutomation::MessageAdapter final : public IOnMessageListener {
public:
    // An adapter wraps either a tool or a panel, and exactly one of the two pointers is set. The
    // destructor and Deliver rely on this when they test tool_ and otherwise use panel_.
    MessageAdapter(CVitrelMessageCenterImpl* center, IVitrelCustomTool* tool) : center_(center), tool_(tool)
    {
        tool->AddRef();
        Subscribe(tool->GetGuid());
    }
    MessageAdapter(CVitrelMessageCenterImpl* center, IVitrelCustomPanel* panel) : center_(center), panel_(panel)
    {
        panel->AddRef();
        Subscribe(panel->GetGuid());
    }
    ~MessageAdapter() override
    {
        // The adapter leaves the center first, so no message can reach a tool or panel that is
        // already released. The center's own reference goes last because it is needed until then.
        center_->RemoveListenerEverywhere(this);
        if (tool_)
            tool_->Release();
        else
            panel_->Release();
        center_->Release();
    }
    bool OnMessage(int, const GUID* message, intptr_t value) override
    {
        // A null message and one that stands for no host event get the same code, and both are
        // answered false without calling the plug-in.
        const int code = message ? MessageGuidToEventCode(*message) : HOST_EVENT_UNKNOWN;
        if (code == HOST_EVENT_UNKNOWN)
            return false;
        Deliver(code, value);
        return true;
    }
    // Reached in two ways: from OnMessage, and directly from the root's OnEvent without any
    // message. The call is wrapped because it runs plug-in code.
    void Deliver(int code, intptr_t value)
    {
        if (tool_)
            PluginCall("OnEvent", [&] { tool_->OnEvent(code, value); });
        else
            PluginCall("OnEvent", [&] { panel_->OnEvent(code, value); });
    }

private:
    // The first adapter of an id handles the messages addressed to it.
    void Subscribe(const GUID* id)
    {
        center_->AddRef();
        id_ = id ? *id : GUID{};
        // A later adapter with the same id does not replace the first as handler, but the root's
        // OnEvent still reaches it through the adapter lists.
        if (!center_->HasHandler(&id_))
            center_->SetHandler(&id_, this);
    }

    CVitrelMessageCenterImpl* center_;
    IVitrelCustomTool* tool_ = nullptr;
    IVitrelCustomPanel* panel_ = nullptr;
    GUID id_{};
};

namespace {
// Both hooks are process-wide and must be set early: the extension is read at the end of the
// root's constructor, the tool maker in LoadPlugins. Setting one afterwards does not affect a root
// that is past that point.
CVitrelAutomation::RootExtension gRootExtension = nullptr;
CVitrelAutomation::HostToolMaker gHostToolMaker = nullptr;
}  // namespace

CVitrelAutomation::CVitrelAutomation(WorkSpace* workspace)
    : workspace_(workspace), mainWindow_(::GetMainWindow()), pluginFolder_(platform::programDir())
{
    messageCenter_ = new CVitrelMessageCenterImpl();
    messageCenter_->AddRef();
    messageBox_ = new CVitrelGUIMessageBox();
    messageBox_->AddRef();
    SetCurrentMessageBox(messageBox_);

    auto* agent = new CRegisterInterfaceTempAgent(this);
    // The center stores only the pointer. The agent is kept alive by the next call, which files it
    // in the listener list with a reference.
    messageCenter_->AddListener(agent, CHANNEL_ALL, &MESSAGE_REGISTER_INTERFACE);
    RegisterInterface(&IID_LISTENER, agent);

    logger_ = new CVitrelLoggerAggregator();
    RegisterInterface(&IID_IVitrelLogger, logger_);
    logger_->AddRef();  // the root's own reference besides the registry's
    SetCurrentLogger(logger_);

    router_ = new CMainThreadRouter();
    router_->AddRef();
    // One router is registered under two identifiers. Each call passes the base that belongs to
    // its identifier, since RegisterInterface compares the address it gets with the one the
    // object's own query answers.
    RegisterInterface(&IID_IMainThreadRouter, static_cast<IMainThreadRouter*>(router_));
    RegisterInterface(&IID_IMainThreadRouterCancel, static_cast<IMainThreadRouterCancel*>(router_));
    // The message box and the router share one cancel state, so the router must exist by now.
    messageBox_->SetCancelState(router_->CancelState());

    serializers_ = new CVitrelSerializableVitRegistrator();
    serializers_->AddRef();

    // Runs last so that the extension finds all the services above in place and can register or
    // replace faces on a complete root.
    if (gRootExtension)
        gRootExtension(this);
}

void CVitrelAutomation::SetSceneManagerFace(CVitrelAutoSceneManager* face)
{
    // The new face gains its reference before the old one loses its own. If the same face is set
    // twice, the reverse order could destroy it in between.
    if (face)
        face->AddRef();
    if (sceneFace_)
        sceneFace_->Release();
    sceneFace_ = face;
}

void CVitrelAutomation::SetRootExtension(RootExtension extension)
{
    gRootExtension = extension;
}

void CVitrelAutomation::SetHostToolMaker(HostToolMaker maker)
{
    gHostToolMaker = maker;
}

CVitrelAutomation::~CVitrelAutomation()
{
    panelFactories_.clear();
    // Each tool hears of its release before it happens, in separately wrapped calls, so a failure
    // in OnEvent does not prevent the Release. After UnloadPlugins this list is empty and the loop
    // does nothing.
    for (ToolEntry& entry : tools_) {
        PluginCall("OnEvent", [&] { entry.tool->OnEvent(HOST_EVENT_RELEASE_TOOL, 0); });
        PluginCall("Release", [&] { entry.tool->Release(); });
    }
    tools_.clear();
    actions_.clear();
    // Scene tools go before the libraries that hold their code.
    for (IVitrelCustomTool* tool : sceneTools_)
        PluginCall("Release", [&] { tool->Release(); });
    sceneTools_.clear();
    SetSceneManagerFace(nullptr);
    DropAdaptersAndInterfaces();
    // Serializer factories are plug-in code too.
    PluginCall("Release", [&] { serializers_->Clear(); });
    serializers_->Release();
    // Libraries are freed only now, after tools, adapters, registered objects and serializer
    // factories. Releasing any of those later would call code that is no longer mapped.
    for (PluginModule& module : modules_)
        platform::freeLibrary(module.library);
    modules_.clear();
    // Faces plug-ins kept answer as without a root from now on.
    *self_ = nullptr;

    // Faces go in reverse order of their adding, so one that was built on an earlier face is
    // released before it.
    for (auto it = hostFaces_.rbegin(); it != hostFaces_.rend(); ++it)
        it->face->Release();
    hostFaces_.clear();
    // The global "current" pointers are reset before the objects behind them are released, so that
    // no caller picks up a logger or message box that is gone.
    ResetCurrentParameterStore();
    ResetCurrentLogger();
    logger_->Release();
    messageCenter_->Release();
    ClearCurrentMessageBox();
    messageBox_->Release();
    router_->Release();
}

int CVitrelAutomation::AddRef()
{
    return ++count_;
}

int CVitrelAutomation::Release()
{
    // The count is kept in a local because the object, and count_ with it, no longer exists after
    // the delete.
    const int left = --count_;
    if (left == 0)
        delete this;
    return left;
}

bool CVitrelAutomation::GetInterface(const GUID& id, void** out)
{
    for (const FixedRow& fixed : FIXED_ROWS) {
        if (!(fixed.id == id))
            continue;
        auto hostRow = hostRows_.find(id);
        // A host row takes precedence over a host face and over the registry, but only for these
        // two kinds of row. It has to return true and also give a non-null pointer to count as an
        // answer.
        if (hostRow != hostRows_.end() && (fixed.row == Row::Unavailable || fixed.row == Row::RegistryWhenEmpty)) {
            void* answer = nullptr;
            if (hostRow->second(this, &answer) && answer) {
                *out = answer;
                return true;
            }
            // When the host row has no answer, an Unavailable identifier ends here with null, and
            // a host face under the same identifier is not asked. A RegistryWhenEmpty one goes on
            // to the registry.
            if (fixed.row == Row::Unavailable) {
                *out = nullptr;
                return false;
            }
            break;
        }
        if (fixed.row == Row::Unavailable)
            for (const HostFace& host : hostFaces_)
                if (host.id == id) {
                    // A face without an availability function counts as available. An unavailable
                    // one is answered with null and false, like a service that was not built.
                    const bool available = !host.available || host.available(this);
                    *out = available ? host.face : nullptr;
                    return available;
                }
        switch (fixed.row) {
        case Row::Refused:
        case Row::Unavailable:
            *out = nullptr;
            return false;
        case Row::RefusedUntouched:
            return false;
        // The message box and the scene manager face are given out only with a workspace; a root
        // made without one answers null and false for both.
        case Row::GuiMessageBox:
            *out = workspace_ ? static_cast<IVitrelGUIMessageBox*>(messageBox_) : nullptr;
            return *out != nullptr;
        case Row::MessageCenter:
            *out = static_cast<IVitrelMessageCenter2*>(messageCenter_);
            return true;
        case Row::MainWindowFace:
            *out = static_cast<IVitrelMainWindow*>(CreateMainWindowFace(router_));
            return *out != nullptr;
        case Row::SerializerRegistry:
            *out = static_cast<ISerializableVitRegistrator*>(serializers_);
            return true;
        case Row::SceneManagerFace:
            *out = workspace_ ? static_cast<IVitrelSceneManager*>(sceneFace_) : nullptr;
            return *out != nullptr;
        case Row::RegistryWhenEmpty:
            break;
        }
        // Outside the switch, so this ends the search of the table and continues with the
        // registry.
        break;
    }
    // A miss leaves the out pointer untouched, and a hit adds no reference here: the registry
    // stays the owner.
    auto it = registry_.find(id);
    if (it == registry_.end())
        return false;
    *out = it->second;
    return true;
}

bool CVitrelAutomation::RegisterInterface(const GUID* id, IBlwInterface* object)
{
    if (!object || !id || *id == GUID{})
        return false;
    // Listeners share one identifier, so they are kept in a list instead of the registry, where
    // the second would be refused. They skip the query check and cannot be found through
    // GetInterface.
    if (*id == IID_LISTENER) {
        object->AddRef();
        listeners_.push_back(object);
        return true;
    }
    // The reference is taken before the checks so that a newly made object with a count of zero
    // can be passed in directly. On refusal the matching Release then disposes of it.
    object->AddRef();
    // The first registration of an identifier wins; a later one is refused and the stored object
    // stays.
    if (registry_.count(*id)) {
        object->Release();
        return false;
    }
    void* answer = nullptr;
    // The object must answer its own query for the identifier with the very address that was
    // passed. This matters because GetInterface later hands out the stored pointer unconverted, so
    // a pointer to another base class has to be stopped here.
    if (object->QueryImpl(id, &answer) == 0 && answer == static_cast<void*>(object)) {
        registry_[*id] = object;
        return true;
    }
    char text[128];
    std::snprintf(text, sizeof text, "Error registering interface %s\n Query check failed!", GuidToText(*id).c_str());
    VitrelMessageBox(text, MB_ICONEXCLAMATION);
    object->Release();
    return false;
}

void CVitrelAutomation::SetHostFace(const GUID& id, IVitrelAuto* face, HostFaceAvailable available,
                                    HostFaceEvent onEvent)
{
    if (!face)
        return;
    // Taken before the old face is released, so setting the same face again with new callbacks
    // does not destroy it.
    face->AddRef();
    for (HostFace& host : hostFaces_)
        if (host.id == id) {
            host.face->Release();
            // Replacing in place keeps the face's position, which fixes both the order of events
            // and the order of release.
            host = {id, face, available, onEvent};
            return;
        }
    hostFaces_.push_back({id, face, available, onEvent});
}

void CVitrelAutomation::SetHostRow(const GUID& id, HostRow row)
{
    // A null row removes the entry, and the identifier returns to what the table, a host face or
    // the registry gives.
    if (row)
        hostRows_[id] = row;
    else
        hostRows_.erase(id);
}

IVitrelAuto* CVitrelAutomation::GetHostFace(const GUID& id) const
{
    for (const HostFace& host : hostFaces_)
        if (host.id == id)
            return host.face;
    return nullptr;
}

void CVitrelAutomation::OnEvent(int code, intptr_t parameter)
{
    // The loops here run over copies, because a handler may add faces or activate tools while it
    // is being called, which would invalidate iterators into the member lists.
    const std::vector<HostFace> faces = hostFaces_;
    for (const HostFace& host : faces)
        if (host.onEvent)
            host.onEvent(host.face, code, parameter);
    // The cast lets one comparison reject negative codes too: -1 becomes 4294967295 and fails the
    // test.
    if (static_cast<unsigned>(code) < HOST_EVENT_TOOLS_LIMIT) {
        const std::vector<MessageAdapter*> adapters = toolAdapters_;
        for (MessageAdapter* adapter : adapters)
            adapter->Deliver(code, parameter);
    }
    // Panels get only this event directly; others reach them as messages addressed to their id.
    if (code == HOST_EVENT_SELECTION) {
        const std::vector<MessageAdapter*> adapters = panelAdapters_;
        for (MessageAdapter* adapter : adapters)
            adapter->Deliver(code, parameter);
    }
    if (code == HOST_EVENT_RUN_FUNCTOR) {
        auto* functor = reinterpret_cast<IFunctor*>(parameter);
        if (functor) {
            // The reference released below was taken when the functor was posted, so a functor
            // runs once per post and needs no other owner in the meantime.
            functor->Invoke();
            functor->Release();
        }
    }
}

bool CVitrelAutomation::SendEventToTarget(const GUID* target, int code, intptr_t value)
{
    const GUID message = EventCodeToMessageGuid(code);
    // A code that has no message is refused before the center is asked. Otherwise the message goes
    // to the handler set for the target, and a MessageAdapter there turns it back into the same
    // event code.
    if (message == MESSAGE_NO_EVENT)
        return false;
    return messageCenter_->SendTo(target, CHANNEL_HOST, &message, value);
}

int CVitrelAutomation::PreTranslateMessage(VitrelMessageRecord* message)
{
    for (PluginModule& module : modules_) {
        if (!module.preTranslate || module.faulted)
            continue;
        int answer = 0;
        const CallResult result =
            GuardedCall(module.file + " PreTranslateMessage", [&] { answer = module.preTranslate(message); });
        // A fault excludes the module from later messages for good. Any other unfinished call only
        // skips it for this message, and the next module is asked.
        if (result == CallResult::Faulted)
            module.faulted = true;
        if (result != CallResult::Done)
            continue;
        // Only an answer of exactly 1 stops the search; the modules after it then do not see the
        // message.
        if (answer == 1)
            return 1;
    }
    return 0;
}

// ---- Loading ------------------------------------------------------------------

std::vector<std::string> CVitrelAutomation::PluginFiles()
{
    const AppSwitches& switches = GetAppSwitches();
    std::vector<std::string> files = {"VitrelRendering.dll"};
    if (switches.batch)
        files.push_back("VitrelBatch.dll");
    if (switches.benchPanel)
        files.push_back("BenchPanel.dll");
    // The script module is needed by either switch but listed once. With batch alone the list is
    // VitrelRendering, VitrelBatch, VitExtScript, and loading follows that order.
    if (switches.batch || switches.benchPanel)
        files.push_back("VitExtScript.dll");
    return files;
}

bool CVitrelAutomation::LoadPlugins()
{
    // A library that fails to load reports it in a message box and the next one is tried, so the
    // result below is true regardless.
    for (const std::string& name : PluginFiles())
        LoadPlugin(platform::moduleFileName(name));
    // The host's tool joins the list after the plug-ins' tools. FindTool takes the first match, so
    // a plug-in tool with the same id comes before it.
    if (gHostToolMaker)
        if (IVitrelCustomTool* tool = gHostToolMaker(this)) {
            const char* name = tool->GetName();
            tools_.push_back({*tool->GetGuid(), tool, name ? name : ""});
        }
    // Has to wait until all tools are collected, since it looks them up by id.
    ActivateBuiltInTools();
    return true;
}

void CVitrelAutomation::LoadPlugin(const std::string& file)
{
    char text[512];
    // Only the program's folder, by absolute path: never a search path or
    // the current folder.
    void* library = pluginFolder_.empty() ? nullptr : platform::loadLibrary(platform::joinPath(pluginFolder_, file));
    if (!library) {
        std::snprintf(text, sizeof text, "Failed to load library %s!", file.c_str());
        VitrelMessageBox(text, MB_ICONERROR);
        return;
    }
    auto reg = reinterpret_cast<RegisterVitrelModuleEntry>(platform::findSymbol(library, "RegisterVitrelModule"));
    auto dereg = reinterpret_cast<DeregisterVitrelModuleEntry>(platform::findSymbol(library, "DeregisterVitrelModule"));
    auto panels = reinterpret_cast<GetPanelFactoryEntry>(platform::findSymbol(library, "GetPanelFactory"));
    auto tools = reinterpret_cast<GetToolFactoryEntry>(platform::findSymbol(library, "GetToolFactory"));
    auto action = reinterpret_cast<GetActionEntry>(platform::findSymbol(library, "GetAction"));
    auto pre = reinterpret_cast<PreTranslateMessageEntry>(platform::findSymbol(library, "PreTranslateMessage"));
    // One of these four entries is enough to accept a library. The deregister and pre-translate
    // entries do not count, as a module with nothing else offers nothing to use.
    if (!panels && !tools && !reg && !action) {
        platform::freeLibrary(library);
        std::snprintf(text, sizeof text, "Cannot locate one or more functions in %s!", file.c_str());
        VitrelMessageBox(text, MB_ICONERROR);
        return;
    }
    // Recorded before the first call into the module, so that the fault flag has a place and the
    // library is freed with the root even if the calls fail.
    modules_.push_back(PluginModule{library, file, dereg, pre});
    // A module that faulted is not called again.
    const auto call = [&](const char* what, auto&& body) {
        // The lambda reads the flag through back(), so this module must remain the last in the
        // list until the function ends.
        if (modules_.back().faulted)
            return false;
        const CallResult result = GuardedCall(file + " " + what, body);
        if (result == CallResult::Faulted)
            modules_.back().faulted = true;
        return result == CallResult::Done;
    };
    if (reg)
        call("RegisterVitrelModule", [&] { reg(this); });
    if (panels && !modules_.back().faulted) {
        IFVitrelCustomPanel* factory = nullptr;
        const bool answered = call("GetPanelFactory", [&] { factory = panels(); });
        // The message is only for a module that returned normally with null. After a fault the
        // answer is also null, but "answered" is false and no second complaint appears.
        if (answered && !factory) {
            std::snprintf(text, sizeof text, "Error in %s:\nFailed to create panel factory!", file.c_str());
            VitrelMessageBox(text, MB_ICONERROR);
        } else if (factory) {
            call("panel factory", [&] {
                const unsigned count = static_cast<unsigned>(factory->GetCount());
                for (unsigned i = 0; i < count; ++i)
                    if (const GUID* id = factory->GetGuid(static_cast<int>(i)))
                        panelFactories_.push_back(PanelFactoryEntry{*id, factory});
            });
        }
    }
    if (tools && !modules_.back().faulted) {
        IFVitrelCustomTool* factory = nullptr;
        const bool answered = call("GetToolFactory", [&] { factory = tools(); });
        if (answered && !factory) {
            std::snprintf(text, sizeof text, "Error in %s:\nFailed to create tool factory!", file.c_str());
            VitrelMessageBox(text, MB_ICONERROR);
        } else if (factory) {
            call("tool factory", [&] {
                const unsigned count = static_cast<unsigned>(factory->GetCount());
                for (unsigned i = 0; i < count; ++i) {
                    const GUID* id = factory->GetGuid(static_cast<int>(i));
                    // Unlike panels, tools are created at load time. An id that gives no tool is
                    // skipped and the rest continue; tools already in the list stay there if a
                    // later one faults.
                    IVitrelCustomTool* tool = id ? factory->Create(id, this) : nullptr;
                    if (!tool)
                        continue;
                    const char* name = factory->GetName(static_cast<int>(i));
                    tools_.push_back(ToolEntry{*id, tool, name ? name : ""});
                }
            });
        }
    }
    if (action) {
        for (const GUID& id : PLUGIN_ACTIONS) {
            // The plug-in gets the address of a copy, so it cannot alter the shared table of
            // action ids.
            GUID copy = id;
            int value = 0;
            // Zero means the module does not offer the action. Once a call has faulted, the
            // wrapper answers false for the remaining ids without entering the module.
            if (call("GetAction", [&] { value = action(&copy); }) && value != 0)
                actions_.push_back(ActionEntry{id, value});
        }
    }
}

void CVitrelAutomation::ActivateBuiltInTools()
{
    if (IVitrelCustomTool* dispatcher = FindTool(TOOL_EVENT_DISPATCHER))
        ActivateTool(dispatcher);
    // The closing tool goes to the scene manager face and gets no adapter, so OnEvent does not
    // deliver to it. The face must be set before LoadPlugins, or this step is skipped.
    if (IVitrelCustomTool* closing = FindTool(TOOL_CLOSING_SCENE); closing && sceneFace_)
        sceneFace_->AddSceneTool(closing, 0);
}

IVitrelCustomTool* CVitrelAutomation::FindTool(const GUID& id) const
{
    for (const ToolEntry& entry : tools_)
        if (entry.id == id)
            return entry.tool;
    // The pointer found is borrowed: the tool list keeps its reference, and the result must not be
    // used after the list is released.
    return nullptr;
}

bool CVitrelAutomation::ActivateTool(IVitrelCustomTool* tool)
{
    if (!tool)
        return false;
    // The adapter takes its own reference on the tool and subscribes at once. The list owns the
    // adapter, and DropAdaptersAndInterfaces deletes it.
    toolAdapters_.push_back(new MessageAdapter(messageCenter_, tool));
    return true;
}

bool CVitrelAutomation::ActivatePanel(IVitrelCustomPanel* panel)
{
    if (!panel)
        return false;
    panelAdapters_.push_back(new MessageAdapter(messageCenter_, panel));
    return true;
}

IVitrelCustomPanel* CVitrelAutomation::CreatePanel(const GUID* id, wxWindow* parent, bool subscribe)
{
    if (!id)
        return nullptr;
    auto entry = std::find_if(panelFactories_.begin(), panelFactories_.end(),
                              [&](const PanelFactoryEntry& e) { return e.id == *id; });
    if (entry == panelFactories_.end())
        return nullptr;
    IVitrelCustomPanel* panel = nullptr;
    // If the plug-in fails inside Create, the pointer stays null and the caller sees the same
    // result as for an unknown id.
    PluginCall("panel Create", [&] { panel = entry->factory->Create(id, parent, this); });
    // A caller that passes false can subscribe the panel later through ActivatePanel.
    if (subscribe && panel)
        ActivatePanel(panel);
    return panel;
}

void CVitrelAutomation::DropAdaptersAndInterfaces()
{
    // Adapters go before the registered objects, because deleting one still calls the center and
    // releases a plug-in's tool or panel. Each list is emptied afterwards, so the destructor can
    // repeat this after UnloadPlugins without releasing anything twice.
    for (auto* adapter : toolAdapters_)
        delete adapter;
    toolAdapters_.clear();
    for (auto* adapter : panelAdapters_)
        delete adapter;
    panelAdapters_.clear();
    for (auto& [id, object] : registry_)
        object->Release();
    registry_.clear();
    for (IBlwInterface* listener : listeners_) {
        // Only the root's own agent is taken off the center here. From then on no registration
        // message can add to the registry being torn down.
        if (auto* agent = dynamic_cast<CRegisterInterfaceTempAgent*>(listener))
            agent->Leave(messageCenter_);
        listener->Release();
    }
    listeners_.clear();
}

bool CVitrelAutomation::UnloadPlugins()
{
    for (ToolEntry& entry : tools_) {
        // The pointer moves to another list with its reference, so the scene manager face can go
        // on using the tool after unloading.
        if (entry.id == TOOL_CLOSING_SCENE)
            sceneTools_.push_back(entry.tool);  // the scene manager face's; released with the root
        else
            PluginCall("Release", [&] { entry.tool->Release(); });
    }
    tools_.clear();
    // The logger and router lose their registry references here but live on, as the root holds one
    // of its own on each.
    DropAdaptersAndInterfaces();
    // Modules are told to deregister only after their tools and interfaces are released, and one
    // that faulted is not entered again. The libraries stay loaded until the destructor, because
    // the closing tool kept above still needs its code.
    for (PluginModule& module : modules_)
        if (module.deregister && !module.faulted)
            PluginCall(module.file + " DeregisterVitrelModule", [&] { module.deregister(this); });
    PluginCall("Release", [&] { serializers_->Clear(); });
    return true;
}

// ---- Posting functors -------------------------------------------------------------

namespace {

// A posted functor that never reached the GUI thread drops its reference.
void ReleasePostedFunctor(int, uintptr_t, intptr_t lParam)
{
    // The functor travels as the message's last parameter, the same place from which OnEvent takes
    // it.
    if (auto* functor = reinterpret_cast<IFunctor*>(lParam))
        functor->Release();
}

}  // namespace

bool PostFunctorToMainWindow(wxEvtHandler* window, IFunctor* functor)
{
    if (!window || !functor)
        return false;
    // The reference must exist before posting, since the GUI thread may run and release the
    // functor before the post returns. It is given up in exactly one place: OnEvent after the run,
    // ReleasePostedFunctor if the message is dropped, or the line below if posting fails.
    functor->AddRef();
    if (PostWindowMessage(window, WM_HOST_EVENT, HOST_EVENT_RUN_FUNCTOR, reinterpret_cast<intptr_t>(functor),
                          &ReleasePostedFunctor))
        return true;
    functor->Release();
    return false;
}

int CVitrelAutomation::GetSolutionCounter() const
{
    // The counter belongs to the CVitrelSolution class and not to this object, so its value does
    // not depend on which root is asked.
    return CVitrelSolution::GetSolutionCounter();
}

void CVitrelAutomation::SetSolutionCounter(int value)
{
    CVitrelSolution::SetSolutionCounter(value);
}
