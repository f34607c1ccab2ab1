// HostProbeJni: the native methods of the JVM test's org.siteview.jvmtest.HostProbe,
// built into the test library only. They let the test call the host through
// a view's channel with texts of its choosing, from the calling thread or from
// a new native thread, read the log lines the library wrote, and give the
// calling thread a headless GL context whose picture it can read back.
#include <jni.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "host/HostedView.h"
#include "host/JniException.h"
#include "host/JniText.h"
#include "host/jni/Natives.h"
#include "host/tests/jvm/HostProbeJni.h"
#include "render/EglHeadlessContext.h"

namespace siteview::jni {
namespace {

// Keeps every line for takeLog and still writes it to stderr.
class ProbeLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override {
        capture.Write(level, line);
        std::fprintf(stderr, "%c %.*s\n", LogLevelLetter(level), static_cast<int>(line.size()), line.data());
    }

    LogCapture capture;
};

ProbeLogSink& ProbeLog() {
    static ProbeLogSink sink;
    return sink;
}

// The channel of the view behind a org.siteview.SiteView object.
HostChannel& ChannelOf(JNIEnv& env, jobject view) {
    jclass viewClass = env.GetObjectClass(view);
    jfieldID handleField = env.GetFieldID(viewClass, "handle", "J");
    env.DeleteLocalRef(viewClass);
    return HostedView::FromHandle(env.GetLongField(view, handleField))->Channel();
}

std::string Text(JNIEnv& env, jstring text) { return ReadJavaString(env, text).value_or(""); }

void CallWithoutArguments(JNIEnv* env, jclass, jobject view, jstring className, jstring method) {
    ChannelOf(*env, view).CallStatic(Text(*env, className), Text(*env, method), NoArguments{});
}

void CallWithText(JNIEnv* env, jclass, jobject view, jstring className, jstring method, jstring text) {
    ChannelOf(*env, view).CallStatic(Text(*env, className), Text(*env, method), TextArgument{Text(*env, text)});
}

void CallWithNumberAndText(JNIEnv* env, jclass, jobject view, jstring className, jstring method, jlong number,
                           jstring text) {
    ChannelOf(*env, view).CallStatic(Text(*env, className), Text(*env, method),
                                     NumberAndTextArguments{number, Text(*env, text)});
}

void CallFromNativeThread(JNIEnv* env, jclass, jobject view, jstring className, jstring method, jstring text) {
    HostChannel& channel = ChannelOf(*env, view);
    std::thread caller([&channel, name = Text(*env, className), call = Text(*env, method),
                        argument = Text(*env, text)] { channel.CallStatic(name, call, TextArgument{argument}); });
    caller.join();
}

jobjectArray TakeLog(JNIEnv* env, jclass) {
    const std::vector<std::string> lines = ProbeLog().capture.Tagged();
    ProbeLog().capture.Clear();
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!array) return nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring line = NewJavaString(*env, lines[i]);
        if (!line) return nullptr;
        env->SetObjectArrayElement(array, static_cast<jsize>(i), line);
        env->DeleteLocalRef(line);
    }
    return array;
}

// The headless context of the thread that started it; one at a time.
std::unique_ptr<EglHeadlessContext>& HeadlessContext() {
    static std::unique_ptr<EglHeadlessContext> context;
    return context;
}

jboolean StartHeadlessGl(JNIEnv*, jclass, jint width, jint height) {
    HeadlessContext() = EglHeadlessContext::Create(width, height);
    return HeadlessContext() ? JNI_TRUE : JNI_FALSE;
}

jbyteArray ReadPixels(JNIEnv* env, jclass) {
    if (!HeadlessContext()) return nullptr;
    const std::vector<uint8_t> pixels = HeadlessContext()->ReadPixels();
    const std::vector<jbyte> bytes(pixels.begin(), pixels.end());
    jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
    if (!array) return nullptr;
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), bytes.data());
    return array;
}

void StopHeadlessGl(JNIEnv*, jclass) { HeadlessContext().reset(); }

}  // namespace

void InstallProbeLog() {
    static LogSinkScope installed(ProbeLog());
}

bool RegisterHostProbe(JNIEnv& env) {
    constexpr const char* VIEW = "Lorg/siteview/SiteView;";
    const std::string prefix = std::string("(") + VIEW + "Ljava/lang/String;Ljava/lang/String;";
    const std::string withoutArguments = prefix + ")V";
    const std::string withText = prefix + "Ljava/lang/String;)V";
    const std::string withNumberAndText = prefix + "JLjava/lang/String;)V";
    const NativeMethod methods[] = {
        Native("callHost", withoutArguments.c_str(), &CallWithoutArguments),
        Native("callHost", withText.c_str(), &CallWithText),
        Native("callHost", withNumberAndText.c_str(), &CallWithNumberAndText),
        Native("callHostFromNativeThread", withText.c_str(), &CallFromNativeThread),
        Native("takeLog", "()[Ljava/lang/String;", &TakeLog),
        Native("startHeadlessGl", "(II)Z", &StartHeadlessGl),
        Native("readPixels", "()[B", &ReadPixels),
        Native("stopHeadlessGl", "()V", &StopHeadlessGl),
    };
    return RegisterClassNatives(env, "org/siteview/jvmtest/HostProbe", methods, static_cast<int>(std::size(methods)));
}

}  // namespace siteview::jni
