/*
 * Hands the host's command line to RunProgram, which never returns.
 */
#include "driver/start_up.h"
#include "platform/command_line.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  SetCommandLine(StartHost(argc, argv));
  RunProgram();
}
