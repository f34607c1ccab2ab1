// RecordingHostChannel: a host channel that keeps every call it is given.
//
// Tests assert on Calls(); the script runner sets an observer that prints each
// call as it happens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bridge/HostChannel.h"

namespace siteview {

struct HostCall {
    std::string className;
    std::string method;
    HostArguments arguments;
    bool operator==(const HostCall&) const = default;
};

class RecordingHostChannel : public HostChannel {
public:
    void CallStatic(const std::string& className, const std::string& method,
                    const HostArguments& arguments) override {
        calls_.push_back({className, method, arguments});
        if (observer_) observer_(calls_.back());
    }

    void SetObserver(std::function<void(const HostCall&)> observer) { observer_ = std::move(observer); }
    const std::vector<HostCall>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

private:
    std::vector<HostCall> calls_;
    std::function<void(const HostCall&)> observer_;
};

}  // namespace siteview
