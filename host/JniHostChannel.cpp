// JniHostChannel: class and method lookup, the three call shapes and the
// exception check after each.
#include "host/JniHostChannel.h"

#include <algorithm>
#include <variant>

#include "engine/log/Log.h"
#include "host/JniException.h"
#include "host/JniText.h"
#include "host/JniThread.h"

namespace siteview {
namespace {

// Room for the text argument and an exception with its description.
constexpr jint CALL_LOCAL_FRAME = 8;

// FindClass wants slashes: "com.example.Plugin" becomes "com/example/Plugin".
std::string BinaryClassName(std::string className) {
    std::replace(className.begin(), className.end(), '.', '/');
    return className;
}

// Picks the signature from the alternative the variant holds. It must agree with what StaticCall
// passes for that alternative, since JNI takes the arguments as unchecked varargs.
const char* SignatureOf(const HostArguments& arguments) {
    struct {
        const char* operator()(const NoArguments&) const { return "()V"; }
        const char* operator()(const TextArgument&) const { return "(Ljava/lang/String;)V"; }
        const char* operator()(const NumberAndTextArguments&) const { return "(JLjava/lang/String;)V"; }
    } signature;
    return std::visit(signature, arguments);
}

// Makes the call; false when the text could not be made into a Java string.
struct StaticCall {
    JNIEnv& env;
    jclass hostClass;
    jmethodID id;

    bool operator()(const NoArguments&) const {
        env.CallStaticVoidMethod(hostClass, id);
        return true;
    }
    bool operator()(const TextArgument& arguments) const {
        // Not deleted here: the local frame pushed by CallStatic releases it.
        jstring text = NewJavaString(env, arguments.text);
        if (!text) return false;
        env.CallStaticVoidMethod(hostClass, id, text);
        return true;
    }
    bool operator()(const NumberAndTextArguments& arguments) const {
        jstring text = NewJavaString(env, arguments.text);
        if (!text) return false;
        // Varargs convert nothing to the Java parameter's type, so the number has to be cast to
        // the 64-bit jlong that J stands for.
        env.CallStaticVoidMethod(hostClass, id, static_cast<jlong>(arguments.number), text);
        return true;
    }
};

}  // namespace

JniHostChannel::JniHostChannel(JNIEnv& env, const std::vector<std::string>& classNames) {
    env.GetJavaVM(&vm_);
    for (const std::string& className : classNames) {
        HostClassRef& entry = classes_[className];
        // A name listed twice is looked up once; a second global reference would overwrite the
        // first and leak it.
        if (entry.ref) continue;
        jclass local = env.FindClass(BinaryClassName(className).c_str());
        // The exception is taken first, so that a failed FindClass leaves nothing pending for the
        // next lookup. The entry stays with a null ref, which counts as missing.
        if (TakePendingException(env) || !local) continue;
        // A local reference ends with the native call that made it; later calls need a global one.
        entry.ref = static_cast<jclass>(env.NewGlobalRef(local));
        env.DeleteLocalRef(local);
        TakePendingException(env);
    }
}

JniHostChannel::~JniHostChannel() {
    // A JNIEnv is valid on one thread only, so the destructor asks for the current thread's
    // instead of relying on the constructor's.
    JNIEnv* env = vm_ ? CurrentThreadEnv(*vm_) : nullptr;
    if (!env) return;
    for (auto& [name, entry] : classes_) {
        if (entry.ref) env->DeleteGlobalRef(entry.ref);
    }
}

// Resolves the class, the environment and the method in turn, and drops the call at the first one
// missing. The two lookups report for themselves; the other failures are logged here.
void JniHostChannel::CallStatic(const std::string& className, const std::string& method,
                                const HostArguments& arguments) {
    jclass hostClass = FindHostClass(className);
    if (!hostClass) return;
    const std::string callName = className + "." + method;
    JNIEnv* env = vm_ ? CurrentThreadEnv(*vm_) : nullptr;
    if (!env) {
        Log::Error("host call failed:" + callName + ",no JNI environment on this thread");
        return;
    }
    jmethodID id = FindHostMethod(*env, hostClass, className, method, SignatureOf(arguments));
    if (!id) return;
    // A thread that never returns to Java does not free its local references by itself, so each
    // call gets its own frame for them.
    if (env->PushLocalFrame(CALL_LOCAL_FRAME) != 0) {
        TakePendingException(*env);
        Log::Error("host call failed:" + callName + ",out of memory");
        return;
    }
    // False means the host method was not called, so a pending exception comes from making the
    // string. After true, it is the host method's own.
    if (!std::visit(StaticCall{*env, hostClass, id}, arguments)) {
        TakePendingException(*env);
        Log::Error("host call failed:" + callName + ",the text does not fit a Java string");
    } else if (std::optional<std::string> thrown = TakePendingException(*env)) {
        Log::Error("host method threw:" + callName + "," + *thrown);
    }
    env->PopLocalFrame(nullptr);
}

jclass JniHostChannel::FindHostClass(const std::string& className) {
    // Indexing adds an entry for a name never asked for, which gives missingReported a place to be
    // remembered.
    HostClassRef& entry = classes_[className];
    if (!entry.ref && !entry.missingReported) {
        entry.missingReported = true;
        Log::Error("host class not found:" + className);
    }
    return entry.ref;
}

jmethodID JniHostChannel::FindHostMethod(JNIEnv& env, jclass hostClass, const std::string& className,
                                         const std::string& method, const char* signature) {
    // The signature is part of the key because one name can have overloads: "Plugin.show()V" and
    // "Plugin.show(Ljava/lang/String;)V" have different ids.
    const std::string key = className + "." + method + signature;
    if (auto known = methods_.find(key); known != methods_.end()) return known->second;
    jmethodID id = env.GetStaticMethodID(hostClass, method.c_str(), signature);
    if (TakePendingException(env) || !id) {
        id = nullptr;
        Log::Error("host method not found:" + key);
    }
    // A null id is stored too, so later calls return from the lookup above without asking the JVM
    // or logging again.
    methods_.emplace(key, id);
    return id;
}

}  // namespace siteview
