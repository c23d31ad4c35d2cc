package com.quokka.quokkacore;

import android.content.Context;
import harness.CallLog;

public final class Toasts {
    public static void Show(Context context, String text, int length) {
        CallLog.add("Toasts.Show(" + context + ", " + text + ", " + length + ")");
    }

    public static void Hide() { CallLog.add("Toasts.Hide()"); }
}
