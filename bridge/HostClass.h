// HostClass: a handle on one host class, through which its static methods are
// called.
//
// A handle made without a channel (a scene run with no host) drops its calls.
// The handle does not own the channel, which outlives the scene.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/HostChannel.h"

namespace siteview {

class HostClass {
public:
    HostClass(HostChannel* channel, std::string className)
        : channel_(channel), className_(std::move(className)) {}

    const std::string& ClassName() const { return className_; }

    void CallStatic(const std::string& method) const { Call(method, NoArguments{}); }
    void CallStatic(const std::string& method, const std::string& text) const { Call(method, TextArgument{text}); }
    void CallStatic(const std::string& method, int64_t number, const std::string& text) const {
        Call(method, NumberAndTextArguments{number, text});
    }

private:
    void Call(const std::string& method, const HostArguments& arguments) const {
        if (channel_) channel_->CallStatic(className_, method, arguments);
    }

    HostChannel* channel_;
    std::string className_;
};

}  // namespace siteview
