#pragma once

// The C entry points of the shell plug-in, bound by name at start-up.
extern "C" {

// What ShellPlugin_Execute did with the command.
enum ShellPluginOutcome { kShellNotStarted = -1, kShellExited = 0, kShellEndedAtBound = 1 };

// Runs the command line through /bin/sh, in a process group of its own, and returns when the shell has exited
// or, at the latest, after boundMilliseconds, when the whole group is killed. The command's standard output
// comes back in *output, to be freed with ShellPlugin_Free; its standard error goes on to ours as it comes.
int ShellPlugin_Execute(const char* command, int boundMilliseconds, char** output, int* exitCode);
void ShellPlugin_Free(char* output);
}
