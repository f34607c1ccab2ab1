package com.corvellan.scenebridge;

import org.siteview.jvmtest.HostCalls;

/** Test double of the host's grid callbacks class: records every call. */
public final class GridPlugin {
    private GridPlugin() {}

    public static void ReturnOnGridManagerPerpared() {
        HostCalls.record(GridPlugin.class, "ReturnOnGridManagerPerpared");
    }

    public static void ReturnOnGridClickAndroid(String info) {
        HostCalls.record(GridPlugin.class, "ReturnOnGridClickAndroid", info);
    }

    public static void ReturnDrawSingleGridAndroid(long id, String info) {
        HostCalls.record(GridPlugin.class, "ReturnDrawSingleGridAndroid", Long.toString(id), info);
    }
}
