/*
 * Supplies the fallback behaviour of a drawing device and the channel for its notices. An
 * operation that a device does not override ends in Notify, which calls the installed hook or
 * writes to standard error. The hook is shared by the whole process and guarded by hookLock.
 * Text2D and BeginFilled are the exceptions: they do no drawing themselves but forward to other
 * virtual operations.
 */
#include "gemrender/GraphicInterface.h"

#include <cstdio>
#include <mutex>

namespace gemrender {

namespace {

std::mutex hookLock;
std::function<void(const std::string&)> notificationHook;

void notRealized() { Notify("This GraphicInterface function is not realized!"); }

}  // namespace

void SetNotificationHook(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(hookLock);
    notificationHook = std::move(hook);
}

void Notify(const std::string& text)
{
    // The hook is copied under the lock and called after its release, so it may itself call Notify
    // or SetNotificationHook without deadlock. A call already under way can therefore still reach
    // a hook that has just been replaced.
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(hookLock);
        hook = notificationHook;
    }
    if (hook)
        hook(text);
    else
        std::fprintf(stderr, "gemrender: %s\n", text.c_str());
}

// Only opens the primitive; the caller sends the vertices and then End. Counts below 3 take the
// polygon branch too.
void BeginFilled(GraphicInterface& target, int n)
{
    if (n == 3)
        target.BeginTriangles();
    else if (n == 4)
        target.BeginQuads();
    else
        target.BeginPolygon();
}

// The destructor is pure virtual, which keeps the class abstract, yet it needs this body because
// every derived destructor calls it.
GraphicInterface::~GraphicInterface() = default;

// From here on, each call to an operation left without an override gives its own notice, so a
// missing Vertex3 reports once per vertex.
void GraphicInterface::ClearColor(float, float, float, float) { notRealized(); }
void GraphicInterface::ClearColorBuffer() { notRealized(); }
void GraphicInterface::ClearDepthBuffer() { notRealized(); }
void GraphicInterface::EnableBlend() { notRealized(); }
void GraphicInterface::EnableCullFace() { notRealized(); }
void GraphicInterface::EnableDepthTest() { notRealized(); }
void GraphicInterface::EnableLineStipple() { notRealized(); }
void GraphicInterface::DisableBlend() { notRealized(); }
void GraphicInterface::DisableCullFace() { notRealized(); }
void GraphicInterface::DisableDepthTest() { notRealized(); }
void GraphicInterface::DisableLineStipple() { notRealized(); }
void GraphicInterface::PolygonMode(int, int) { notRealized(); }
void GraphicInterface::BlendFunc(int, int) { notRealized(); }
void GraphicInterface::DepthNever() { notRealized(); }
void GraphicInterface::DepthLess() { notRealized(); }
void GraphicInterface::DepthLessEqual() { notRealized(); }
void GraphicInterface::DepthEqual() { notRealized(); }
void GraphicInterface::DepthGreater() { notRealized(); }
void GraphicInterface::DepthNotEqual() { notRealized(); }
void GraphicInterface::DepthGreaterEqual() { notRealized(); }
void GraphicInterface::DepthAlways() { notRealized(); }
void GraphicInterface::BeginPoints() { notRealized(); }
void GraphicInterface::BeginLines() { notRealized(); }
void GraphicInterface::BeginLineStrip() { notRealized(); }
void GraphicInterface::BeginLineLoop() { notRealized(); }
void GraphicInterface::BeginTriangles() { notRealized(); }
void GraphicInterface::BeginTriangleStrip() { notRealized(); }
void GraphicInterface::BeginTriangleFan() { notRealized(); }
void GraphicInterface::BeginQuads() { notRealized(); }
void GraphicInterface::BeginQuadStrip() { notRealized(); }
void GraphicInterface::BeginPolygon() { notRealized(); }
void GraphicInterface::End() { notRealized(); }
void GraphicInterface::Color(float, float, float) { notRealized(); }
void GraphicInterface::Vertex3(float, float, float) { notRealized(); }
void GraphicInterface::Vertex2(float, float) { notRealized(); }
void GraphicInterface::NewListExecute(int) { notRealized(); }
void GraphicInterface::NewList(int) { notRealized(); }
void GraphicInterface::EndList() { notRealized(); }
void GraphicInterface::Text3D(float, float, float, const char*) { notRealized(); }
// Goes through the virtual Text3D, so a device that overrides only that one draws both kinds of
// text.
void GraphicInterface::Text2D(float x, float y, const char* text) { Text3D(x, y, 0, text); }

}  // namespace gemrender
