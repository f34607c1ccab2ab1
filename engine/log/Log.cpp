// Log: the current sink and the level helpers.
#include "engine/log/Log.h"

#include <cstdio>

namespace siteview {
namespace {

// Sends each log line to the installed sink, or to stderr when there is none. The level helpers
// all go through Write, which looks at this pointer on each call. Scopes save and restore it, so
// they must end in the reverse order of their creation, and a sink must outlive its scope.
LogSink* currentSink = nullptr;

void WriteToStderr(LogLevel level, std::string_view line) {
    // The line is joined first and goes out in one fwrite, so its tag, text and newline stay
    // together.
    const std::string text = std::string(1, LogLevelLetter(level)) + " " + EscapeNul(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

std::string EscapeNul(std::string_view line) {
    std::string escaped;
    escaped.reserve(line.size());
    for (const char c : line) {
        if (c == '\0') {
            escaped += "\\0";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

char LogLevelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return 'I';
        case LogLevel::Warning: return 'W';
        case LogLevel::Error: return 'E';
    }
    // Reached only by a value cast from outside the enumeration.
    return '?';
}

namespace Log {
void Write(LogLevel level, std::string_view line) {
    if (currentSink) {
        currentSink->Write(level, line);
    } else {
        WriteToStderr(level, line);
    }
}
void Info(std::string_view line) { Write(LogLevel::Info, line); }
void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Error(std::string_view line) { Write(LogLevel::Error, line); }
}  // namespace Log

// The initializer saves the old sink before the body replaces it; swapped, the destructor would
// restore this scope's own sink.
LogSinkScope::LogSinkScope(LogSink& sink) : previous_(currentSink) { currentSink = &sink; }
LogSinkScope::~LogSinkScope() { currentSink = previous_; }

void LogCapture::Write(LogLevel level, std::string_view line) { lines_.push_back({level, std::string(line)}); }

std::vector<std::string> LogCapture::Tagged() const {
    std::vector<std::string> tagged;
    tagged.reserve(lines_.size());
    for (const Line& line : lines_) tagged.push_back(std::string(1, LogLevelLetter(line.level)) + ":" + line.text);
    return tagged;
}

}  // namespace siteview
