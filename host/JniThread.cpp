// JniThread: GetEnv, and AttachCurrentThread with a detach at thread exit.
#include "host/JniThread.h"

namespace siteview {
namespace {

// The JDK's and the NDK's jni.h disagree on the type of AttachCurrentThread's
// out-parameter (void** or JNIEnv**); this converts to whichever is asked for.
struct EnvOut {
    JNIEnv** env;
    operator JNIEnv**() const { return env; }
    operator void**() const { return reinterpret_cast<void**>(env); }
};

// Detaches, at thread exit, a thread that was attached here.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

thread_local AttachedThread attachedThread;

}  // namespace

JNIEnv* CurrentThreadEnv(JavaVM& vm) {
    JNIEnv* env = nullptr;
    const jint status = vm.GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) return nullptr;
    if (vm.AttachCurrentThread(EnvOut{&env}, nullptr) != JNI_OK) return nullptr;
    attachedThread.vm = &vm;
    return env;
}

}  // namespace siteview
