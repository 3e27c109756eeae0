#include "browser/urllistfile.h"

#include "platform/core/platformerror.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <utility>

namespace {

using platform::core::PlatformError;

struct Mark
{
    UrlListFile::Encoding encoding;
    QByteArray bytes;
    QStringConverter::Encoding converter;
    const char *name;
};

// Tested in this order.
const Mark kMarks[] = {
    {UrlListFile::Encoding::Utf8, QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8, "UTF-8"},
    {UrlListFile::Encoding::Utf16LE, QByteArray("\xFF\xFE"), QStringConverter::Utf16LE, "UTF-16 LE"},
    {UrlListFile::Encoding::Utf16BE, QByteArray("\xFE\xFF"), QStringConverter::Utf16BE, "UTF-16 BE"},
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
    Text text = parse(data);
    // Read as it is, such a list would save back with its odd bytes turned into U+FFFD.
    if (!text.clean)
        throw PlatformError(QStringLiteral("The URL list %1 is not valid %2, %3. "
                                           "It was not read and is left as it is; the browser keeps its own list.")
                                .arg(path, QLatin1String(markOf(text.encoding).name),
                                     text.marked ? QStringLiteral("which its byte-order mark says it is")
                                                 : QStringLiteral("which a list without a byte-order mark must be")));
    m_encoding = text.encoding;
    return std::move(text.lines);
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

UrlListFile::Text UrlListFile::parse(const QByteArray &data)
{
    Text result;
    const Mark *mark = &kMarks[0];
    qsizetype skip = 0;
    for (const Mark &candidate : kMarks) {
        if (data.startsWith(candidate.bytes)) {
            mark = &candidate;
            skip = candidate.bytes.size();
            result.marked = true;
            break;
        }
    }
    result.encoding = mark->encoding;
    // The mark is already skipped; a second one is text like any other character.
    QStringDecoder decoder(mark->converter,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QByteArray body = data.mid(skip);
    QString text = decoder.decode(body);
    // The decoder turns a last lone byte of UTF-16 into U+FFFD without counting an error.
    result.clean = !decoder.hasError() && (mark->encoding == Encoding::Utf8 || body.size() % 2 == 0);
    const qsizetype end = text.indexOf(QChar(u'\0'));
    if (end >= 0)
        text.truncate(end);

    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype stop = start;
        while (stop < size && text.at(stop) != u'\r' && text.at(stop) != u'\n')
            ++stop;
        result.lines.append(text.mid(start, stop - start));
        if (stop < size && text.at(stop) == u'\r' && stop + 1 < size && text.at(stop + 1) == u'\n')
            ++stop;
        start = stop + 1;
    }
    return result;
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
