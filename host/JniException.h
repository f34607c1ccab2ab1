// JniException: takes the exception a Java call left pending, so that none is
// ever left behind for the JVM.
//
// Part of the JNI layer: only host/ includes this header.
#pragma once

#include <jni.h>

#include <optional>
#include <string>

namespace siteview {

// When an exception is pending: clears it and returns its description (the
// throwable's toString(), e.g. "java.lang.IllegalStateException: reason").
// No value when none was pending. Never leaves an exception pending.
std::optional<std::string> TakePendingException(JNIEnv& env);

}  // namespace siteview
