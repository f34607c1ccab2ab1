// Tests of the WebLoader against a loopback HTTP server: what it resolves and
// refuses, which failures are network failures, redirects, the size cap and
// the timeout; and a whole import over http, whose resources never come from
// local files.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/log/Log.h"
#include "importer/GltfImporter.h"
#include "importer/ImportError.h"
#include "importer/WebLoader.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

// An HTTP server on 127.0.0.1 at a free port, serving the routes a test adds.
class LoopbackServer {
public:
    // Binding happens here and listening on the thread, so the port is known before the
    // constructor's body runs. The initialiser uses server_, which must therefore stay declared
    // ahead of port_.
    LoopbackServer() : port_(server_.bind_to_any_port("127.0.0.1")) {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping works only once the server runs.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // Set before stopping so that the handlers that poll it can end; otherwise the join below
        // could wait on a route that is still sending.
        released = true;
        server_.stop();
        thread_.join();
    }
    // The listening thread and the slow routes hold this object's address, so it must stay where
    // it was built. Deleting the copies also leaves it without moves.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // The server is already listening when routes are added, so a test must add a route before it
    // requests it.
    httplib::Server& Routes() { return server_; }
    // The path must begin with a slash, as it follows the port directly.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Slow routes wait for this before they end.
    std::atomic<bool> released = false;

private:
    httplib::Server server_;
    int port_;
    std::thread thread_;
};

// A gzip stream of count zero bytes.
std::string GzipZeros(size_t count) {
    // Zeroed fields make zlib use its default allocators.
    z_stream stream{};
    // Window bits of 15 ask for the largest window, and adding 16 makes zlib write a gzip header
    // and trailer instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // One block of 1 MiB is fed again and again, so the input is never held in memory whole: 64
    // MiB goes in as 64 pieces.
    const std::vector<Bytef> zeros(1 << 20, 0);
    std::string compressed;
    std::vector<Bytef> out(1 << 16);
    for (size_t left = count;;) {
        const size_t piece = std::min(left, zeros.size());
        left -= piece;
        // The cast is needed where next_in is declared without const; deflate only reads from it.
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(piece);
        // The last piece must carry Z_FINISH, which makes deflate write the trailer. A count of 0
        // takes this path on the first pass and still gives a complete, empty stream.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            // A full output buffer means deflate may hold more, so it is called again with the
            // buffer reset. Room left over means that this piece has been used up.
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = deflate(&stream, flush);
            compressed.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        // The only way out of the loop, reached once the finishing call has written everything.
        if (status == Z_STREAM_END) break;
    }
    deflateEnd(&stream);
    return compressed;
}

// Splits failures the way the loader's exceptions do: NetworkError on one side, every other
// ImportError on the other.
enum class Outcome { Read, NetworkFailure, OtherFailure };

struct Attempt {
    Outcome outcome = Outcome::Read;
    std::string message;
    // Stays 0 on a failure, so a check for 1000 bytes also proves that the read succeeded.
    size_t bytes = 0;
};

// Resolves and reads in one step, so a refused address and a failed download both come back as an
// Attempt. Exceptions of other types pass through and fail the test.
Attempt Fetch(const WebLoader& loader, const std::string& fileName, const ReadOptions& options = {}) {
    Attempt attempt;
    try {
        attempt.bytes = loader.Read(loader.ResolveModel(fileName), options).size();
    } catch (const NetworkError& failure) {
        // Handlers are tried in order, and the one for NetworkError stands first so that an error
        // matching both is counted as a network failure.
        attempt = {Outcome::NetworkFailure, failure.what(), 0};
    } catch (const ImportError& failure) {
        attempt = {Outcome::OtherFailure, failure.what(), 0};
    }
    return attempt;
}

