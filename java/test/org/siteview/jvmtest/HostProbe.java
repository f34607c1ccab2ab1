package org.siteview.jvmtest;

import org.siteview.SiteView;

/**
 * Test-only natives of the JVM test's library: host calls through a view's
 * channel with the test's own texts, the log lines the library wrote, and a
 * headless GL context to render into.
 */
public final class HostProbe {
    // The natives live in the library that SiteView loads.
    static {
        try {
            Class.forName(SiteView.class.getName(), true, HostProbe.class.getClassLoader());
        } catch (ClassNotFoundException missing) {
            throw new ExceptionInInitializerError(missing);
        }
    }

    private HostProbe() {}

    public static native void callHost(SiteView view, String className, String method);

    public static native void callHost(SiteView view, String className, String method, String text);

    public static native void callHost(SiteView view, String className, String method, long number, String text);

    /** As callHost with a text, from a native thread the JVM did not start. */
    public static native void callHostFromNativeThread(SiteView view, String className, String method, String text);

    /** Log lines since the last take, each "I:text", "W:text" or "E:text". */
    public static native String[] takeLog();

    /**
     * Makes a headless GL context of this size current on the calling thread;
     * false (and a log line) when there is none to be had.
     */
    public static native boolean startHeadlessGl(int width, int height);

    /** The headless context's picture, RGBA, bottom row first. */
    public static native byte[] readPixels();

    /** Lets the headless context go. */
    public static native void stopHeadlessGl();
}
