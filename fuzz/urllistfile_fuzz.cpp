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

    UrlListFile::Encoding found;
    const QStringList entries = UrlListFile::parse(bytes, found);
    UrlListFile::Encoding again;
    check(UrlListFile::parse(UrlListFile::compose(entries, found), again) == entries);
    check(again == found);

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
    } catch (const platform::core::PlatformError &) {
        // A list the reader refuses (too large, say) is a failure the browser reports.
    }
    return 0;
}
