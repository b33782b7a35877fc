#pragma once

namespace sisrep {

/// The program: single instance, splash, session record, local database (with the repair when
/// the compaction fails), login, the automatic refresh decision and the main window.
/// Returns the process exit code.
int ExecutaSisrep(int argc, char** argv);

} // namespace sisrep
