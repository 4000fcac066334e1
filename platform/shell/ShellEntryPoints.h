#pragma once

// The C entry points of the shell plug-in, bound by name at start-up.
extern "C" {

// Runs the command line through /bin/sh and returns when the shell has exited. Its output (stdout and stderr)
// comes back in *output, to be freed with ShellPlugin_Free. Returns 0, or -1 when the shell could not be
// started.
int ShellPlugin_Execute(const char* command, char** output, int* exitCode);
void ShellPlugin_Free(char* output);
}
