// PayloadFields: split, count, and log the usage on a wrong count.
#include "bridge/PayloadFields.h"

#include "bridge/Config.h"
#include "bridge/Util.h"

namespace Help {

std::optional<std::vector<std::string>> PayloadFields(const std::string& payload, size_t count, std::string_view usage,
                                                      siteview::LogLevel level) {
    std::vector<std::string> fields = Util::Split(payload, Config::ParamSeparatorSplit);
    if (fields.size() != count) {
        siteview::Log::Write(level, usage);
        return std::nullopt;
    }
    return fields;
}

}  // namespace Help
