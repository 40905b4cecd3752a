#pragma once

#include <string>
#include <string_view>

namespace quillora {

// Replaces the file at path with content so that a reader, or the file after
// a crash, sees either the old or the new content in full: a new file is
// written beside the old one, flushed to disk and renamed over it. The old
// file's permissions (and, where allowed, owner) are kept; a symbolic link is
// followed and its target replaced. A file we may not write is not replaced.
// Raises Exception("Unable to write to " + path) on any failure, leaving the
// old file as it was.
void WriteFileAtomically(const std::string& path, std::string_view content);

}  // namespace quillora
