// Fuzz target: the script reader on arbitrary text, line by line. Malformed
// instructions are expected; crashes, hangs and undefined behaviour are not.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "apps/script/ScriptReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    siteview::ScriptReader reader(input);
    while (auto line = reader.NextLine()) {
        if (!siteview::ScriptReader::IsSkipped(line->text)) siteview::ScriptReader::Parse(*line);
    }
    return 0;
}
