package org.gamehost.cpp;

import java.util.ArrayList;
import java.util.List;

/**
 * An older host: it lacks getOS, getLocalLanguage and the sharing methods, so the game has to
 * fall back to its defaults.
 */
public final class JNIHelper {
    private static final List<String> calls = new ArrayList<>();

    private static void record(String call) { calls.add(call); }

    public static String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static void load(String libraryPath) { System.load(libraryPath); }

    /** The category of the last pack asked for: a phone host names it in every report. */
    public static String downloadCategory = "mosaics";

    /** Answers as the phone host would, from Java: each kind calls its native entry point. */
    public static void answer(String kind, int value) {
        switch (kind) {
            case "progress": invokeHandleDownloadProgress(downloadCategory, value); break;
            case "dialog": invokeDialogAction(value != 0); break;
            case "image": invokeCYOImageCreated(value); break;
            case "login": invokeFBLoginSuccess(); break;
            default: throw new IllegalArgumentException(kind);
        }
    }

    public static void completeAchievement(int n) { record("completeAchievement(" + n + ")"); }
    public static void setPushEnabled(boolean on) { record("setPushEnabled(" + on + ")"); }

    public static native void invokeHandleDownloadProgress(String text, int percent);
    public static native void invokeDialogAction(boolean confirmed);
    public static native void invokeCYOImageCreated(int code);
    public static native void invokeFBLoginSuccess();
}
