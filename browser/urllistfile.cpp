#include "browser/urllistfile.h"

#include "platform/core/platformerror.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

using platform::core::PlatformError;

struct Mark
{
    UrlListFile::Encoding encoding;
    QByteArray bytes;
    QStringConverter::Encoding converter;
};

// Tested in this order.
const Mark kMarks[] = {
    {UrlListFile::Encoding::Utf8, QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8},
    {UrlListFile::Encoding::Utf16LE, QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
    {UrlListFile::Encoding::Utf16BE, QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
};

const Mark &markOf(UrlListFile::Encoding encoding)
{
    for (const Mark &mark : kMarks)
        if (mark.encoding == encoding)
            return mark;
    return kMarks[0];
}

} // namespace

QStringList UrlListFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("Cannot read the URL list %1: %2").arg(path, file.errorString()));
    if (file.size() > kMaxBytes)
        throw PlatformError(QStringLiteral("The URL list %1 is %2 MB, more than the %3 MB a list may have. "
                                           "It was not read and is left as it is; the browser keeps its own list.")
                                .arg(path)
                                .arg(double(file.size()) / (1024 * 1024), 0, 'f', 1)
                                .arg(kMaxBytes / (1024 * 1024)));
    const QByteArray data = file.read(kMaxBytes + 1);
    if (data.size() > kMaxBytes)
        throw PlatformError(QStringLiteral("The URL list %1 is more than the %2 MB a list may have. "
                                           "It was not read and is left as it is; the browser keeps its own list.")
                                .arg(path)
                                .arg(kMaxBytes / (1024 * 1024)));
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(QStringLiteral("Cannot read the URL list %1: %2").arg(path, file.errorString()));
    Encoding found = Encoding::Utf8;
    QStringList lines = parse(data, found);
    m_encoding = found;
    return lines;
}

void UrlListFile::write(const QString &path, const QStringList &entries) const
{
    // Until commit() the list goes to a temporary file beside the old one; returning without a
    // commit removes it and leaves the old list as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeAll(file, compose(entries, m_encoding)) || !file.commit())
        throw PlatformError(QStringLiteral("Cannot save the URL list to %1: %2. The file there was left as it was.")
                                .arg(path, file.errorString()));
}

bool UrlListFile::writeAll(QIODevice &device, const QByteArray &data)
{
    // A full disk shows as a short count, whose rest then fails with the reason, or, for data
    // that fits in the file's buffer, only in the flush: QSaveFile::commit() flushes too but
    // would not notice it failing.
    for (qint64 done = 0; done < data.size();) {
        const qint64 written = device.write(data.constData() + done, data.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    auto *file = qobject_cast<QFileDevice *>(&device);
    return !file || file->flush();
}

QStringList UrlListFile::parse(const QByteArray &data, Encoding &found)
{
    const Mark *mark = &kMarks[0];
    qsizetype skip = 0;
    for (const Mark &candidate : kMarks) {
        if (data.startsWith(candidate.bytes)) {
            mark = &candidate;
            skip = candidate.bytes.size();
            break;
        }
    }
    found = mark->encoding;
    // The mark is already skipped; a second one is text like any other character.
    QStringDecoder decoder(mark->converter,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(data.mid(skip));
    const qsizetype end = text.indexOf(QChar(u'\0'));
    if (end >= 0)
        text.truncate(end);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype stop = start;
        while (stop < size && text.at(stop) != u'\r' && text.at(stop) != u'\n')
            ++stop;
        lines.append(text.mid(start, stop - start));
        if (stop < size && text.at(stop) == u'\r' && stop + 1 < size && text.at(stop + 1) == u'\n')
            ++stop;
        start = stop + 1;
    }
    return lines;
}

QByteArray UrlListFile::compose(const QStringList &entries, Encoding encoding)
{
    const Mark &mark = markOf(encoding);
    QStringEncoder encoder(mark.converter, QStringConverter::Flag::Stateless);
    QByteArray data = mark.bytes;
    for (const QString &entry : entries) {
        data += encoder.encode(entry);
        data += encoder.encode(u"\n");
    }
    return data;
}
