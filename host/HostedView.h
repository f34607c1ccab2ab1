// HostedView: what a Java host's handle points at: one SiteView with the real
// clock it runs on, the JNI channel it calls the host through, and the
// renderer that draws its frames when the host asks.
//
// It is made on a Java thread (the host classes are looked up there) and
// lives until the host destroys it; the view, its clock, its channel and its
// renderer are owned here. The renderer is made by the first frame asked to
// render, for the GL context current then, and belongs to that context: the
// view is to be destroyed with it still current. A handle is the object's
// address as a Java long. Part of the JNI layer: only host/ includes this
// header.
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/time/RealClock.h"
#include "host/JniHostChannel.h"
#include "site/SiteView.h"

namespace siteview {

class Renderer;

class HostedView {
public:
    // The host classes the site calls: Help::Config's package and class paths.
    static std::vector<std::string> HostClassNames();

    HostedView(JNIEnv& env, int width, int height);
    ~HostedView();
    HostedView(const HostedView&) = delete;
    HostedView& operator=(const HostedView&) = delete;

    static HostedView* FromHandle(jlong handle);
    jlong Handle();

    SiteView& View() { return view_; }
    HostChannel& Channel() { return channel_; }

    // One frame at the clock's time; with render, it is then drawn into the
    // framebuffer bound in the current GL context, at the view's size. When
    // no renderer can be made there (one error line), frames go on undrawn
    // and no other renderer is tried.
    void RunFrame(bool render);

private:
    RealClock clock_;
    JniHostChannel channel_;
    SiteView view_;
    std::unique_ptr<Renderer> renderer_;
    bool rendererUnavailable_ = false;
};

}  // namespace siteview
