package ronda.host;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What the test host saw and what it answers. Each call is recorded as one ASCII line,
 * name(arg,...), texts quoted with every character outside printable ASCII written as
 * backslash-u and four hex digits of its UTF-16 unit, so the native side checks exactly what
 * the JVM received. Answers are given in the same escaped form.
 */
public final class HostRecorder {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();

    private HostRecorder() {}

    public static synchronized void record(String name, Object... args) {
        StringBuilder line = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) line.append(',');
            line.append(args[i] instanceof String text ? quote(text) : String.valueOf(args[i]));
        }
        calls.add(line.append(')').toString());
    }

    /** The calls recorded since the last take, oldest first. */
    public static synchronized String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    /** Sets the answer of `method`; `escaped` is unescaped first. */
    public static synchronized void answer(String method, String escaped) {
        answers.put(method, unescape(escaped));
    }

    public static synchronized void clear() {
        calls.clear();
        answers.clear();
    }

    /** The threads the VM knows now, those attached from native code among them. */
    public static int liveThreads() {
        return Thread.getAllStackTraces().size();
    }

    static synchronized String answerOf(String method, String fallback) {
        return answers.getOrDefault(method, fallback);
    }

    static String quote(String text) {
        StringBuilder out = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            if (c == '"' || c == '\\') out.append('\\').append(c);
            else if (c >= 0x20 && c < 0x7f) out.append(c);
            else out.append(String.format("\\u%04x", (int) c));
        }
        return out.append('"').toString();
    }

    static String unescape(String escaped) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < escaped.length(); ++i) {
            char c = escaped.charAt(i);
            if (c == '\\' && i + 5 < escaped.length() && escaped.charAt(i + 1) == 'u') {
                out.append((char) Integer.parseInt(escaped.substring(i + 2, i + 6), 16));
                i += 5;
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }
}
