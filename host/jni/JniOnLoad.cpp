// JniOnLoad: the entry point the JVM calls when System.loadLibrary loads the
// siteview library, and the only symbol the library exports.
#include <jni.h>

#include "host/jni/Natives.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) { return siteview::jni::LoadLibrary(*vm); }