class WebLoaderTest : public ::testing::Test {
protected:
    // Registers the routes shared by both fixtures. The handlers run on the server's threads, and
    // those that capture this use only the server member.
    void SetUp() override {
        httplib::Server& routes = server.Routes();
        routes.Get("/models/file.bin", [](const httplib::Request&, httplib::Response& response) {
            // The 1000 bytes are what the tests count on: a full read reports that size, and a cap
            // of 500 lies below it.
            response.set_content(std::string(1000, 'x'), "application/octet-stream");
        });
        routes.Get("/models/fail", [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
        routes.Get("/models/drop", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(1000, "application/octet-stream",
                                          [](size_t, size_t, httplib::DataSink& sink) {
                                              // Sends 7 of the 1000 bytes the header promised.
                                              sink.write("partial", 7);
                                              return false;  // closes the connection with the body unfinished
                                          });
        });
        routes.Get("/models/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        routes.Get("/models/to-file-bin", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(server.Url("/models/file.bin"));
        });
        // Hop n redirects n + 1 times before the file is served: hop4 goes through hop3, hop2,
        // hop1 and hop0 to file.bin, five redirects in all.
        routes.Get(R"(/models/hop(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            const int hop = std::stoi(request.matches[1]);
            response.set_redirect(hop == 0 ? server.Url("/models/file.bin")
                                           : server.Url("/models/hop" + std::to_string(hop - 1)));
        });
        routes.Get("/models/endless", [this](const httplib::Request&, httplib::Response& response) {
            // A body without a length: only the count while receiving can stop it.
            response.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                const std::string block(4096, 'y');
                // Ends when the server shuts down or when a write fails, as it does once the
                // client has hung up.
                return !server.released && sink.write(block.data(), block.size());
            });
        });
        routes.Get("/models/inflating", [](const httplib::Request&, httplib::Response& response) {
            // 64 MiB of zeros in a few kilobytes: the cap must count what it inflates to.
            response.set_header("Content-Encoding", "gzip");
            response.set_content(GzipZeros(64 << 20), "application/octet-stream");
        });
        routes.Get("/models/trickle", [this](const httplib::Request&, httplib::Response& response) {
            // Never silent long enough for the timeout: a byte every half second.
            response.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                // About two bytes a second: enough to count as activity, far too few for the
                // minimum rate of 100 in the rate test.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return !server.released && sink.write("t", 1);
            });
        });
        routes.Get("/models/slow", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                // Sends no body byte at all. Watching the sink as well as the flag frees the
                // server's thread soon after the client gives up, without waiting for the end of
                // the test.
                while (!server.released && sink.is_writable())
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // Ends the chunked body properly, so a client still connected would see a
                // complete, empty download.
                sink.done();
                return true;
            });
        });
    }

    LoopbackServer server;
};

TEST_F(WebLoaderTest, TellsNetworkFailuresFromOthers) {
    // The base ends in a slash, so the short names below resolve to routes inside /models/.
    const WebLoader loader(server.Url("/models/"));
    ReadOptions capped;
    capped.maxBytes = 500;
    ReadOptions cappedAboveCompressed;  // the compressed body fits, what it inflates to does not
    // This is 1048576 bytes, between the compressed size and the 64 MiB it inflates to, so only
    // counting inflated bytes can trip it.
    cappedAboveCompressed.maxBytes = 1 << 20;
    struct Case {
        const char* name;
        Outcome outcome;
        ReadOptions options;
        const char* message;
    };
    // Messages are matched as fragments because the full URL contains a port that changes from run
    // to run. The text for drop stops after the colon, leaving the cause open. Breaking the cap
    // and redirecting to a file are not network failures, though both arise during a download.
    for (const Case& c :
         {Case{"file.bin", Outcome::Read, {}, ""},
          Case{"fail", Outcome::NetworkFailure, {}, "/models/fail: HTTP status 500"},
          Case{"missing", Outcome::NetworkFailure, {}, "/models/missing: HTTP status 404"},
          Case{"drop", Outcome::NetworkFailure, {}, "/models/drop: "},
          Case{"to-file", Outcome::OtherFailure, {}, "redirect to file:///etc/passwd refused"},
          Case{"file.bin", Outcome::OtherFailure, capped, "the download is larger than the size cap of 500 bytes"},
          Case{"endless", Outcome::OtherFailure, capped, "the download is larger than the size cap of 500 bytes"},
          Case{"inflating", Outcome::OtherFailure, cappedAboveCompressed,
               "the download is larger than the size cap of 1048576 bytes"}}) {
        const Attempt attempt = Fetch(loader, c.name, c.options);
        EXPECT_EQ(attempt.outcome, c.outcome) << c.name << ": " << attempt.message;
        EXPECT_NE(attempt.message.find(c.message), std::string::npos) << c.name << ": " << attempt.message;
    }
    // The table looks only at outcomes and messages, so the length of a good read is checked here.
    EXPECT_EQ(Fetch(loader, "file.bin").bytes, 1000u);
}

