// ModelStream: the published model and its meshes' flags, each written once
// by the reader and read by the main thread after an acquiring load, and the
// promise of news the main thread waits on.
#include "importer/ModelStream.h"

namespace siteview {

void ModelStream::Publish(std::shared_ptr<const ModelData> model, std::vector<size_t> primitiveBounds) {
    converted_ = std::make_unique<std::atomic<bool>[]>(model->meshes.size());
    primitiveBounds_ = std::move(primitiveBounds);
    model_ = std::move(model);
    published_.store(true, std::memory_order_release);
    Notify();
}

void ModelStream::AnnounceMesh(size_t mesh) {
    converted_[mesh].store(true, std::memory_order_release);
    Notify();
}

void ModelStream::End() {
    const std::lock_guard lock(newsMutex_);
    ended_ = true;
    if (awaited_.exchange(false)) news_.set_value();
}

void ModelStream::Notify() {
    if (!awaited_.load()) return;
    const std::lock_guard lock(newsMutex_);
    if (awaited_.exchange(false)) news_.set_value();
}

std::future<void> ModelStream::NextChange() {
    const std::lock_guard lock(newsMutex_);
    news_ = std::promise<void>();
    std::future<void> change = news_.get_future();
    if (ended_) {
        news_.set_value();
    } else {
        awaited_ = true;
    }
    return change;
}

std::shared_ptr<const ModelData> ModelStream::Published() const {
    return published_.load(std::memory_order_acquire) ? model_ : nullptr;
}

bool ModelStream::MeshConverted(size_t mesh) const { return converted_[mesh].load(std::memory_order_acquire); }

}  // namespace siteview
