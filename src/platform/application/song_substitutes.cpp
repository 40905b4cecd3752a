/*
 * Registers each family of kSongFamilies, in that order, as a substitute for the Windows Song face
 * name, so Qt tries them in turn when that name is asked for.
 */
#include "platform/application/song_substitutes.h"

#include <QFont>
#include <QStringList>

#include "fonts/song_faces.h"

namespace quillora {

void SubstituteSongFaces() {
  QStringList faces;
  for (const std::string_view family : kSongFamilies) faces.append(QString::fromUtf8(family.data(), family.size()));
  QFont::insertSubstitutions(QString::fromUtf8(kSongWindowsName.data(), kSongWindowsName.size()), faces);
}

}  // namespace quillora
