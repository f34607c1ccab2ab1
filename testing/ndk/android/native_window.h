// The part of the NDK's <android/native_window.h> that the Android surface
// context uses, declared as the NDK declares it, so that desktop builds can
// compile that context (see cmake/AndroidSourceChecks.cmake). For compiling
// only: nothing defines these functions off Android.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct ANativeWindow;
typedef struct ANativeWindow ANativeWindow;

void ANativeWindow_acquire(ANativeWindow* window);
void ANativeWindow_release(ANativeWindow* window);

#ifdef __cplusplus
}
#endif
