// Natives: the native methods of every Java class, registered in one place
// when the library is loaded. Each class's glue lives in its own file
// (host/jni/<Class>Jni.cpp) and only converts types and forwards.
//
// Part of the JNI layer: only host/ includes this header.
#pragma once

#include <jni.h>

namespace siteview::jni {

// Native methods of one class, as JNI's RegisterNatives wants them; the
// function pointer is any JNI function of the right signature.
struct NativeMethod {
    const char* name;
    const char* signature;
    void* function;
};

template <class Function>
NativeMethod Native(const char* name, const char* signature, Function* function) {
    return {name, signature, reinterpret_cast<void*>(function)};
}

// Registers methods on the class of that binary name ("org/siteview/SiteView");
// false, with nothing pending, when the class or a method is not there.
bool RegisterClassNatives(JNIEnv& env, const char* className, const NativeMethod* methods, int count);

// org.siteview.SiteView (SiteViewJni.cpp).
bool RegisterSiteView(JNIEnv& env);

// Installs the platform log and registers every class above; the JNI
// version the library needs, or JNI_ERR.
jint LoadLibrary(JavaVM& vm);

}  // namespace siteview::jni
