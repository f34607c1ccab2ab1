// NativeBoundary: the edge between a Java native method and the engine. No C++
// exception crosses it: a failure is one error line and the native returns
// its fallback.
//
// Part of the JNI layer: only host/ includes this header.
#pragma once

#include <exception>
#include <string>

#include "engine/log/Log.h"

namespace siteview::jni {

template <class Result, class Body>
Result Guarded(const char* nativeName, Result fallback, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& failure) {
        Log::Error(std::string("native call failed:") + nativeName + "," + failure.what());
    } catch (...) {
        Log::Error(std::string("native call failed:") + nativeName);
    }
    return fallback;
}

template <class Body>
void Guarded(const char* nativeName, Body&& body) noexcept {
    Guarded(nativeName, true, [&] {
        body();
        return true;
    });
}

}  // namespace siteview::jni
