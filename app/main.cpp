#include <cstdio>
#include "platform/core/World.h"
int main() { tb::World w; w.Start(); w.Step(1.f / 60.f); std::puts("tillbrook"); return 0; }
