// JvmTestOnLoad: the entry point of the JVM test's library, which is the
// siteview library plus the test's probe natives.
#include <jni.h>

#include "host/jni/Natives.h"
#include "host/tests/jvm/HostProbeJni.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    const jint version = siteview::jni::LoadLibrary(*vm);
    if (version == JNI_ERR) return JNI_ERR;
    siteview::jni::InstallProbeLog();
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), version) != JNI_OK || !env) return JNI_ERR;
    return siteview::jni::RegisterHostProbe(*env) ? version : JNI_ERR;
}
