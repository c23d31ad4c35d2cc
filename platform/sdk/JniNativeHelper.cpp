/*
 * Bridges native code to static methods of Java helper classes through JNI. Connect comes first:
 * it attaches the thread if needed, turns the activity, context and classes into global
 * references, and leaves them in members for the later calls. A helper call then fetches the
 * current thread's environment, looks up its method by name and signature, converts text to Java
 * strings, makes the call and clears any Java exception. Failures become a logged message and a
 * neutral result, except in the share calls, which hand an error text back to the caller.
 */
#include "platform/sdk/JniNativeHelper.h"

#if defined(TR_HAS_JNI)

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Utf8.h"

namespace tr {
namespace {

// JNI type descriptors for object parameters. The leading L and closing semicolon belong to the
// descriptor, so the pieces can be joined with no separator.
constexpr const char* kContext = "Landroid/content/Context;";
constexpr const char* kActivity = "Landroid/app/Activity;";
constexpr const char* kString = "Ljava/lang/String;";

// Joins descriptor pieces into a method signature. For example "(", kContext, kString and "I)V"
// give "(Landroid/content/Context;Ljava/lang/String;I)V": a context, a string and an int in,
// nothing out. Callers keep the result in a static local, so each signature is built once.
std::string Sig(std::initializer_list<const char*> parts) {
    std::string text;
    for (const char* part : parts)
        text += part;
    return text;
}

/// Deletes a local reference when it goes out of scope (attached native threads never pop them).
struct LocalRef {
    JNIEnv* env;
    jobject ref;
    ~LocalRef() {
        // A null reference is skipped, so the wrapper can hold an optional argument or the result
        // of a failed call. Each reference needs exactly one wrapper, since a copy would delete it
        // twice.
        if (ref) env->DeleteLocalRef(ref);
    }
};

}  // namespace

// Only stores the arguments and makes no JNI call. The activity reference must still be valid when
// Connect runs, because that is where a global reference is made from it.
JniNativeHelper::JniNativeHelper(JavaVM* vm, jobject activity) : vm_(vm), initialActivity_(activity) {}

// Global references keep their Java objects alive until they are deleted, so each one made in
// Connect is released here. This needs an environment, hence a thread that is attached to the
// runtime.
JniNativeHelper::~JniNativeHelper() {
    JNIEnv* env = Env();
    if (!env) return;  // note: the runtime is gone or this thread left it; the process is ending
    for (jclass& cls : classes_) {
        if (cls) env->DeleteGlobalRef(cls);
        cls = nullptr;
    }
    if (shareClass_) env->DeleteGlobalRef(shareClass_);
    if (context_) env->DeleteGlobalRef(context_);
    if (activity_) env->DeleteGlobalRef(activity_);
}

// Looks up the environment on each call because a JNIEnv belongs to one thread and must not be
// stored or shared. A thread that is not attached gets null; only Connect attaches one.
JNIEnv* JniNativeHelper::Env() const {
    if (!vm_) return nullptr;
    void* env = nullptr;
    if (vm_->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// Must follow each Java call or lookup that can throw, before the next ordinary JNI call, since
// JNI allows very few functions while an exception is pending. Returns true when there was an
// exception, in which case the result of the call must not be used.
bool JniNativeHelper::Failed(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    Log::Errorf("Java exception in {}", what);
    env->ExceptionDescribe();  // note: prints the Java stack and clears the exception
    env->ExceptionClear();
    return true;
}

// Returns a new global reference that the caller must delete, or null when the class cannot be
// found. The global form lets the class be stored and used from other threads, which a local
// reference does not allow.
jclass JniNativeHelper::LoadClass(JNIEnv* env, jobject loader, jmethodID loadClass,
                                  const std::string& dotted) {
    jobject found = nullptr;
    // The activity's own class loader is preferred because FindClass on a natively attached thread
    // uses the system loader, which does not see the application's classes. loadClass takes dotted
    // names, while FindClass wants slashes: "java.lang.String" becomes "java/lang/String".
    if (loader && loadClass) {
        LocalRef name{env, env->NewStringUTF(dotted.c_str())};
        found = env->CallObjectMethod(loader, loadClass, name.ref);
    } else {
        std::string slashed = dotted;
        std::replace(slashed.begin(), slashed.end(), '.', '/');
        found = env->FindClass(slashed.c_str());
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();  // note: a missing class is an expected answer, not an error
        found = nullptr;
    }
    if (!found) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(found));
    env->DeleteLocalRef(found);
    return global;
}

// Can be called again: members that are already set are kept, and only the empty ones are tried
// once more. True means the thread has an environment, not that the helper classes were found; a
// missing class shows up later, when a method on it is looked up.
bool JniNativeHelper::Connect() {
    if (!vm_) return false;
    JNIEnv* env = Env();
    if (!env) {
        void* attached = nullptr;
        if (vm_->AttachCurrentThread(&attached, nullptr) != JNI_OK || !attached) return false;
        env = static_cast<JNIEnv*>(attached);
    }
    if (!activity_ && initialActivity_) activity_ = env->NewGlobalRef(initialActivity_);
    // Without an activity there is no class loader or context to ask for, so the classes stay
    // unset and helper calls return their neutral results.
    if (!activity_) return true;

    LocalRef activityClass{env, env->GetObjectClass(activity_)};
    if (!context_) {
        jmethodID getContext = env->GetMethodID(static_cast<jclass>(activityClass.ref),
                                                "getApplicationContext", "()Landroid/content/Context;");
        if (!Failed(env, "getApplicationContext lookup") && getContext) {
            // The local reference dies with this scope, so the context is kept through a global
            // reference of its own.
            LocalRef context{env, env->CallObjectMethod(activity_, getContext)};
            if (!Failed(env, "getApplicationContext") && context.ref)
                context_ = env->NewGlobalRef(context.ref);
        }
    }

    jmethodID getLoader = env->GetMethodID(static_cast<jclass>(activityClass.ref), "getClassLoader",
                                           "()Ljava/lang/ClassLoader;");
    if (Failed(env, "getClassLoader lookup")) getLoader = nullptr;
    LocalRef loader{env, getLoader ? env->CallObjectMethod(activity_, getLoader) : nullptr};
    // Clearing the reference after an exception keeps the wrapper from deleting an unusable result
    // and sends LoadClass down its FindClass path.
    if (Failed(env, "getClassLoader")) loader.ref = nullptr;
    jmethodID loadClass = nullptr;
    if (loader.ref) {
        LocalRef loaderClass{env, env->GetObjectClass(loader.ref)};
        loadClass = env->GetMethodID(static_cast<jclass>(loaderClass.ref), "loadClass",
                                     "(Ljava/lang/String;)Ljava/lang/Class;");
        if (Failed(env, "loadClass lookup")) loadClass = nullptr;
    }
    // The order is a contract: the position here is the slot in classes_, which Method reaches
    // through the HelperClass value and the calls below through a literal number. AppInfo is 0,
    // LocalNotifications 1, SystemInfo 2, Toasts 3 and Vibration 4. A new name needs all of these
    // to agree, and a matching slot in classes_.
    static constexpr const char* kNames[] = {"AppInfo", "LocalNotifications", "SystemInfo", "Toasts",
                                             "Vibration"};
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        if (!classes_[i])
            classes_[i] = LoadClass(env, loader.ref, loadClass, std::string(kPackage) + "." + kNames[i]);
    }
    if (!shareClass_) shareClass_ = LoadClass(env, loader.ref, loadClass, kShareClass);
    return true;
}

// Finds a static method on each call without caching its id. A null environment or class gives
// null quietly, while a class that lacks the method is logged. Callers can therefore pass the
// result of Env unchecked and test only the method before touching the environment.
jmethodID JniNativeHelper::Method(JNIEnv* env, HelperClass helperClass, const char* name,
                                  const char* signature) const {
    if (!env) return nullptr;
    jclass cls = classes_[static_cast<std::size_t>(helperClass)];
    if (!cls) return nullptr;
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (Failed(env, name) || !method) {
        Log::Errorf("{}.{}{} is missing from the helper library", ToString(helperClass), name, signature);
        return nullptr;
    }
    return method;
}

std::u16string JniNativeHelper::ToUtf16(std::string_view text) { return utf8::ToUtf16Replacing(text); }

std::string JniNativeHelper::ToUtf8(std::u16string_view text) { return utf8::FromUtf16Replacing(text); }

// Goes through UTF-16 because NewStringUTF expects JNI's modified UTF-8, which encodes characters
// beyond the basic plane differently. An emoji such as U+1F600 becomes two units, and the length
// passed counts units, not characters. The caller owns the returned local reference.
jstring JniNativeHelper::NewString(JNIEnv* env, std::string_view text) const {
    const std::u16string wide = ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
}

// Takes over the local reference and deletes it, so the caller must not use the value afterwards
// or wrap it in a LocalRef. Null gives an empty string, which callers cannot tell apart from an
// empty Java string. No exception may be pending on entry.
std::string JniNativeHelper::TakeString(JNIEnv* env, jobject value) {
    if (!value) return {};
    auto text = static_cast<jstring>(value);
    // note: at most one UTF-16 unit per output byte is read, the cut then lands on a character.
    const jsize length = std::min<jsize>(env->GetStringLength(text), static_cast<jsize>(kMaxStringBytes));
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(wide.data()));
    env->DeleteLocalRef(value);
    std::string result = ToUtf8(wide);
    // The first limit counted UTF-16 units, but one unit can take up to three bytes in UTF-8, so
    // the converted text is cut again by bytes.
    result.resize(utf8::CutToBytes(result, kMaxStringBytes).size());
    return result;
}

