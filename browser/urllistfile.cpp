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
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PlatformError(QStringLiteral("Cannot read the URL list %1: %2").arg(path, file.errorString()));
    Encoding found = Encoding::Utf8;
    QStringList lines = parse(data, found);
    m_encoding = found;
    return lines;
}

void UrlListFile::write(const QString &path, const QStringList &entries) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(compose(entries, m_encoding)) < 0 || !file.commit())
        throw PlatformError(QStringLiteral("Cannot save the URL list to %1: %2").arg(path, file.errorString()));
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
    QStringDecoder decoder(mark->converter, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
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
