package ronda.host;

/** The test's host utility class: the three file operations and the URL opener. */
public final class RondaFiles {
    private RondaFiles() {}

    public static boolean removeDirectory(String path, boolean flag) {
        HostRecorder.record("removeDirectory", path, flag);
        return Boolean.parseBoolean(HostRecorder.answerOf("removeDirectory", "false"));
    }
    public static void saveToFileRaw(String path, String key, String set, String category) {
        HostRecorder.record("saveToFileRaw", path, key, set, category);
    }
    public static void saveToFile(String name, String data, String set, String category) {
        HostRecorder.record("saveToFile", name, data, set, category);
    }
    public static boolean openURL(String address) {
        HostRecorder.record("openURL", address);
        return Boolean.parseBoolean(HostRecorder.answerOf("openURL", "false"));
    }
}