// --- Toasts ----------------------------------------------------------------------------------------

void JniNativeHelper::ToastsShow(std::string_view text, int length) {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, kString, "I)V"});
    jmethodID method = Method(env, HelperClass::Toasts, "Show", sig.c_str());
    if (!method || !context_) return;
    LocalRef javaText{env, NewString(env, text)};
    // The class passed here must be the one the method id came from: slot 3 is the Toasts class
    // that Method used.
    env->CallStaticVoidMethod(classes_[3], method, context_, javaText.ref, static_cast<jint>(length));
    Failed(env, "Toasts.Show");
}

void JniNativeHelper::ToastsHide() {
    JNIEnv* env = Env();
    jmethodID method = Method(env, HelperClass::Toasts, "Hide", "()V");
    if (!method) return;
    env->CallStaticVoidMethod(classes_[3], method);
    Failed(env, "Toasts.Hide");
}

// --- Vibration -------------------------------------------------------------------------------------

void JniNativeHelper::VibrationDoHapticFeedback(int type) {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kActivity, kContext, "I)V"});
    jmethodID method = Method(env, HelperClass::Vibration, "DoHapticFeedback", sig.c_str());
    // This Java method takes both the activity and the context, so the call is skipped unless
    // Connect obtained both.
    if (!method || !activity_ || !context_) return;
    env->CallStaticVoidMethod(classes_[4], method, activity_, context_, static_cast<jint>(type));
    Failed(env, "Vibration.DoHapticFeedback");
}

