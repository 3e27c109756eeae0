/*
 * Builds test media in memory and writes it out. The tone is a 22050 Hz mono 16-bit 440 Hz sine,
 * wrapped in a little-endian WAV header or a big-endian AU header; the picture is a one-colour
 * QImage saved as PNG. Any failed write ends the program through qFatal.
 */
#include "tests/support/testfiles.h"

#include <QFile>
#include <QImage>
#include <QSysInfo>
#include <QtEndian>
#include <cmath>
#include <numbers>

namespace testfiles {

namespace {

// Writes the value in the requested byte order whatever the host's order is, e.g. 1 in
// little-endian becomes the bytes 01 00.
void appendWord(QByteArray &bytes, quint16 value, QSysInfo::Endian order)
{
    char raw[2];
    if (order == QSysInfo::LittleEndian)
        qToLittleEndian(value, raw);
    else
        qToBigEndian(value, raw);
    bytes.append(raw, 2);
}

void appendLong(QByteArray &bytes, quint32 value, QSysInfo::Endian order)
{
    char raw[4];
    if (order == QSysInfo::LittleEndian)
        qToLittleEndian(value, raw);
    else
        qToBigEndian(value, raw);
    bytes.append(raw, 4);
}

enum class ToneFormat { Wav, Au };

void writeTone(const QString &path, double seconds, ToneFormat format)
{
    const quint32 rate = 22050;
    const auto order = format == ToneFormat::Wav ? QSysInfo::LittleEndian : QSysInfo::BigEndian;
    // The frame count is rounded, so the default 0.2 s gives 4410 frames, which is 8820 bytes.
    const auto frames = quint32(std::lround(seconds * rate));
    QByteArray samples;
    for (quint32 i = 0; i < frames; ++i) {
        const double value = 0.3 * std::sin(2 * std::numbers::pi * 440 * i / rate);
        // The amplitude of 0.3 keeps every sample within ±9830; the signed value is stored as its
        // unsigned bit pattern.
        appendWord(samples, quint16(qint16(std::lround(value * 32767))), order);
    }

    QByteArray bytes;
    if (format == ToneFormat::Wav) {
        bytes.append("RIFF");
        // The RIFF size counts everything after this field: the 36 header bytes that follow plus
        // the data, e.g. 36 + 8820.
        appendLong(bytes, 36 + quint32(samples.size()), order);
        bytes.append("WAVEfmt ");
        appendLong(bytes, 16, order);
        appendWord(bytes, 1, order); // PCM
        appendWord(bytes, 1, order); // channels
        appendLong(bytes, rate, order);
        // The byte rate is the rate times 2 bytes per mono 16-bit frame: 44100.
        appendLong(bytes, rate * 2, order);
        appendWord(bytes, 2, order); // bytes per frame
        appendWord(bytes, 16, order);
        bytes.append("data");
        appendLong(bytes, quint32(samples.size()), order);
    } else {
        bytes.append(".snd");
        appendLong(bytes, 24, order); // header size
        appendLong(bytes, quint32(samples.size()), order);
        appendLong(bytes, 3, order); // 16-bit linear PCM
        appendLong(bytes, rate, order);
        appendLong(bytes, 1, order); // channels
    }
    bytes.append(samples);

    QFile file(path);
    // A short write is treated as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

void writeWav(const QString &path, double seconds)
{
    writeTone(path, seconds, ToneFormat::Wav);
}

void writeAu(const QString &path, double seconds)
{
    writeTone(path, seconds, ToneFormat::Au);
}

QString writePng(const QString &path, QColor colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace testfiles
