package com.corvellan.scenebridge;

import org.siteview.jvmtest.HostCalls;

/** Test double of the host's camera callbacks class: records every call. */
public final class CameraPlugin {
    private CameraPlugin() {}

    public static void ReturnOnCameraRotationAndroid(String eulerAngles) {
        HostCalls.record(CameraPlugin.class, "ReturnOnCameraRotationAndroid", eulerAngles);
    }
}
