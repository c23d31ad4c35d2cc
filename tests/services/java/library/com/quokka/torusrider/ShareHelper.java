package com.quokka.torusrider;

import android.app.Activity;
import harness.CallLog;
import harness.TestHarness;

/** Stand-in for the game's share helper: writes down what it was asked to share. */
public final class ShareHelper {
    public static void Prepare(Activity activity) {
        CallLog.add("ShareHelper.Prepare(" + activity + ")");
        if (TestHarness.throwFromSharePrepare) throw new IllegalStateException("no package manager");
    }

    public static void Share(Activity activity, String subject, String text, String iconPath, boolean forceChooser) {
        CallLog.add("ShareHelper.Share(" + activity + ", " + subject + ", " + text + ", " + iconPath + ", "
                + forceChooser + ")");
        if (TestHarness.throwFromShare) {
            TestHarness.throwFromShare = false;
            throw new IllegalArgumentException("no app takes the intent");
        }
    }
}
