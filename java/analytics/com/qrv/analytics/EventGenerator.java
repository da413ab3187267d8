package com.qrv.analytics;

import java.io.FileWriter;
import java.io.IOException;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * Desktop stand-in of the device's native analytics plug-in: the game's analytics bridge calls
 * its static methods. Each call is recorded with its arguments, so tests can read the calls
 * back, and, when the system property "qrv.analytics.events" names a file, appended to it as one
 * JSON line, so a person can watch what the game reports. A test can make every method throw.
 */
public final class EventGenerator {
  /** System property naming the JSON-lines file of received events. */
  public static final String EVENTS_FILE_PROPERTY = "qrv.analytics.events";

  private static final List<String> calls = new ArrayList<>();
  private static String failure;

  private EventGenerator() {}

  public static void generateStartSceneEvent(int sceneID, String sceneName) {
    receive("generateStartSceneEvent", sceneID, sceneName);
  }

  public static void generateButtonClickEvent(String buttonName) {
    receive("generateButtonClickEvent", buttonName);
  }

  public static void generateGameOverEvent(String mode) {
    receive("generateGameOverEvent", mode);
  }

  public static void generateLootAppendEvent(String name, int volume) {
    receive("generateLootAppendEvent", name, volume);
  }

  public static void generateLootConsumeEvent(String name, String target, int volume) {
    receive("generateLootConsumeEvent", name, target, volume);
  }

  public static void generateStartLevelEvent(String name, String mode) {
    receive("generateStartLevelEvent", name, mode);
  }

  public static void generateWinLevelEvent(String name, String mode) {
    receive("generateWinLevelEvent", name, mode);
  }

  public static void generateLevelLoseEvent(String name, String mode) {
    receive("generateLevelLoseEvent", name, mode);
  }

  public static void generateInAppShopButtonClickEvent() {
    receive("generateInAppShopButtonClickEvent");
  }

  public static void generateInAppItemButtonClickEvent(String name, String inappItemID) {
    receive("generateInAppItemButtonClickEvent", name, inappItemID);
  }

  public static void generateInAppPurchaseCompletedEvent(String inappItemID) {
    receive("generateInAppPurchaseCompletedEvent", inappItemID);
  }

  public static void generateInAppPurchaseFailedEvent(String inappItemID) {
    receive("generateInAppPurchaseFailedEvent", inappItemID);
  }

  public static void generateInAppPurchaseCanceledEvent(String inappItemID) {
    receive("generateInAppPurchaseCanceledEvent", inappItemID);
  }

  public static void generateInAppPurchaseRefundedEvent(String inappItemID) {
    receive("generateInAppPurchaseRefundedEvent", inappItemID);
  }

  public static void generateInAppPurchaseRestoredEvent(boolean result) {
    receive("generateInAppPurchaseRestoredEvent", result);
  }

  public static void generateLogEvent(String name) {
    receive("generateLogEvent", name);
  }

  public static void generateLogEvent(String name, HashMap<String, String> data) {
    receive("generateLogEvent", name, data);
  }

  public static void generateLogTimedEvent(String name) {
    receive("generateLogTimedEvent", name);
  }

  public static void generateLogTimedEvent(String name, HashMap<String, String> data) {
    receive("generateLogTimedEvent", name, data);
  }

  public static void generateEndTimedEvent(String name) {
    receive("generateEndTimedEvent", name);
  }

  public static void generateSetCustomData(HashMap<String, String> data) {
    receive("generateSetCustomData", data);
  }

  // --- For tests ---------------------------------------------------------------------------

  /** Calls received so far, oldest first. */
  public static synchronized int callCount() {
    return calls.size();
  }

  /**
   * Call {@code index} as text: the method's name and its arguments, texts quoted, a mapping as
   * its entries sorted by key ("generateLogEvent(\"shop\", {a=1, b=2})"); null stays null.
   */
  public static synchronized String call(int index) {
    return calls.get(index);
  }

  /** Forgets the calls received so far and stops failing. */
  public static synchronized void reset() {
    calls.clear();
    failure = null;
  }

  /** From now on every event method throws an IllegalStateException with this message. */
  public static synchronized void failWith(String message) {
    failure = message;
  }

  /** Sets a system property, so a test can name the events file. */
  public static void setProperty(String key, String value) {
    System.setProperty(key, value);
  }

  // --- Recording -----------------------------------------------------------------------------

  private static synchronized void receive(String method, Object... args) {
    if (failure != null) throw new IllegalStateException(failure);
    StringBuilder text = new StringBuilder(method).append('(');
    for (int i = 0; i < args.length; ++i) {
      if (i > 0) text.append(", ");
      text.append(describe(args[i]));
    }
    calls.add(text.append(')').toString());
    String file = System.getProperty(EVENTS_FILE_PROPERTY);
    if (file != null && !file.isEmpty()) append(file, method, args);
  }

  private static String describe(Object value) {
    if (value instanceof String) return "\"" + value + "\"";
    if (value instanceof Map) return new TreeMap<>((Map<?, ?>) value).toString();
    return String.valueOf(value);
  }

  private static void append(String file, String method, Object[] args) {
    StringBuilder line = new StringBuilder("{\"event\":").append(json(method)).append(",\"args\":[");
    for (int i = 0; i < args.length; ++i) {
      if (i > 0) line.append(',');
      line.append(json(args[i]));
    }
    line.append("]}\n");
    try (Writer out = new FileWriter(file, StandardCharsets.UTF_8, true)) {
      out.write(line.toString());
    } catch (IOException e) {
      // Watching is a convenience: a file that cannot be written must not cost the event.
      System.err.println("EventGenerator: cannot write " + file + ": " + e.getMessage());
    }
  }

  private static String json(Object value) {
    if (value == null) return "null";
    if (value instanceof Number || value instanceof Boolean) return value.toString();
    if (value instanceof Map) {
      StringBuilder object = new StringBuilder("{");
      for (Map.Entry<?, ?> entry : new TreeMap<>((Map<?, ?>) value).entrySet()) {
        if (object.length() > 1) object.append(',');
        object.append(json(String.valueOf(entry.getKey()))).append(':').append(json(entry.getValue()));
      }
      return object.append('}').toString();
    }
    String text = value.toString();
    StringBuilder quoted = new StringBuilder("\"");
    for (int i = 0; i < text.length(); ++i) {
      char c = text.charAt(i);
      if (c == '"' || c == '\\') {
        quoted.append('\\').append(c);
      } else if (c < 0x20) {
        quoted.append(String.format("\\u%04x", (int) c));
      } else {
        quoted.append(c);
      }
    }
    return quoted.append('"').toString();
  }
}
