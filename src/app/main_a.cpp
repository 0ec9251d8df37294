// Edition A of the programming software.
#include "app/startup.h"
#include "model/edition_profile.h"

int main(int argc, char** argv) {
  return kd52l::RunProgram(argc, argv, kd52l::kEditionA);
}
