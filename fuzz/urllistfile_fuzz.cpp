// The URL list file as the browser reads and saves it: any file content reads without a fault,
// and what was read comes back unchanged after a save, through memory and through a real file.
#include "browser/urllistfile.h"
#include "fuzz/fuzzsupport.h"
#include "platform/core/platformerror.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Removed when the process exits.
std::unique_ptr<QTemporaryDir> folder;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startQt(argc, argv);
    // Saving syncs the file to disk; in memory that costs nothing and fuzzing runs many times faster.
    const QString shm = QStringLiteral("/dev/shm");
    folder = QFileInfo(shm).isWritable() ? std::make_unique<QTemporaryDir>(shm + QStringLiteral("/glint-fuzz-XXXXXX"))
                                         : std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const UrlListFile::Text text = UrlListFile::parse(bytes);
    const UrlListFile::Text again = UrlListFile::parse(UrlListFile::compose(text.lines, text.encoding));
    check(again.lines == text.lines);
    check(again.encoding == text.encoding);
    // What the browser saves it can always read back.
    check(again.clean);

    const QString path = folder->filePath(QStringLiteral("PictList.ini"));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    }
    try {
        UrlListFile list;
        const QStringList read = list.read(path);
        list.write(path, read);
        UrlListFile reread;
        check(reread.read(path) == read);
        check(reread.encoding() == list.encoding());
        check(text.clean);
    } catch (const platform::core::PlatformError &) {
        // A list the reader refuses (too large or not text, say) is a failure the browser reports.
    }
    return 0;
}
