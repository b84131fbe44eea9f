package engine;

/** The drawing view: raw touches in view pixels go straight to the library. */
public final class GLView {
    private GLView() {}

    public static native void directTouchesBegin(int id, float x, float y);
    public static native void directTouchesEnd(int id, float x, float y);
    public static native void directTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void directTouchesCancel(int[] ids, float[] xs, float[] ys);
}
