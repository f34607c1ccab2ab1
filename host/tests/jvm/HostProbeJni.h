// HostProbeJni: registration of the JVM test's probe natives, and the log sink
// they read. Test library only.
#pragma once

#include <jni.h>

namespace siteview::jni {

// From now on every log line is kept for HostProbe.takeLog and also written
// to stderr.
void InstallProbeLog();
// org.siteview.jvmtest.HostProbe.
bool RegisterHostProbe(JNIEnv& env);

}  // namespace siteview::jni
