// Small real media files for tests: a short WAV tone and a one-colour PNG.
#pragma once

#include <QColor>
#include <QString>

namespace testfiles {

// A mono 16-bit PCM WAV file holding `seconds` of a 440 Hz sine.
void writeWav(const QString &path, double seconds = 0.2);
// An 8 × 8 PNG of one colour.
void writePng(const QString &path, QColor colour);

} // namespace testfiles
