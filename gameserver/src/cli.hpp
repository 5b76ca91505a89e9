// The command line of glintmask-server: serving (the default) and the `admin` subcommands.
#pragma once

namespace glintmask::server {

// Parses argv and runs; returns the process exit status (2 for a bad option or value).
int RunCli(int argc, char** argv);

}  // namespace glintmask::server
