// Single-instance lock: a second start of the program finds the lock taken and ends at once.
#pragma once

namespace platform {

// Takes the lock named name ("tolvar2"): an flock on "<name>.lock" in the user's runtime
// folder (XDG_RUNTIME_DIR), else in the program's folder, else in the temporary folder.
// True when this process holds it (also when it already did); false when another process
// does. The lock lasts until ReleaseInstanceLock or the end of the process.
bool AcquireInstanceLock(const char* name);
void ReleaseInstanceLock();

}  // namespace platform
