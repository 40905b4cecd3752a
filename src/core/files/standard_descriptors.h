#pragma once

namespace quillora {

// Opens /dev/null on each of standard input, output and error that is
// closed, so that no file the program opens later takes descriptor 0, 1
// or 2 and receives its messages. Called first thing in main.
void OpenClosedStandardDescriptors() noexcept;

}  // namespace quillora
