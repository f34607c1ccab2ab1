// LoopbackServer: an HTTP server on 127.0.0.1 at a free port for the URL
// loads of the model tests. It serves the files it is given, answers 500
// under /fail/ and trickles a byte every half second under /trickle/ (until
// the client gives up or the server stops); it counts the requests it has had.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace siteview::testing {

class LoopbackServer {
public:
    LoopbackServer() : port_(server_.bind_to_any_port("127.0.0.1")) {
        server_.Get("/trickle/.*", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return !stopping_ && sink.write("x", 1);
            });
        });
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            ++requests;
            const std::lock_guard<std::mutex> hold(filesLock_);
            const auto found = files_.find(request.path);
            if (request.path.rfind("/fail/", 0) == 0 || found == files_.end()) {
                response.status = request.path.rfind("/fail/", 0) == 0 ? 500 : 404;
                return;
            }
            response.set_content(std::string(found->second.begin(), found->second.end()), "application/octet-stream");
        });
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping works only once the server runs.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void Serve(const std::string& path, std::vector<uint8_t> bytes) {
        const std::lock_guard<std::mutex> hold(filesLock_);
        files_[path] = std::move(bytes);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    std::atomic<int> requests = 0;

private:
    httplib::Server server_;
    int port_;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
    std::mutex filesLock_;
    std::map<std::string, std::vector<uint8_t>> files_;
};

}  // namespace siteview::testing
