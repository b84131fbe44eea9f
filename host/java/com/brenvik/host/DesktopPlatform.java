package com.brenvik.host;

import com.brenvik.base.NativeBridge;
import com.brenvik.base.facebook.FacebookActivity;

import java.awt.Desktop;
import java.io.IOException;
import java.net.URI;
import java.nio.file.AccessDeniedException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayDeque;
import java.util.Deque;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.regex.Pattern;

import javax.swing.JOptionPane;
import javax.swing.SwingUtilities;

/** The desktop's answers to the library: files, links, dialogs, battery. */
public final class DesktopPlatform implements NativeBridge.Platform {
    private static final Pattern FILE_NAME = Pattern.compile("[A-Za-z0-9_][A-Za-z0-9_.-]*");

    private final Path assets;
    private final Path writable;
    private final int appType;
    private final boolean headless;
    private final Deque<String> texts;
    private final Deque<String> emails;
    // Answers go back to the library from their own thread, as a dialog's would.
    private final ExecutorService answers = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "host-answers");
        t.setDaemon(true);
        return t;
    });

    public DesktopPlatform(Path assets, Path writable, int appType, boolean headless,
                           Deque<String> texts, Deque<String> emails) {
        this.assets = assets;
        this.writable = writable;
        this.appType = appType;
        this.headless = headless;
        this.texts = texts == null ? new ArrayDeque<>() : texts;
        this.emails = emails == null ? new ArrayDeque<>() : emails;
    }

    String packageId() { return appType == 1 ? "com.brenvik.quilletcolor" : "com.brenvik.quillet"; }

    @Override public String getRateLink() { return "https://play.google.com/store/apps/details?id=" + packageId(); }

    @Override public String getShareLink() { return "https://play.google.com/store/apps/details?id=" + packageId(); }

    @Override public String getAppVersion() { return BuildInfo.VERSION; }

    @Override public void getEmailFromFacebook() {
        String scripted;
        synchronized (emails) {
            scripted = emails.poll();
        }
        if (scripted != null) {
            answers.execute(() -> FacebookActivity.setUserEmail(scripted));
        } else if (!headless) {
            SwingUtilities.invokeLater(() -> {
                String email = JOptionPane.showInputDialog(null, "E-mail address", "Sign in", JOptionPane.QUESTION_MESSAGE);
                if (email != null && !email.trim().isEmpty()) answers.execute(() -> FacebookActivity.setUserEmail(email.trim()));
            });
        } else {
            System.out.println("host: sign-in asked, but no --email was given");
        }
    }

    @Override public void closeFacebookSession() { System.out.println("host: signed out"); }

    /** The shipped file for a name: the colour game ships its catalogue as puzzles_color.db. */
    String shippedName(String name) {
        if (appType == 1 && name.equals("puzzles.db")) return "puzzles_color.db";
        return name;
    }

    @Override public String copyDb(String name, boolean force) {
        if (name == null || !FILE_NAME.matcher(name).matches()) return "Cannot copy the database: bad file name";
        Path target = writable.resolve(name);
        if (!force && Files.exists(target)) return "";
        Path source = assets.resolve(shippedName(name));
        if (!Files.isRegularFile(source)) return "Cannot copy " + name + ": the shipped file " + source + " is missing";
        Path part = null;
        try {
            ensureFolder(writable);
            part = Files.createTempFile(writable, name, ".part");
            Files.copy(source, part, StandardCopyOption.REPLACE_EXISTING);
            Files.move(part, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            return "";
        } catch (IOException | RuntimeException e) {
            if (part != null) {
                try {
                    Files.deleteIfExists(part);
                } catch (IOException ignored) {
                    // the partial file stays; the next copy replaces it
                }
            }
            // The player reads the game's own words; the details go to standard error.
            System.err.println("host: copying " + source + " to " + target + ": " + e);
            String why = e instanceof AccessDeniedException || !Files.isWritable(writable)
                             ? "the data folder " + writable + " cannot be written"
                             : "the data folder " + writable + " cannot take the file";
            return "Cannot copy " + name + ": " + why;
        }
    }

    @Override public void share(String text, String link) { System.out.println("host: share: " + text + " " + link); }

    @Override public void openUrl(String url) {
        System.out.println("host: open " + url);
        if (headless || url == null) return;
        try {
            URI uri = new URI(url);
            String scheme = uri.getScheme();
            if (("https".equalsIgnoreCase(scheme) || "http".equalsIgnoreCase(scheme))
                && Desktop.isDesktopSupported() && Desktop.getDesktop().isSupported(Desktop.Action.BROWSE)) {
                Desktop.getDesktop().browse(uri);
            }
        } catch (Exception e) {
            System.out.println("host: cannot open the link: " + e.getMessage());
        }
    }

    @Override public boolean hasVibrator() { return false; }

    @Override public float getBatteryLevel() { return batteryLevel(Path.of("/sys/class/power_supply")); }

    /** The capacity of the first battery under the folder, in percent; -1 without one. */
    public static float batteryLevel(Path supplies) {
        try (DirectoryStream<Path> list = Files.newDirectoryStream(supplies)) {
            for (Path supply : list) {
                Path type = supply.resolve("type");
                Path capacity = supply.resolve("capacity");
                if (!Files.isReadable(type) || !Files.isReadable(capacity)) continue;
                if (!Files.readString(type).trim().equals("Battery")) continue;
                return Float.parseFloat(Files.readString(capacity).trim());
            }
        } catch (IOException | RuntimeException e) {
            // no readable battery
        }
        return -1.0f;
    }

    @Override public void getTextFromDialog(String title, String message) {
        String scripted;
        synchronized (texts) {
            scripted = texts.poll();
        }
        if (scripted != null) {
            answers.execute(() -> NativeBridge.setTextFromDialog(scripted));
        } else if (!headless) {
            SwingUtilities.invokeLater(() -> {
                String text = JOptionPane.showInputDialog(null, message, title, JOptionPane.QUESTION_MESSAGE);
                if (text != null) answers.execute(() -> NativeBridge.setTextFromDialog(text));
            });
        } else {
            System.out.println("host: text asked (" + title + "), but no --text was given");
        }
    }

    @Override public void vibrate() {}

    private volatile boolean startupFailed;

    /** The game could not start: it says why on its screen and on standard error; the host then
     *  ends with a failure status. */
    @Override public void startupFailed(String text) {
        startupFailed = true;
        System.err.println("host: the game could not start");
    }

    public boolean hasStartupFailed() { return startupFailed; }

    /** Creates the folder (and missing parents) readable by its owner only. */
    static void ensureFolder(Path folder) throws IOException {
        if (Files.isDirectory(folder)) return;
        try {
            Files.createDirectories(folder, PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
        } catch (UnsupportedOperationException e) {
            Files.createDirectories(folder);
        }
    }

    /** The image folders present under assets/imgs (width_*, bg_*, hud_*), sorted. */
    public static List<String> imageFolders(Path assets) {
        List<String> names = new java.util.ArrayList<>();
        Pattern folder = Pattern.compile("(width|bg|hud)_[0-9]+");
        try (DirectoryStream<Path> list = Files.newDirectoryStream(assets.resolve("imgs"))) {
            for (Path p : list) {
                String n = p.getFileName().toString();
                if (Files.isDirectory(p) && folder.matcher(n).matches()) names.add(n);
            }
        } catch (IOException e) {
            // no image folders
        }
        java.util.Collections.sort(names);
        return names;
    }
}
