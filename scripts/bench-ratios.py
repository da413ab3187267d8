#!/usr/bin/env python3
"""Prints the ratios of benchmark results against the baselines measured in the same run, each
with its goal and "ok" or "short". With --markdown it prints the same table for the README."""
import json
import sys

# Time ratios: measured / baseline must stay at most the goal (None: information only).
# (label, measured benchmark, baseline benchmark, counter or "real_time", goal)
AT_MOST = [
    ("frame loop per component vs plain loop over the same components' virtual calls",
     "BM_FrameWith1000Components", "BM_PlainVirtualLoop1000", "ns_per_component", 1.5),
    ("frame loop per component vs the same calls on minimal objects",
     "BM_FrameWith1000Components", "BM_PlainObjectsLoop1000", "ns_per_component", None),
    ("start-up to EndInit vs an engine opening an empty scene",
     "BM_StartupToEndInit", "BM_EmptySceneStartup", "real_time", 3.0),
    ("main menu level grid, one GUI pass vs one 60 Hz frame",
     "BM_MenuLevelGridGuiPass", "BM_FrameBudget60Hz", "real_time", 0.01),
    ("HUD win screen, one GUI pass vs one 60 Hz frame",
     "BM_HudWinScreenGuiPass", "BM_FrameBudget60Hz", "real_time", 0.01),
    ("log console with 30 lines, one GUI pass vs one 60 Hz frame",
     "BM_ConsoleThirtyLinesGuiPass", "BM_FrameBudget60Hz", "real_time", 0.01),
    ("fullest debug-menu folder, one GUI pass vs one 60 Hz frame",
     "BM_FullestDebugMenuFolderGuiPass", "BM_FrameBudget60Hz", "real_time", 0.01),
    ("package level, opened from the cached package vs from the content folder",
     "BM_OpenSceneFromCachedPackage", "BM_OpenSceneFromContentFolder", "real_time", 1.5),
    ("8 MiB package from a local server (checked, unpacked, cached) vs plain libcurl",
     "BM_DownloadPackageFromLocalServer", "BM_PlainCurlDownload", "real_time", None),
    ("analytics event from the call to the Java stand-in vs the same static Java call made directly",
     "BM_AnalyticsEventToJava", "BM_PlainJavaStaticCall", "real_time", 3.0),
    ("replay of 10,000 held-back analytics events vs a plain loop of the same bridge calls",
     "BM_Replay10000HeldBackEvents", "BM_PlainLoop10000BridgeCalls", "real_time", None),
]

# Ratios a benchmark reports itself as a counter: (label, benchmark, counter, goal).
COUNTERS = [
    ("menu's first frame vs an empty scene's, whole process, min of interleaved runs",
     "BM_Process_MenuFirstFrame/iterations:1", "ratio_min", 1.5),
    ("menu's first frame vs an empty scene's, whole process, median of interleaved runs",
     "BM_Process_MenuFirstFrame/iterations:1", "ratio_median", 1.5),
] + [(f"physics step, {_n} balls {_state.lower()}, engine vs bare Bullet",
      f"BM_Physics_{_state}/{_n}/manual_time", "ratio", 1.25)
     # Physics part of a frame vs the bare Bullet step of the same bodies, stepped in turn.
     for _state in ("Moving", "Sleeping") for _n in (100, 1000, 5000)
] + [(f"level {_level}: whole headless frame, percent of the 16.7 ms budget",
      f"BM_Physics_LevelFrame/{_level}/iterations:120", "budget_percent", None)
     for _level in range(1, 6)]

# Speed ratios: baseline time / measured time must reach at least the goal.
AT_LEAST = [
    ("JSON decode zq_builds.txt, speed vs nlohmann/json",
     "BM_DecodeBuilds_ZQJSON", "BM_DecodeBuilds_Nlohmann", 1.0),
    ("JSON decode zq_project.txt, speed vs nlohmann/json",
     "BM_DecodeProject_ZQJSON", "BM_DecodeProject_Nlohmann", 1.0),
    ("JSON decode 1 MiB of messages, speed vs nlohmann/json",
     "BM_DecodeMessages1MiB_ZQJSON", "BM_DecodeMessages1MiB_Nlohmann", 1.0),
]

