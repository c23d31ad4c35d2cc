package com.quokka.quokkacore;

import android.content.Context;
import harness.CallLog;
import harness.TestHarness;

public final class AppInfo {
    public static String GetPackageList(Context context, String search) {
        CallLog.add("AppInfo.GetPackageList(" + context + ", " + search + ")");
        return search + "one," + search + "two,";
    }

    public static long GetInstallTimestamp(Context context) {
        CallLog.add("AppInfo.GetInstallTimestamp(" + context + ")");
        return 1700000000123L;
    }

    public static String GetSelfPackageName(Context context) {
        CallLog.add("AppInfo.GetSelfPackageName(" + context + ")");
        return "com.quokka.torusrider";
    }

    public static int GetRunId(Context context) {
        CallLog.add("AppInfo.GetRunId(" + context + ")");
        if (TestHarness.throwFromRunId) {
            TestHarness.throwFromRunId = false;
            throw new IllegalStateException("run id unavailable");
        }
        return 777;
    }
}
