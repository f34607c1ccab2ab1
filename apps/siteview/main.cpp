// siteview: the command line of the site view.
//
//   siteview script FILE|-   runs a host script (from standard input for "-")
//                            and prints its events on standard output.
//
// Exit status: what the command returns (0 at the end of a script, 2 for a
// malformed instruction or an unreadable script), 2 for a usage error, 1 when
// a failure escapes the run.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>
#include <system_error>
#include <vector>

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
    const std::filesystem::path file(path);
    std::error_code error;
    std::ifstream input;
    // A folder opens like a file on some systems and then reads as empty.
    if (!std::filesystem::is_directory(file, error)) input.open(file, std::ios::binary);
    if (!input.is_open()) {
        std::cerr << "script\terror\tcannot open " << siteview::ScriptOutput::Escape(path) << '\n';
        return siteview::ScriptRunner::MALFORMED;
    }
    return RunScript(input);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argc > 0 ? argv + 1 : argv, argv + argc);
    if (arguments.size() != 2 || arguments[0] != "script") {
        std::cerr << "usage: siteview script FILE|-\n";
        return USAGE_ERROR;
    }
    try {
        return RunScriptCommand(arguments[1]);
    } catch (const std::exception& failure) {
        std::cerr << "siteview: " << failure.what() << '\n';
        return FAILURE;
    }
}
