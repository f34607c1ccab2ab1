// siteview: the command line of the site view.
//
//   siteview script [--harness [--seed N]] FILE|-
//                            runs a host script (from standard input for "-")
//                            and prints its events on standard output; with
//                            --harness on the developer test scene, whose
//                            random numbers come from seed N.
//   siteview desktop [--frames N] [SCRIPT]
//                            opens the developer test scene in a window and
//                            plays SCRIPT (or the demo site) in it; with
//                            --frames, closes N frames after the script.
//   siteview demo OUT.png    writes the demo picture of the site scene.
//   siteview help | --help   prints the usage.
//
// Exit status: what the command returns (0 at the end of a script, 2 for a
// malformed instruction or an unreadable script; 0 for a closed window or a
// written picture, 1 when there is no GL for them; 0 for help), 2 for a usage
// error, 1 when a failure escapes the run.
#include <charconv>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "apps/demo/DemoCommand.h"
#include "apps/desktop/DesktopCommand.h"
#include "apps/script/HarnessSession.h"
#include "apps/script/ScriptFile.h"
#include "apps/script/ScriptOutput.h"
#include "apps/script/ScriptReader.h"
#include "apps/script/ScriptRunner.h"

namespace {

constexpr int USAGE_ERROR = 2;
// Something the view could not survive escaped the run.
constexpr int FAILURE = 1;

int RunScript(std::istream& input, const std::optional<siteview::HarnessOptions>& harness) {
    siteview::ScriptOutput output(std::cout);
    siteview::ScriptRunner runner(output, {}, harness);
    siteview::ScriptReader reader(input);
    return runner.Run(reader, std::cerr);
}

int RunScriptCommand(std::string_view path, const std::optional<siteview::HarnessOptions>& harness) {
    if (path == "-") return RunScript(std::cin, harness);
    auto opened = siteview::OpenScriptFile(path);
    if (const auto* problem = std::get_if<siteview::ScriptFileProblem>(&opened)) {
        std::cerr << "script\terror\tcannot open " << siteview::ScriptOutput::Escape(path) << ": " << problem->reason
                  << '\n';
        return siteview::ScriptRunner::MALFORMED;
    }
    return RunScript(std::get<std::ifstream>(opened), harness);
}

// The N of "--frames N": a whole number of at least 1.
std::optional<uint64_t> ParseFrameCount(std::string_view text) {
    uint64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count == 0) return std::nullopt;
    return count;
}

// The N of "--seed N": a whole number that fits 32 bits.
std::optional<uint32_t> ParseSeed(std::string_view text) {
    uint32_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return seed;
}

// "--harness [--seed N]" before the script's name: the harness options, or
// none for a plain script; false for anything else.
bool ParseHarnessOptions(std::span<const std::string_view> options, std::optional<siteview::HarnessOptions>& harness) {
    if (options.empty()) return true;
    if (options[0] != "--harness") return false;
    harness.emplace();
    if (options.size() == 1) return true;
    if (options.size() != 3 || options[1] != "--seed") return false;
    const std::optional<uint32_t> seed = ParseSeed(options[2]);
    if (!seed) return false;
    harness->seed = *seed;
    return true;
}

// "[--frames N] [SCRIPT]" after "desktop".
std::optional<siteview::DesktopOptions> ParseDesktopOptions(std::span<const std::string_view> arguments) {
    siteview::DesktopOptions options;
    if (arguments.size() >= 2 && arguments[0] == "--frames") {
        options.frameLimit = ParseFrameCount(arguments[1]);
        if (!options.frameLimit) return std::nullopt;
        arguments = arguments.subspan(2);
    }
    if (arguments.size() > 1) return std::nullopt;
    if (arguments.size() == 1) options.scriptPath = std::string(arguments[0]);
    return options;
}

void PrintUsage(std::ostream& out) {
    out << "usage: siteview script [--harness [--seed N]] FILE|-\n"
           "       siteview desktop [--frames N] [SCRIPT]\n"
           "       siteview demo OUT.png\n"
           "       siteview help\n";
}

int Usage() {
    PrintUsage(std::cerr);
    return USAGE_ERROR;
}

bool AsksForHelp(const std::vector<std::string_view>& arguments) {
    return arguments.size() == 1 && (arguments[0] == "help" || arguments[0] == "--help" || arguments[0] == "-h");
}

int RunCommand(const std::vector<std::string_view>& arguments) {
    if (AsksForHelp(arguments)) {
        PrintUsage(std::cout);
        return 0;
    }
    if (arguments.size() >= 2 && arguments[0] == "script") {
        std::optional<siteview::HarnessOptions> harness;
        const std::span<const std::string_view> options(arguments.begin() + 1, arguments.end() - 1);
        return ParseHarnessOptions(options, harness) ? RunScriptCommand(arguments.back(), harness) : Usage();
    }
    if (arguments.size() == 2 && arguments[0] == "demo") return siteview::RunDemo(std::string(arguments[1]), std::cout);
    if (!arguments.empty() && arguments[0] == "desktop") {
        const std::optional<siteview::DesktopOptions> options =
            ParseDesktopOptions(std::span<const std::string_view>(arguments.begin() + 1, arguments.end()));
        return options ? siteview::RunDesktop(*options, std::cout, std::cerr) : Usage();
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argc > 0 ? argv + 1 : argv, argv + argc);
    try {
        return RunCommand(arguments);
    } catch (const std::exception& failure) {
        std::cerr << "siteview: " << failure.what() << '\n';
        return FAILURE;
    }
}
