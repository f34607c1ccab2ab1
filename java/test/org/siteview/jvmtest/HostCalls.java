package org.siteview.jvmtest;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Every static call the host doubles received, in order, each as the line the
 * script runner prints for it: "call", the class, the method and each
 * argument, separated by tabs (backslash, tab and line break in texts
 * written as \\, \t and \n). A test can also arm an action, run by the next
 * call of a given method after it is recorded (to make the host throw).
 */
public final class HostCalls {
    private static final List<String> lines = new ArrayList<>();
    private static Thread lastThread;
    private static final Map<String, Runnable> armed = new HashMap<>();

    private HostCalls() {}

    public static void record(Class<?> hostClass, String method, String... arguments) {
        Runnable action;
        synchronized (HostCalls.class) {
            lines.add(format(hostClass.getName(), method, arguments));
            lastThread = Thread.currentThread();
            action = armed.remove(hostClass.getSimpleName() + "." + method);
        }
        if (action != null) {
            action.run();
        }
    }

    /** The lines recorded since the last take, and forgets them. */
    public static synchronized List<String> take() {
        List<String> taken = new ArrayList<>(lines);
        lines.clear();
        return taken;
    }

    /** The thread that made the latest call. */
    public static synchronized Thread lastThread() {
        return lastThread;
    }

    /** Runs action in the next call of "SimpleClassName.method". */
    public static synchronized void onNext(String call, Runnable action) {
        armed.put(call, action);
    }

    /** The next call of "SimpleClassName.method" throws after it is recorded. */
    public static void failNext(String call) {
        onNext(call, () -> {
            throw new IllegalStateException("host failure for test");
        });
    }

    /** The script runner's line for one call with these arguments. */
    public static String line(String simpleClassName, String method, String... arguments) {
        return format("com.corvellan.scenebridge." + simpleClassName, method, arguments);
    }

    private static String format(String className, String method, String[] arguments) {
        StringBuilder line = new StringBuilder("call\t").append(className).append('\t').append(method);
        for (String argument : arguments) {
            line.append('\t').append(escape(argument));
        }
        return line.toString();
    }

    /** A text as the script runner writes it. */
    public static String escape(String text) {
        return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n");
    }
}