TEST_F(WebLoaderTest, FollowsAtMostFiveRedirects) {
    const WebLoader loader(server.Url("/models/"));
    EXPECT_EQ(Fetch(loader, "to-file-bin").bytes, 1000u);
    EXPECT_EQ(Fetch(loader, "hop4").bytes, 1000u);  // five redirects
    // One hop more than the limit allows: six redirects would be needed to reach the file. The
    // refusal counts as a decision of the loader, not as a network failure.
    const Attempt tooMany = Fetch(loader, "hop5");
    EXPECT_EQ(tooMany.outcome, Outcome::OtherFailure);
    EXPECT_NE(tooMany.message.find("more than 5 redirects"), std::string::npos) << tooMany.message;
}

TEST_F(WebLoaderTest, TimesOutAsANetworkFailure) {
    const WebLoader loader(server.Url("/models/"));
    ReadOptions options;
    // The slow route sends nothing and ends only when released or disconnected, so the client's
    // own timeout has to end this read.
    options.timeoutSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    const Attempt attempt = Fetch(loader, "slow", options);
    EXPECT_EQ(attempt.outcome, Outcome::NetworkFailure) << attempt.message;
    // Five seconds leaves a slow machine ample room above the one-second timeout while still
    // catching a read that hangs.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(WebLoaderTest, EndsATricklingTransferAtItsDeadlineOrMinimumRate) {
    const WebLoader loader(server.Url("/models/"));
    // Each set of options leaves just one of the two limits in force, the other being 0, so the
    // message shows which limit ended the transfer.
    ReadOptions deadline;
    deadline.deadlineSeconds = 2;
    deadline.minimumBytesPerSecond = 0;
    ReadOptions rate;
    rate.deadlineSeconds = 0;
    // The average is judged after one second of grace. The trickle has delivered only a byte or
    // two by then, against the 100 a second asked for.
    rate.minimumRateGraceSeconds = 1;
    rate.minimumBytesPerSecond = 100;
    struct Case {
        const char* name;
        ReadOptions options;
        const char* message;
    };
    for (const Case& c : {Case{"deadline", deadline, "/models/trickle: the transfer took longer than 2 s"},
                          Case{"rate", rate, "/models/trickle: the transfer averaged fewer than 100 bytes a second"}}) {
        const auto start = std::chrono::steady_clock::now();
        const Attempt attempt = Fetch(loader, "trickle", c.options);
        EXPECT_EQ(attempt.outcome, Outcome::NetworkFailure) << c.name << ": " << attempt.message;
        EXPECT_NE(attempt.message.find(c.message), std::string::npos) << c.name << ": " << attempt.message;
        // The limits are 2 seconds and 1 second, and the route pauses half a second between bytes,
        // so six seconds is a loose upper bound.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6)) << c.name;
    }
}

