package com.brenvik.host;

import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;

/** Command-line options of the desktop host. */
public final class Options {
    public Path assets = Paths.get("assets");
    public Path writable;     // null: the per-user data folder
    int appType = 0;
    String store = "play";
    int width = 720;
    int height = 1280;
    int dpi = 320;
    String language;          // null: the machine's locale
    boolean headless;
    long frames;              // 0: until the engine ends
    public Path script;       // null: frames in real time
    public Path captureDir;   // the folder the command was started in unless given
    final Deque<String> texts = new ArrayDeque<>();
    final Deque<String> emails = new ArrayDeque<>();
    final List<String> installed = new ArrayList<>();

    static final String USAGE = String.join("\n",
        "usage: java -Djava.library.path=<build dir> -jar nonogram-host.jar [options]",
        "  --assets DIR        the shipped assets (default: assets)",
        "  --writable DIR      the app's data folder (default: the per-user data folder)",
        "  --app-type N        0 black-and-white (default), 1 colour",
        "  --store NAME        the store name sent to the game (default: play)",
        "  --size WxH          window size in pixels (default: 720x1280)",
        "  --dpi N             screen density (default: 320)",
        "  --language CODE     device language, e.g. de_DE (default: the machine's)",
        "  --installed ID      a package id reported as installed (repeatable)",
        "  --text TEXT         answer of the next text-entry dialog (repeatable)",
        "  --email ADDRESS     answer of the next social login (repeatable)",
        "  --headless          no dialogs (the default without a display)",
        "  --frames N          stop after N frames",
        "  --script FILE       replay an input script (taps, drags, keys, waits, captures), then stop",
        "  --capture-dir DIR   where the script's captures go (default: the folder the command",
        "                      was started in, from which every relative path is taken)",
        "On standard input: 'back', 'menu' (keys), 'background', 'foreground' (the app leaves",
        "the screen and comes back) and 'quit'.");

    /** The folder the command was started in: relative paths are taken from it. A launcher
     *  that changes folder first passes it as -Dhost.startDir. */
    static Path startFolder() {
        String given = System.getProperty("host.startDir");
        return Paths.get(given != null && !given.isEmpty() ? given : System.getProperty("user.dir"));
    }

    private static Path path(String[] args, int i, String option) {
        return startFolder().resolve(value(args, i, option)).normalize();
    }

    public static Options parse(String[] args) {
        Options o = new Options();
        o.assets = startFolder().resolve(o.assets).normalize();
        String display = System.getenv("DISPLAY");
        String wayland = System.getenv("WAYLAND_DISPLAY");
        o.headless = (display == null || display.isEmpty()) && (wayland == null || wayland.isEmpty());
        for (int i = 0; i < args.length; ++i) {
            String a = args[i];
            switch (a) {
                case "--assets": o.assets = path(args, ++i, a); break;
                case "--writable": o.writable = path(args, ++i, a); break;
                case "--app-type": o.appType = number(value(args, ++i, a), a); break;
                case "--store": o.store = value(args, ++i, a); break;
                case "--size": {
                    String[] wh = value(args, ++i, a).split("x");
                    if (wh.length != 2) throw new IllegalArgumentException("--size takes WxH");
                    o.width = number(wh[0], a);
                    o.height = number(wh[1], a);
                    break;
                }
                case "--dpi": o.dpi = number(value(args, ++i, a), a); break;
                case "--language": o.language = value(args, ++i, a); break;
                case "--installed": o.installed.add(value(args, ++i, a)); break;
                case "--text": o.texts.add(value(args, ++i, a)); break;
                case "--email": o.emails.add(value(args, ++i, a)); break;
                case "--headless": o.headless = true; break;
                case "--frames": o.frames = number(value(args, ++i, a), a); break;
                case "--script": o.script = path(args, ++i, a); break;
                case "--capture-dir": o.captureDir = path(args, ++i, a); break;
                case "--help": case "-h": throw new IllegalArgumentException("");
                default: throw new IllegalArgumentException("unknown option " + a);
            }
        }
        if (o.appType != 0 && o.appType != 1) throw new IllegalArgumentException("--app-type is 0 or 1");
        if (o.width <= 0 || o.height <= 0 || o.dpi <= 0) throw new IllegalArgumentException("sizes must be positive");
        if (o.frames < 0) throw new IllegalArgumentException("--frames takes a count of 0 or more");
        if (o.captureDir == null) o.captureDir = startFolder();
        return o;
    }

    private static String value(String[] args, int i, String option) {
        if (i >= args.length) throw new IllegalArgumentException(option + " needs a value");
        return args[i];
    }

    private static int number(String text, String option) {
        try {
            return Integer.parseInt(text.trim());
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException(option + " takes a number, not '" + text + "'");
        }
    }
}
