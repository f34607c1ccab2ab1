// Natives: RegisterNatives for each class, and the library's start-up.
#include "host/jni/Natives.h"

#include <vector>

#include "engine/log/Log.h"
#include "host/JniException.h"
#include "host/PlatformLog.h"

namespace siteview::jni {

// Binds C++ functions to Java native methods while the library loads. LoadLibrary sets up the log,
// gets the environment and registers the class; a failure on the way is returned as JNI_ERR, which
// makes the load fail.
bool RegisterClassNatives(JNIEnv& env, const char* className, const NativeMethod* methods, int count) {
    jclass javaClass = env.FindClass(className);
    if (TakePendingException(env) || !javaClass) {
        Log::Error(std::string("native class not found:") + className);
        return false;
    }
    // JNINativeMethod's fields are char* in some jni.h versions; JNI only reads them.
    std::vector<JNINativeMethod> table;
    table.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        table.push_back({const_cast<char*>(methods[i].name), const_cast<char*>(methods[i].signature),
                         methods[i].function});
    }
    const jint status = env.RegisterNatives(javaClass, table.data(), count);
    env.DeleteLocalRef(javaClass);
    // A method the class does not declare raises an exception, which is cleared here and turned
    // into false.
    if (TakePendingException(env) || status != JNI_OK) {
        Log::Error(std::string("native methods not registered:") + className);
        return false;
    }
    return true;
}

jint LoadLibrary(JavaVM& vm) {
    // Comes first so that error lines from the registration below reach the platform's log.
    InstallPlatformLog();
    JNIEnv* env = nullptr;
    if (vm.GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) return JNI_ERR;
    if (!RegisterSiteView(*env)) return JNI_ERR;
    return JNI_VERSION_1_6;
}

}  // namespace siteview::jni
