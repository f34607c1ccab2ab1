package org.siteview.jvmtest;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.siteview.SiteView;

/**
 * The JVM test: drives the siteview library through JNI as a Java host does,
 * with the host doubles of com.corvellan.scenebridge recording the callbacks.
 * Runs with the test library (the siteview library plus HostProbe's natives)
 * under -Xcheck:jni; exits 1 when a case fails.
 */
public final class JvmTest {
    private static final String GLTF = "com.corvellan.scenebridge.GltfPlugin";
    private static final String GRID = "com.corvellan.scenebridge.GridPlugin";

    private interface Case {
        void run() throws Exception;
    }

    private JvmTest() {}

    public static void main(String[] args) {
        int failures = 0;
        failures += run("a headless view runs frames and takes commands", JvmTest::headlessViewTakesCommands);
        failures += run("messages from another thread wait for the next frame, in order",
                JvmTest::messagesFromAnotherThreadWaitForTheNextFrame);
        failures += run("texts cross the boundary unchanged", JvmTest::textsCrossTheBoundaryUnchanged);
        failures += run("every argument shape reaches the host", JvmTest::everyArgumentShapeReachesTheHost);
        failures += run("a missing class or method is one error line",
                JvmTest::missingClassesAndMethodsAreOneErrorLine);
        failures += run("a throwing host method is one error line each time",
                JvmTest::throwingHostMethodIsOneErrorLineEachTime);
        failures += run("a native thread is attached to call the host", JvmTest::nativeThreadIsAttached);
        failures += run("the camera reports its rotation once per frame on Android",
                JvmTest::cameraReportsItsRotationEveryFrame);
        failures += run("a host callback may send messages but not destroy the view",
                JvmTest::callbacksMaySendButNotDestroy);
        failures += run("a destroyed view refuses calls", JvmTest::destroyedViewRefusesCalls);
        failures += run("frames are drawn into the current GL context when asked", JvmTest::framesAreDrawnWhenAsked);
        failures += run("commands from Java and from the script runner give the same events",
                JvmTest::sameEventsAsTheScriptRunner);
        failures += run("the siteview library logs to stderr", JvmTest::productionLibraryLogsToStderr);
        failures += run("a load-end after a model load", JvmTest::loadEndAfterAModelLoad);
        if (failures > 0) {
            System.err.println("jvm test: " + failures + " case(s) failed");
            System.exit(1);
        }
        System.err.println("jvm test: all cases passed");
    }

    private static int run(String name, Case testCase) {
        HostCalls.take();
        HostProbe.takeLog();
        try {
            testCase.run();
            System.err.println("ok      " + name);
            return 0;
        } catch (Throwable failure) {
            System.err.println("FAILED  " + name + ": " + failure);
            failure.printStackTrace();
            return 1;
        }
    }

    private static void headlessViewTakesCommands() {
        try (SiteView view = new SiteView(1280, 720)) {
            for (int frame = 0; frame < 3; ++frame) {
                view.runFrame(false);
            }
            expect(List.of(HostCalls.line("GridPlugin", "ReturnOnGridManagerPerpared"),
                            HostCalls.line("MarkerPlugin", "ReturnOnMarkerManagerPerpared")),
                    HostCalls.take(), "host calls of the first frames");
            expect(List.of(), log(), "log of the first frames");

            view.sendMessage("Project", "ShowAxis", "maybe");
            expect(List.of("I:ShowAxis,error parameter", "I:maybe"), log(), "log of a refused ShowAxis");
            view.sendMessage("Project", "ShowAxis", "true");
            view.sendMessage("Nobody", "Nothing", "");
            expect(List.of("W:no receiver for message:Nobody.Nothing"), log(), "log of an unknown object");

            view.resize(800, 600);
            view.touch(0, SiteView.TOUCH_BEGAN, 10, 10);
            view.touch(0, SiteView.TOUCH_MOVED, Float.NaN, 1e30f);
            view.touch(0, 99, 10, 10);
            view.touch(0, SiteView.TOUCH_ENDED, 10, 10);
            view.mouse(400, 300, true, false, true);
            view.scroll(Float.POSITIVE_INFINITY);
            view.runFrame(false);
            view.mouse(400, 300, false, false, false);
            view.runFrame(false);
            expect(List.of(), log(), "log after odd input");
        }
    }

