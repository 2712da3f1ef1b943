package ronda.host;

/** The test's host analytics class. */
public final class RondaAnalytics {
    private RondaAnalytics() {}

    public static void fanonymous() { HostRecorder.record("fanonymous"); }
    public static void toParse(String a, String b, String c) { HostRecorder.record("toParse", a, b, c); }
}
