package com.quokka.torusrider;

import android.app.Activity;
import android.content.Context;
import android.content.Intent;
import android.content.pm.ApplicationInfo;
import android.content.pm.PackageManager;
import android.content.res.Resources;
import android.net.Uri;
import androidx.core.content.FileProvider;
import java.io.File;

/**
 * The game's share sheet, called by the native JNI bridge (JniNativeHelper) on the game's thread.
 * Part of the Android application's sources; the application declares the file provider with the
 * authority package name + ".fileprovider" over the data folder.
 */
public final class ShareHelper {
    private static PackageManager packageManager;
    private static ApplicationInfo applicationInfo;
    private static Resources resources;
    private static Context context;

    private ShareHelper() {}

    /** Gathers the activity's objects a share needs; throws when one of them cannot be had. */
    public static synchronized void Prepare(Activity activity) throws PackageManager.NameNotFoundException {
        PackageManager manager = activity.getPackageManager();
        ApplicationInfo info = manager.getApplicationInfo(activity.getPackageName(), 0);
        Resources applicationResources = manager.getResourcesForApplication(info);
        Context applicationContext = activity.getApplicationContext();
        packageManager = manager;
        applicationInfo = info;
        resources = applicationResources;
        context = applicationContext;
    }

    /**
     * Opens the send intent with the subject and the text; with an icon path the PNG file goes with
     * it through the file provider. forceChooser wraps the intent in the "Share Via" chooser.
     * Throws when the intent cannot be built or started (the native side logs it).
     */
    public static synchronized void Share(Activity activity, String subject, String text, String iconPath,
            boolean forceChooser) {
        if (context == null) throw new IllegalStateException("the share objects were not prepared");
        Intent intent = new Intent(Intent.ACTION_SEND);
        intent.putExtra(Intent.EXTRA_SUBJECT, subject);
        intent.putExtra(Intent.EXTRA_TEXT, text);
        intent.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
        if (iconPath == null) {
            intent.setType("text/plain");
        } else {
            Uri icon = FileProvider.getUriForFile(context, context.getPackageName() + ".fileprovider",
                    new File(iconPath));
            intent.setType("image/png");
            intent.putExtra(Intent.EXTRA_STREAM, icon);
        }
        activity.startActivity(forceChooser ? Intent.createChooser(intent, "Share Via") : intent);
    }
}