// Needs no server, since resolving works on text alone and these hosts are not contacted.
TEST(WebLoaderAddressTest, RefusesWhatIsNotAWebAddressAsMalformed) {
    struct Case {
        const char* base;
        const char* fileName;
        const char* message;
    };
    // The message names whichever part is at fault: the base in the first three cases, the file
    // name in the last two.
    for (const Case& c :
         {Case{"not a url/", "box.gltf", "not a url/: malformed URL"},
          Case{"ftp://host/models/", "box.gltf", "ftp://host/models/: not an http or https URL"},
          Case{"file:///models/", "box.gltf", "file:///models/: not an http or https URL"},
          Case{"http://host/models/", "bad name.gltf", "bad name.gltf: malformed URL"},
          Case{"http://host/models/", "file:///etc/passwd", "file:///etc/passwd: not an http or https URL"}}) {
        // Built outside the try block, so a bad base must be accepted here and reported only when
        // a model is resolved.
        const WebLoader loader(c.base);
        try {
            loader.ResolveModel(c.fileName);
            ADD_FAILURE() << c.base << c.fileName << " resolved";
        } catch (const NetworkError& failure) {
            // Caught separately because a malformed address must not be reported as a failed
            // request.
            ADD_FAILURE() << "a network failure: " << failure.what();
        } catch (const ImportError& failure) {
            EXPECT_EQ(std::string(failure.what()), c.message);
        }
    }
    const WebLoader loader("https://host/models/");
    EXPECT_EQ(loader.ResolveModel("sub/box.gltf"), "https://host/models/sub/box.gltf");
    // Resources resolve against the model's URL, not the loader's base: from /models/sub/ the two
    // dots lead to /models/. The space is encoded here, while the same character in a model's file
    // name is refused above.
    EXPECT_EQ(loader.ResolveResource("../tex/a b.png", "https://host/models/sub/box.gltf"),
              "https://host/models/tex/a%20b.png");
    // A leading slash replaces the whole path, and the query is carried over.
    EXPECT_EQ(loader.ResolveResource("/x.bin?v=2", "https://host/models/box.gltf"), "https://host/x.bin?v=2");
    EXPECT_THROW(loader.ResolveResource("file:///etc/passwd", "https://host/models/box.gltf"), ImportError);
}

// Like Fetch, keeps network failures apart from others, here through a flag. The importer and the
// three outputs are held by reference and must outlive the routine. If the routine is dropped
// while suspended, done stays false.
Routine ImportInto(GltfImporter& importer, bool& done, std::string& error, bool& network) {
    try {
        co_await importer.ImportScene();
    } catch (const NetworkError& failure) {
        error = failure.what();
        network = true;
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    done = true;
}

class WebImportTest : public WebLoaderTest {
protected:
    testing::RoutineRunner runner;
    LogCapture log;
    LogSinkScope scope{log};
    // Initialised from the runner's scene, so it must be declared after runner.
    SceneObject& holder = runner.scene.CreateObject("Model");

    struct Result {
        std::string error;
        bool network = false;
    };

    // The importer and the result are locals that the routine refers to, so the routine has to
    // finish before this returns; RunUntil sees to that.
    Result Import(const std::string& fileName) {
        GltfImporter importer(fileName, std::make_shared<WebLoader>(server.Url("/site/")),
                              ImportScheduler::FindOrAdd(holder));
        importer.settings.sceneParent = holder.SelfRef();
        bool done = false;
        Result result;
        runner.scene.Routines().Start(ImportInto(importer, done, result.error, result.network));
        EXPECT_TRUE(runner.RunUntil(done));
        return result;
    }

    void Serve(const std::string& path, std::string body) {
        // The body is captured by value because the handler runs on a server thread after Serve
        // has returned.
        server.Routes().Get(path, [body](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "application/octet-stream");
        });
    }
};

TEST_F(WebImportTest, ImportsAModelAndItsResourcesOverHttp) {
    const testing::BoxFiles box = testing::MakeBox();
    Serve("/site/box.gltf", box.json);
    // Built from a pair of iterators, so zero bytes inside the binary data are kept.
    Serve("/site/box.bin", std::string(box.bin.begin(), box.bin.end()));
    Serve("/site/box.png", std::string(box.png.begin(), box.png.end()));
    const Result result = Import("box.gltf");
    EXPECT_EQ(result.error, "");
    EXPECT_NE(holder.FindChild("Site"), nullptr);
}

