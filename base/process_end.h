// The end of the process, for the layers that leave work running on threads of their own. A
// layer names what must finish before the process's exit-time clean-up (static destructors,
// atexit) may run; the program ends through EndProcess, which knows nothing of the layers.
#pragma once

#include <functional>

namespace lw {

// Adds `finish`, run by EndProcess on the thread that ends the process, in the order added. It
// answers whether the exit-time clean-up may run (false: something still works inside a
// library that the clean-up tears down). Any thread may call it, at any time before the end.
void BeforeProcessEnd(std::function<bool()> finish);

// Runs every `finish` added and answers `status` for main to return; when one of them answered
// false, ends the process at once with `status`, without the exit-time clean-up. Standard
// output and errors are flushed first.
int EndProcess(int status);

}  // namespace lw
