#pragma once
// Making written files outlast the process: on the desktop the file system already does; in a
// browser the data folder is an in-memory copy of the page's IndexedDB store, written back here.

namespace engine {

/// Starts writing the data folder's changes to lasting storage (returns at once; nothing to do
/// on the desktop).
void PersistFiles();

}  // namespace engine
