package com.quokka.quokkacore;

import android.content.Context;
import harness.CallLog;

public final class SystemInfo {
    public static int GetDensity(Context context) {
        CallLog.add("SystemInfo.GetDensity(" + context + ")");
        return 480;
    }

    public static float GetXDPI(Context context) {
        CallLog.add("SystemInfo.GetXDPI(" + context + ")");
        return 401.5f;
    }

    public static float GetYDPI(Context context) {
        CallLog.add("SystemInfo.GetYDPI(" + context + ")");
        return 402.25f;
    }

    public static long GetMillisecondsSinceBoot() {
        CallLog.add("SystemInfo.GetMillisecondsSinceBoot()");
        return 5000000000L;
    }

    public static long GetAvailableMemory() { CallLog.add("SystemInfo.GetAvailableMemory()"); return 1L << 33; }
    public static long GetUsedMemory() { CallLog.add("SystemInfo.GetUsedMemory()"); return 2L << 33; }
    public static long GetTotalMemory() { CallLog.add("SystemInfo.GetTotalMemory()"); return 3L << 33; }
    public static long GetMaxMemory() { CallLog.add("SystemInfo.GetMaxMemory()"); return 4L << 33; }
    public static long GetFreeMemory() { CallLog.add("SystemInfo.GetFreeMemory()"); return 5L << 33; }
}
