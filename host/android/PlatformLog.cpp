// PlatformLog on Android: each line is one entry of the Android log, at the
// priority of its level, under the tag "siteview".
#include "host/PlatformLog.h"

#include <android/log.h>


#include "engine/log/Log.h"

namespace siteview {
namespace {

class AndroidLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override {
        // The Android log takes NUL-terminated text: a NUL inside would cut the line.
        const std::string text = EscapeNul(line);
        __android_log_write(Priority(level), "siteview", text.c_str());
    }

private:
    static int Priority(LogLevel level) {
        switch (level) {
            case LogLevel::Info: return ANDROID_LOG_INFO;
            case LogLevel::Warning: return ANDROID_LOG_WARN;
            case LogLevel::Error: return ANDROID_LOG_ERROR;
        }
        return ANDROID_LOG_ERROR;
    }
};

}  // namespace

void InstallPlatformLog() {
    static AndroidLogSink sink;
    static LogSinkScope installed(sink);
}

}  // namespace siteview
