#pragma once

namespace quillora {

// The window asks for the Windows Song face; has an installed Song face
// drawn in its place rather than whatever sans serif face fontconfig would
// pick.
void SubstituteSongFaces();

}  // namespace quillora