# The JSON codec on each document: decoding at least half as fast as RapidJSON, encoding at
# least as fast as nlohmann/json.
for _document, _label in (("Builds", "zq_builds.txt"), ("Project", "zq_project.txt"),
                          ("Messages1MiB", "1 MiB of messages"),
                          ("Nesting400", "400 levels of nesting"),
                          ("Chains1MiB", "1 MiB of 64-deep chains"),
                          ("Numbers1MiB", "1 MiB of numbers"), ("Strings1MiB", "1 MiB of strings")):
    AT_LEAST.append((f"JSON decode {_label}, speed vs RapidJSON",
                     f"BM_Decode{_document}_ZQJSON", f"BM_Decode{_document}_RapidJSON", 0.5))
    AT_LEAST.append((f"JSON encode {_label}, speed vs nlohmann/json",
                     f"BM_Encode{_document}_ZQJSON", f"BM_Encode{_document}_Nlohmann", 1.0))

# Growth of one path from each size to the next, ten times larger; a third item, None, makes a
# row information only.
SCALING = [
    ("unloading a scene of N objects", "BM_Scale_UnloadScene"),
    ("unloading N children of one parent", "BM_Scale_UnloadChildrenOfOneParent"),
    ("first frame after adding N components of mixed execution orders",
     "BM_Scale_FirstFrameMixedOrders"),
    ("the step on which N bodies land", "BM_Scale_BodiesLand"),
    ("the step on which N bodies land, in bare Bullet", "BM_Scale_BodiesLand_Bullet", None),
    ("the step on which N bodies land, the engine's own part (the whole step minus bare "
     "Bullet's step of the same scene, measured in the same run)",
     "BM_Scale_BodiesLand_EngineOwnPart"),
    ("main camera and renderer lists among N objects", "BM_Scale_MainCameraAndRenderers"),
    ("stopping the tasks of N destroyed components", "BM_Scale_StopTasksOfDestroyed"),
    ("a frame with N components that have no steps", "BM_Scale_WalksSkipMissingSteps"),
]
SCALING_GOAL = 12.0


def load(paths):
    results = {}
    for path in paths:
        with open(path) as f:
            for b in json.load(f).get("benchmarks", []):
                if b.get("run_type", "iteration") == "iteration":
                    results[b["name"]] = b
    return results


def time_of(result, key):
    return result[key] if key in result else result["real_time"]


def rows(results):
    for label, measured, baseline, key, goal in AT_MOST:
        if measured in results and baseline in results:
            ratio = time_of(results[measured], key) / time_of(results[baseline], key)
            yield label, ratio, goal
    for label, name, counter, goal in COUNTERS:
        if name in results and counter in results[name]:
            yield label, results[name][counter], goal
    for label, measured, baseline, goal in AT_LEAST:
        if measured in results and baseline in results:
            ratio = results[baseline]["real_time"] / results[measured]["real_time"]
            yield label, ratio, (">=", goal)
    for label, prefix, *goal in SCALING:
        sizes = sorted(
            (int(name.split("/")[1]), r) for name, r in results.items()
            if name.startswith(prefix + "/"))
        for (small, a), (large, b) in zip(sizes, sizes[1:]):
            ratio = b["real_time"] / a["real_time"] if a["real_time"] > 0 else float("inf")
            yield (f"{label}, {large // 1000}k vs {small // 1000}k", ratio,
                   goal[0] if goal else SCALING_GOAL)


def verdict(ratio, goal):
    """Goal text and result; a goal is a bound on the ratio, or (">=", bound) for speeds."""
    if isinstance(goal, tuple):
        _, goal = goal
        if goal is None:
            return "", "information"
        return f">= {goal:g}x", "ok" if ratio >= goal else "short"
    if goal is None:
        return "", "information"
    return f"<= {goal:g}x", "ok" if ratio <= goal else "short"


def unit(label):
    return "%" if "percent" in label else "x"


def main(args):
    markdown = "--markdown" in args
    paths = [a for a in args if a != "--markdown"]
    table = list(rows(load(paths)))
    if markdown:
        print("| measure | ratio | goal | |")
        print("|---|---|---|---|")
        for label, ratio, goal in table:
            goal_text, result = verdict(ratio, goal)
            print(f"| {label} | {ratio:.3g}{unit(label)} | {goal_text} | {result} |")
        return
    for label, ratio, goal in table:
        goal_text, result = verdict(ratio, goal)
        print(f"{label}: {ratio:.3g}{unit(label)} ({goal_text or 'no goal'}) {result}")


if __name__ == "__main__":
    main(sys.argv[1:])
