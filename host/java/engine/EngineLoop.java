package engine;

/** The engine's frame loop as the Java part drives it. */
public final class EngineLoop {
    private EngineLoop() {}

    /** Asset root, writable folder, screen density and window size, before launching. */
    public static native void configure(String assetRoot, String writablePath, int dpi, int width, int height);
    /** Reports that launching has finished; false when the application refused to start. */
    public static native boolean launch();
    /** The app leaves the screen (the activity pauses) / comes back to it. Frame thread. */
    public static native void background();
    public static native void foreground();
    /** One frame with the given dt in seconds; false once the engine is ending. */
    public static native boolean step(float dt);
    /** Replays an input script at its own fixed dt, captures going into captureDir ("" for the
     *  working folder); null when every step ran, otherwise the reason. */
    public static native String runScript(String script, String captureDir);
}
