package kelotest;

import com.brenvik.base.NativeBridge;
import com.brenvik.base.facebook.FacebookActivity;
import com.brenvik.host.DesktopPlatform;
import com.brenvik.host.DeviceParameters;
import com.brenvik.host.Options;

import engine.EngineLoop;
import engine.Renderer;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/** Drives the native library through its real JNI exports and checks what crosses the seam. */
public final class JniDriver {
    static final String EMOJI = "\uD83D\uDE00";  // U+1F600, a surrogate pair in Java
    static int failures = 0;
    static int checks = 0;

    static void check(boolean ok, String what) {
        ++checks;
        if (!ok) {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    static void checkEquals(Object expected, Object actual, String what) {
        check(expected == null ? actual == null : expected.equals(actual),
              what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    /** Answers every call with known values and records what arrives. */
    static final class Recorder implements NativeBridge.Platform {
        final List<String> calls = Collections.synchronizedList(new ArrayList<>());
        final DesktopPlatform files;
        volatile boolean throwOnVibrator;
        volatile String lastThread;
        volatile boolean lastThreadDaemon;

        Recorder(DesktopPlatform files) { this.files = files; }

        void record(String s) { calls.add(s); }

        @Override public String getRateLink() {
            record("getRateLink");
            lastThread = Thread.currentThread().getName();
            lastThreadDaemon = Thread.currentThread().isDaemon();
            return "https://rate.example/" + EMOJI;
        }
        @Override public String getShareLink() { record("getShareLink"); return "https://share.example/\u00f1"; }
        @Override public String getAppVersion() { record("getAppVersion"); return "2.4.1"; }
        @Override public void getEmailFromFacebook() { record("getEmailFromFacebook"); }
        @Override public void closeFacebookSession() { record("closeFacebookSession"); }
        @Override public String copyDb(String name, boolean force) {
            record("copyDb " + name + " " + force);
            return files.copyDb(name, force);
        }
        @Override public void share(String text, String link) { record("share " + text + " | " + link); }
        @Override public void openUrl(String url) { record("openUrl " + url); }
        @Override public boolean hasVibrator() {
            record("hasVibrator");
            if (throwOnVibrator) throw new IllegalStateException("vibrator broke");
            return true;
        }
        @Override public float getBatteryLevel() { record("getBatteryLevel"); return 42.5f; }
        @Override public void getTextFromDialog(String title, String message) {
            record("getTextFromDialog " + title + " | " + message);
        }
        @Override public void vibrate() { record("vibrate"); }
        @Override public void startupFailed(String text) { record("startupFailed " + text); }
    }

    public static void main(String[] args) throws Exception {
        Path work = Files.createTempDirectory("kelo_jni");
        try {
            run(work);
        } finally {
            try (Stream<Path> paths = Files.walk(work)) {
                paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        System.out.println(checks + " checks, " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    static void run(Path work) throws IOException {
        Path assets = work.resolve("assets");
        Path data = work.resolve("data");
        Files.createDirectories(assets);

        System.loadLibrary("nonogram");
        System.loadLibrary("nonogram_jni_probe");

        Recorder recorder = new Recorder(new DesktopPlatform(assets, data, 0, true, null, null));
        NativeBridge.setPlatform(recorder);
        List<Boolean> slowCalls = Collections.synchronizedList(new ArrayList<>());
        Renderer.setListener(() -> slowCalls.add(Renderer.isSlow()));

        EngineLoop.configure(assets.toString(), data.toString(), 320, 720, 1280);
        Probe.setup(data.toString());

        // ---- device parameters, Java to native ----
        NativeBridge.setParameters("{\"is_tablet\": true, \"img_resources\": [\"width_720\", \"bg_320\", \"hud_320\"],"
            + " \"app_type\": 1, \"app_name\": \"Nonogram " + EMOJI + "\", \"app_store\": \"amazon\","
            + " \"os_version\": \"14\", \"brand\": \"Br\u00e4nd\", \"model\": \"M " + EMOJI + "\", \"abi\": \"x86_64\","
            + " \"hardware\": \"hw\", \"language\": \"de_DE\","
            + " \"installed\": [\"com.brenvik.tindra\", \"org.other\"], \"full_width\": 1280, \"full_height\": 720}");
        List<String> facts = Arrays.asList(Probe.facts());
        for (String expected : new String[] {
                 "tablet=true", "android=true", "folders=width_720,bg_320,hud_320", "app_type=1",
                 "app_name=Nonogram " + EMOJI, "store=amazon", "os_version=14", "brand=Br\u00e4nd",
                 "model=M " + EMOJI, "abi=x86_64", "hardware=hw", "language=de_DE", "installed=3",
                 "full=720x1280"}) {
            check(facts.contains(expected), "fact " + expected + " in " + facts);
        }
        check(Probe.modelIsRealUtf8(), "model arrives as real UTF-8");

        // A malformed text and a wrongly typed member change nothing they cannot read.
        NativeBridge.setParameters("{\"is_tablet\": ");
        NativeBridge.setParameters("[]");
        NativeBridge.setParameters(null);
        NativeBridge.setParameters("{\"is_tablet\": \"yes\", \"model\": \"Second\"}");
        facts = Arrays.asList(Probe.facts());
        check(facts.contains("tablet=true"), "a bad member keeps the old value: " + facts);
        check(facts.contains("model=Second"), "the good member of a damaged text is read: " + facts);
        check(facts.contains("folders=width_720,bg_320,hud_320"), "folders unchanged: " + facts);

        // The host's own parameters, built from its options and the image folders that exist.
        for (String folder : new String[] {"imgs/width_1080", "imgs/bg_240", "imgs/hud_320", "imgs/other", "imgs/bg_x"}) {
            Files.createDirectories(assets.resolve(folder));
        }
        Files.createFile(assets.resolve("imgs/hud_120"));  // a file, not a folder
        Options options = Options.parse(new String[] {"--app-type", "1", "--size", "1200x1920", "--dpi", "240",
                                                      "--installed", "com.brenvik.quillet", "--language", "fr_FR"});
        NativeBridge.setParameters(DeviceParameters.build(options, DesktopPlatform.imageFolders(assets)));
        facts = Arrays.asList(Probe.facts());
        for (String expected : new String[] {
                 "tablet=true", "app_type=1", "app_name=Nonogram Color", "store=play", "language=fr_FR",
                 "installed=03", "full=1200x1920", "folders=width_720,bg_320,hud_320,bg_240,hud_320,width_1080"}) {
            check(facts.contains(expected), "host fact " + expected + " in " + facts);
        }
        check(!facts.contains("model=") && !facts.contains("abi=") && !facts.contains("brand="),
              "machine facts filled: " + facts);
        NativeBridge.setParameters(DeviceParameters.build(Options.parse(new String[] {"--size", "720x1280"}),
                                                          DesktopPlatform.imageFolders(work.resolve("none"))));
        facts = Arrays.asList(Probe.facts());
        check(facts.contains("tablet=false") && facts.contains("app_type=0") && facts.contains("app_name=Nonogram"),
              "phone defaults: " + facts);

        // Options: relative paths from the folder the command was started in; no negative
        // frame count.
        System.setProperty("host.startDir", work.toString());
        Options relative = Options.parse(new String[] {"--script", "walk.txt", "--capture-dir", "shots",
                                                       "--writable", "../data", "--assets", "/abs/assets"});
        checkEquals(work.resolve("walk.txt"), relative.script, "script from the start folder");
        checkEquals(work.resolve("shots"), relative.captureDir, "captures from the start folder");
        checkEquals(work.getParent().resolve("data"), relative.writable, "data folder from the start folder");
        checkEquals(Paths.get("/abs/assets"), relative.assets, "an absolute path as given");
        checkEquals(work, Options.parse(new String[] {}).captureDir, "captures by default in the start folder");
        System.clearProperty("host.startDir");
        for (String frames : new String[] {"-1", "-100"}) {
            boolean refused = false;
            try {
                Options.parse(new String[] {"--frames", frames});
            } catch (IllegalArgumentException e) {
                refused = e.getMessage().contains("--frames");
            }
            check(refused, "--frames " + frames + " refused");
        }

        // Battery level from a power-supply tree.
        Path power = work.resolve("power");
        checkEquals(-1.0f, DesktopPlatform.batteryLevel(power), "no power-supply folder");
        Files.createDirectories(power.resolve("AC"));
        Files.writeString(power.resolve("AC/type"), "Mains\n");
        Files.writeString(power.resolve("AC/capacity"), "100\n");
        checkEquals(-1.0f, DesktopPlatform.batteryLevel(power), "mains only");
        Files.createDirectories(power.resolve("BAT0"));
        Files.writeString(power.resolve("BAT0/type"), "Battery\n");
        Files.writeString(power.resolve("BAT0/capacity"), "87\n");
        checkEquals(87.0f, DesktopPlatform.batteryLevel(power), "battery capacity");

        // ---- every Java method, called from native code ----
        String[] results = Probe.callJava();
        List<String> expectedResults = Arrays.asList(
            "getRateLink=https://rate.example/" + EMOJI, "rate bytes=ok", "getShareLink=https://share.example/\u00f1",
            "getAppVersion=2.4.1", "hasVibrator=true", "getBatteryLevel=42.5", "copyDb=Cannot copy puzzles.db: the shipped file "
                + assets.resolve("puzzles.db") + " is missing",
            "getEmailFromFacebook", "closeFacebookSession", "share", "openUrl", "getTextFromDialog", "vibrate",
            "slowFps");
        checkEquals(expectedResults, Arrays.asList(results), "native results of the Java calls");
        List<String> expectedCalls = Arrays.asList(
            "getRateLink", "getShareLink", "getAppVersion", "hasVibrator", "getBatteryLevel", "copyDb puzzles.db true",
            "getEmailFromFacebook", "closeFacebookSession", "share Solved " + EMOJI + " in 3:05 | https://l.example/?a=1&b=\u00e9",
            "openUrl https://open.example/" + EMOJI, "getTextFromDialog Sync code | Enter the code " + EMOJI, "vibrate");
        checkEquals(expectedCalls, new ArrayList<>(recorder.calls), "Java calls and their arguments");
        checkEquals(Arrays.asList(true, false), new ArrayList<>(slowCalls), "slowLoop calls");

        // Missing methods and a throwing method yield defaults; later calls still work.
        recorder.calls.clear();
        recorder.throwOnVibrator = true;
        checkEquals(Arrays.asList("missing=fallback", "wrong signature=-1.0", "no class=", "throws=false",
                                  "after=https://rate.example/" + EMOJI),
                    Arrays.asList(Probe.missingMethods()), "fallbacks");
        recorder.throwOnVibrator = false;

        // Native threads attach, call, and detach when they end.
        int before = Thread.getAllStackTraces().size();
        String[] threaded = Probe.callFromThreads(3);
        checkEquals(Arrays.asList("https://rate.example/" + EMOJI, "https://rate.example/" + EMOJI,
                                  "https://rate.example/" + EMOJI), Arrays.asList(threaded), "calls from native threads");
        check(recorder.lastThreadDaemon, "a native thread is attached as a daemon");
        check(!"main".equals(recorder.lastThread), "the call ran on the native thread");
        checkEquals(before, Thread.getAllStackTraces().size(), "native threads are detached when they end");

        // ---- the exports, Java to native ----
        checkEquals(true, NativeBridge.onKeyDown(0), "back key handled");
        checkEquals(false, NativeBridge.onKeyDown(1), "menu key not enabled");
        NativeBridge.setTextFromDialog("typed " + EMOJI + " \u4e2d");
        NativeBridge.setTextFromDialog(null);
        FacebookActivity.setUserEmail("someone@example.org");
        NativeBridge.onConfigurationChanged();
        List<String> events = Arrays.asList(Probe.pump(15));
        check(events.contains("key_pressed|0"), "key event: " + events);
        check(events.contains("get_email|someone@example.org"), "e-mail event: " + events);
        check(events.contains("get_text|typed " + EMOJI + " \u4e2d"), "text event survives both ways: " + events);
        check(events.contains("get_text bytes|ok"), "text arrives as real UTF-8: " + events);
        check(events.contains("get_text|"), "a null text arrives empty: " + events);
        checkEquals(1, Probe.configurationChanges(), "configuration change handled");

        // ---- the catalogue copy through copyDb ----
        String error = Probe.prepareCatalogue(false);
        String[] lines = error.split("\n", -1);
        checkEquals(4, lines.length, "copy error and three permission lines: " + error);
        check(lines[0].startsWith("Cannot copy puzzles.db"), "copy error first: " + error);
        check(lines.length == 4 && lines[1].startsWith(data.resolve("puzzles.db") + ": can't get stat"),
              "file line: " + error);
        check(lines.length == 4 && lines[2].startsWith(data.toString() + ": "), "folder line: " + error);
        check(lines.length == 4 && lines[3].startsWith(work.toString() + ": "), "parent line: " + error);
        Probe.makeCatalogue(assets.resolve("puzzles.db").toString());
        checkEquals("", Probe.prepareCatalogue(false), "catalogue copied and opened");
        checkEquals("rwx------", PosixFilePermissions.toString(Files.getPosixFilePermissions(data)),
                    "data folder private");
        check(Files.isRegularFile(data.resolve("puzzles.db")), "catalogue in the data folder");

        // ---- the frame loop and the end ----
        checkEquals(true, EngineLoop.launch(), "launch without an application");
        checkEquals(true, EngineLoop.step(0.016f), "a frame while running");
        Probe.finish();
        checkEquals(false, EngineLoop.step(0.016f), "no frames after finish");
        checkEquals(false, NativeBridge.onKeyDown(0), "key press after finish");
        check(!Arrays.asList(Probe.pump(2)).contains("key_pressed|0"), "no key event after finish");
    }
}
