// JniText: strings across the JNI boundary, always as UTF-16 (GetStringChars,
// NewString), never as modified UTF-8, so characters outside the BMP (emoji)
// and NUL arrive unchanged. On the C++ side texts are UTF-8; malformed
// sequences either way become U+FFFD.
//
// Part of the JNI layer: only host/ includes this header.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace siteview {

// The text of a Java string; "" for null. No value when the JVM could not
// hand out the characters: an exception is then pending for the caller.
std::optional<std::string> ReadJavaString(JNIEnv& env, jstring text);

// A new local reference to a Java string holding utf8. Null when it could not
// be made (out of memory, or more than a Java string holds); an exception may
// then be pending for the caller.
jstring NewJavaString(JNIEnv& env, std::string_view utf8);

}  // namespace siteview
