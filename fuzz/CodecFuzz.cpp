// Fuzz target: every payload parser on arbitrary text. Refusals and hard
// failures are expected; crashes, hangs and undefined behaviour are not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/PayloadError.h"
#include "bridge/Util.h"
#include "engine/log/Log.h"

namespace {

// Cuts the input at '^' and runs the payload parsers over each field in turn, with the log
// silenced. Try swallows a PayloadError so that the next parser still runs; another exception type
// escapes to the fuzzer.
class Silent : public siteview::LogSink {
public:
    void Write(siteview::LogLevel, std::string_view) override {}
};

template <class Parse>
void Try(Parse&& parse) {
    try {
        parse();
    } catch (const siteview::PayloadError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Silent silent;
    siteview::LogSinkScope scope(silent);
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first byte sets the count and also stays in the text: 'A' is 65, and 65 % 6 gives 5.
    // Empty input has no byte to read and takes 1.
    const int count = size == 0 ? 1 : data[0] % 6;
    for (const std::string& field : Help::Util::Split(text, '^')) {
        Try([&] { Help::Util::StringToInt(field, count, "int"); });
        Try([&] { Help::Util::StringToFloat(field, count, "float"); });
        Try([&] { Help::Util::StringToDouble(field, count, "double"); });
        Try([&] { Help::Util::StringToVector3(field, "vector"); });
        Try([&] { Help::Util::StringToColor(field, "color"); });
        Try([&] { Help::Util::StringToBool(field, "bool"); });
        Try([&] {
            const float value = Help::Util::ParseFloat(field);
            // Tripling can overflow to infinity, so the writer meets that too.
            Help::Util::ToJavaString({value, -value, value * 3});
        });
    }
    return 0;
}
