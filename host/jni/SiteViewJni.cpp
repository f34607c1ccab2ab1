// SiteViewJni: the native methods of org.siteview.SiteView. Each converts its
// arguments and forwards to the HostedView behind the handle; the Java class
// makes sure a handle is live and that destroy waits for the other calls.
#include <jni.h>

#include <iterator>
#include <optional>
#include <string>

#include "engine/input/Touch.h"
#include "engine/math/Vec2.h"
#include "host/HostedView.h"
#include "host/JniText.h"
#include "host/jni/NativeBoundary.h"
#include "host/jni/Natives.h"

namespace siteview::jni {
namespace {

// Carries calls from the Java class into the engine. Create hands out a handle, the other natives
// turn it back into the HostedView and forward to it or its view, and Destroy ends it. Each body
// runs inside Guarded, so a C++ exception becomes an error line. RegisterSiteView binds the
// functions to their Java names.
jlong Create(JNIEnv* env, jclass, jint width, jint height) {
    // Ownership passes to the Java side through the handle, until Destroy. If construction throws,
    // the result is 0, which is no object's address.
    return Guarded("SiteView.create", jlong{0}, [&] { return (new HostedView(*env, width, height))->Handle(); });
}

void Resize(JNIEnv*, jclass, jlong handle, jint width, jint height) {
    Guarded("SiteView.resize", [&] { HostedView::FromHandle(handle)->View().SetSize(width, height); });
}

void SendMessage(JNIEnv* env, jclass, jlong handle, jstring objectName, jstring method, jstring payload) {
    Guarded("SiteView.sendMessage", [&] {
        std::optional<std::string> object = ReadJavaString(*env, objectName);
        // No value means a Java exception is pending. Returning at once avoids further JNI calls
        // and lets it be thrown in Java when the native returns. A null string, by contrast, is
        // sent as "".
        if (!object) return;
        std::optional<std::string> name = ReadJavaString(*env, method);
        if (!name) return;
        std::optional<std::string> text = ReadJavaString(*env, payload);
        if (!text) return;
        HostedView::FromHandle(handle)->View().Send(std::move(*object), std::move(*name), std::move(*text));
    });
}

// The phase is the Java class's TOUCH_* constant, which follows TouchPhase's
// order; the input feed ignores any other value.
void Touch(JNIEnv*, jclass, jlong handle, jint fingerId, jint phase, jfloat x, jfloat y) {
    Guarded("SiteView.touch", [&] {
        HostedView::FromHandle(handle)->View().UpdateTouch({fingerId, static_cast<TouchPhase>(phase), Vec2(x, y)});
    });
}

void Mouse(JNIEnv*, jclass, jlong handle, jfloat x, jfloat y, jboolean left, jboolean right, jboolean middle) {
    Guarded("SiteView.mouse", [&] {
        // A jboolean is an 8-bit integer; a button counts as pressed only when it equals JNI_TRUE.
        HostedView::FromHandle(handle)->View().SetMouse(Vec2(x, y), left == JNI_TRUE, right == JNI_TRUE,
                                                         middle == JNI_TRUE);
    });
}

void Scroll(JNIEnv*, jclass, jlong handle, jfloat delta) {
    Guarded("SiteView.scroll", [&] { HostedView::FromHandle(handle)->View().AddScroll(delta); });
}

void RunFrame(JNIEnv*, jclass, jlong handle, jboolean render) {
    Guarded("SiteView.runFrame", [&] { HostedView::FromHandle(handle)->RunFrame(render == JNI_TRUE); });
}

// The handle dangles afterwards and must not be used again. A handle of 0 does nothing, as
// deleting null has no effect.
void Destroy(JNIEnv*, jclass, jlong handle) {
    Guarded("SiteView.destroy", [&] { delete HostedView::FromHandle(handle); });
}

}  // namespace

bool RegisterSiteView(JNIEnv& env) {
    // Native() casts each function to void*, so the compiler cannot check it against its
    // signature; the two must be changed together with the Java declaration. The JNIEnv and jclass
    // parameters are not part of the signature: "(JIIFF)V" is handle, finger, phase, x and y.
    const NativeMethod methods[] = {
        Native("nativeCreate", "(II)J", &Create),
        Native("nativeResize", "(JII)V", &Resize),
        Native("nativeSendMessage", "(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", &SendMessage),
        Native("nativeTouch", "(JIIFF)V", &Touch),
        Native("nativeMouse", "(JFFZZZ)V", &Mouse),
        Native("nativeScroll", "(JF)V", &Scroll),
        Native("nativeRunFrame", "(JZ)V", &RunFrame),
        Native("nativeDestroy", "(J)V", &Destroy),
    };
    return RegisterClassNatives(env, "org/siteview/SiteView", methods, static_cast<int>(std::size(methods)));
}

}  // namespace siteview::jni
