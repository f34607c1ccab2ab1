// TestModelServer: cpp-httplib on a thread of its own.
#include "apps/script/TestModelServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace siteview {
namespace {

// Maps "/NAME" to the bytes of each regular file directly in the folder; subfolders are not
// entered. With the error code, a folder that cannot be opened does not throw: the loop sees no
// entries, the map stays empty and every request gets a 404.
std::map<std::string, std::string> ReadFolder(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        std::ifstream input(entry.path(), std::ios::binary);
        files["/" + entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    }
    return files;
}

}  // namespace

// Kept on the heap so that the handler and the thread can refer to it for as long as running_ owns
// it.
struct TestModelServer::Running {
    // Read before the server thread starts and never changed: no lock needed.
    std::map<std::string, std::string> files;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> stopped{false};
};

TestModelServer::TestModelServer(const std::string& folder) : running_(std::make_unique<Running>()) {
    running_->files = ReadFolder(folder);
    Running& running = *running_;
    running.server.Get(".*", [&running](const httplib::Request& request, httplib::Response& response) {
        const auto found = running.files.find(request.path);
        if (found == running.files.end()) {
            response.status = 404;
            return;
        }
        response.set_content(found->second, "application/octet-stream");
    });
    // Bound before the thread starts, so the port is known for baseUrl_ and a failure throws while
    // there is no thread to join.
    const int port = running.server.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("the test model server cannot bind a port on 127.0.0.1");
    baseUrl_ = "http://127.0.0.1:" + std::to_string(port);
    running.thread = std::thread([&running] {
        running.server.listen_after_bind();
        // Ends the constructor's wait even if listening is over before the wait has seen the
        // server running.
        running.stopped = true;
    });
    // stop() only takes effect once the server runs.
    while (!running.server.is_running() && !running.stopped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// stop() makes listen_after_bind return; the join must come before running_ is freed, since the
// thread uses it until then.
TestModelServer::~TestModelServer() {
    running_->server.stop();
    running_->thread.join();
}

}  // namespace siteview