TEST_F(WebImportTest, NeverReadsLocalFilesForAModelFromTheWeb) {
    testing::TemporaryFolder folder;
    // The file exists and has exactly the 12 bytes the buffer asks for, so the import can fail
    // only because the address is refused, not because the file is absent or too short.
    folder.Write("local.bin", std::string(12, '\0'));
    const std::string localUri = "file://" + (folder.Path() / "local.bin").string();
    Serve("/site/local.gltf",
          "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":12,\"uri\":\"" + localUri + "\"}]}");
    const Result result = Import("local.gltf");
    // The refusal happens without any request, so it must not look like a network failure.
    EXPECT_FALSE(result.network);
    EXPECT_EQ(result.error, "Import of local.gltf failed: " + localUri +
                                ": a model fetched from the web reads only http and https resources");
}

TEST_F(WebImportTest, KeepsAFailedRequestANetworkFailure) {
    // Neither resource has a route, so both requests would get a 404. The expected error names the
    // buffer.
    Serve("/site/broken.gltf",
          "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":4,\"uri\":\"gone.bin\"}],"
          "\"images\":[{\"uri\":\"gone.png\"}]}");
    Result result = Import("broken.gltf");
    EXPECT_TRUE(result.network) << result.error;
    EXPECT_EQ(result.error, "Import of broken.gltf failed: " + server.Url("/site/gone.bin") + ": HTTP status 404");

    // With no buffer in the model, the missing picture is now what fails. The last case goes one
    // step further, to a model file that is itself missing.
    Serve("/site/image.gltf", "{\"asset\":{\"version\":\"2.0\"},\"images\":[{\"uri\":\"gone.png\"}]}");
    result = Import("image.gltf");
    EXPECT_TRUE(result.network) << result.error;

    result = Import("missing.gltf");
    EXPECT_TRUE(result.network) << result.error;
}

// Dropping an import while its download hangs cancels the download: the
// frame that drops it does not wait for the server.
TEST_F(WebImportTest, CancelsAHangingDownloadWhenItsOwnerGoes) {
    auto importer = std::make_unique<GltfImporter>("slow", std::make_shared<WebLoader>(server.Url("/models/")),
                                                   ImportScheduler::FindOrAdd(holder));
    // The timeout is switched off so that it cannot end the read in place of the cancellation
    // under test.
    importer->settings.timeoutSeconds = 0;
    bool done = false;
    bool network = false;
    std::string error;
    bool ownerAlive = true;
    // The second argument is asked whether the routine's owner still lives; once it says no, the
    // routine is dropped instead of resumed.
    runner.scene.Routines().Start(ImportInto(*importer, done, error, network), [&ownerAlive] { return ownerAlive; });
    runner.Frame();
    // Gives the request time to reach the server, so that a download is really under way when the
    // owner goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ownerAlive = false;
    const auto start = std::chrono::steady_clock::now();
    // This frame finds the owner gone. It has to cancel the download itself, because the slow
    // route would hold the connection open until the fixture is torn down.
    runner.Frame();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(runner.scene.Routines().WaitingCount(), 0u);
    // The routine was dropped at its co_await, so the line that sets done did not run.
    EXPECT_FALSE(done);
}

TEST_F(WebImportTest, DisposingCancelsARead) {
    GltfImporter importer("slow", std::make_shared<WebLoader>(server.Url("/models/")),
                          ImportScheduler::FindOrAdd(holder));
    importer.settings.timeoutSeconds = 0;
    bool done = false;
    bool network = false;
    std::string error;
    // Started without an owner check, so unlike the test above the routine lives on after the
    // cancellation and reports it as an error.
    runner.scene.Routines().Start(ImportInto(importer, done, error, network));
    runner.Frame();
    importer.Dispose();
    ASSERT_TRUE(runner.RunUntil(done, 100000));
    // A cancellation is the caller's doing, so it is not counted as a network failure although it
    // interrupts a request.
    EXPECT_FALSE(network);
    EXPECT_EQ(error, "Import of slow failed: " + server.Url("/models/slow") + ": the download was cancelled");
}

}  // namespace
}  // namespace siteview
