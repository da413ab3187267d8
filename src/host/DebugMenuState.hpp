#pragma once

namespace CustomCode {

/// Which menu the host's debug shell shows: its own root, or a plug-in's menu.
enum class DebugMenuState { Main = 1, ZqEvents = 2, Tallyo = 3 };

}  // namespace CustomCode
