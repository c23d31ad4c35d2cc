package android.app;

import android.content.Context;

/** Stand-in for the game's activity. */
public class Activity extends Context {
    public Activity(ClassLoader loader, Context applicationContext) {
        super("activity", loader, applicationContext);
    }
}
