package android.content;

/** Stand-in for the platform's context: a name to recognise it by and the class loader it hands out. */
public class Context {
    private final String name;
    private final ClassLoader loader;
    private final Context applicationContext;

    public Context(String name, ClassLoader loader, Context applicationContext) {
        this.name = name;
        this.loader = loader;
        this.applicationContext = applicationContext;
    }

    public Context getApplicationContext() { return applicationContext; }

    public ClassLoader getClassLoader() { return loader; }

    @Override
    public String toString() { return name; }
}
