// Log: one line of text per event at information, warning or error level.
//
// Lines go to the sink installed last; a LogSinkScope installs one for its
// lifetime and restores the previous on exit, so tests and drivers can capture
// what the system writes. With no sink installed, lines go to stderr (NULs
// escaped, so that a line is never cut short). The log
// is meant for the engine's main thread; only the stderr fallback is safe to
// use from workers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace siteview {

enum class LogLevel { Info, Warning, Error };

// The one-letter tag of a level: I, W or E.
char LogLevelLetter(LogLevel level);

// The line with each NUL character written as \0, for writers that take
// NUL-terminated text or whose readers would stop at one.
std::string EscapeNul(std::string_view line);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

namespace Log {
void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);
}  // namespace Log

// Installs a sink for the scope's lifetime.
class LogSinkScope {
public:
    explicit LogSinkScope(LogSink& sink);
    ~LogSinkScope();
    LogSinkScope(const LogSinkScope&) = delete;
    LogSinkScope& operator=(const LogSinkScope&) = delete;

private:
    LogSink* previous_;
};

// A sink that keeps every line, for tests.
class LogCapture : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
        bool operator==(const Line&) const = default;
    };

    void Write(LogLevel level, std::string_view line) override;
    const std::vector<Line>& Lines() const { return lines_; }
    // Every line as "I:text", "W:text" or "E:text", for compact comparisons.
    std::vector<std::string> Tagged() const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

}  // namespace siteview
