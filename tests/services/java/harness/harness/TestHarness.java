package harness;

import android.app.Activity;
import android.content.Context;
import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/** Builds activities whose class loader sees the helper library classes in one folder only. */
public final class TestHarness {
    /** When set, the next AppInfo.GetRunId throws. */
    public static volatile boolean throwFromRunId = false;
    /** While set, ShareHelper.Prepare throws. */
    public static volatile boolean throwFromSharePrepare = false;
    /** When set, the next ShareHelper.Share throws. */
    public static volatile boolean throwFromShare = false;

    private TestHarness() {}

    public static Activity newActivity(String classFolder, boolean withContext) throws Exception {
        URL[] urls = {new File(classFolder).toURI().toURL()};
        ClassLoader loader = new URLClassLoader(urls, TestHarness.class.getClassLoader());
        Context application = withContext ? new Context("app-context", loader, null) : null;
        return new Activity(loader, application);
    }
}