    private static void messagesFromAnotherThreadWaitForTheNextFrame() throws Exception {
        try (SiteView view = new SiteView(640, 480)) {
            view.runFrame(false);
            Thread sender = new Thread(() -> {
                for (int i = 0; i < 50; ++i) {
                    view.sendMessage("Project", "ShowAxis", "queued" + i);
                }
            });
            sender.start();
            sender.join();
            expect(List.of(), log(), "log before the next frame");
            view.runFrame(false);
            List<String> expected = new ArrayList<>();
            for (int i = 0; i < 50; ++i) {
                expected.add("I:ShowAxis,error parameter");
                expected.add("I:queued" + i);
            }
            expect(expected, log(), "log of the next frame");

            final int count = 2000;
            Thread busySender = new Thread(() -> {
                for (int i = 0; i < count; ++i) {
                    view.sendMessage("Project", "ShowAxis", "busy" + i);
                }
            });
            busySender.start();
            while (busySender.isAlive()) {
                view.runFrame(false);
            }
            view.runFrame(false);
            List<String> payloads = new ArrayList<>();
            for (String line : log()) {
                if (line.startsWith("I:busy")) {
                    payloads.add(line.substring(2));
                }
            }
            List<String> expectedPayloads = new ArrayList<>();
            for (int i = 0; i < count; ++i) {
                expectedPayloads.add("busy" + i);
            }
            expect(expectedPayloads, payloads, "payloads sent while frames ran");
        }
    }

    private static void textsCrossTheBoundaryUnchanged() {
        String[][] cases = {
            {"楼宇 3号楼 北区", "楼宇 3号楼 北区"},
            {"emoji 🏢🚧 and ✓", "emoji 🏢🚧 and ✓"},
            {"nul\u0000inside", "nul\u0000inside"},
            {"tab\tand\nbreak", "tab\tand\nbreak"},
            {"", ""},
            {"lone \uD83C surrogate \uDC00", "lone \uFFFD surrogate \uFFFD"},
        };
        try (SiteView view = new SiteView(640, 480)) {
            for (String[] textCase : cases) {
                HostProbe.callHost(view, GLTF, "ReturnOnGltfLoadEnd", textCase[0]);
                expect(List.of(HostCalls.line("GltfPlugin", "ReturnOnGltfLoadEnd", textCase[1])), HostCalls.take(),
                        "host call with " + codeUnits(textCase[0]));
                view.sendMessage("Project", "ShowAxis", textCase[0]);
                expect(List.of("I:ShowAxis,error parameter", "I:" + textCase[1]), log(),
                        "message with " + codeUnits(textCase[0]));
            }
        }
    }

    private static void everyArgumentShapeReachesTheHost() {
        try (SiteView view = new SiteView(640, 480)) {
            HostProbe.callHost(view, GRID, "ReturnOnGridManagerPerpared");
            HostProbe.callHost(view, GRID, "ReturnOnGridClickAndroid", "1#2#3");
            HostProbe.callHost(view, GRID, "ReturnDrawSingleGridAndroid", Long.MIN_VALUE, "min");
            HostProbe.callHost(view, GRID, "ReturnDrawSingleGridAndroid", Long.MAX_VALUE, "max");
            expect(List.of(HostCalls.line("GridPlugin", "ReturnOnGridManagerPerpared"),
                    HostCalls.line("GridPlugin", "ReturnOnGridClickAndroid", "1#2#3"),
                    HostCalls.line("GridPlugin", "ReturnDrawSingleGridAndroid", "-9223372036854775808", "min"),
                    HostCalls.line("GridPlugin", "ReturnDrawSingleGridAndroid", "9223372036854775807", "max")),
                    HostCalls.take(), "host calls");
            expect(List.of(), log(), "log");
        }
    }

