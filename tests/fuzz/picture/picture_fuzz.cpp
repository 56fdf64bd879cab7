// Reads the pixel size from the header of any bytes saved as a picture file. The extension
// follows the bytes' own signature when they have one (so the seed pictures keep theirs), else
// the first byte, so every reader sees every kind of input. Errors are thrown or answered with
// an empty size; nothing may crash, hang or read beyond the file.

#include "FuzzSupport.h"

#include "SharedUni/sNKGR32Files.h"

#include <stdexcept>

namespace {

QString extensionFor(QByteArrayView bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral(".png");
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral(".jpg");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral(".gif");
    if (bytes.startsWith("BM"))
        return QStringLiteral(".bmp");
    if (bytes.startsWith("RIFF"))
        return QStringLiteral(".webp");
    static const char *const kExtensions[] = {".png", ".jpg", ".gif", ".bmp", ".webp", ".jpeg"};
    return QString::fromLatin1(kExtensions[bytes.isEmpty() ? 0 : uchar(bytes[0]) % 6]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zanvo_fuzz::InitProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = zanvo_fuzz::Input(data, size);
    const QString fileName =
        zanvo_fuzz::Scratch() + QStringLiteral("/picture") + extensionFor(input);
    zanvo_fuzz::WriteFile(fileName, input);
    try {
        const QSize dimensions = GetPictureDimensions(fileName);
        FUZZ_CHECK(dimensions.width() >= -1 && dimensions.height() >= -1,
                   QStringLiteral("size %1x%2").arg(dimensions.width()).arg(dimensions.height()));
    } catch (const std::runtime_error &) {
        // An unreadable picture may be refused by throwing.
    }
    (void)IsAnimatedGif(fileName);
    (void)IsAnimatedWebP(fileName);
    return 0;
}
