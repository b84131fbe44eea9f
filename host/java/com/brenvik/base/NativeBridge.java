package com.brenvik.base;

/**
 * The bridge between the Java part and the native library: the natives the Java part calls,
 * and the static methods the library calls back (answered by the installed {@link Platform}).
 */
public final class NativeBridge {
    private NativeBridge() {}

    // ---- natives ----
    public static native void setParameters(String json);
    public static native boolean onKeyDown(int code);
    public static native void setTextFromDialog(String text);
    public static native void onConfigurationChanged();

    /** What the library asks of the platform. */
    public interface Platform {
        String getRateLink();
        String getShareLink();
        String getAppVersion();
        void getEmailFromFacebook();
        void closeFacebookSession();
        String copyDb(String name, boolean force);
        void share(String text, String link);
        void openUrl(String url);
        boolean hasVibrator();
        float getBatteryLevel();
        void getTextFromDialog(String title, String message);
        void vibrate();
        void startupFailed(String text);
    }

    private static volatile Platform platform;

    public static void setPlatform(Platform p) { platform = p; }
    public static Platform getPlatform() { return platform; }

    // ---- called by the library (any thread) ----
    public static String getRateLink() {
        Platform p = platform;
        return p == null ? "" : p.getRateLink();
    }

    public static String getShareLink() {
        Platform p = platform;
        return p == null ? "" : p.getShareLink();
    }

    public static String getAppVersion() {
        Platform p = platform;
        return p == null ? "" : p.getAppVersion();
    }

    public static void getEmailFromFacebook() {
        Platform p = platform;
        if (p != null) p.getEmailFromFacebook();
    }

    public static void closeFacebookSession() {
        Platform p = platform;
        if (p != null) p.closeFacebookSession();
    }

    public static String copyDb(String name, boolean force) {
        Platform p = platform;
        return p == null ? "copyDb: no platform" : p.copyDb(name, force);
    }

    public static void share(String text, String link) {
        Platform p = platform;
        if (p != null) p.share(text, link);
    }

    public static void openUrl(String url) {
        Platform p = platform;
        if (p != null) p.openUrl(url);
    }

    public static boolean hasVibrator() {
        Platform p = platform;
        return p != null && p.hasVibrator();
    }

    public static float getBatteryLevel() {
        Platform p = platform;
        return p == null ? -1.0f : p.getBatteryLevel();
    }

    public static void getTextFromDialog(String title, String message) {
        Platform p = platform;
        if (p != null) p.getTextFromDialog(title, message);
    }

    public static void vibrate() {
        Platform p = platform;
        if (p != null) p.vibrate();
    }

    public static void startupFailed(String text) {
        Platform p = platform;
        if (p != null) p.startupFailed(text);
    }
}
