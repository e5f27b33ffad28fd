package org.gamehost.cpp;

import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for the phone host's helper class: every static method the game calls records the
 * call and answers as the test sets it. The native methods are the game's entry points, resolved
 * in the game's shared library after {@link #load}.
 */
public final class JNIHelper {
    public static int osAnswer = 2;
    public static String languageAnswer = "ru";
    private static final List<String> calls = new ArrayList<>();

    /** When set, every method throws after recording its call: a host whose service fails. */
    public static boolean failing = false;

    private static void record(String call) {
        calls.add(call);
        if (failing) throw new IllegalStateException("host service failed: " + call);
    }

    /** Every call since the last take, one "method(arg,arg)" text each. */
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

    public static int getOS() { record("getOS()"); return osAnswer; }
    public static String getLocalLanguage() { record("getLocalLanguage()"); return languageAnswer; }
    public static void setPushEnabled(boolean on) { record("setPushEnabled(" + on + ")"); }
    public static void scheduleWeeklyPuzzleAvailableAlarm() { record("scheduleWeeklyPuzzleAvailableAlarm()"); }
    public static void completeAchievement(int n) { record("completeAchievement(" + n + ")"); }
    public static void updateLeaderBoardScore(int s) { record("updateLeaderBoardScore(" + s + ")"); }
    public static void showLeaderBoard() { record("showLeaderBoard()"); }
    public static void showGameCircle() { record("showGameCircle()"); }
    public static void showFullscreenAd() { record("showFullscreenAd()"); }
    public static void moreApps() { record("moreApps()"); }
    public static void shareEmail() { record("shareEmail()"); }
    public static void onRateApp() { record("onRateApp()"); }
    public static void shareFB() { record("shareFB()"); }
    public static void tweet() { record("tweet()"); }
    public static void showConfirmDialog(String t, String m, String y, String n) {
        record("showConfirmDialog(" + t + "," + m + "," + y + "," + n + ")");
    }
    public static void takePhotoFromGallery(String p) { record("takePhotoFromGallery(" + p + ")"); }
    public static void takePhotoFromCamera(String p) { record("takePhotoFromCamera(" + p + ")"); }
    public static void createYourOwnPuzzleImage(String p) { record("createYourOwnPuzzleImage(" + p + ")"); }
    public static void downloadAndUnZip(String u, String d, String id) {
        record("downloadAndUnZip(" + u + "," + d + "," + id + ")");
        downloadCategory = id;
    }
    public static void cancelDownload(String id) { record("cancelDownload(" + id + ")"); }
    public static void trackPuzzleStartedEvent(String n, int i, int p, String r) {
        record("trackPuzzleStartedEvent(" + n + "," + i + "," + p + "," + r + ")");
    }
    public static void trackPuzzleCompletedEvent(String n, int i, int p, String r) {
        record("trackPuzzleCompletedEvent(" + n + "," + i + "," + p + "," + r + ")");
    }
    public static void startFBLogin() { record("startFBLogin()"); }

    // The game's entry points, as the phone host declares them.
    public static native void invokeHandleDownloadProgress(String text, int percent);
    public static native void invokeDialogAction(boolean confirmed);
    public static native void invokeCYOImageCreated(int code);
    public static native void invokeFBLoginSuccess();
}
