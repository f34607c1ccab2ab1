// ParallelFor: one job run for every index of a range on a few threads at
// once, for the reader's independent pieces of work (meshes, pictures).
//
// The calling thread works too, helped by the shared worker pool's threads
// as they come free (never by threads started for the loop); indices are handed out in order, in short
// runs, from a shared counter. A pool thread takes one run per turn and then
// queues up again, so that loops running side by side share the pool. When jobs throw, the exception of the lowest index is
// rethrown once all threads have stopped, so the failure reported is the
// one a loop in order would have met first; no index past a failed one is
// started. With one thread it is that loop.
#pragma once

#include <cstddef>
#include <functional>

namespace siteview {

// The threads the reader's parallel work may use on this machine.
size_t ReaderThreadCount();

void ParallelFor(size_t count, size_t threads, const std::function<void(size_t)>& job);

}  // namespace siteview