void JniNativeHelper::VibrationDoVibrate(std::int64_t durationMs, int amplitude) {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, "JI)V"});
    jmethodID method = Method(env, HelperClass::Vibration, "DoVibrate", sig.c_str());
    if (!method || !context_) return;
    env->CallStaticVoidMethod(classes_[4], method, context_, static_cast<jlong>(durationMs),
                              static_cast<jint>(amplitude));
    Failed(env, "Vibration.DoVibrate");
}

void JniNativeHelper::VibrationStopVibrate() {
    JNIEnv* env = Env();
    jmethodID method = Method(env, HelperClass::Vibration, "StopVibrate", "()V");
    if (!method) return;
    env->CallStaticVoidMethod(classes_[4], method);
    Failed(env, "Vibration.StopVibrate");
}

// --- SystemInfo ------------------------------------------------------------------------------------

int JniNativeHelper::SystemInfoGetDensity() {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, ")I"});
    jmethodID method = Method(env, HelperClass::SystemInfo, "GetDensity", sig.c_str());
    // Zero stands for a failed or skipped call here, as it does for the two DPI getters below.
    if (!method || !context_) return 0;
    const jint value = env->CallStaticIntMethod(classes_[2], method, context_);
    return Failed(env, "SystemInfo.GetDensity") ? 0 : value;
}

float JniNativeHelper::SystemInfoGetXDpi() {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, ")F"});
    // Java names are matched exactly, including case, so the spelling "XDPI" differs on purpose
    // from the C++ method name.
    jmethodID method = Method(env, HelperClass::SystemInfo, "GetXDPI", sig.c_str());
    if (!method || !context_) return 0.0f;
    const jfloat value = env->CallStaticFloatMethod(classes_[2], method, context_);
    return Failed(env, "SystemInfo.GetXDPI") ? 0.0f : value;
}

