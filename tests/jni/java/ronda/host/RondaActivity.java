package ronda.host;

import java.util.HashMap;
import java.util.Map;

/**
 * The test's host activity: every host method the library calls, recording its arguments
 * and answering what the test chose, and the five native callbacks the library registers.
 */
public class RondaActivity {
    private static final RondaActivity activity = new RondaActivity();

    public static RondaActivity getActivity() { return activity; }

    // --- instance methods, called on getActivity() ---
    public void initQuickGame() { HostRecorder.record("initQuickGame"); }
    public void gameAction(int code, int a, int b) { HostRecorder.record("gameAction", code, a, b); }
    public void broadcast(int type, String text) { HostRecorder.record("broadcast", type, text); }
    public long sysdatenow() {
        HostRecorder.record("sysdatenow");
        return Long.parseLong(HostRecorder.answerOf("sysdatenow", "0"));
    }
    public String genNameRandom() {
        HostRecorder.record("genNameRandom");
        return HostRecorder.answerOf("genNameRandom", "");
    }
    public void updatePlayerCoins(String text) { HostRecorder.record("updatePlayerCoins", text); }
    public void nLoginFB() { HostRecorder.record("nLoginFB"); }
    public boolean isGooglePlayServicesAvailable() { return answerFlag("isGooglePlayServicesAvailable"); }
    public boolean showBannerAd() { return answerFlag("showBannerAd"); }
    public void loadBanner() { HostRecorder.record("loadBanner"); }

    // --- static methods ---
    public static String genUUIDRandom() {
        HostRecorder.record("genUUIDRandom");
        return HostRecorder.answerOf("genUUIDRandom", "");
    }
    public static void nLogoutFB() { HostRecorder.record("nLogoutFB"); }
    public static void nLoginFBIF() { HostRecorder.record("nLoginFBIF"); }
    public static String getFBImage(String id) {
        HostRecorder.record("getFBImage", id);
        return HostRecorder.answerOf("getFBImage", "");
    }
    public static void consent() { HostRecorder.record("consent"); }
    public static void rateGame() { HostRecorder.record("rateGame"); }
    public static void moreGames() { HostRecorder.record("moreGames"); }
    public static void toFBPage() { HostRecorder.record("toFBPage"); }
    public static boolean isConnected() { return answerFlag("isConnected"); }
    public static boolean isDebugMode() { return answerFlag("isDebugMode"); }
    public static boolean isInEEA() { return answerFlag("isInEEA"); }
    public static String getAdsNetworkKey() {
        HostRecorder.record("getAdsNetworkKey");
        return HostRecorder.answerOf("getAdsNetworkKey", "");
    }
    public static void onONBluetooth() { HostRecorder.record("onONBluetooth"); }
    public static void answerLogCustom(String a, String b, String c) { HostRecorder.record("answerLogCustom", a, b, c); }

    private static boolean answerFlag(String method) {
        HostRecorder.record(method);
        return Boolean.parseBoolean(HostRecorder.answerOf(method, "false"));
    }

    // --- the library's native callbacks ---
    public native void refreshFBGame();
    public native void refreshFBCoins(long coins);
    public native void rewardcoins(long amount);
    public native void initGamePlay(String opponentId, String opponentName, String photo, boolean amFirst);
    public native void onChatReceived(int type, String sender, Map<String, String> values);

    // --- the test sends callbacks as a device host does: each from a Java thread of its own ---
    public static void sendRefreshFBGame() { onHostThread(activity::refreshFBGame); }
    public static void sendRefreshFBCoins(long coins) { onHostThread(() -> activity.refreshFBCoins(coins)); }
    public static void sendRewardcoins(long amount) { onHostThread(() -> activity.rewardcoins(amount)); }
    public static void sendInitGamePlay(String id, String name, String photo, boolean amFirst) {
        onHostThread(() -> activity.initGamePlay(HostRecorder.unescape(id), HostRecorder.unescape(name),
                                                 photo, amFirst));
    }
    /** `params` escaped as for answers; null sends a map without "params". */
    public static void sendOnChatReceived(int type, String params) {
        Map<String, String> values = new HashMap<>();
        if (params != null) values.put("params", HostRecorder.unescape(params));
        values.put("sender", "peer");
        onHostThread(() -> activity.onChatReceived(type, "peer", values));
    }

    private static void onHostThread(Runnable callback) {
        Thread thread = new Thread(callback, "host-callback");
        thread.start();
        try {
            thread.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
