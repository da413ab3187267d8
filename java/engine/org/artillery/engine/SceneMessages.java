package org.artillery.engine;

/** Java's way to the engine's scene objects. */
public final class SceneMessages {
    private SceneMessages() {}

    /**
     * Queues operation(argument) for the scene object named objectName. Any thread may call it;
     * the engine delivers it on its main thread at the start of its next frame, and logs and drops
     * it when there is no such object or operation.
     */
    public static native void send(String objectName, String operation, String argument);
}
