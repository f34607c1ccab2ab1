// siteview: the command line of the site view.
//
//   siteview script FILE|-   runs a host script (from standard input for "-")
//                            and prints its events on standard output.
//   siteview desktop [--frames N]
//                            opens a window on the site scene (for N frames).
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
#include <string_view>
#include <variant>
#include <vector>

#include "apps/demo/DemoCommand.h"
#include "apps/desktop/DesktopCommand.h"
#include "apps/script/ScriptFile.h"
#include "apps/script/ScriptOutput.h"
#include "apps/script/ScriptReader.h"
#include "apps/script/ScriptRunner.h"

namespace {

constexpr int USAGE_ERROR = 2;
// Something the view could not survive escaped the run.
constexpr int FAILURE = 1;

int RunScript(std::istream& input) {
    siteview::ScriptOutput output(std::cout);
    siteview::ScriptRunner runner(output);
    siteview::ScriptReader reader(input);
    return runner.Run(reader, std::cerr);
}

int RunScriptCommand(std::string_view path) {
    if (path == "-") return RunScript(std::cin);
    auto opened = siteview::OpenScriptFile(path);
    if (const auto* problem = std::get_if<siteview::ScriptFileProblem>(&opened)) {
        std::cerr << "script\terror\tcannot open " << siteview::ScriptOutput::Escape(path) << ": " << problem->reason
                  << '\n';
        return siteview::ScriptRunner::MALFORMED;
    }
    return RunScript(std::get<std::ifstream>(opened));
}

// The N of "--frames N": a whole number of at least 1.
std::optional<uint64_t> ParseFrameCount(std::string_view text) {
    uint64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count == 0) return std::nullopt;
    return count;
}

void PrintUsage(std::ostream& out) {
    out << "usage: siteview script FILE|-\n"
           "       siteview desktop [--frames N]\n"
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
    if (arguments.size() == 2 && arguments[0] == "script") return RunScriptCommand(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == "demo") return siteview::RunDemo(std::string(arguments[1]), std::cout);
    if (arguments.size() == 1 && arguments[0] == "desktop") return siteview::RunDesktop(std::nullopt, std::cout);
    if (arguments.size() == 3 && arguments[0] == "desktop" && arguments[1] == "--frames") {
        const std::optional<uint64_t> frames = ParseFrameCount(arguments[2]);
        return frames ? siteview::RunDesktop(frames, std::cout) : Usage();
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
