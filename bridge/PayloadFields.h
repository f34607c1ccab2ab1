// PayloadFields: the first step of every multi-field host command.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"

namespace Help {

// The "^"-separated fields of payload when there are exactly `count`;
// otherwise logs the command's usage message at `level` and gives no value.
std::optional<std::vector<std::string>> PayloadFields(const std::string& payload, size_t count, std::string_view usage,
                                                      siteview::LogLevel level = siteview::LogLevel::Info);

}  // namespace Help
