package org.siteview;

import java.util.Objects;
import java.util.concurrent.locks.ReentrantReadWriteLock;

/**
 * One siteview scene inside a Java host: the handle on the native view, and
 * the only class a host calls.
 *
 * <p>The thread that creates the view and runs its frames is the engine's
 * thread (on Android, the GL thread). Messages and input may come from any
 * thread: given on the engine's thread between frames they take effect at
 * once; given on another thread, or during a frame, they are queued and
 * delivered at the start of the next frame, in order. The view answers
 * through static methods of the host's classes
 * ({@code com.corvellan.scenebridge.GridPlugin}, {@code MarkerPlugin},
 * {@code GltfPlugin}, {@code CameraPlugin}), called on the engine's thread
 * during {@link #runFrame} (or during a message given between frames). The
 * classes are looked up when the view is created; a missing one, or a host
 * method that throws, is one line in the log and the view goes on.
 *
 * <p>Positions are pixels from the bottom-left corner of the view (on Android,
 * {@code y = viewHeight - event.getY()}).
 *
 * <p>The native library is loaded with this class: {@code siteview}, or the
 * name in the system property {@code siteview.library}.
 *
 * <p>Lifetime: {@link #destroy} (or {@link #close}) frees the native view on
 * the engine's thread; it waits for calls running on other threads, and
 * every later call throws {@link IllegalStateException}.
 */
public final class SiteView implements AutoCloseable {
    /** A finger touched the screen. */
    public static final int TOUCH_BEGAN = 0;
    /** A finger moved. */
    public static final int TOUCH_MOVED = 1;
    /** A finger is down and did not move. */
    public static final int TOUCH_STATIONARY = 2;
    /** A finger left the screen. */
    public static final int TOUCH_ENDED = 3;
    /** The system canceled the touch. */
    public static final int TOUCH_CANCELED = 4;

    static {
        System.loadLibrary(System.getProperty("siteview.library", "siteview"));
    }

    private final ReentrantReadWriteLock lock = new ReentrantReadWriteLock();
    private long handle;

    /** Creates the site scene, headless, with a view of this size in pixels. */
    public SiteView(int width, int height) {
        handle = nativeCreate(width, height);
        if (handle == 0) {
            throw new IllegalStateException("siteview: the view could not be created (see the log)");
        }
    }

    /** The view's new size in pixels. */
    public void resize(int width, int height) {
        lock.readLock().lock();
        try {
            nativeResize(liveHandle(), width, height);
        } finally {
            lock.readLock().unlock();
        }
    }

    /**
     * A host message: the command {@code method} of the scene object
     * {@code objectName}, with one text argument ("" when it takes none).
     */
    public void sendMessage(String objectName, String method, String payload) {
        Objects.requireNonNull(objectName, "objectName");
        Objects.requireNonNull(method, "method");
        Objects.requireNonNull(payload, "payload");
        lock.readLock().lock();
        try {
            nativeSendMessage(liveHandle(), objectName, method, payload);
        } finally {
            lock.readLock().unlock();
        }
    }

    /**
     * One finger event: {@code phase} is one of the {@code TOUCH_*} constants
     * (other values are ignored), the position in view pixels.
     */
    public void touch(int fingerId, int phase, float x, float y) {
        lock.readLock().lock();
        try {
            nativeTouch(liveHandle(), fingerId, phase, x, y);
        } finally {
            lock.readLock().unlock();
        }
    }

    /** The mouse position and the buttons held now. */
    public void mouse(float x, float y, boolean left, boolean right, boolean middle) {
        lock.readLock().lock();
        try {
            nativeMouse(liveHandle(), x, y, left, right, middle);
        } finally {
            lock.readLock().unlock();
        }
    }

    /** Wheel movement, positive away from the user. */
    public void scroll(float delta) {
        lock.readLock().lock();
        try {
            nativeScroll(liveHandle(), delta);
        } finally {
            lock.readLock().unlock();
        }
    }

    /**
     * Runs one frame on the calling thread, which becomes the engine's thread.
     * With {@code render}, the frame is then drawn, at the view's size, into
     * the framebuffer bound in the GL (ES 3) context current on this thread;
     * the view keeps drawing with the context of its first rendered frame.
     */
    public void runFrame(boolean render) {
        lock.readLock().lock();
        try {
            nativeRunFrame(liveHandle(), render);
        } finally {
            lock.readLock().unlock();
        }
    }

    /**
     * Frees the native view. Call it on the engine's thread, with the GL
     * context it rendered into still current, and never from inside a host
     * callback (that throws); destroying twice is harmless.
     */
    public void destroy() {
        if (lock.getReadHoldCount() > 0) {
            throw new IllegalStateException("siteview: destroy called from inside a view call");
        }
        lock.writeLock().lock();
        try {
            if (handle != 0) {
                nativeDestroy(handle);
                handle = 0;
            }
        } finally {
            lock.writeLock().unlock();
        }
    }

    @Override
    public void close() {
        destroy();
    }

    private long liveHandle() {
        if (handle == 0) {
            throw new IllegalStateException("siteview: the view was destroyed");
        }
        return handle;
    }

    private static native long nativeCreate(int width, int height);

    private static native void nativeResize(long handle, int width, int height);

    private static native void nativeSendMessage(long handle, String objectName, String method, String payload);

    private static native void nativeTouch(long handle, int fingerId, int phase, float x, float y);

    private static native void nativeMouse(long handle, float x, float y, boolean left, boolean right, boolean middle);

    private static native void nativeScroll(long handle, float delta);

    private static native void nativeRunFrame(long handle, boolean render);

    private static native void nativeDestroy(long handle);
}
