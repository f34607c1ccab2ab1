// HostInbox: a locked FIFO of actions, drained on the main thread.
#include "bridge/HostInbox.h"

namespace siteview {

void HostInbox::Post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(action));
}

void HostInbox::DeliverAll() {
    std::vector<std::function<void()>> delivering;
    {
        std::lock_guard lock(mutex_);
        delivering.swap(pending_);
    }
    for (auto& action : delivering) action();
}

bool HostInbox::Empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace siteview
