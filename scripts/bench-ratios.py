#!/usr/bin/env python3
"""Prints the ratios of benchmark results against the baselines measured in the same run."""
import json
import sys

# (label, measured benchmark, baseline benchmark, counter or "real_time", target)
RATIOS = [
    ("frame loop per component vs plain loop over the same components' virtual calls",
     "BM_FrameWith1000Components", "BM_PlainVirtualLoop1000", "ns_per_component", 1.5),
    ("start-up to EndInit vs an engine opening an empty scene",
     "BM_StartupToEndInit", "BM_EmptySceneStartup", "real_time", 3.0),
    ("frame loop per component vs the same calls on minimal objects (information)",
     "BM_FrameWith1000Components", "BM_PlainObjectsLoop1000", "ns_per_component", None),
    ("main menu level grid, one GUI pass vs one 60 Hz frame",
     "BM_MenuLevelGridGuiPass", "BM_FrameBudget60Hz", "real_time", 0.01),
    ("HUD win screen, one GUI pass vs one 60 Hz frame",
     "BM_HudWinScreenGuiPass", "BM_FrameBudget60Hz", "real_time", 0.01),
    ("log console with 30 lines, one GUI pass vs one 60 Hz frame",
     "BM_ConsoleThirtyLinesGuiPass", "BM_FrameBudget60Hz", "real_time", 0.01),
    ("fullest debug-menu folder, one GUI pass vs one 60 Hz frame",
     "BM_FullestDebugMenuFolderGuiPass", "BM_FrameBudget60Hz", "real_time", 0.01),
    ("JSON decode zq_builds.txt, ZQJSON vs nlohmann/json",
     "BM_DecodeBuilds_ZQJSON", "BM_DecodeBuilds_Nlohmann", "real_time", 1.0),
    ("JSON decode zq_project.txt, ZQJSON vs nlohmann/json",
     "BM_DecodeProject_ZQJSON", "BM_DecodeProject_Nlohmann", "real_time", 1.0),
    ("JSON decode 1 MiB of messages, ZQJSON vs nlohmann/json",
     "BM_DecodeMessages1MiB_ZQJSON", "BM_DecodeMessages1MiB_Nlohmann", "real_time", 1.0),
    ("JSON encode 1 MiB of messages, ZQJSON vs nlohmann/json",
     "BM_EncodeMessages1MiB_ZQJSON", "BM_EncodeMessages1MiB_Nlohmann", "real_time", 1.0),
    ("JSON decode 1 MiB of messages, ZQJSON vs RapidJSON (information)",
     "BM_DecodeMessages1MiB_ZQJSON", "BM_DecodeMessages1MiB_RapidJSON", "real_time", None),
]


def main(paths):
    results = {}
    for path in paths:
        with open(path) as f:
            for b in json.load(f).get("benchmarks", []):
                results[b["name"]] = b
    for label, measured, baseline, key, target in RATIOS:
        if measured not in results or baseline not in results:
            continue
        ratio = results[measured][key] / results[baseline][key]
        if target is None:
            print(f"{label}: {ratio:.4g}x")
        else:
            verdict = "ok" if ratio <= target else "over target"
            print(f"{label}: {ratio:.4g}x (target < {target}x) {verdict}")


if __name__ == "__main__":
    main(sys.argv[1:])
