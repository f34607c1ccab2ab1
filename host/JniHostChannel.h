// JniHostChannel: the host channel of a JVM host. Every call is one call of a
// static Java method of a host class, by class and method name:
//   no arguments           ()V
//   one text               (Ljava/lang/String;)V
//   a 64-bit integer, text (JLjava/lang/String;)V
//
// The host classes are looked up once, when the channel is made, on the Java
// thread that makes it (so the lookup goes through the host's class loader),
// and are held as global references for the channel's lifetime. A class not
// found then, or a name that was not asked for, stays missing. Method ids are
// looked up on first use and kept.
//
// Errors never reach the scene and leave no Java exception pending. A missing
// class or method is one error line the first time it is called; later calls
// to it are dropped without a line. A host method that throws is one error
// line each time it throws.
//
// Calls come on the engine's thread, which gets its JNIEnv from the JavaVM
// (and is attached to the JVM if it is not yet). Part of the JNI layer: only
// host/ includes this header.
#pragma once

#include <jni.h>

#include <map>
#include <string>
#include <vector>

#include "bridge/HostChannel.h"

namespace siteview {

class JniHostChannel : public HostChannel {
public:
    // Looks up classNames ("com.example.Plugin") through env's thread.
    JniHostChannel(JNIEnv& env, const std::vector<std::string>& classNames);
    ~JniHostChannel() override;
    JniHostChannel(const JniHostChannel&) = delete;
    JniHostChannel& operator=(const JniHostChannel&) = delete;

    void CallStatic(const std::string& className, const std::string& method,
                    const HostArguments& arguments) override;

private:
    struct HostClassRef {
        jclass ref = nullptr;  // a global reference; null when missing
        bool missingReported = false;
    };

    // The class, or null when it is missing (reported once).
    jclass FindHostClass(const std::string& className);
    // The method, or null when it is missing (reported once).
    jmethodID FindHostMethod(JNIEnv& env, jclass hostClass, const std::string& className,
                             const std::string& method, const char* signature);

    JavaVM* vm_ = nullptr;
    std::map<std::string, HostClassRef> classes_;
    // Keyed by "class.method(signature)"; null for a method found missing.
    std::map<std::string, jmethodID> methods_;
};

}  // namespace siteview
