package com.qrv.events;

import java.net.HttpURLConnection;
import java.net.URL;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.TimeUnit;
import org.artillery.engine.SceneMessages;

/**
 * Desktop stand-in of the device's native ad, consent and services plug-in. It behaves like a
 * real one from the game's side: ads become ready a short while after their listener is added,
 * showing one reports its impression and its close, rewarded videos pay a reward, disabling
 * ads answers "success", and the answers go back as messages to the objects it was given.
 *
 * <p>For tests it records every call with its arguments ({@link #calls}), can make any method
 * throw ({@link #failOn}) and can answer without delay ({@link #setDelayMillis}).
 */
public final class Event {
    /** Reward of one rewarded video. */
    public static final int REWARD = 5;

    private static final Object lock = new Object();
    private static final List<String> calls = new ArrayList<>();
    private static final Set<String> failing = new HashSet<>();
    private static final Map<String, String> listeners = new HashMap<>();
    private static String interstitialListener;
    private static boolean interstitialReady;
    private static boolean rewardedReady;
    private static boolean adDisabled;
    private static boolean policyReady;
    private static int interstitialDelay = 60;
    private static long lastInterstitialMillis = System.currentTimeMillis();
    private static long delayMillis = 300;
    private static boolean recording = true;
    private static ScheduledExecutorService timer;
    private static ScheduledFuture<?> internetChecking;

    private Event() {}

    // --- Test hooks -----------------------------------------------------------------------------

    /** Every call since the last reset, one per line: "method(arg1, arg2)". */
    public static String calls() {
        synchronized (lock) {
            return String.join("\n", calls);
        }
    }

    /** Makes `method` throw an IllegalStateException from now on (false: stop throwing). */
    public static void failOn(String method, boolean fail) {
        synchronized (lock) {
            if (fail) {
                failing.add(method);
            } else {
                failing.remove(method);
            }
        }
    }

    /** Milliseconds before an asynchronous answer; 0 answers within the call. */
    public static void setDelayMillis(int millis) {
        synchronized (lock) {
            delayMillis = millis;
        }
    }

    /** Whether calls are recorded (a benchmark's millions of calls are not). */
    public static void setRecording(boolean record) {
        synchronized (lock) {
            recording = record;
        }
    }

