// Small real media files for tests: a short tone and a one-colour picture. A file that cannot be
// written stops the test program.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>

namespace testfiles {

// A mono 16-bit PCM WAV file holding `seconds` of a 440 Hz sine.
void writeWav(const QString &path, double seconds = 0.2);
// The same tone as a Sun AU file.
void writeAu(const QString &path, double seconds = 0.2);
// A PNG of one colour, 8 × 8 unless `size` says otherwise; returns `path`.
QString writePng(const QString &path, QColor colour, QSize size = QSize(8, 8));

} // namespace testfiles
