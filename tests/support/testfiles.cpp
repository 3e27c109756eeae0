#include "tests/support/testfiles.h"

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace testfiles {

namespace {

void appendWord(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void appendLong(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace

void writeWav(const QString &path, double seconds)
{
    const quint32 rate = 8000;
    QByteArray samples;
    const auto count = quint32(std::lround(rate * seconds));
    for (quint32 i = 0; i < count; ++i) {
        const double value = 0.3 * std::sin(2 * std::numbers::pi * 440 * i / rate);
        appendWord(samples, quint16(qint16(std::lround(value * 32767))));
    }
    QByteArray bytes("RIFF");
    appendLong(bytes, 36 + quint32(samples.size()));
    bytes.append("WAVEfmt ");
    appendLong(bytes, 16);
    appendWord(bytes, 1); // PCM
    appendWord(bytes, 1); // mono
    appendLong(bytes, rate);
    appendLong(bytes, rate * 2);
    appendWord(bytes, 2);
    appendWord(bytes, 16);
    bytes.append("data");
    appendLong(bytes, quint32(samples.size()));
    bytes.append(samples);

    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void writePng(const QString &path, QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
}

} // namespace testfiles
