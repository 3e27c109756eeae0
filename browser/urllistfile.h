// The URL list file: one URL per line behind a byte-order mark, read in any of three encodings and
// written back in the one read last.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

class UrlListFile
{
public:
    enum class Encoding { Utf8, Utf16LE, Utf16BE };

    // Larger list files are refused: reading one would hold the program for a long time.
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

    // The lines of the file at `path`; from now on writes use the encoding found there. Raises
    // PlatformError when the file cannot be opened or read, is larger than kMaxBytes or is not
    // text in its encoding, and then changes nothing.
    QStringList read(const QString &path);
    // Replaces the file at `path` as a whole: after any error, a full disk included, the old file
    // is still there byte for byte. Raises PlatformError when it cannot be written.
    void write(const QString &path, const QStringList &entries) const;

    // Writes all of `data` to `device` and flushes it; false when any byte did not reach the file.
    static bool writeAll(QIODevice &device, const QByteArray &data);

    Encoding encoding() const { return m_encoding; }

    struct Text
    {
        QStringList lines;
        Encoding encoding = Encoding::Utf8;
        // The data began with the encoding's byte-order mark.
        bool marked = false;
        // False when some bytes are no text in that encoding; each such place reads as U+FFFD,
        // so the lines would not save back to the bytes they came from.
        bool clean = true;
    };
    // The lines of `data`: its byte-order mark chooses the encoding (UTF-8 without one), lines end
    // at CR, LF or CR LF, and U+0000 ends the text.
    static Text parse(const QByteArray &data);
    // Byte-order mark, then every entry followed by LF.
    static QByteArray compose(const QStringList &entries, Encoding encoding);

private:
    Encoding m_encoding = Encoding::Utf8;
};
