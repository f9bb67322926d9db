#pragma once
// The message center: publish/subscribe between the host and its plug-ins.
// Messages are 16-byte identifiers sent on numbered channels with one
// pointer-sized value. Listeners belong to their makers; a listener leaves
// the center (RemoveListenerEverywhere) before it is destroyed. Every
// operation but Post runs on the GUI thread.

#include "viewer/automation/BlwInterface.h"

#include <cstdint>
#include <map>
#include <set>

class wxEvtHandler;

constexpr GUID IID_IVitrelMessageCenter = MakeGuid("{5AE957C2-2761-41DC-A61B-1A0D6D09D8CE}");
constexpr GUID IID_IVitrelMessageCenter2 = MakeGuid("{46E1193A-3022-4DFE-BD2B-42871D260A68}");
// Every message of a channel.
constexpr GUID MESSAGE_WILDCARD = MakeGuid("{EFBC4433-0FA1-45FA-9C3D-D75D2C63F3E2}");

enum : int {
    CHANNEL_HOST = 1,
    CHANNEL_ALL = 2,
    POSTED_MESSAGE_WPARAM = 0x8fff,
};

class IOnMessageListener {
public:
    // True when the listener handled the message (used by SendTo).
    virtual bool OnMessage(int channel, const GUID* message, intptr_t value) = 0;
    virtual ~IOnMessageListener() = default;
};

// The record Post sends to the main window; the receiver frees it.
struct PostedMessageRecord {
    int32_t channel;
    GUID message;
    intptr_t value;
};

class IVitrelMessageCenter : public IBlwInterface {
public:
    virtual bool Send(int channel, const GUID* message, intptr_t value) = 0;
    virtual bool Post(int channel, const GUID* message, intptr_t value) = 0;
    virtual bool AddListener(IOnMessageListener* listener, int channel, const GUID* message) = 0;
    virtual void RemoveListener(IOnMessageListener* listener, int channel, const GUID* message) = 0;
    virtual void RemoveListenerEverywhere(IOnMessageListener* listener) = 0;
    virtual bool SendTo(const GUID* target, int channel, const GUID* message, intptr_t value) = 0;
    virtual bool SetHandler(const GUID* target, IOnMessageListener* handler) = 0;
};

class IVitrelMessageCenter2 : public IVitrelMessageCenter {};

class CVitrelMessageCenterImpl final : public TBlwRefCounted<IVitrelMessageCenter2> {
public:
    // Count 0: the creator adds the first reference. Takes the main window
    // as it is now.
    CVitrelMessageCenterImpl();

    int QueryImpl(const GUID* id, void** out) override;

    bool Send(int channel, const GUID* message, intptr_t value) override;
    bool Post(int channel, const GUID* message, intptr_t value) override;
    bool AddListener(IOnMessageListener* listener, int channel, const GUID* message) override;
    void RemoveListener(IOnMessageListener* listener, int channel, const GUID* message) override;
    void RemoveListenerEverywhere(IOnMessageListener* listener) override;
    bool SendTo(const GUID* target, int channel, const GUID* message, intptr_t value) override;
    bool SetHandler(const GUID* target, IOnMessageListener* handler) override;
    bool HasHandler(const GUID* target) const;

private:
    ~CVitrelMessageCenterImpl() override;

    std::map<int, std::map<GUID, std::set<IOnMessageListener*>, GuidLess>> subscriptions_;
    std::map<GUID, IOnMessageListener*, GuidLess> handlers_;
    wxEvtHandler* mainWindow_;
    // Listeners that left while a Send runs: that Send skips them.
    int sending_ = 0;
    std::set<IOnMessageListener*> leftDuringSend_;
};

// Delivers a posted record through center (when there is one) and frees it.
void DeliverPostedMessage(IVitrelMessageCenter* center, PostedMessageRecord* record);
