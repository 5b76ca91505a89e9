/*
 * Hands the command line to RunCli and exits with its result.
 */
#include "cli.hpp"

int main(int argc, char** argv) { return glintmask::server::RunCli(argc, argv); }
