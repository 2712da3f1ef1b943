package ronda.host;

/**
 * A host activity that gets things wrong, for the library's failure paths: a missing method,
 * methods whose signature or kind differs from what the library calls, and one that throws.
 */
public class FaultyActivity {
    private static final FaultyActivity activity = new FaultyActivity();

    public static FaultyActivity getActivity() { return activity; }

    // genNameRandom is missing.
    public int sysdatenow() { return 42; }                        // returns int, not long
    public String genUUIDRandom() { return "instance, not static"; }
    public static void broadcast(int type, String text) {}        // static, not on the activity
    public static void gameAction(int code, int a) {}             // one argument short
    public static boolean isConnected() { throw new IllegalStateException("no network service"); }
    public static String getAdsNetworkKey() { return null; }
}
