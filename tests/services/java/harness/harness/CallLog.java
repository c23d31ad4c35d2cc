package harness;

import java.util.ArrayList;
import java.util.List;

/** Every call that reached the helper library doubles, one line each. */
public final class CallLog {
    private static final List<String> calls = new ArrayList<>();

    private CallLog() {}

    public static synchronized void add(String call) { calls.add(call); }

    /** The calls so far, one per line, and forgets them. */
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }
}
