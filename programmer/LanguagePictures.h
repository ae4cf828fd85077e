#pragma once
// The two 16 x 16 pictures of the language list (image 0 Russian, image 1 English), drawn
// here rather than loaded, so they are sharp at any scale.

#include <QPixmap>

namespace okran {

QPixmap languagePicture(int languageFlag);

} // namespace okran
