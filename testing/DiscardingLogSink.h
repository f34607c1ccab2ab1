// DiscardingLogSink: a log sink that drops every line, for benchmarks and
// drivers that keep the system's log lines out of their output and timings.
#pragma once

#include <string_view>

#include "engine/log/Log.h"

namespace siteview::testing {

class DiscardingLogSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

}  // namespace siteview::testing
