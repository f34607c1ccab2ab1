// The log's stderr fallback writes every line whole: a NUL inside a line is
// written as \0 instead of ending it.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"

namespace siteview {
namespace {

TEST(Log, TheStderrFallbackKeepsTheWholeLine) {
    ::testing::internal::CaptureStderr();
    Log::Info(std::string("add marker:nul\0mid", 18));
    Log::Error("plain");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "I add marker:nul\\0mid\nE plain\n");
}

TEST(Log, EscapeNulLeavesOtherTextAlone) {
    EXPECT_EQ(EscapeNul(std::string("\0a\\0\t\0", 6)), "\\0a\\0\t\\0");
    EXPECT_EQ(EscapeNul(""), "");
}

}  // namespace
}  // namespace siteview
