package engine;

/** The renderer's frame pacing: the library switches the slow (power-saving) loop on and off. */
public final class Renderer {
    private Renderer() {}

    /** Frame interval of the normal and of the slow loop, in seconds. */
    public static final double NORMAL_INTERVAL = 1.0 / 60.0;
    public static final double SLOW_INTERVAL = 1.0 / 10.0;

    private static volatile boolean slow;
    private static volatile Runnable listener;

    /** Called by the library. */
    public static void slowLoop(boolean on) {
        slow = on;
        Runnable l = listener;
        if (l != null) l.run();
    }

    public static boolean isSlow() { return slow; }
    public static double frameInterval() { return slow ? SLOW_INTERVAL : NORMAL_INTERVAL; }
    public static void setListener(Runnable l) { listener = l; }
}
