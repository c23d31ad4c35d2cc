package com.quokka.quokkacore;

import android.app.Activity;
import android.content.Context;
import harness.CallLog;

public final class LocalNotifications {
    public static void CreateNotificationGroup(Context context, String groupId, String groupName) {
        CallLog.add("LocalNotifications.CreateNotificationGroup(" + context + ", " + groupId + ", " + groupName + ")");
    }

    public static void CreateNotificationChannel(Context context, int channelId, String groupId, String channelName,
            String channelDescription, boolean showOnStatusBar, boolean playSound, boolean showHeadsUp) {
        CallLog.add("LocalNotifications.CreateNotificationChannel(" + context + ", " + channelId + ", " + groupId
                + ", " + channelName + ", " + channelDescription + ", " + showOnStatusBar + ", " + playSound + ", "
                + showHeadsUp + ")");
    }

    public static void SendNotification(Context context, Activity activity, int notificationId, int channelId,
            String msgTitle, String msgBody, int sendAfterSeconds, String smallIconName, String largeIconName,
            boolean dismissAfterTapped) {
        CallLog.add("LocalNotifications.SendNotification(" + context + ", " + activity + ", " + notificationId + ", "
                + channelId + ", " + msgTitle + ", " + msgBody + ", " + sendAfterSeconds + ", " + smallIconName
                + ", " + largeIconName + ", " + dismissAfterTapped + ")");
    }

    public static void CancelNotification(Context context, Activity activity, int notificationId) {
        CallLog.add("LocalNotifications.CancelNotification(" + context + ", " + activity + ", " + notificationId + ")");
    }

    public static String GetLaunchIntentExtras(Activity activity) {
        CallLog.add("LocalNotifications.GetLaunchIntentExtras(" + activity + ")");
        return "from=notification";
    }
}
