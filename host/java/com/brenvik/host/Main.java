package com.brenvik.host;

import com.brenvik.base.NativeBridge;

import engine.EngineLoop;
import engine.Renderer;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Queue;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/** The desktop Java part: loads the library, sends the device facts and drives the frames. */
public final class Main {
    private Main() {}

    private static volatile boolean quit;
    // Lifecycle calls from the controls thread, run on the frame thread between frames.
    private static final Queue<Runnable> lifecycle = new ConcurrentLinkedQueue<>();
    private static final CountDownLatch ended = new CountDownLatch(1);

    public static void main(String[] args) {
        Options o;
        try {
            o = Options.parse(args);
        } catch (IllegalArgumentException e) {
            boolean help = e.getMessage().isEmpty();
            if (!help) System.err.println("host: " + e.getMessage());
            (help ? System.out : System.err).println(Options.USAGE);
            System.exit(help ? 0 : 2);
            return;
        }
        if (o.headless) System.setProperty("java.awt.headless", "true");
        Path writable = o.writable != null ? o.writable : defaultDataFolder(o.appType);
        try {
            DesktopPlatform.ensureFolder(writable);
        } catch (IOException e) {
            System.err.println("host: cannot create the data folder " + writable + ": " + e.getMessage());
            System.exit(1);
        }
        loadLibrary();
        DesktopPlatform platform = new DesktopPlatform(o.assets, writable, o.appType, o.headless, o.texts, o.emails);
        NativeBridge.setPlatform(platform);
        NativeBridge.setParameters(DeviceParameters.build(o, DesktopPlatform.imageFolders(o.assets)));
        EngineLoop.configure(o.assets.toAbsolutePath().toString(), writable.toAbsolutePath().toString(), o.dpi,
                             o.width, o.height);
        System.out.println("host: " + (o.headless ? "headless, " : "") + o.width + "x" + o.height + " at " + o.dpi
                           + " dpi, app type " + o.appType + ", data in " + writable);
        if (!EngineLoop.launch()) {
            System.err.println("host: the application did not start");
            System.exit(1);
        }
        if (o.script != null) {
            endOnSignal();
            int status = runScript(o.script, o.captureDir);
            EngineLoop.background();
            System.out.println("host: script " + (status == 0 ? "ended" : "failed"));
            ended.countDown();
            System.exit(status != 0 ? status : platform.hasStartupFailed() ? 1 : 0);
        }
        readControls();
        endOnSignal();
        long frames = run(o.frames);
        // The app leaves the screen for good: screens pause (a puzzle saves); after the user
        // quit, the application ends itself.
        EngineLoop.background();
        System.out.println("host: stopped after " + frames + " frames");
        ended.countDown();
        System.exit(platform.hasStartupFailed() ? 1 : 0);
    }

    /** The per-user data folder of the app type. */
    static Path defaultDataFolder(int appType) {
        String base = System.getenv("XDG_DATA_HOME");
        Path root = base != null && !base.isEmpty() ? Paths.get(base)
                                                     : Paths.get(System.getProperty("user.home"), ".local", "share");
        return root.resolve(appType == 1 ? "nonogram-color" : "nonogram");
    }

    /** The native library, from java.library.path. */
    static void loadLibrary() {
        try {
            System.loadLibrary("nonogram");
        } catch (UnsatisfiedLinkError e) {
            System.err.println("host: cannot load libnonogram.so (java.library.path="
                               + System.getProperty("java.library.path") + "): " + e.getMessage());
            System.exit(1);
        }
    }

    /** Frames in real time at the renderer's interval until the engine ends, quit or the limit. */
    static long run(long limit) {
        long frames = 0;
        long last = System.nanoTime();
        while (!quit && (limit == 0 || frames < limit)) {
            for (Runnable r; (r = lifecycle.poll()) != null; ) r.run();
            long now = System.nanoTime();
            float dt = (float) Math.min((now - last) / 1e9, 0.25);
            last = now;
            if (!EngineLoop.step(dt)) break;
            ++frames;
            long wait = (long) (Renderer.frameInterval() * 1e9) - (System.nanoTime() - now);
            if (wait > 0) {
                try {
                    Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    break;
                }
            }
        }
        return frames;
    }

    /** Replays the script file; 0 when every step ran. */
    static int runScript(Path script, Path captureDir) {
        String text;
        try {
            text = new String(Files.readAllBytes(script), StandardCharsets.UTF_8);
            if (captureDir != null) DesktopPlatform.ensureFolder(captureDir);
        } catch (IOException e) {
            System.err.println("host: script: " + e);
            return 1;
        }
        String error = EngineLoop.runScript(text, captureDir != null ? captureDir.toString() : "");
        if (error == null) return 0;
        System.err.println("host: script " + script + ": " + error);
        return 1;
    }

    /** An interrupt or termination ends the frame loop as quit does, and waits for that end. */
    private static void endOnSignal() {
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            quit = true;
            try {
                ended.await(5, TimeUnit.SECONDS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }, "host-end"));
    }

    /** Keys, lifecycle and quit from standard input, as a device's keys and activity would. */
    private static void readControls() {
        Thread t = new Thread(() -> {
            try (BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8))) {
                String line;
                while ((line = in.readLine()) != null) {
                    switch (line.trim()) {
                        case "back": System.out.println("host: back " + NativeBridge.onKeyDown(0)); break;
                        case "menu": System.out.println("host: menu " + NativeBridge.onKeyDown(1)); break;
                        case "background":
                            lifecycle.add(() -> { EngineLoop.background(); System.out.println("host: background"); });
                            break;
                        case "foreground":
                            lifecycle.add(() -> { EngineLoop.foreground(); System.out.println("host: foreground"); });
                            break;
                        case "quit": quit = true; return;
                        case "": break;
                        default: System.out.println("host: unknown control '" + line.trim() + "'");
                    }
                }
            } catch (IOException e) {
                // no controls
            }
        }, "host-controls");
        t.setDaemon(true);
        t.start();
    }
}