float JniNativeHelper::SystemInfoGetYDpi() {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, ")F"});
    jmethodID method = Method(env, HelperClass::SystemInfo, "GetYDPI", sig.c_str());
    if (!method || !context_) return 0.0f;
    const jfloat value = env->CallStaticFloatMethod(classes_[2], method, context_);
    return Failed(env, "SystemInfo.GetYDPI") ? 0.0f : value;
}

namespace {
// Shared path for the SystemInfo getters that take no context. A null method returns before the
// environment is used, which covers an unattached thread too, because Method returns null for a
// null environment. Failure gives -1, so it stays distinct from a real reading of 0.
std::int64_t CallLongNoArgs(JNIEnv* env, jclass cls, jmethodID method, const char* what) {
    if (!method) return -1;
    const jlong value = env->CallStaticLongMethod(cls, method);
    if (env->ExceptionCheck()) {
        Log::Errorf("Java exception in {}", what);
        env->ExceptionDescribe();
        env->ExceptionClear();
        return -1;
    }
    return value;
}
}  // namespace

std::int64_t JniNativeHelper::SystemInfoGetMillisecondsSinceBoot() {
    JNIEnv* env = Env();
    // Method runs while the arguments are evaluated, so any lookup error is already logged and
    // cleared before CallLongNoArgs starts.
    return CallLongNoArgs(env, classes_[2],
                          Method(env, HelperClass::SystemInfo, "GetMillisecondsSinceBoot", "()J"),
                          "SystemInfo.GetMillisecondsSinceBoot");
}
std::int64_t JniNativeHelper::SystemInfoGetAvailableMemory() {
    JNIEnv* env = Env();
    return CallLongNoArgs(env, classes_[2], Method(env, HelperClass::SystemInfo, "GetAvailableMemory", "()J"),
                          "SystemInfo.GetAvailableMemory");
}
std::int64_t JniNativeHelper::SystemInfoGetUsedMemory() {
    JNIEnv* env = Env();
    return CallLongNoArgs(env, classes_[2], Method(env, HelperClass::SystemInfo, "GetUsedMemory", "()J"),
                          "SystemInfo.GetUsedMemory");
}
std::int64_t JniNativeHelper::SystemInfoGetTotalMemory() {
    JNIEnv* env = Env();
    return CallLongNoArgs(env, classes_[2], Method(env, HelperClass::SystemInfo, "GetTotalMemory", "()J"),
                          "SystemInfo.GetTotalMemory");
}
std::int64_t JniNativeHelper::SystemInfoGetMaxMemory() {
    JNIEnv* env = Env();
    return CallLongNoArgs(env, classes_[2], Method(env, HelperClass::SystemInfo, "GetMaxMemory", "()J"),
                          "SystemInfo.GetMaxMemory");
}
std::int64_t JniNativeHelper::SystemInfoGetFreeMemory() {
    JNIEnv* env = Env();
    return CallLongNoArgs(env, classes_[2], Method(env, HelperClass::SystemInfo, "GetFreeMemory", "()J"),
                          "SystemInfo.GetFreeMemory");
}

// --- AppInfo ---------------------------------------------------------------------------------------

std::string JniNativeHelper::AppInfoGetPackageList(std::string_view search) {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, kString, ")", kString});
    jmethodID method = Method(env, HelperClass::AppInfo, "GetPackageList", sig.c_str());
    if (!method || !context_) return {};
    LocalRef javaSearch{env, NewString(env, search)};
    jobject result = env->CallStaticObjectMethod(classes_[0], method, context_, javaSearch.ref);
    // The exception check has to come before TakeString, which makes JNI calls of its own. After
    // an exception there is no result to release.
    if (Failed(env, "AppInfo.GetPackageList")) return {};
    return TakeString(env, result);
}

std::int64_t JniNativeHelper::AppInfoGetInstallTimestamp() {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, ")J"});
    jmethodID method = Method(env, HelperClass::AppInfo, "GetInstallTimestamp", sig.c_str());
    // A skipped or failed call gives -1, not 0, so zero is left as a possible timestamp.
    if (!method || !context_) return -1;
    const jlong value = env->CallStaticLongMethod(classes_[0], method, context_);
    return Failed(env, "AppInfo.GetInstallTimestamp") ? -1 : value;
}