    private static void missingClassesAndMethodsAreOneErrorLine() {
        try (SiteView view = new SiteView(640, 480)) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                HostProbe.callHost(view, "com.corvellan.scenebridge.NoSuchPlugin", "ReturnNothing", "x");
                HostProbe.callHost(view, GRID, "NoSuchMethod", "x");
                HostProbe.callHost(view, GRID, "ReturnOnGridManagerPerpared", "a text it does not take");
            }
            expect(List.of("E:host class not found:com.corvellan.scenebridge.NoSuchPlugin",
                    "E:host method not found:" + GRID + ".NoSuchMethod(Ljava/lang/String;)V",
                    "E:host method not found:" + GRID + ".ReturnOnGridManagerPerpared(Ljava/lang/String;)V"),
                    log(), "log");
            expect(List.of(), HostCalls.take(), "host calls");

            HostProbe.callHost(view, GRID, "ReturnOnGridManagerPerpared");
            expect(List.of(HostCalls.line("GridPlugin", "ReturnOnGridManagerPerpared")), HostCalls.take(),
                    "the same method with its own arguments");
        }
    }

    private static void throwingHostMethodIsOneErrorLineEachTime() {
        String threw = "E:host method threw:" + GLTF
                + ".ReturnOnGltfLoadEnd,java.lang.IllegalStateException: host failure for test";
        try (SiteView view = new SiteView(640, 480)) {
            for (int attempt = 0; attempt < 2; ++attempt) {
                HostCalls.failNext("GltfPlugin.ReturnOnGltfLoadEnd");
                HostProbe.callHost(view, GLTF, "ReturnOnGltfLoadEnd", "7");
                expect(List.of(threw), log(), "log of throw " + attempt);
            }
            HostProbe.callHost(view, GLTF, "ReturnOnGltfLoadEnd", "8");
            expect(List.of(), log(), "log of a call that returns");
            expect(List.of(HostCalls.line("GltfPlugin", "ReturnOnGltfLoadEnd", "7"),
                    HostCalls.line("GltfPlugin", "ReturnOnGltfLoadEnd", "7"),
                    HostCalls.line("GltfPlugin", "ReturnOnGltfLoadEnd", "8")), HostCalls.take(), "host calls");
            view.runFrame(false);
        }
    }

    private static void nativeThreadIsAttached() {
        try (SiteView view = new SiteView(640, 480)) {
            for (int attempt = 0; attempt < 2; ++attempt) {
                HostProbe.callHostFromNativeThread(view, GLTF, "ReturnOnGltfLoadEnd", "from a native thread ✓");
                expect(List.of(HostCalls.line("GltfPlugin", "ReturnOnGltfLoadEnd", "from a native thread ✓")),
                        HostCalls.take(), "host call " + attempt);
                check(HostCalls.lastThread() != Thread.currentThread(), "the call came from another thread");
            }
            expect(List.of(), log(), "log");
        }
    }

    private static void cameraReportsItsRotationEveryFrame() {
        String rotationCall = HostCalls.line("CameraPlugin", "ReturnOnCameraRotationAndroid") + "\t";
        try (SiteView view = new SiteView(1280, 720)) {
            view.runFrame(false);
            expect(List.of(HostCalls.line("GridPlugin", "ReturnOnGridManagerPerpared"),
                            HostCalls.line("MarkerPlugin", "ReturnOnMarkerManagerPerpared")),
                    HostCalls.take(), "host calls of the first frame");
            view.sendMessage("CameraController", "SetBuildTypeAndroid", "1");
            expect(List.of("I:SetBuildType:TYPE_ANDROID"), log(), "log of SetBuildTypeAndroid");
            for (int frame = 0; frame < 3; ++frame) {
                view.runFrame(false);
                List<String> calls = HostCalls.take();
                check(calls.size() == 1 && calls.get(0).startsWith(rotationCall)
                        && calls.get(0).substring(rotationCall.length()).split("#").length == 3,
                        "one rotation x#y#z in frame " + frame + ": " + calls);
                check(HostCalls.lastThread() == Thread.currentThread(), "the call came on the engine's thread");
            }
            expect(List.of(), log(), "log of the frames");
        }
    }

    private static void callbacksMaySendButNotDestroy() {
        try (SiteView view = new SiteView(1280, 720)) {
            view.sendMessage("CameraController", "SetBuildTypeAndroid", "1");
            view.runFrame(false);
            log();
            HostCalls.onNext("CameraPlugin.ReturnOnCameraRotationAndroid",
                    () -> view.sendMessage("Project", "ShowAxis", "sent from a callback"));
            view.runFrame(false);
            expect(List.of(), log(), "log of the frame whose callback sent");
            view.runFrame(false);
            expect(List.of("I:ShowAxis,error parameter", "I:sent from a callback"), log(), "log of the next frame");

            HostCalls.onNext("CameraPlugin.ReturnOnCameraRotationAndroid", view::destroy);
            view.runFrame(false);
            expect(List.of("E:host method threw:com.corvellan.scenebridge.CameraPlugin.ReturnOnCameraRotationAndroid,"
                    + "java.lang.IllegalStateException: siteview: destroy called from inside a view call"),
                    log(), "log of the frame whose callback destroyed");
            HostCalls.take();
            view.runFrame(false);
            expect(1, HostCalls.take().size(), "calls of the frame after");
        }
    }

    private static void destroyedViewRefusesCalls() {
        SiteView view = new SiteView(640, 480);
        view.runFrame(false);
        view.destroy();
        view.destroy();
        view.close();
        expectRefused(() -> view.runFrame(false), "runFrame");
        expectRefused(() -> view.sendMessage("Project", "ShowAxis", "true"), "sendMessage");
        expectRefused(() -> view.touch(0, SiteView.TOUCH_BEGAN, 1, 1), "touch");
        expectRefused(() -> view.resize(1, 1), "resize");
    }

    private static void framesAreDrawnWhenAsked() {
        check(HostProbe.startHeadlessGl(64, 48), "a headless GL context was made (log: " + log() + ")");
        try (SiteView view = new SiteView(64, 48)) {
            view.runFrame(true);
            byte[] plain = HostProbe.readPixels();
            view.sendMessage("Project", "ShowAxis", "true");
            view.runFrame(true);
            byte[] withAxes = HostProbe.readPixels();
            check(!Arrays.equals(plain, withAxes), "the axes show in the picture");
            view.sendMessage("Project", "ShowAxis", "false");
            view.runFrame(false);
            check(Arrays.equals(withAxes, HostProbe.readPixels()), "a frame not asked to render leaves the picture");
            view.runFrame(true);
            check(Arrays.equals(plain, HostProbe.readPixels()), "the next rendered frame has no axes");
            expect(List.of(), log(), "log");
        } finally {
            HostProbe.stopHeadlessGl();
        }
    }

    // The same host messages and frames, given once through a SiteView and
    // once as a script to "siteview script -": the host calls and the log
    // lines must be the same, in the same order.
    private static void sameEventsAsTheScriptRunner() throws IOException, InterruptedException {
        String executable = System.getProperty("siteview.executable", "");
        check(!executable.isEmpty(), "the siteview executable is given (-Dsiteview.executable)");
        String[][] steps = {
            {"frame"},
            {"Project", "ShowAxis", "maybe"},
            {"Project", "ShowAxis", "true"},
            {"frame"},
            {"Nobody", "Nothing", ""},
            {"Project", "ShowAnchorCube", "楼宇 🏢"},
            {"frame"},
            {"CameraController", "SetBuildTypeAndroid", "1"},
            {"frame"},
            {"frame"},
        };
        List<String> javaEvents = new ArrayList<>();
        StringBuilder script = new StringBuilder();
        try (SiteView view = new SiteView(1280, 720)) {
            for (String[] step : steps) {
                if (step.length == 1) {
                    view.runFrame(false);
                    script.append("frame\n");
                } else {
                    view.sendMessage(step[0], step[1], step[2]);
                    script.append("send ").append(step[0]).append(' ').append(step[1]).append(' ').append(step[2])
                            .append('\n');
                }
                javaEvents.addAll(HostCalls.take());
                for (String line : log()) {
                    javaEvents.add("log\t" + line.charAt(0) + "\t" + HostCalls.escape(line.substring(2)));
                }
            }
        }
        Process runner = new ProcessBuilder(executable, "script", "-")
                .redirectError(ProcessBuilder.Redirect.INHERIT)
                .start();
        try (var input = runner.getOutputStream()) {
            input.write(script.toString().getBytes(StandardCharsets.UTF_8));
        }
        String stdout = readAll(runner.getInputStream());
        check(runner.waitFor(60, TimeUnit.SECONDS), "the script runner ended");
        expect(0, runner.exitValue(), "exit status of the script runner");
        List<String> scriptEvents = new ArrayList<>();
        for (String line : stdout.split("\n")) {
            if (line.startsWith("call\t") || line.startsWith("log\t")) {
                scriptEvents.add(line);
            }
        }
        expect(scriptEvents, javaEvents, "events from Java");
    }

    // A second JVM loads the siteview library itself (not the test library)
    // and writes a refused command's lines to stderr through the default sink.
    private static void productionLibraryLogsToStderr() throws IOException, InterruptedException {
        String java = System.getProperty("java.home") + File.separator + "bin" + File.separator + "java";
        Process child = new ProcessBuilder(java, "-Xcheck:jni",
                "-Djava.library.path=" + System.getProperty("java.library.path"),
                "-cp", System.getProperty("java.class.path"), ProductionLibraryRun.class.getName())
                .redirectOutput(ProcessBuilder.Redirect.INHERIT)
                .start();
        String stderr = readAll(child.getErrorStream());
        check(child.waitFor(60, TimeUnit.SECONDS), "the child JVM ended");
        expect(0, child.exitValue(), "exit status of the child JVM (stderr: " + stderr + ")");
        check(!stderr.contains("in native method") && !stderr.contains("WARNING: JNI"),
                "-Xcheck:jni found nothing in the child JVM (stderr: " + stderr + ")");
        List<String> logLines = new ArrayList<>();
        for (String line : stderr.split("\n")) {
            if (line.matches("[IWE] .*")) {
                logLines.add(line);
            }
        }
        expect(List.of("I ShowAxis,error parameter", "I 3号楼 🏢", "W no receiver for message:Nobody.Nothing"),
                logLines, "log lines on the child JVM's stderr");
    }

    // A model loaded from a local file (an absolute path, as a device host
    // gives it): a batch start, the model's load end and the batch finish.
    private static void loadEndAfterAModelLoad() throws IOException, InterruptedException {
        Path model = Files.createTempFile("siteview-jvm-model-", ".gltf");
        try {
            Files.writeString(model, "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,"
                    + "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"Empty\"}]}");
            try (SiteView view = new SiteView(640, 480)) {
                view.runFrame(false);
                HostCalls.take();
                log();
                view.sendMessage("GltfManager", "LoadFileAndroid", "楼 1^" + model);
                String finish = HostCalls.line("GltfPlugin", "ReturnOnGltfAllLoadFinish");
                List<String> calls = new ArrayList<>(HostCalls.take());
                long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(30);
                while (!calls.contains(finish) && System.nanoTime() < deadline) {
                    Thread.sleep(1);
                    view.runFrame(false);
                    calls.addAll(HostCalls.take());
                }
                expect(List.of(HostCalls.line("GltfPlugin", "ReturnOnGltfLoadStart"),
                        HostCalls.line("GltfPlugin", "ReturnOnGltfLoadEnd", "楼 1"), finish), calls,
                        "host calls of a model load");
                expect(List.of("I:start load gltf,id:楼 1,fromNet:False,url:" + model, "I:on load finish:楼 1"), log(),
                        "log of a model load");
            }
        } finally {
            Files.deleteIfExists(model);
        }
    }

    private static String readAll(InputStream stream) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        stream.transferTo(bytes);
        return bytes.toString(StandardCharsets.UTF_8);
    }

    private static String codeUnits(String text) {
        StringBuilder units = new StringBuilder();
        for (char unit : text.toCharArray()) {
            units.append(String.format("\\u%04X", (int) unit));
        }
        return units.toString();
    }

    private static List<String> log() {
        return Arrays.asList(HostProbe.takeLog());
    }

    private static void expectRefused(Runnable call, String what) {
        try {
            call.run();
        } catch (IllegalStateException expected) {
            return;
        }
        throw new AssertionError(what + " on a destroyed view did not throw");
    }

    private static void check(boolean condition, String what) {
        if (!condition) {
            throw new AssertionError("not true: " + what);
        }
    }

    private static void expect(Object expected, Object actual, String what) {
        if (!expected.equals(actual)) {
            throw new AssertionError(what + ": expected " + expected + " but was " + actual);
        }
    }
}
