package com.quokka.quokkacore;

import android.app.Activity;
import android.content.Context;
import harness.CallLog;

public final class Vibration {
    public static void DoHapticFeedback(Activity activity, Context context, int type) {
        CallLog.add("Vibration.DoHapticFeedback(" + activity + ", " + context + ", " + type + ")");
    }

    public static void DoVibrate(Context context, long duration, int amplitude) {
        CallLog.add("Vibration.DoVibrate(" + context + ", " + duration + "L, " + amplitude + ")");
    }

    public static void StopVibrate() { CallLog.add("Vibration.StopVibrate()"); }
}
