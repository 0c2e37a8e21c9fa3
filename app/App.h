#pragma once
namespace pt {
// Parses the command line, runs the game and returns the process exit status.
int RunApp(int argc, char** argv);
}
