// The picture decoder as downloads and received pictures use it: any bytes either decode to a
// picture no larger than a texture or raise PlatformError, within bounded memory.
#include "fuzz/fuzzsupport.h"
#include "platform/core/platformerror.h"
#include "platform/scene/picturedecoder.h"

#include <cstdint>
#include <cstdlib>

using platform::scene::PictureDecoder;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QImage picture = PictureDecoder::decode(bytes, QStringLiteral("fuzz input"));
        if (picture.isNull() || picture.width() > PictureDecoder::MaxTextureSide ||
            picture.height() > PictureDecoder::MaxTextureSide)
            std::abort();
    } catch (const platform::core::PlatformError &) {
    }
    return 0;
}
