package com.corvellan.scenebridge;

import org.siteview.jvmtest.HostCalls;

/** Test double of the host's marker callbacks class: records every call. */
public final class MarkerPlugin {
    private MarkerPlugin() {}

    public static void ReturnOnMarkerClickAndroid(String info) {
        HostCalls.record(MarkerPlugin.class, "ReturnOnMarkerClickAndroid", info);
    }

    public static void ReturnOnMarkerManagerPerpared() {
        HostCalls.record(MarkerPlugin.class, "ReturnOnMarkerManagerPerpared");
    }
}
