#include <emscripten.h>

#include "engine/platform/PersistFiles.hpp"

namespace engine {

// The page mounts the data folder on IDBFS before the program starts (cmake/web/shell.html);
// syncfs(false) copies the in-memory files to IndexedDB. A failure is the browser's (storage
// full or refused) and is reported on the page's console, as nothing in the game can mend it.
void PersistFiles() {
  EM_ASM({
    FS.syncfs(
        false, function(error) {
          if (error)
            console.error("Stored preferences could not be written to IndexedDB: " + error);
          else
            console.log("Stored preferences written to IndexedDB");
        });
  });
}

}  // namespace engine
