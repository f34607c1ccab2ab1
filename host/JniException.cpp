// JniException: ExceptionOccurred, ExceptionClear and a guarded toString().
#include "host/JniException.h"

#include "host/JniText.h"

namespace siteview {
namespace {

// The throwable's toString(); a fixed text when that fails in turn.
std::string Describe(JNIEnv& env, jthrowable thrown) {
    const std::string fallback = "an exception that could not be described";
    jclass thrownClass = env.GetObjectClass(thrown);
    jmethodID toString = env.GetMethodID(thrownClass, "toString", "()Ljava/lang/String;");
    env.DeleteLocalRef(thrownClass);
    // A failed lookup leaves its own exception pending, which must be cleared before more JNI
    // calls.
    if (!toString) {
        env.ExceptionClear();
        return fallback;
    }
    auto description = static_cast<jstring>(env.CallObjectMethod(thrown, toString));
    if (env.ExceptionCheck()) {
        env.ExceptionClear();
        return fallback;
    }
    // A toString() that returns null reads as "", so the description is then empty, not the
    // fallback.
    std::optional<std::string> text = ReadJavaString(env, description);
    env.DeleteLocalRef(description);
    if (!text) {
        env.ExceptionClear();
        return fallback;
    }
    return *text;
}

}  // namespace

// Clears the exception before describing it, because Describe calls into Java and JNI forbids that
// while one is pending. Describe clears whatever its own calls raise, so nothing is pending on
// return.
std::optional<std::string> TakePendingException(JNIEnv& env) {
    if (!env.ExceptionCheck()) return std::nullopt;
    jthrowable thrown = env.ExceptionOccurred();
    env.ExceptionClear();
    std::string description = Describe(env, thrown);
    env.DeleteLocalRef(thrown);
    return description;
}

}  // namespace siteview