std::string JniNativeHelper::AppInfoGetSelfPackageName() {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, ")", kString});
    jmethodID method = Method(env, HelperClass::AppInfo, "GetSelfPackageName", sig.c_str());
    if (!method || !context_) return {};
    jobject result = env->CallStaticObjectMethod(classes_[0], method, context_);
    if (Failed(env, "AppInfo.GetSelfPackageName")) return {};
    return TakeString(env, result);
}

int JniNativeHelper::AppInfoGetRunId() {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, ")I"});
    jmethodID method = Method(env, HelperClass::AppInfo, "GetRunId", sig.c_str());
    // Unlike the timestamp above, failure gives 0 here, so a caller cannot tell it from a Java
    // result of 0.
    if (!method || !context_) return 0;
    const jint value = env->CallStaticIntMethod(classes_[0], method, context_);
    return Failed(env, "AppInfo.GetRunId") ? 0 : value;
}

// --- LocalNotifications ----------------------------------------------------------------------------

void JniNativeHelper::CreateNotificationGroup(std::string_view groupId, std::string_view groupName) {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, kString, kString, ")V"});
    jmethodID method = Method(env, HelperClass::LocalNotifications, "CreateNotificationGroup", sig.c_str());
    if (!method || !context_) return;
    // Each string gets its own wrapper, so both local references are released on return. On a
    // long-lived native thread they would otherwise pile up.
    LocalRef id{env, NewString(env, groupId)};
    LocalRef name{env, NewString(env, groupName)};
    env->CallStaticVoidMethod(classes_[1], method, context_, id.ref, name.ref);
    Failed(env, "LocalNotifications.CreateNotificationGroup");
}

void JniNativeHelper::CreateNotificationChannel(int channelId, std::string_view groupId,
                                                std::string_view channelName,
                                                std::string_view channelDescription, bool showOnStatusBar,
                                                bool playSound, bool showHeadsUp) {
    JNIEnv* env = Env();
    // After the context come the channel id, three strings and three booleans. Java sees only
    // types here, so swapping two of the strings or flags in the call would still match the
    // signature and silently change the meaning.
    static const std::string sig = Sig({"(", kContext, "I", kString, kString, kString, "ZZZ)V"});
    jmethodID method = Method(env, HelperClass::LocalNotifications, "CreateNotificationChannel", sig.c_str());
    if (!method || !context_) return;
    LocalRef group{env, NewString(env, groupId)};
    LocalRef name{env, NewString(env, channelName)};
    LocalRef description{env, NewString(env, channelDescription)};
    env->CallStaticVoidMethod(classes_[1], method, context_, static_cast<jint>(channelId), group.ref,
                              name.ref, description.ref, static_cast<jboolean>(showOnStatusBar),
                              static_cast<jboolean>(playSound), static_cast<jboolean>(showHeadsUp));
    Failed(env, "LocalNotifications.CreateNotificationChannel");
}

void JniNativeHelper::SendNotification(int notificationId, int channelId, std::string_view title,
                                       std::string_view body, int sendAfterSeconds,
                                       std::string_view smallIconName, std::string_view largeIconName,
                                       bool dismissAfterTapped) {
    JNIEnv* env = Env();
    static const std::string sig =
        Sig({"(", kContext, kActivity, "II", kString, kString, "I", kString, kString, "Z)V"});
    jmethodID method = Method(env, HelperClass::LocalNotifications, "SendNotification", sig.c_str());
    if (!method || !context_ || !activity_) return;
    LocalRef javaTitle{env, NewString(env, title)};
    LocalRef javaBody{env, NewString(env, body)};
    LocalRef small{env, NewString(env, smallIconName)};
    LocalRef large{env, NewString(env, largeIconName)};
    env->CallStaticVoidMethod(classes_[1], method, context_, activity_, static_cast<jint>(notificationId),
                              static_cast<jint>(channelId), javaTitle.ref, javaBody.ref,
                              static_cast<jint>(sendAfterSeconds), small.ref, large.ref,
                              static_cast<jboolean>(dismissAfterTapped));
    Failed(env, "LocalNotifications.SendNotification");
}

void JniNativeHelper::CancelNotification(int notificationId) {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kContext, kActivity, "I)V"});
    jmethodID method = Method(env, HelperClass::LocalNotifications, "CancelNotification", sig.c_str());
    if (!method || !context_ || !activity_) return;
    env->CallStaticVoidMethod(classes_[1], method, context_, activity_, static_cast<jint>(notificationId));
    Failed(env, "LocalNotifications.CancelNotification");
}

