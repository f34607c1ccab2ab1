# The sources that only an Android build uses, compiled (not linked) on the
# desktop so that they cannot rot unseen: the Android log sink against
# Debian's Android logger headers (android-liblog-dev), and the Android
# surface context against EGL with the few ANativeWindow declarations it
# uses (testing/ndk). ANDROID is defined for the latter so that EGL's native
# window type is the Android one.
find_path(SITEVIEW_ANDROID_LOG_INCLUDE_DIR android/log.h PATH_SUFFIXES android REQUIRED)
add_library(siteview_android_log_check OBJECT ${PROJECT_SOURCE_DIR}/host/android/PlatformLog.cpp)
target_include_directories(siteview_android_log_check PRIVATE ${SITEVIEW_ANDROID_LOG_INCLUDE_DIR})
target_link_libraries(siteview_android_log_check PRIVATE siteview_engine)

find_package(PkgConfig REQUIRED)
pkg_check_modules(ANDROID_CHECK_EGL REQUIRED IMPORTED_TARGET egl)
add_library(siteview_android_surface_check OBJECT ${PROJECT_SOURCE_DIR}/render/AndroidSurfaceContext.cpp)
target_include_directories(siteview_android_surface_check PRIVATE ${PROJECT_SOURCE_DIR}/testing/ndk)
target_compile_definitions(siteview_android_surface_check PRIVATE ANDROID)
target_link_libraries(siteview_android_surface_check PRIVATE siteview_engine PkgConfig::ANDROID_CHECK_EGL)
