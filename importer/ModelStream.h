// ModelStream: a model handed from the reading thread to the main thread
// before it is fully read, so that its scene objects can be made while its
// meshes are still being converted.
//
// The reader publishes the model once its nodes, scenes and materials are
// converted and its mesh list has its final length; from then on it only
// fills in meshes (announcing each one as it is done), textures, animations
// and warnings. The main thread may read a published model's nodes, scenes
// and materials, and each mesh once it is announced; everything else only
// after the read has ended. Publishing, announcing and ending are the only
// calls made from the reading thread.
//
// The main thread waits for news as a worker's result: NextChange's future
// is ready once the model is published, a mesh announced or the read has
// ended after the call, so that a routine waiting on it counts as waiting on
// a worker.
#pragma once

#include <atomic>
#include <cstddef>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "importer/ModelData.h"

namespace siteview {

class ModelStream {
public:
    // primitiveBounds: for each mesh, at most how many primitives its
    // conversion can give.
    void Publish(std::shared_ptr<const ModelData> model, std::vector<size_t> primitiveBounds);
    void AnnounceMesh(size_t mesh);
    // The read has ended, well or not: nothing more will come.
    void End();

    // The published model, or null before it is published.
    std::shared_ptr<const ModelData> Published() const;
    bool MeshConverted(size_t mesh) const;
    size_t PrimitiveBound(size_t mesh) const { return primitiveBounds_[mesh]; }
    // Ready at the next publication, announcement or end; at once when the
    // read has ended.
    std::future<void> NextChange();

private:
    void Notify();

    std::shared_ptr<const ModelData> model_;
    std::vector<size_t> primitiveBounds_;
    std::unique_ptr<std::atomic<bool>[]> converted_;
    std::atomic<bool> published_ = false;
    // Whether the main thread waits for news, so that announcing need not
    // lock when it does not.
    std::atomic<bool> awaited_ = false;
    std::mutex newsMutex_;
    std::promise<void> news_;
    bool ended_ = false;
};

}  // namespace siteview
