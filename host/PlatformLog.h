// PlatformLog: where the log's lines go inside a JVM host: the Android log on
// Android (tag "siteview"), stderr elsewhere. Installed once, when the native
// library is loaded, for the life of the process.
#pragma once

namespace siteview {

void InstallPlatformLog();

}  // namespace siteview
