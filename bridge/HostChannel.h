// HostChannel: how the system calls static methods of the host's classes.
//
// Every outbound event is one call of a static method by class and method
// name, with no arguments, one text, or a 64-bit integer and a text. Calls are
// one-way: nothing is read back. Two implementations exist: the JNI channel
// of a real host, and RecordingHostChannel for the script runner and tests.
// A channel is called on the engine's main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace siteview {

struct NoArguments {
    bool operator==(const NoArguments&) const = default;
};

struct TextArgument {
    std::string text;
    bool operator==(const TextArgument&) const = default;
};

struct NumberAndTextArguments {
    int64_t number;
    std::string text;
    bool operator==(const NumberAndTextArguments&) const = default;
};

using HostArguments = std::variant<NoArguments, TextArgument, NumberAndTextArguments>;

class HostChannel {
public:
    virtual ~HostChannel() = default;
    virtual void CallStatic(const std::string& className, const std::string& method,
                            const HostArguments& arguments) = 0;
};

}  // namespace siteview