std::string JniNativeHelper::GetLaunchIntentExtras() {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kActivity, ")", kString});
    jmethodID method = Method(env, HelperClass::LocalNotifications, "GetLaunchIntentExtras", sig.c_str());
    // Only the activity is checked, because the signature takes no context; this call works even
    // if the context lookup in Connect failed.
    if (!method || !activity_) return {};
    jobject result = env->CallStaticObjectMethod(classes_[1], method, activity_);
    if (Failed(env, "LocalNotifications.GetLaunchIntentExtras")) return {};
    return TakeString(env, result);
}

// --- Share sheet -----------------------------------------------------------------------------------

std::string JniNativeHelper::TakeException(JNIEnv* env) {
    // The order matters: the exception is fetched first because clearing loses it, and cleared
    // before FindClass because that call is not allowed while one is pending. The description then
    // comes from Java's toString, with a fixed text as fallback.
    LocalRef thrown{env, env->ExceptionOccurred()};
    env->ExceptionClear();
    if (!thrown.ref) return "no Java exception";
    LocalRef throwableClass{env, env->FindClass("java/lang/Throwable")};
    jmethodID describe = throwableClass.ref ? env->GetMethodID(static_cast<jclass>(throwableClass.ref),
                                                               "toString", "()Ljava/lang/String;")
                                            : nullptr;
    jobject text = describe ? env->CallObjectMethod(thrown.ref, describe) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();  // note: an exception that cannot describe itself is still an exception
        return "a Java exception";
    }
    std::string description = TakeString(env, text);
    return description.empty() ? "a Java exception" : description;
}

// Counterpart of Method for the share class: it explains each failure in outError instead of
// logging it. It also requires the activity, so callers can pass activity_ on without checking it
// again. outError is left untouched on success.
jmethodID JniNativeHelper::ShareMethod(JNIEnv* env, const char* name, const char* signature,
                                       std::string& outError) const {
    if (!env || !activity_) {
        outError = "there is no activity";
        return nullptr;
    }
    if (!shareClass_) {
        outError = std::string(kShareClass) + " is missing";
        return nullptr;
    }
    jmethodID method = env->GetStaticMethodID(shareClass_, name, signature);
    if (env->ExceptionCheck() || !method) {
        // TakeException also clears the pending lookup error, so the environment is usable again
        // once this returns.
        outError = std::string(kShareClass) + "." + name + " is missing: " + TakeException(env);
        return nullptr;
    }
    return method;
}

// Returns true when the Java call ended without an exception; otherwise the exception's text goes
// to outError and is cleared.
bool JniNativeHelper::PrepareShare(std::string& outError) {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kActivity, ")V"});
    jmethodID method = ShareMethod(env, "Prepare", sig.c_str(), outError);
    if (!method) return false;
    env->CallStaticVoidMethod(shareClass_, method, activity_);
    if (!env->ExceptionCheck()) return true;
    outError = TakeException(env);
    return false;
}

bool JniNativeHelper::Share(std::string_view subject, std::string_view text, std::string_view iconPath,
                            bool forceChooser, std::string& outError) {
    JNIEnv* env = Env();
    static const std::string sig = Sig({"(", kActivity, kString, kString, kString, "Z)V"});
    jmethodID method = ShareMethod(env, "Share", sig.c_str(), outError);
    if (!method) return false;
    LocalRef javaSubject{env, NewString(env, subject)};
    LocalRef javaText{env, NewString(env, text)};
    // An empty icon path is passed as a Java null, while an empty subject or text still becomes an
    // empty Java string. The wrapper accepts the null and deletes nothing for it.
    LocalRef javaIcon{env, iconPath.empty() ? nullptr : NewString(env, iconPath)};
    env->CallStaticVoidMethod(shareClass_, method, activity_, javaSubject.ref, javaText.ref, javaIcon.ref,
                              static_cast<jboolean>(forceChooser));
    // True only says that the Java method returned without throwing; its return type is void, so
    // nothing is learned about what the user did.
    if (!env->ExceptionCheck()) return true;
    outError = TakeException(env);
    return false;
}

}  // namespace tr

#endif  // TR_HAS_JNI
