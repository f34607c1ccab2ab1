// TestModelServer: an HTTP server on 127.0.0.1, at a free port, that serves
// the files of one folder by name, for the URL loads of the developer
// harness, so that they need no network.
//
// The folder's regular files are read once, when the server starts; a
// request for "/NAME" gets the file NAME, anything else (other paths, names
// with a '/', files added later) a 404. It answers on its own thread until
// it is destroyed.
#pragma once

#include <memory>
#include <string>

namespace siteview {

class TestModelServer {
public:
    // Starts serving; throws std::runtime_error when no port can be bound.
    explicit TestModelServer(const std::string& folder);
    ~TestModelServer();
    TestModelServer(const TestModelServer&) = delete;
    TestModelServer& operator=(const TestModelServer&) = delete;

    // "http://127.0.0.1:PORT", without a trailing '/'.
    const std::string& BaseUrl() const { return baseUrl_; }

private:
    struct Running;
    std::unique_ptr<Running> running_;
    std::string baseUrl_;
};

}  // namespace siteview
