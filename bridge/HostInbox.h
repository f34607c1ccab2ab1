// HostInbox: host messages and input that arrived from threads other than the
// engine's, waiting for the start of the next frame.
//
// Any thread may post; the engine's main thread delivers everything posted so
// far, in posting order, at the start of each frame. Actions posted while a
// delivery runs wait for the next one.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace siteview {

class HostInbox {
public:
    void Post(std::function<void()> action);
    void DeliverAll();
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace siteview
