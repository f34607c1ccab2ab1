// Utf16: UTF-16 code units, as a JVM hands out its strings, turned into the
// engine's UTF-8. The other direction is engine/text/Utf8.h's Utf8ToUtf16.
//
// Malformed input never fails: each unpaired surrogate becomes one U+FFFD. A
// NUL unit is kept as a NUL byte (there is no modified UTF-8 here).
#pragma once

#include <string>
#include <string_view>

namespace siteview {

std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace siteview