    /** Back to the state of a fresh start. */
    public static void reset() {
        ScheduledExecutorService stopping;
        synchronized (lock) {
            calls.clear();
            failing.clear();
            listeners.clear();
            interstitialListener = null;
            interstitialReady = false;
            rewardedReady = false;
            adDisabled = false;
            policyReady = false;
            interstitialDelay = 60;
            delayMillis = 300;
            recording = true;
            internetChecking = null;
            stopping = timer;
            timer = null;
        }
        // Work still queued or running would answer into whatever runs after the reset.
        if (stopping != null) {
            stopping.shutdownNow();
            try {
                stopping.awaitTermination(10, TimeUnit.SECONDS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
    }

    // --- Scene events ---------------------------------------------------------------------------

    public static void newScene() {
        record("newScene");
    }

    public static void resumeScene() {
        record("resumeScene");
    }

    public static void pauseScene() {
        record("pauseScene");
    }

    public static void applicationInactive() {
        record("applicationInactive");
    }

    // --- Listeners ------------------------------------------------------------------------------

    public static boolean addAdListener(String objectName, String bannerType) {
        record("addAdListener", objectName, bannerType);
        synchronized (lock) {
            listeners.put(bannerType, objectName);
        }
        switch (bannerType) {
            case "interstitial":
                later(Event::loadInterstitial);
                break;
            case "rewardedVideo":
                later(Event::loadRewardedVideo);
                break;
            case "policy":
                later(() -> {
                    synchronized (lock) {
                        policyReady = true;
                    }
                    policy("ready", "base");
                });
                break;
            default:
                break;
        }
        return true;
    }

    public static boolean removeAdListener(String objectName, String bannerType) {
        record("removeAdListener", objectName, bannerType);
        synchronized (lock) {
            return listeners.remove(bannerType, objectName);
        }
    }

    public static boolean setInterstitialListener(String objectName) {
        record("setInterstitialListener", objectName);
        synchronized (lock) {
            interstitialListener = objectName;
        }
        return true;
    }

    public static void removeInterstitialListener() {
        record("removeInterstitialListener");
        synchronized (lock) {
            interstitialListener = null;
        }
    }

    // --- Banners and ads off --------------------------------------------------------------------

    public static boolean isAdDisabled() {
        record("isAdDisabled");
        synchronized (lock) {
            return adDisabled;
        }
    }

    public static void disableAd(String objectName, String handler) {
        record("disableAd", objectName, handler);
        later(() -> {
            synchronized (lock) {
                adDisabled = true;
            }
            SceneMessages.send(objectName, handler, "success");
        });
    }

    public static void enableAd(String objectName, String handler) {
        record("enableAd", objectName, handler);
        later(() -> {
            synchronized (lock) {
                adDisabled = false;
            }
            SceneMessages.send(objectName, handler, "success");
        });
    }

    public static void enableCross(String objectName, String handler) {
        record("enableCross", objectName, handler);
    }

    public static void setBannerVisible(boolean value) {
        record("setBannerVisible", value);
    }

    public static int getBannerWidth() {
        record("getBannerWidth");
        return 320;
    }

    public static int getBannerHeight() {
        record("getBannerHeight");
        return 50;
    }

    // --- Interstitials --------------------------------------------------------------------------

    public static boolean isInterstitialReady() {
        record("isInterstitialReady");
        synchronized (lock) {
            return interstitialReady;
        }
    }

    public static boolean isCommercialInterstitialReady() {
        record("isCommercialInterstitialReady");
        synchronized (lock) {
            return interstitialReady;
        }
    }

    public static void showInterstitial() {
        record("showInterstitial");
        synchronized (lock) {
            if (!interstitialReady) return;
            interstitialReady = false;
            lastInterstitialMillis = System.currentTimeMillis();
        }
        ad("interstitial", "imp", null);
        later(() -> {
            ad("interstitial", "closed", null);
            later(Event::loadInterstitial);
        });
    }

    public static boolean setInterstitialDelay(int seconds) {
        record("setInterstitialDelay", seconds);
        if (seconds < 0) return false;
        synchronized (lock) {
            interstitialDelay = seconds;
        }
        return true;
    }

    public static int getCurrentInterstitialDelay() {
        record("getCurrentInterstitialDelay");
        synchronized (lock) {
            return interstitialDelay;
        }
    }

    public static int timeAfterInterstitial() {
        record("timeAfterInterstitial");
        synchronized (lock) {
            return (int) ((System.currentTimeMillis() - lastInterstitialMillis) / 1000);
        }
    }

    // --- Rewarded videos ------------------------------------------------------------------------

    public static boolean isRewardedVideoReady() {
        record("isRewardedVideoReady");
        synchronized (lock) {
            return rewardedReady;
        }
    }

    public static void showRewardedVideo() {
        record("showRewardedVideo");
        synchronized (lock) {
            if (!rewardedReady) return;
            rewardedReady = false;
        }
        ad("rewardedVideo", "imp", null);
        later(() -> {
            ad("rewardedVideo", "success", "{\"reward\":" + REWARD + "}");
            ad("rewardedVideo", "closed", null);
            later(Event::loadRewardedVideo);
        });
    }

    // --- Inner in-app offers --------------------------------------------------------------------

    public static void showInnerInApp() {
        record("showInnerInApp");
        ad("innerInApp", "imp", null);
        later(() -> ad("innerInApp", "closed", null));
    }

    public static void buyInnerInApp() {
        record("buyInnerInApp");
        later(() -> {
            ad("innerInApp", "success", null);
            ad("innerInApp", "closed", null);
        });
    }

    // --- Consent --------------------------------------------------------------------------------

    public static boolean isPolicyReady() {
        record("isPolicyReady");
        synchronized (lock) {
            return policyReady;
        }
    }

    public static void showPolicyContent() {
        record("showPolicyContent");
        policy("shown", "base");
        later(() -> policy("accepted", "base"));
    }

    public static void showRegisterPolicyContent() {
        record("showRegisterPolicyContent");
        policy("shown", "register");
        later(() -> policy("accepted", "register"));
    }

    public static String getPrivacyUrl() {
        record("getPrivacyUrl");
        return "https://policies.qrv.invalid/privacy";
    }

    public static String getEulaUrl() {
        record("getEulaUrl");
        return "https://policies.qrv.invalid/eula";
    }

    public static String getTosUrl() {
        record("getTosUrl");
        return "https://policies.qrv.invalid/tos";
    }

    public static String getRegisterText() {
        record("getRegisterText");
        return "Register to keep your progress on every device.";
    }

    // --- Sharing and the internet ---------------------------------------------------------------

    public static String getSocialNetworks() {
        record("getSocialNetworks");
        return "[\"facebook\",\"vk\",\"twitter\"]";
    }

    public static void share(String networkName, HashMap<String, String> parameters) {
        record("share", networkName, new java.util.TreeMap<>(parameters));
        final String result;
        if (networkName.equals("facebook") || networkName.equals("vk") || networkName.equals("twitter")) {
            result = "{\"network\":" + quote(networkName) + ",\"result\":\"complete\"}";
        } else {
            result = "{\"network\":" + quote(networkName)
                    + ",\"result\":\"error\",\"errorText\":\"unknown network\"}";
        }
        later(() -> send("sharing", "onShareHandler", result));
    }

    public static void checkInternetAccess(String url) {
        record("checkInternetAccess", url);
        inBackground(() -> send("internet", "onInternetConnection", reachable(url) ? "true" : "false"));
    }

    /** Checks `url` every `timeInterval` seconds until stopped. */
    public static void startInternetChecking(String url, int timeInterval) {
        record("startInternetChecking", url, timeInterval);
        synchronized (lock) {
            if (internetChecking != null) internetChecking.cancel(false);
            internetChecking = timer().scheduleWithFixedDelay(
                    () -> send("internet", "onInternetConnection", reachable(url) ? "true" : "false"),
                    0, Math.max(1, timeInterval), TimeUnit.SECONDS);
        }
    }

    public static void stopInternetChecking() {
        record("stopInternetChecking");
        synchronized (lock) {
            if (internetChecking != null) internetChecking.cancel(false);
            internetChecking = null;
        }
    }

    // --- Inner workings -------------------------------------------------------------------------

    private static void record(String method, Object... arguments) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < arguments.length; ++i) {
            if (i > 0) line.append(", ");
            line.append(arguments[i]);
        }
        line.append(')');
        synchronized (lock) {
            if (recording) calls.add(line.toString());
            if (failing.contains(method)) {
                throw new IllegalStateException("stand-in failure in " + method);
            }
        }
    }

    private static void loadInterstitial() {
        String loadedListener;
        synchronized (lock) {
            interstitialReady = true;
            loadedListener = interstitialListener;
        }
        ad("interstitial", "ready", null);
        if (loadedListener != null) SceneMessages.send(loadedListener, "onInterstitialLoaded", "");
    }

    private static void loadRewardedVideo() {
        synchronized (lock) {
            rewardedReady = true;
        }
        ad("rewardedVideo", "ready", null);
    }

    private static void ad(String bannerType, String event, String data) {
        String message = "{\"bannerType\":" + quote(bannerType) + ",\"event\":" + quote(event)
                + (data != null ? ",\"data\":" + data : "") + "}";
        send(bannerType, "onAdEvent", message);
    }

    private static void policy(String event, String type) {
        send("policy", "onPolicyHandler", "{\"event\":" + quote(event) + ",\"type\":" + quote(type) + "}");
    }

    private static void send(String listenerType, String operation, String message) {
        String objectName;
        synchronized (lock) {
            objectName = listeners.get(listenerType);
        }
        if (objectName != null) SceneMessages.send(objectName, operation, message);
    }

    private static String quote(String text) {
        return "\"" + text.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
    }

    private static boolean reachable(String url) {
        try {
            HttpURLConnection connection = (HttpURLConnection) new URL(url).openConnection();
            connection.setConnectTimeout(2000);
            connection.setReadTimeout(2000);
            connection.setRequestMethod("GET");
            int status = connection.getResponseCode();
            connection.disconnect();
            return status > 0 && status < 400;
        } catch (Exception e) {
            return false;
        }
    }

    private static ScheduledExecutorService timer() {
        synchronized (lock) {
            if (timer == null) {
                timer = Executors.newSingleThreadScheduledExecutor(runnable -> {
                    Thread thread = new Thread(runnable, "qrv-events");
                    thread.setDaemon(true);
                    return thread;
                });
            }
            return timer;
        }
    }

    private static void later(Runnable step) {
        long delay;
        synchronized (lock) {
            delay = delayMillis;
        }
        if (delay <= 0) {
            step.run();
        } else {
            timer().schedule(step, delay, TimeUnit.MILLISECONDS);
        }
    }

    private static void inBackground(Runnable step) {
        timer().execute(step);
    }
}
