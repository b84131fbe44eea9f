package kelotest;

/** Test-only natives that reach into the library from the native side. */
final class Probe {
    private Probe() {}

    /** Points the library at the folder, listens for the bridge's events, enables the back key. */
    static native void setup(String writable);
    /** The stored device facts, one "name=value" per element. */
    static native String[] facts();
    /** Calls every Java method of the bridge from native code; one result text per call. */
    static native String[] callJava();
    /** Calls getRateLink from `threads` new native threads, one after the other. */
    static native String[] callFromThreads(int threads);
    /** Calls that must fall back: a missing method, a wrong signature, a missing class. */
    static native String[] missingMethods();
    /** Runs frames of 0.02 s and returns the events received since the last call ("id|payload"). */
    static native String[] pump(int frames);
    static native void finish();
    static native String prepareCatalogue(boolean force);
    static native void makeCatalogue(String path);
    static native int configurationChanges();
    /** Whether the stored model holds exactly the UTF-8 bytes of "M " and U+1F600. */
    static native boolean modelIsRealUtf8();
}
