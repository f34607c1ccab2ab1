package com.corvellan.scenebridge;

import org.siteview.jvmtest.HostCalls;

/** Test double of the host's model callbacks class: records every call. */
public final class GltfPlugin {
    private GltfPlugin() {}

    public static void ReturnOnGltfLoadStart() {
        HostCalls.record(GltfPlugin.class, "ReturnOnGltfLoadStart");
    }

    public static void ReturnOnGltfAllLoadFinish() {
        HostCalls.record(GltfPlugin.class, "ReturnOnGltfAllLoadFinish");
    }

    public static void ReturnOnGltfLoadEnd(String id) {
        HostCalls.record(GltfPlugin.class, "ReturnOnGltfLoadEnd", id);
    }

    public static void ReturnOnGltfClickAndroid(String info) {
        HostCalls.record(GltfPlugin.class, "ReturnOnGltfClickAndroid", info);
    }

    public static void ReturnGltfColliderBoxPosAndroid(String info) {
        HostCalls.record(GltfPlugin.class, "ReturnGltfColliderBoxPosAndroid", info);
    }
}
