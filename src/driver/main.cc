#include <unistd.h>

#include <cstdio>

#include "driver/run.h"

int main() {
  etcross::LineSource console;
  console.Attach(STDIN_FILENO, false);
  etcross::OutputFile console_out;
  console_out.Attach(STDOUT_FILENO);
  return etcross::Run(console, console_out, stderr);
}
