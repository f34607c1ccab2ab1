// JniThread: the JNIEnv of the calling thread, attaching the thread to the JVM
// when it is not attached yet.
//
// A thread attached here stays attached until it ends, and is detached then.
// Threads the JVM started (every thread that calls a native method) are
// already attached and are never detached here. Part of the JNI layer: only
// host/ includes this header.
#pragma once

#include <jni.h>

namespace siteview {

// The calling thread's environment, or null when the JVM refuses to attach it.
JNIEnv* CurrentThreadEnv(JavaVM& vm);

}  // namespace siteview
