// The host's session with models as a script: the siteview script runner,
// run against a loopback HTTP server that serves one of the models, must
// print exactly tests/scripts/model_host_session.expected, with the server's
// address written {BASE}. The models are made in code in a temporary folder,
// where the runner works.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "models/tests/LoopbackServer.h"
#include "models/tests/ModelFixtures.h"

namespace siteview {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string Quoted(const std::string& text) { return "'" + ReplaceAll(text, "'", "'\\''") + "'"; }

// The runner's standard output, run in folder (through the emulator of a
// cross build); standard error is dropped.
std::string RunScript(const std::filesystem::path& folder, const std::filesystem::path& script) {
    const std::string command = "cd " + Quoted(folder.string()) + " && " SITEVIEW_EMULATOR + Quoted(SITEVIEW_EXECUTABLE) +
                                " script " + Quoted(script.string()) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string output;
    std::array<char, 4096> chunk{};
    for (size_t got; (got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) output.append(chunk.data(), got);
    pclose(pipe);
    return output;
}

TEST(HostSessionScriptTest, PrintsTheCallbacksOfFileAndWebLoads) {
    if (std::string(SITEVIEW_EXECUTABLE).empty() || !std::filesystem::exists(SITEVIEW_EXECUTABLE)) {
        GTEST_SKIP() << "the siteview executable is not built";
    }
    testing::TemporaryFolder folder;
    testing::LoopbackServer server;
    folder.Write("hall.gltf", testing::BoxGltf({{{{-4, 0, -3}, {4, 6, 3}, {0.85f, 0.7f, 0.55f, 1}}}}));
    server.Serve("/models/tower.glb", testing::BoxGlb({{{{-2, 0, -2}, {2, 14, 2}, {0.7f, 0.75f, 0.8f, 1}},
                                                         {{-1, 14, -1}, {1, 16, 1}, {0.5f, 0.5f, 0.55f, 1}}}}));
    const std::string base = server.Url("");
    const std::filesystem::path scripts = MODELS_SCRIPT_DIR;
    folder.Write("session.script", ReplaceAll(ReadText(scripts / "model_host_session.script"), "{BASE}", base));

    std::string output = RunScript(folder.Path(), folder.Path() / "session.script");
    // Where no GL context can be made the picture is not drawn; the rest holds.
    const std::string unavailable = "script\tpng unavailable\n";
    const bool drawn = output.find(unavailable) == std::string::npos;
    if (!drawn) output = ReplaceAll(output, unavailable, "");
    EXPECT_EQ(ReadText(scripts / "model_host_session.expected"), ReplaceAll(output, base, "{BASE}"));
    EXPECT_EQ(1, server.requests.load());
    if (drawn) {
        EXPECT_GT(std::filesystem::file_size(folder.Path() / "session.png"), 0u);
    }
}

}  // namespace
}  // namespace siteview
