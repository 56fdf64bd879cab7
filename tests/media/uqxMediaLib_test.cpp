/*
 * Exercises a site's media library on real files in a scratch site: sweeping out unused media,
 * importing pictures, querying and editing the catalogue, generating image markup, shrinking files
 * and preparing the move to WebP. The fixtures form a chain, each adding helpers to the one
 * before, and a test calls open() before it touches the library. Most checks compare two views
 * that have to agree: the entries of the XML catalogue, and the files on disk below the media
 * folder. What the program would ask or tell the user goes through the fixture's main object,
 * which records messages and progress and supplies the answers.
 */
#include "media/uqxMediaLib.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Transform.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"
#include "support/TestGif.h"
#include "support/TestPictures.h"
#include "support/ZanvoTest.h"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <tuple>

namespace uqxMediaLib_test {

// The order matters: files() lists the folders in this order, so expected lists have to follow it,
// and the WebP confirmation test spreads its pictures over the seven entries by index.
static const QStringList VariantFolders = {"sq_icon", "sq_thumb", "thumb", "small",
                                           "medium",  "large",    "xlarge"};

class MediaLibGCTest : public SiteTest
{
protected:
    // A site with these values of "site.general"; the maker's settings file is the test's own.
    void open(const QString &general = QString(), const QString &makerSettings = QString())
    {
        // Set before openSite, together with the optional settings file below, so that both are in
        // place when the site starts up. Written afterwards, a switch such as WebPActivated could
        // come too late for the code that reads it.
        main.dataDir = filePath(QStringLiteral("program/"));
        QDir().mkpath(main.dataDir);
        if (!makerSettings.isEmpty())
            WriteBytes(main.dataDir + QStringLiteral("quorel13.ini"), makerSettings.toUtf8());
        // The text in general is pasted unescaped behind the lcid element, so it has to be
        // well-formed XML of its own, such as <usewebp>1</usewebp>.
        site = openSite(QStringLiteral("<general><lcid>1033</lcid>") + general +
                        QStringLiteral("</general>"));
        // Borrowed from the site. After site.reset() this pointer dangles until the next open()
        // sets it again, so tests that run several cases reopen before they use it.
        lib = site->FMediaLib.get();
    }
    QString mediaDir() const { return siteDir() + QStringLiteral("/Design/_media/"); }
    QString variant(const QString &folder, const QString &name) const
    {
        return mediaDir() + QStringLiteral("img/") + folder + u'/' + name;
    }
    // Maps a file of the site to its place in the trash, which mirrors the site's own folders.
    // With a site at /s, /s/Design/_media/doc.pdf loses "/s/" and becomes
    // /s/Data/_temp/gc_trash/Design/_media/doc.pdf. The path has to start with siteDir(), which
    // carries no closing slash.
    QString trashed(const QString &mediaPath) const
    {
        return mediaPath.mid(siteDir().size() + 1)
            .prepend(siteDir() + QStringLiteral("/Data/_temp/gc_trash/"));
    }
    // Creates missing folders and writes a single byte. Such a file exists and has a size, but no
    // codec can read it, so tests that measure or decode need picture() or jpeg() instead.
    static void touch(const QString &fileName)
    {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        WriteBytes(fileName, "x");
    }
    // Catalogue entries as uid=dstfn.
    void setCatalogue(const QStringList &entries)
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib>");
        // The text before the first equals sign becomes the uid and all the rest the stored name,
        // so "old.pdf=shared.pdf" gives uid old.pdf with file shared.pdf. Nothing is escaped, so
        // entries must not contain markup characters.
        for (const QString &entry : entries)
            xml += QStringLiteral("<media uid=\"%1\"><dstfn>%2</dstfn></media>")
                       .arg(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        xml += QStringLiteral("</medialib>");
        // Replaces the whole catalogue in memory and leaves the files alone. A failed assertion
        // here ends this helper and not the calling test, as ASSERT macros return from the
        // function they stand in.
        ASSERT_TRUE(lib->FXMLData->Parse(xml));
    }
    // The catalogue in the notation setCatalogue() takes, in document order. Comparing whole lists
    // therefore checks the order of the entries too, and that no extra one has appeared. The
    // medialib root has to exist.
    QStringList entries() const
    {
        QStringList result;
        const TXMLTag *root = lib->FXMLData->FindTag(QStringLiteral("medialib"));
        for (const TXMLTag *media : root->FindTags(QStringLiteral("media")))
            result << media->GetAttr(QStringLiteral("uid")) + u'=' +
                          media->ReadString(QStringLiteral("dstfn"));
        return result;
    }
    // Every file left in the media folders, relative to the media folder.
    QStringList files() const
    {
        // Files of the media folder itself come first, then each variant folder in the order of
        // VariantFolders, with names sorted inside each. An expected list reads for example
        // doc.pdf, logo.svg, thumb/anim.webp, small/photo.webp.
        QStringList result;
        for (const QString &name : QDir(mediaDir()).entryList(QDir::Files, QDir::Name))
            result << name;
        for (const QString &folder : VariantFolders) {
            const QDir dir(mediaDir() + QStringLiteral("img/") + folder);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                result << folder + u'/' + name;
        }
        return result;
    }

    // Owns the site and, through it, the library that lib points to.
    std::unique_ptr<TQxSite> site;
    TQxMediaLib *lib = nullptr;
};

// With nothing in use, both kinds of storage have to be emptied: a document lying whole in the
// media folder and a picture spread over the variant folders.
TEST_F(MediaLibGCTest, EmptyUsedList_RemovesEveryEntryAndFile)
{
    open();
    setCatalogue({"doc.pdf=doc.pdf", "photo.jpg=photo.jpg"});
    touch(mediaDir() + QStringLiteral("doc.pdf"));
    // Fills all seven folders, so a folder missing from the sweep would show up in files().
    for (const QString &folder : VariantFolders)
        touch(variant(folder, QStringLiteral("photo.jpg")));

    EXPECT_TRUE(lib->GarbageCollect({}));

    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(files(), QStringList());
    // Swept files are moved and not erased: the same relative path turns up below the trash
    // folder.
    EXPECT_TRUE(QFileInfo::exists(trashed(variant(QStringLiteral("xlarge"), "photo.jpg"))));
    // The test never calls Save(), so the catalogue read here was written by the sweep itself. The
    // root element has to survive while the entry is gone.
    const QString saved = QString::fromUtf8(ReadBytes(siteDir() + QStringLiteral("/medialib.xml")));
    EXPECT_TRUE(saved.contains(QLatin1String("medialib")));
    EXPECT_FALSE(saved.contains(QLatin1String("photo.jpg")));
}

// A uid in the used list may differ in case from the one in the catalogue. MediaExists() is
// stricter and tells the two spellings apart, so the two must not be made to share one comparison.
TEST_F(MediaLibGCTest, UsedUids_ComparedWithoutCase)
{
    open();
    setCatalogue({"Photo.jpg=photo.jpg", "other.jpg=other.jpg"});
    touch(variant(QStringLiteral("small"), QStringLiteral("photo.jpg")));
    touch(variant(QStringLiteral("small"), QStringLiteral("other.jpg")));

    // PHOTO.JPG has to protect the entry Photo.jpg. The second entry, other.jpg, shows that the
    // sweep did run.
    lib->GarbageCollect({QStringLiteral("PHOTO.JPG")});

    EXPECT_EQ(entries(), QStringList({"Photo.jpg=photo.jpg"}));
    EXPECT_EQ(files(), QStringList({"small/photo.jpg"}));
}

// A file that no entry names is removed even though the catalogue itself has nothing to lose: the
// single entry is in use and stays.
TEST_F(MediaLibGCTest, StrayFiles_RemovedFromEveryFolder)
{
    open();
    setCatalogue({"photo.jpg=photo.jpg"});
    touch(variant(QStringLiteral("small"), QStringLiteral("photo.jpg")));
    touch(variant(QStringLiteral("medium"), QStringLiteral("byhand.jpg")));
    touch(mediaDir() + QStringLiteral("byhand.jpg"));
    // Without WebP the twins serve nothing.
    touch(variant(QStringLiteral("small"), QStringLiteral("photo.webp")));

    lib->GarbageCollect({QStringLiteral("photo.jpg")});

    EXPECT_EQ(entries(), QStringList({"photo.jpg=photo.jpg"}));
    EXPECT_EQ(files(), QStringList({"small/photo.jpg"}));
    // Strays take the same way out as files of deleted entries, so something put there by hand can
    // still be found in the trash.
    EXPECT_TRUE(QFileInfo::exists(trashed(variant(QStringLiteral("medium"), "byhand.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(trashed(mediaDir() + QStringLiteral("byhand.jpg"))));
}

// Runs the same sweep twice, because a twin outlives its picture by one round: the first takes
// small/photo.jpg, and the second finds small/photo.webp without an entry and takes it as well.
// The twin of keep.png stays through both.
TEST_F(MediaLibGCTest, WebPTwinsOfDeletedEntry_GoAtNextSweep)
{
    open(QStringLiteral("<usewebp>1</usewebp>"));
    setCatalogue({"photo.jpg=photo.jpg", "keep.png=keep.png"});
    for (const char *name : {"photo.jpg", "photo.webp", "keep.png", "keep.webp"})
        touch(variant(QStringLiteral("small"), QLatin1String(name)));

    lib->GarbageCollect({QStringLiteral("keep.png")});
    EXPECT_EQ(files(), QStringList({"small/keep.png", "small/keep.webp", "small/photo.webp"}));

    lib->GarbageCollect({QStringLiteral("keep.png")});
    EXPECT_EQ(files(), QStringList({"small/keep.png", "small/keep.webp"}));
}

TEST_F(MediaLibGCTest, FullWebP_EntriesPointAtTheirTwinsAndOriginalsGo)
{
    open(QStringLiteral("<usewebp>1</usewebp><fullwebp>1</fullwebp>"));
    setCatalogue({"photo.jpg=photo.jpg", "anim.gif=anim.gif", "logo.svg=logo.svg",
                  "partial.png=partial.png", "doc.pdf=doc.pdf"});
    for (const char *folder : {"small", "large"}) {
        touch(variant(QLatin1String(folder), QStringLiteral("photo.jpg")));
        touch(variant(QLatin1String(folder), QStringLiteral("photo.webp")));
        // A conversion that stopped part way: the large variant has no twin yet.
        touch(variant(QLatin1String(folder), QStringLiteral("partial.png")));
    }
    touch(variant(QStringLiteral("thumb"), QStringLiteral("anim.gif")));
    touch(variant(QStringLiteral("thumb"), QStringLiteral("anim.webp")));
    touch(variant(QStringLiteral("small"), QStringLiteral("partial.webp")));
    touch(mediaDir() + QStringLiteral("logo.svg"));
    touch(mediaDir() + QStringLiteral("doc.pdf"));
    // Every uid counts as used, so whatever disappears here goes because of the switch to WebP and
    // not because it was unused.
    const QStringList all = {"photo.jpg", "anim.gif", "logo.svg", "partial.png", "doc.pdf"};

    lib->GarbageCollect(all);

    EXPECT_EQ(entries(),
              QStringList({"photo.jpg=photo.webp", "anim.gif=anim.webp", "logo.svg=logo.svg",
                           "partial.png=partial.png", "doc.pdf=doc.pdf"}));
    EXPECT_EQ(files(), QStringList({"doc.pdf", "logo.svg", "thumb/anim.webp", "small/partial.png",
                                    "small/partial.webp", "small/photo.webp", "large/partial.png",
                                    "large/photo.webp"}));
}

// WebPActivated=0 in the program's own settings file outranks both switches of the site. The entry
// keeps pointing at the JPEG, and neither the JPEG nor the twin is removed.
TEST_F(MediaLibGCTest, FullWebP_OffWhenTheMakerSwitchIsOff)
{
    open(QStringLiteral("<usewebp>1</usewebp><fullwebp>1</fullwebp>"),
         QStringLiteral("[General]\nWebPActivated=0\n"));
    setCatalogue({"photo.jpg=photo.jpg"});
    touch(variant(QStringLiteral("small"), QStringLiteral("photo.jpg")));
    touch(variant(QStringLiteral("small"), QStringLiteral("photo.webp")));

    lib->GarbageCollect({QStringLiteral("photo.jpg")});

    EXPECT_EQ(entries(), QStringList({"photo.jpg=photo.jpg"}));
    EXPECT_EQ(files(), QStringList({"small/photo.jpg", "small/photo.webp"}));
}

// Two entries may name one stored file. Removing the unused old.pdf must not take shared.pdf away
// from new.pdf, so the decision about a file has to look at the remaining entries and not only at
// the one being deleted.
TEST_F(MediaLibGCTest, FileSharedWithAnEntryInUse_Stays)
{
    open();
    setCatalogue({"old.pdf=shared.pdf", "new.pdf=shared.pdf"});
    touch(mediaDir() + QStringLiteral("shared.pdf"));

    lib->GarbageCollect({QStringLiteral("new.pdf")});

    EXPECT_EQ(entries(), QStringList({"new.pdf=shared.pdf"}));
    EXPECT_EQ(files(), QStringList({"shared.pdf"}));
}

TEST_F(MediaLibGCTest, StoredNameWithFolderPart_NeverReachesOtherFiles)
{
    open();
    setCatalogue({"evil=../secret.txt", "evil2=img/small/photo.jpg", "photo.jpg=photo.jpg"});
    touch(siteDir() + QStringLiteral("/Design/secret.txt"));
    touch(variant(QStringLiteral("small"), QStringLiteral("photo.jpg")));

    lib->GarbageCollect({QStringLiteral("photo.jpg")});

    EXPECT_EQ(entries(), QStringList({"photo.jpg=photo.jpg"}));
    EXPECT_TRUE(QFileInfo::exists(siteDir() + QStringLiteral("/Design/secret.txt")));
    EXPECT_EQ(files(), QStringList({"small/photo.jpg"}));
}

// Covers the two cases in which a sweep has to refuse and return false: a catalogue without
// entries, and a library that belongs to no site.
TEST_F(MediaLibGCTest, WithoutMediaOrWithoutSite_NothingHappens)
{
    open();
    setCatalogue({});
    EXPECT_FALSE(lib->GarbageCollect({}));
    // The refusal comes before any saving, so no catalogue file appears on disk.
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/medialib.xml")));

    // A library of its own, without a site to take the files.
    const QString catalogue = filePath(QStringLiteral("lib/medialib.xml"));
    touch(filePath(QStringLiteral("lib/_media/doc.pdf")));
    WriteBytes(catalogue, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib><media uid=\"doc\">"
                          "<dstfn>doc.pdf</dstfn></media></medialib>");
    const QByteArray before = ReadBytes(catalogue);
    // The third argument is the site, here none. The catalogue holds an entry and the used list
    // below is empty, so the missing site is what keeps doc.pdf from being swept.
    TQxMediaLib alone(catalogue, filePath(QStringLiteral("lib/_media/")), nullptr);

    EXPECT_FALSE(alone.GarbageCollect({}));

    EXPECT_TRUE(QFileInfo::exists(filePath(QStringLiteral("lib/_media/doc.pdf"))));
    // Compared byte for byte: a refused sweep must not even write the same catalogue again in
    // another form.
    EXPECT_EQ(ReadBytes(catalogue), before);
}

// Adds real pictures to the sweep fixture, with helpers to measure a stored variant and to look
// into a single catalogue entry.
class MediaLibAddTest : public MediaLibGCTest
{
protected:
    // A PNG picture of that size in the scratch folder.
    QString picture(const QString &name, int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // The name may carry a folder part, as in a/pic.png, which gives two sources of the same
        // file name in different folders. The missing folders are created below.
        const QString path = filePath(QStringLiteral("in/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The format is given explicitly, so a name ending in .PNG or any other spelling still
        // becomes a PNG file.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Decodes the stored file, so the size is that of the actual pixels. A missing or unreadable
    // file gives a null image of size 0 x 0, which makes a comparison fail without a crash.
    QSize sizeOf(const QString &folder, const QString &name) const
    {
        return QImage(variant(folder, name)).size();
    }
    // Points into the library's own catalogue tree and is null when the uid is unknown. Tests that
    // use the result without a check rely on the import before it having worked.
    const TXMLTag *media(const QString &uid) const
    {
        return lib->FXMLData->FindTag(QStringLiteral("medialib"))
            ->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"), uid);
    }
};

TEST_F(MediaLibAddTest, Picture_StoredAsVariantsUpToTheBoxHoldingIt)
{
    open();
    const QString source = picture(QStringLiteral("Beach Photo.PNG"), 900, 300);

    // An empty second argument leaves the choice of the name to the library, which derives it from
    // the source: "Beach Photo.PNG" becomes beach-photo.png, in lower case and with a dash for the
    // space.
    const QString uid = lib->AddMedia(source, QString(), QStringLiteral("Beach"),
                                      QStringLiteral("At noon"), QStringLiteral("Sand"), 0);

    EXPECT_EQ(uid, QStringLiteral("beach-photo.png"));
    EXPECT_TRUE(lib->FModified);
    EXPECT_TRUE(lib->MediaExists(uid));
    // Lookup by uid respects case, unlike the used list of a sweep.
    EXPECT_FALSE(lib->MediaExists(QStringLiteral("BEACH-PHOTO.PNG")));
    // The source is remembered as an absolute path in lower case. The spelling of the path as
    // given is kept separately, under srcpath.
    EXPECT_EQ(lib->GetMediaSrc(uid), QFileInfo(source).absoluteFilePath().toLower());
    EXPECT_EQ(lib->GetMediaSrc(QStringLiteral("nothing")), QString());
    const TXMLTag *entry = media(uid);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ReadString(QStringLiteral("dstfn")), uid);
    EXPECT_EQ(entry->ReadString(QStringLiteral("title")), QStringLiteral("Beach"));
    EXPECT_EQ(entry->ReadString(QStringLiteral("desc")), QStringLiteral("At noon"));
    EXPECT_EQ(entry->ReadString(QStringLiteral("alt")), QStringLiteral("Sand"));

    const QString name = uid;
    // Each box limits the longer side. From 900 x 300, thumb gives 160 x 53 (300 x 160 / 900 =
    // 53.3), small 480 x 160 and medium 768 x 256. The large box of 1024 holds the picture whole,
    // so it is stored there unscaled and no xlarge is made.
    EXPECT_EQ(sizeOf(QStringLiteral("thumb"), name), QSize(160, 53));
    EXPECT_EQ(sizeOf(QStringLiteral("small"), name), QSize(480, 160));
    EXPECT_EQ(sizeOf(QStringLiteral("medium"), name), QSize(768, 256));
    EXPECT_EQ(sizeOf(QStringLiteral("large"), name), QSize(900, 300)) << "kept at its own size";
    EXPECT_FALSE(QFileInfo::exists(variant(QStringLiteral("xlarge"), name)));
    EXPECT_EQ(sizeOf(QStringLiteral("sq_icon"), name), QSize(75, 75));
    // Pictures live in the variant folders alone. The media folder itself is for files kept whole.
    EXPECT_FALSE(QFileInfo::exists(mediaDir() + name));
}

// An entry is recognised by its source and not by the wanted name: adding the first file again as
// Other.png returns the old uid. Another source wanting a taken name gets a number.
TEST_F(MediaLibAddTest, SameSource_ReusesItsEntry_OtherSourceGetsNumberedNames)
{
    open();
    const QString first = picture(QStringLiteral("a/pic.png"), 40, 40);
    const QString second = picture(QStringLiteral("b/pic.png"), 40, 40);

    const QString uid = lib->AddMedia(first, QStringLiteral("Photo.png"), {}, {}, {}, 0);
    EXPECT_EQ(lib->AddMedia(first, QStringLiteral("Other.png"), {}, {}, {}, 0), uid);
    const QString other = lib->AddMedia(second, QStringLiteral("Photo.png"), {}, {}, {}, 0);

    EXPECT_EQ(uid, QStringLiteral("photo.png"));
    // The number goes to different places: behind the whole uid, as photo.png-2, but before the
    // suffix of the stored file, as photo-2.png, so the file keeps a suffix that tells its type.
    EXPECT_EQ(other, QStringLiteral("photo.png-2"));
    EXPECT_EQ(entries(), QStringList({"photo.png=photo.png", "photo.png-2=photo-2.png"}));
    // A 40 x 40 picture already fits the thumb box of 160, so it is stored there at its own size
    // and none of the larger folders gets a copy.
    EXPECT_EQ(sizeOf(QStringLiteral("thumb"), QStringLiteral("photo-2.png")), QSize(40, 40));
    EXPECT_FALSE(QFileInfo::exists(variant(QStringLiteral("small"), QStringLiteral("photo.png"))));
}

TEST_F(MediaLibAddTest, OtherFiles_LieWholeInTheMediaFolder)
{
    open();
    const QString source = filePath(QStringLiteral("Manual v2.pdf"));
    WriteBytes(source, "%PDF-1.4 manual");

    const QString uid = lib->AddMedia(source, QString(), {}, {}, {}, 0);

    EXPECT_EQ(uid, QStringLiteral("manual-v2.pdf"));
    EXPECT_EQ(ReadBytes(mediaDir() + uid), QByteArray("%PDF-1.4 manual"));
    // Texts passed empty leave no element behind, so a reader sees the difference between a
    // missing title and one that was set.
    EXPECT_EQ(media(uid)->FindTag(QStringLiteral("title")), nullptr) << "no empty texts";
    EXPECT_EQ(files(), QStringList({uid}));
}

// The last argument of AddMedia caps the longer side before the variants are made: 2000 x 1000
// with a limit of 600 becomes 600 x 300. That fits the medium box of 768, so medium holds the full
// picture and large is not written.
TEST_F(MediaLibAddTest, MaximumExtent_ShrinksThePictureFirst)
{
    open();
    const QString uid =
        lib->AddMedia(picture(QStringLiteral("big.png"), 2000, 1000), {}, {}, {}, {}, 600);

    EXPECT_EQ(sizeOf(QStringLiteral("medium"), uid), QSize(600, 300));
    EXPECT_FALSE(QFileInfo::exists(variant(QStringLiteral("large"), uid)));
}

// A missing file and one that is no picture both give an empty uid. Neither may leave an entry, a
// file or the modified flag behind, or a failed import would cause a needless save.
TEST_F(MediaLibAddTest, UnreadableSources_GiveNoMedia)
{
    open();
    const QString broken = filePath(QStringLiteral("broken.png"));
    WriteBytes(broken, "not a picture");

    EXPECT_EQ(lib->AddMedia(filePath(QStringLiteral("missing.pdf")), {}, {}, {}, {}, 0), QString());
    EXPECT_EQ(lib->AddMedia(broken, {}, {}, {}, {}, 0), QString());
    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(files(), QStringList());
    EXPECT_FALSE(lib->FModified);
}

TEST_F(MediaLibGCTest, FullPath_SmallestCoveringVariantElseTheLargestBelow)
{
    open();
    // The entry "out" stores a name that leads out of the media folder. The file it would reach is
    // created below on purpose, so an empty answer for it cannot come from the file being missing.
    setCatalogue({QStringLiteral("p.jpg=p.jpg"), QStringLiteral("doc.pdf=doc.pdf"),
                  QStringLiteral("sq.jpg=sq.jpg"), QStringLiteral("out=../doc.pdf")});
    for (const char *folder : {"sq_icon", "thumb", "small"})
        touch(variant(QLatin1String(folder), QStringLiteral("p.jpg")));
    for (const char *folder : {"sq_thumb", "thumb", "xlarge"})
        touch(variant(QLatin1String(folder), QStringLiteral("sq.jpg")));
    touch(mediaDir() + QStringLiteral("doc.pdf"));
    // What a stored name with a folder part would reach.
    touch(mediaDir() + QStringLiteral("../doc.pdf"));

    struct Case
    {
        const char *uid;
        int size;
        bool square;
        bool strict;
        QString expected;
    };
    // Traced with p.jpg, which has sq_icon (75), thumb (160) and small (480): size 0 takes
    // sq_icon; 100 is more than 75, so thumb; 1000 is covered by none, so small as the largest
    // below, or nothing when strict. sq.jpg at 500 has no small, medium or large and goes on to
    // xlarge.
    const Case cases[] = {
        // A file kept whole serves every size.
        {"doc.pdf", 5000, false, true, mediaDir() + QStringLiteral("doc.pdf")},
        {"p.jpg", 0, false, false, variant(QStringLiteral("sq_icon"), QStringLiteral("p.jpg"))},
        {"p.jpg", 100, false, false, variant(QStringLiteral("thumb"), QStringLiteral("p.jpg"))},
        {"p.jpg", 1000, false, false, variant(QStringLiteral("small"), QStringLiteral("p.jpg"))},
        {"p.jpg", 1000, false, true, QString()},
        {"sq.jpg", 120, true, false, variant(QStringLiteral("sq_thumb"), QStringLiteral("sq.jpg"))},
        {"sq.jpg", 120, false, false, variant(QStringLiteral("thumb"), QStringLiteral("sq.jpg"))},
        // A missing variant is passed over for the next larger one.
        {"sq.jpg", 500, false, false, variant(QStringLiteral("xlarge"), QStringLiteral("sq.jpg"))},
        {"sq.jpg", 3000, false, false, variant(QStringLiteral("xlarge"), QStringLiteral("sq.jpg"))},
        {"unknown.jpg", 100, false, false, QString()},
        {"out", 100, false, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.uid) + " " + std::to_string(c.size));
        EXPECT_EQ(lib->GetMediaFullPath(QLatin1String(c.uid), c.size, c.square, c.strict),
                  c.expected);
    }
}

// The same choice as in the test before, with expectations written relative to the media folder so
// that GetMediaRelPath() can be held against GetMediaFullPath() case by case.
TEST_F(MediaLibGCTest, MediaPath_TheSmallestVariantThatCoversTheSizeElseTheLargestBelowIt)
{
    open();
    setCatalogue({"doc.pdf=doc.pdf", "photo.jpg=photo.jpg", "square.jpg=square.jpg",
                  "../evil=../secret.jpg"});
    touch(mediaDir() + QStringLiteral("doc.pdf"));
    for (const char *folder : {"sq_icon", "thumb", "small"})
        touch(variant(QLatin1String(folder), QStringLiteral("photo.jpg")));
    for (const char *folder : {"sq_icon", "sq_thumb", "thumb"})
        touch(variant(QLatin1String(folder), QStringLiteral("square.jpg")));
    touch(siteDir() + QStringLiteral("/Design/secret.jpg"));

    struct Case
    {
        const char *uid;
        int size;
        bool preferSquare;
        bool strict;
        const char *expected; // below the media folder
    };
    // photo.jpg asked for as a square at 120 has no sq_thumb, so it falls to thumb. square.jpg at
    // 1600 is covered by nothing, and sq_thumb and thumb share the same box of 160, so there the
    // wish for a square decides between them.
    const Case cases[] = {
        {"doc.pdf", 5000, false, true, "doc.pdf"},
        {"photo.jpg", 0, false, false, "img/sq_icon/photo.jpg"},
        {"photo.jpg", 120, true, false, "img/thumb/photo.jpg"},
        {"photo.jpg", 400, false, false, "img/small/photo.jpg"},
        {"photo.jpg", 1000, false, false, "img/small/photo.jpg"},
        {"photo.jpg", 1000, false, true, ""},
        {"square.jpg", 120, true, false, "img/sq_thumb/square.jpg"},
        {"square.jpg", 120, false, false, "img/thumb/square.jpg"},
        {"square.jpg", 1600, true, false, "img/sq_thumb/square.jpg"},
        {"square.jpg", 1600, false, false, "img/thumb/square.jpg"},
        {"unknown.jpg", 100, false, false, ""},
        {"../evil", 100, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.uid) + ' ' + std::to_string(c.size));
        const QString expected = QLatin1String(c.expected);
        EXPECT_EQ(lib->GetMediaFullPath(QLatin1String(c.uid), c.size, c.preferSquare, c.strict),
                  expected.isEmpty() ? QString() : mediaDir() + expected);
        // GetMediaRelPath() takes no strict argument and falls back to a smaller variant, so the
        // strict cases have no counterpart to compare with.
        if (!c.strict) {
            EXPECT_EQ(lib->GetMediaRelPath(QLatin1String(c.uid), c.size, c.preferSquare),
                      expected.isEmpty() ? QString() : QStringLiteral("_media/") + expected);
        }
    }
}

// Queries and edits of the catalogue

class MediaLibQueryTest : public MediaLibAddTest
{
protected:
    // Sets a catalogue from raw media elements, for tests that need more than a uid and a stored
    // name, such as sources, texts in several languages or flags. No files are created.
    void setXml(const QString &media)
    {
        ASSERT_TRUE(lib->FXMLData->Parse(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib>") + media +
            QStringLiteral("</medialib>")));
    }
};

TEST_F(MediaLibQueryTest, TextsMimeTypesAndUids)
{
    open();
    // The entries are built to disagree: a.jpg has a stored file of another type than its source,
    // b.svg shares that stored file, and c.ico has a known type without counting as a picture.
    setXml(QStringLiteral(
        "<media uid=\"a.jpg\"><srcfn>/in/a.JPG</srcfn><dstfn>a.webp</dstfn><alt>Main</alt>"
        "<title>T</title><title-fr>T fr</title-fr></media>"
        "<media uid=\"b.svg\"><srcfn>/in/b.svg</srcfn><dstfn>a.webp</dstfn></media>"
        "<media uid=\"c.ico\"><srcfn>c.ico</srcfn><dstfn>c.ico</dstfn></media>"
        "<media uid=\"d.pdf\"><srcfn>d.pdf</srcfn><dstfn>d.pdf</dstfn></media>"));

    // A JPEG whose stored file became WebP still reports its source's type.
    const struct
    {
        const char *uid;
        const char *mime;
        bool picture;
    } types[] = {{"a.jpg", "image/jpeg", true},
                 {"b.svg", "image/svg+xml", true},
                 {"c.ico", "image/x-icon", false},
                 {"d.pdf", "", false},
                 {"none", "", false}};
    for (const auto &t : types) {
        SCOPED_TRACE(t.uid);
        EXPECT_EQ(lib->GetMediaMimeType(QLatin1String(t.uid)), QLatin1String(t.mime));
        EXPECT_EQ(lib->MediaIsPic(QLatin1String(t.uid)), t.picture);
    }
    // The reverse lookup from stored name to uid returns every match, joined by spaces in
    // catalogue order. It respects case, so A.webp finds nothing.
    EXPECT_EQ(lib->GetMediaUID(QStringLiteral("a.webp")), QStringLiteral("a.jpg b.svg"));
    EXPECT_EQ(lib->GetMediaUID(QStringLiteral("A.webp")), QString());

    // A sub-language falls back to the main language's texts; its setter leaves them alone.
    lib->FLangISO639Ext = QStringLiteral("-fr");
    // The suffix is appended to the element name, so "-fr" makes the library look for alt-fr and
    // title-fr first. a.jpg has title-fr but no alt-fr, which gives "T fr" for the title and the
    // main "Main" for the alt text.
    EXPECT_EQ(lib->GetMediaAlt(QStringLiteral("a.jpg")), QStringLiteral("Main"));
    EXPECT_EQ(lib->GetMediaTitle(QStringLiteral("a.jpg")), QStringLiteral("T fr"));
    lib->SetMediaAlt(QStringLiteral("a.jpg"), QStringLiteral("Alt fr"));
    // Setting a text on an unknown uid must be harmless and must not create an entry, which the
    // empty title at the end confirms.
    lib->SetMediaTitle(QStringLiteral("nothing"), QStringLiteral("x"));
    EXPECT_EQ(lib->GetMediaAlt(QStringLiteral("a.jpg")), QStringLiteral("Alt fr"));
    EXPECT_TRUE(lib->FModified);
    lib->FLangISO639Ext.clear();
    // With the suffix cleared the main text is still "Main": the French text went into an element
    // of its own.
    EXPECT_EQ(lib->GetMediaAlt(QStringLiteral("a.jpg")), QStringLiteral("Main"));
    EXPECT_EQ(lib->GetMediaTitle(QStringLiteral("a.jpg")), QStringLiteral("T"));
    EXPECT_EQ(lib->GetMediaTitle(QStringLiteral("nothing")), QString());
}

TEST_F(MediaLibQueryTest, TheSiteHandsItsLanguageSuffixToTheLibrary)
{
    main.dataDir = filePath(QStringLiteral("program/"));
    QDir().mkpath(main.dataDir);
    // Opened by hand because open() can fill only the general section, while this test needs the
    // multilingual one with a second language.
    site = openSite(QStringLiteral("<general><lcid>1033</lcid></general><multilingual><enabled>1"
                                   "</enabled><languages><fr/></languages></multilingual>"));
    lib = site->FMediaLib.get();
    // The library keeps its own copy of the suffix, so the site has to pass it on at each change
    // of language. Switching to "clear" has to empty that copy, or later texts would still be read
    // and written as French.
    site->SetFMLVars(QStringLiteral("fr"), true);
    EXPECT_EQ(lib->FLangISO639Ext, site->FML_LangISO639Ext);
    site->SetFMLVars(QStringLiteral("clear"), true);
    EXPECT_EQ(lib->FLangISO639Ext, QString());
}

TEST_F(MediaLibQueryTest, LargestVariantWatermarksAndDeletion)
{
    open();
    setXml(QStringLiteral("<media uid=\"p\"><srcfn>p.jpg</srcfn><dstfn>p.jpg</dstfn></media>"
                          "<media uid=\"g\"><srcfn>g.gif</srcfn><dstfn>g.gif</dstfn></media>"
                          "<media uid=\"w\"><srcfn>w.png</srcfn><dstfn>w.png</dstfn>"
                          "<watermarked>1</watermarked></media>"
                          "<media uid=\"none\"><dstfn>none.jpg</dstfn></media>"));
    // Only the width matters, so the pixels stay unset. The folder already exists because the
    // library creates its variant folders when it is constructed.
    QImage(700, 10, QImage::Format_RGB32).save(variant(QStringLiteral("medium"), "p.jpg"));
    touch(variant(QStringLiteral("small"), QStringLiteral("p.jpg")));
    touch(variant(QStringLiteral("small"), QStringLiteral("p.webp")));
    touch(variant(QStringLiteral("large"), QStringLiteral("g.gif")));
    touch(variant(QStringLiteral("large"), QStringLiteral("w.png")));

    // Medium is the largest folder holding a file for p; the WebP twin and the small variant do
    // not change that. The width of 700 is read from the file and is not the 768 of the folder's
    // box.
    EXPECT_EQ(lib->GetMediaImgMaxDir(QStringLiteral("p")), QStringLiteral("medium"));
    EXPECT_EQ(lib->GetMediaImgMaxWidth(QStringLiteral("p")), 700);
    // Retina means at least two stored pixels for each one shown: 2 x 350 = 700 just fits, while 2
    // x 351 = 702 is more than the file has.
    EXPECT_TRUE(lib->IsMediaImgRetina(QStringLiteral("p"), 350));
    EXPECT_FALSE(lib->IsMediaImgRetina(QStringLiteral("p"), 351));
    EXPECT_EQ(lib->GetMediaImgMaxDir(QStringLiteral("none")), QString());
    EXPECT_EQ(lib->GetMediaImgMaxWidth(QStringLiteral("none")), 0);

    // A GIF cannot carry a watermark, so it counts as marked; nothing at the strict size neither.
    QStringList unmarked{QStringLiteral("stale")};
    // The list handed in is emptied first, so the stale item has to vanish. At 1024, p has no
    // variant large enough and is left out; g is a GIF and w is already marked.
    lib->EnumUnWatermarkedMedia(unmarked, 1024);
    EXPECT_EQ(unmarked, QStringList());
    // At 700 the medium variant of p covers the size and is unmarked, so p is listed. The entry
    // "none" has no file at all and stays out.
    lib->EnumUnWatermarkedMedia(unmarked, 700);
    EXPECT_EQ(unmarked, QStringList({"p"}));
    EXPECT_TRUE(lib->IsMediaWatermarked(QStringLiteral("g"), 1024));
    EXPECT_TRUE(lib->IsMediaWatermarked(QStringLiteral("w"), 1024));
    EXPECT_FALSE(lib->IsMediaWatermarked(QStringLiteral("p"), 700));
    EXPECT_FALSE(lib->IsMediaWatermarked(QStringLiteral("unknown"), 700));
    // Cleared first, so that the check below shows that MarkMediaAsWM() itself reports the change
    // and does not inherit it from an earlier step.
    lib->FModified = false;
    lib->MarkMediaAsWM(QStringLiteral("p"));
    EXPECT_TRUE(lib->IsMediaWatermarked(QStringLiteral("p"), 700));
    EXPECT_TRUE(lib->FModified);

    // Deleting keeps the WebP twins until the next sweep.
    EXPECT_TRUE(lib->DelMedia(QStringLiteral("p")));
    // The second call finds no entry any more and says so with false, so a caller can tell a
    // deletion from a no-op.
    EXPECT_FALSE(lib->DelMedia(QStringLiteral("p")));
    EXPECT_FALSE(lib->MediaExists(QStringLiteral("p")));
    EXPECT_FALSE(QFileInfo::exists(variant(QStringLiteral("medium"), QStringLiteral("p.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(variant(QStringLiteral("small"), QStringLiteral("p.webp"))));
}

TEST_F(MediaLibQueryTest, AddressesAndExport)
{
    open();
    setXml(QStringLiteral("<media uid=\"a\"><srcfn>/home/me/pics/a.jpg</srcfn>"
                          "<srcpath>/home/me/Pics/A.jpg</srcpath><dstfn>a.jpg</dstfn></media>"
                          "<media uid=\"b\"><dstfn>b.pdf</dstfn></media>"));
    EXPECT_EQ(lib->GetMediaSrcPath(QStringLiteral("a")), QStringLiteral("/home/me/Pics/A.jpg"));
    // The relative path begins at the _media folder wherever that lies in the full path.
    // Backslashes are turned into slashes, and a path without a _media folder gives an empty
    // result.
    EXPECT_EQ(lib->GetMediaRelPathFromFP(variant(QStringLiteral("small"), QStringLiteral("a.jpg"))),
              QStringLiteral("_media/img/small/a.jpg"));
    EXPECT_EQ(lib->GetMediaRelPathFromFP(QStringLiteral("C:\\site\\Design\\_media\\img\\a.jpg")),
              QStringLiteral("_media/img/a.jpg"));
    EXPECT_EQ(lib->GetMediaRelPathFromFP(QStringLiteral("/etc/passwd")), QString());
    EXPECT_EQ(lib->GetMediaRelPathFromFP(QString()), QString());

    // Replaces what the catalogue says about the author's disk. Both source fields of a lose their
    // folders and end as a.jpg, so an exported site no longer carries /home/me.
    lib->ClearSrcBeforeExport();

    EXPECT_EQ(lib->GetMediaSrc(QStringLiteral("a")), QStringLiteral("a.jpg"));
    EXPECT_EQ(lib->GetMediaSrcPath(QStringLiteral("a")), QStringLiteral("a.jpg"));
    // Entry b never had a source. It gets eight random letters and digits, so the field is filled
    // without any hint of a path.
    const QString random = lib->GetMediaSrc(QStringLiteral("b"));
    EXPECT_EQ(random.size(), 8);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{8}$")).match(random).hasMatch());
}

TEST_F(MediaLibQueryTest, CreateMakesTheFoldersAndSavesAnEmptyCatalogue)
{
    const QString catalogue = filePath(QStringLiteral("s/medialib.xml"));
    // The media folder is given without a closing slash here, unlike in the sweep test, and the
    // constructor still has to create the seven variant folders in the right place.
    TQxMediaLib alone(catalogue, filePath(QStringLiteral("s/Design/_media")), nullptr);
    for (const QString &folder : VariantFolders)
        EXPECT_TRUE(QFileInfo(filePath(QStringLiteral("s/Design/_media/img/") + folder)).isDir());
    EXPECT_TRUE(alone.Save());
    const QByteArray saved = ReadBytes(catalogue);
    // The catalogue is saved with a UTF-8 byte order mark in front, even when it holds no entry.
    // Saving works without a site, unlike sweeping.
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(saved.contains("<medialib"));
    EXPECT_FALSE(saved.contains("<media "));
}

// Import

static bool Reddish(QRgb pixel)
{
    // The limits are wide because JPEG and resampling shift colours: pure red passes, while pure
    // blue and pure green fail on their missing red.
    return qRed(pixel) > 150 && qBlue(pixel) < 100;
}

// Writes a moving WebP of two frames, red and then green, 100 ms each. Qt is used only to fill the
// frames; the file is put together by the WebP library itself.
static void WriteAnimatedWebP(const QString &fileName, int width, int height)
{
    WebPAnimEncoderOptions options;
    ASSERT_TRUE(WebPAnimEncoderOptionsInit(&options));
    WebPAnimEncoder *encoder = WebPAnimEncoderNew(width, height, &options);
    ASSERT_NE(encoder, nullptr);
    WebPConfig config;
    WebPConfigInit(&config);
    for (int frame = 0; frame < 2; ++frame) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(frame ? Qt::green : Qt::red);
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.width = width;
        picture.height = height;
        // Has to be set before the import, as it decides whether the pixels land in the ARGB
        // buffer or are converted to YUV.
        picture.use_argb = 1;
        // On a little-endian machine Format_ARGB32 lies in memory as blue, green, red, alpha,
        // which is the order this import reads.
        WebPPictureImportBGRA(&picture, image.constBits(), int(image.bytesPerLine()));
        WebPAnimEncoderAdd(encoder, &picture, frame * 100, &config);
        WebPPictureFree(&picture);
    }
    // A null frame ends the animation. Its timestamp of 200 is what gives the second frame,
    // started at 100, its length.
    WebPAnimEncoderAdd(encoder, nullptr, 200, nullptr);
    WebPData data;
    WebPDataInit(&data);
    ASSERT_TRUE(WebPAnimEncoderAssemble(encoder, &data));
    // The byte array takes its own copy, so the encoder's data can be released right after.
    WriteBytes(fileName, QByteArray(reinterpret_cast<const char *>(data.bytes), int(data.size)));
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
}

// Adds JPEG sources with an optional EXIF orientation, and a listing of the stored files with
// their sizes, so one comparison covers which variants exist and how large each is.
class MediaLibImportTest : public MediaLibQueryTest
{
protected:
    QString jpeg(const QString &name, const QImage &image, int orientation = 0) const
    {
        const QString path = filePath(QStringLiteral("in/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            EXPECT_TRUE(image.save(&buffer, "JPEG", 90));
        }
        // Offset 2 is just behind the two-byte start marker, where an EXIF segment belongs. The
        // pixels stay as they are, so the file says "turn me" without being turned. An orientation
        // of 0 adds no segment.
        if (orientation > 0)
            bytes.insert(2, ExifSegment(orientation));
        WriteBytes(path, bytes);
        return path;
    }
    QString jpeg(const QString &name, int width, int height, int orientation = 0) const
    {
        return jpeg(name, Halves(width, height), orientation);
    }
    // Every stored file as folder/name=WxH (by its header), the media folder's own as name.
    QStringList stored() const
    {
        QStringList result;
        for (const QString &file : files()) {
            // files() leaves out the img part, so small/a.jpg has to be turned back into
            // img/small/a.jpg, while a name without a slash lies in the media folder itself.
            const QString path = file.contains(u'/') ? mediaDir() + QStringLiteral("img/") + file
                                                     : mediaDir() + file;
            // An SVG counts as a picture but has no pixel size to compare, so it is listed by its
            // bare name like any document.
            const QSize size = TQxMediaLib::IsPictureFile(file) && !file.endsWith(".svg")
                                   ? GetPictureDimensions(path)
                                   : QSize();
            result << (size.isValid() ? file + u'=' + QString::number(size.width()) + u'x' +
                                            QString::number(size.height())
                                      : file);
        }
        return result;
    }
};

TEST_F(MediaLibImportTest, Pictures_VariantsBySize)
{
    struct Case
    {
        const char *name;
        std::function<QString()> make;
        int maxExtent;
        QStringList expected;
        const char *flag;
    };
    // Heights are rounded: 3000 x 2000 at 1024 gives 682.7, stored as 683. With EXIF 6 the sides
    // swap first, so thumb is 107 x 160. A 60 x 40 picture is smaller than the 75 icon square, so
    // it goes into sq_icon uncut and gets no sq_thumb. Moving pictures are stored whole in the one
    // folder whose box holds them, plus squares: 500 x 300 goes into medium alone.
    const Case cases[] = {
        {"3000 x 2000",
         [&] { return jpeg(QStringLiteral("big.jpg"), 3000, 2000); },
         0,
         {"sq_icon/big.jpg=75x75", "sq_thumb/big.jpg=160x160", "thumb/big.jpg=160x107",
          "small/big.jpg=480x320", "medium/big.jpg=768x512", "large/big.jpg=1024x683",
          "xlarge/big.jpg=1600x1067"},
         nullptr},
        {"1200 x 900 kept as xlarge",
         [&] { return picture(QStringLiteral("mid.png"), 1200, 900); },
         0,
         {"sq_icon/mid.png=75x75", "sq_thumb/mid.png=160x160", "thumb/mid.png=160x120",
          "small/mid.png=480x360", "medium/mid.png=768x576", "large/mid.png=1024x768",
          "xlarge/mid.png=1200x900"},
         nullptr},
        {"60 x 40 has no squares",
         [&] { return picture(QStringLiteral("tiny.png"), 60, 40); },
         0,
         {"sq_icon/tiny.png=60x40", "thumb/tiny.png=60x40"},
         nullptr},
        {"EXIF 6 stands upright",
         [&] { return jpeg(QStringLiteral("turned.jpg"), 3000, 2000, 6); },
         0,
         {"sq_icon/turned.jpg=75x75", "sq_thumb/turned.jpg=160x160", "thumb/turned.jpg=107x160",
          "small/turned.jpg=320x480", "medium/turned.jpg=512x768", "large/turned.jpg=683x1024",
          "xlarge/turned.jpg=1067x1600"},
         nullptr},
        {"small EXIF 6",
         [&] { return jpeg(QStringLiteral("small6.jpg"), 150, 100, 6); },
         0,
         {"sq_icon/small6.jpg=75x75", "sq_thumb/small6.jpg=100x100", "thumb/small6.jpg=100x150"},
         nullptr},
        {"favicon shrunk first",
         [&] { return picture(QStringLiteral("fav.png"), 256, 256); },
         32,
         {"sq_icon/fav.png=32x32", "thumb/fav.png=32x32"},
         nullptr},
        {"two-frame GIF kept whole",
         [&] {
             const QString path = filePath(QStringLiteral("in/anim.gif"));
             WriteTwoFrameGif(path, 500, 300);
             return path;
         },
         0,
         {"sq_icon/anim.gif=75x75", "sq_thumb/anim.gif=160x160", "medium/anim.gif=500x300"},
         "isanigif"},
        {"animated WebP kept whole",
         [&] {
             const QString path = filePath(QStringLiteral("in/moving.webp"));
             WriteAnimatedWebP(path, 200, 100);
             return path;
         },
         0,
         {"sq_icon/moving.webp=75x75", "sq_thumb/moving.webp=100x100", "small/moving.webp=200x100"},
         "isaniwebp"},
        {"PDF lies whole",
         [&] {
             const QString path = filePath(QStringLiteral("in/Doc.PDF"));
             WriteBytes(path, "%PDF-1.4");
             return path;
         },
         0,
         {"doc.pdf"},
         nullptr},
    };
    // The GIF, WebP and PDF lambdas write straight into this folder without creating it, as jpeg()
    // and picture() do for themselves.
    QDir().mkpath(filePath(QStringLiteral("in")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a site of its own, so names are not numbered and stored() lists the files
        // of one import.
        open();
        const QString source = c.make();
        const QString uid = lib->AddMedia(source, {}, {}, {}, {}, c.maxExtent);
        ASSERT_FALSE(uid.isEmpty());
        EXPECT_EQ(stored(), c.expected);
        if (c.flag) {
            EXPECT_EQ(media(uid)->ReadString(QLatin1String(c.flag)), QStringLiteral("1"));
        }
        // The path is kept as it was given, capitals included, as Doc.PDF shows; the stored name
        // is in lower case.
        EXPECT_EQ(media(uid)->ReadString(QStringLiteral("srcpath")), source);
        if (QString(QLatin1String(c.name)).startsWith(QLatin1String("PDF"))) {
            EXPECT_EQ(lib->GetMediaFullPath(uid, 5000, false, true), mediaDir() + uid);
        }
        // The site goes before its folder is deleted, so that nothing still working on those files
        // is alive when they disappear.
        site.reset();
        QDir(siteDir()).removeRecursively();
    }
}

TEST_F(MediaLibImportTest, TurnedPhotos_SquaresAreCutUpright)
{
    // Stored lying on its side: turned upright the red half is on top.
    for (const int orientation : {6, 8}) {
        // Two sizes because they take different amounts of shrinking: at 150 x 100 the square is
        // cut from the picture at 100 x 100, while 3000 x 2000 is scaled down to 160 x 160. The
        // turn has to come out right in both.
        for (const QSize size : {QSize(150, 100), QSize(3000, 2000)}) {
            SCOPED_TRACE(std::to_string(orientation) + " " + std::to_string(size.width()));
            open();
            const QString uid = lib->AddMedia(
                jpeg(QStringLiteral("p.jpg"), Halves(size.width(), size.height()), orientation), {},
                {}, {}, {}, 0);
            const QImage square(variant(QStringLiteral("sq_thumb"), uid));
            ASSERT_FALSE(square.isNull());
            const int mid = square.width() / 2;
            // Orientation 6 brings the left side to the top, 8 to the bottom.
            const bool redOnTop = orientation == 6;
            // Sampled on the middle column five pixels from the top and bottom edge, far from the
            // line where the two halves meet. A square cut before the turn would show both colours
            // side by side and fail here.
            EXPECT_EQ(Reddish(square.pixel(mid, 5)), redOnTop);
            EXPECT_EQ(Reddish(square.pixel(mid, square.height() - 5)), !redOnTop);
            site.reset();
            QDir(siteDir()).removeRecursively();
        }
    }
}

TEST_F(MediaLibImportTest, EveryOrientation_StandsUpright)
{
    // A red top-left quadrant on blue, stored as the camera saw it; where the quadrant ends
    // after the turn (0 top left, 1 top right, 2 bottom right, 3 bottom left).
    QImage stored(300, 200, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    // The painter is a temporary and ends with this statement, so the picture is finished before
    // it is encoded below.
    QPainter(&stored).fillRect(0, 0, 150, 100, Qt::red);
    // Indexed by the EXIF orientation, with slot 0 unused. Orientation 3 is half a turn, which
    // takes the top left quadrant to the bottom right, corner 2; orientation 6 is a quarter turn
    // clockwise and takes it to the top right, corner 1.
    const int corner[9] = {0, 0, 1, 2, 3, 0, 1, 2, 3};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        open();
        const QString uid =
            lib->AddMedia(jpeg(QStringLiteral("m.jpg"), stored, orientation), {}, {}, {}, {}, 0);
        const QImage small(variant(QStringLiteral("small"), uid));
        // Orientations 5 to 8 swap the sides, so 300 x 200 becomes 200 x 300. Both fit the small
        // box of 480 and are stored unscaled, which keeps the sampled corners clear of any
        // blending.
        ASSERT_EQ(small.size(), orientation >= 5 ? QSize(200, 300) : QSize(300, 200));
        const QPoint corners[4] = {{10, 10},
                                   {small.width() - 10, 10},
                                   {small.width() - 10, small.height() - 10},
                                   {10, small.height() - 10}};
        // Checks all four corners, so a mirrored result is caught as well as a wrongly turned one:
        // exactly the expected corner may be red.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Reddish(small.pixel(corners[c])), c == corner[orientation]) << c;
        site.reset();
        QDir(siteDir()).removeRecursively();
    }
}

TEST_F(MediaLibImportTest, WebPInUse_EveryVariantGetsItsTwin)
{
    open(QStringLiteral("<usewebp>1</usewebp>"));
    const QString uid =
        lib->AddMedia(jpeg(QStringLiteral("big.jpg"), 3000, 2000), {}, {}, {}, {}, 0);
    // The source is large enough to fill all seven folders, so each one has a variant whose size
    // the twin has to share.
    for (const QString &folder : VariantFolders) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_EQ(GetPictureDimensions(variant(folder, QStringLiteral("big.webp"))),
                  GetPictureDimensions(variant(folder, uid)));
    }
}

TEST_F(MediaLibImportTest, SameFileAgain_ReusedUnlessSizeOrDateChanged)
{
    open();
    const QString source = jpeg(QStringLiteral("Beach.JPG"), 200, 100);
    const QString uid = lib->AddMedia(source, {}, {}, {}, {}, 0);
    ASSERT_EQ(uid, QStringLiteral("beach.jpg"));
    // One variant is deleted as a probe. If the second import stored the files again, the thumb
    // would be back.
    QFile::remove(variant(QStringLiteral("thumb"), uid));

    EXPECT_EQ(lib->AddMedia(source, {}, QStringLiteral("New title"), {}, {}, 0), uid);
    EXPECT_FALSE(QFileInfo::exists(variant(QStringLiteral("thumb"), uid))) << "nothing copied";
    // A reused entry is returned as it is: the title passed with the second call is dropped and
    // does not overwrite or complete the old texts.
    EXPECT_EQ(media(uid)->FindTag(QStringLiteral("title")), nullptr);

    // An edited file of the same size is another picture.
    QFile file(source);
    // Qt sets a file time only on an open file, so the source is opened although nothing is
    // written to it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A full day ahead, so the change cannot get lost in a file system that stores times coarsely.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(1),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(lib->AddMedia(source, {}, {}, {}, {}, 0), QStringLiteral("beach.jpg-2"));

    // Written over the same path with twice the width. The path alone therefore does not identify
    // a source, and the third import gets its own number while the two older entries stay.
    jpeg(QStringLiteral("Beach.JPG"), 400, 100);
    EXPECT_EQ(lib->AddMedia(source, {}, {}, {}, {}, 0), QStringLiteral("beach.jpg-3"));
    EXPECT_EQ(entries(), QStringList({"beach.jpg=beach.jpg", "beach.jpg-2=beach-2.jpg",
                                      "beach.jpg-3=beach-3.jpg"}));
}

// The exception to reuse: when the entry is marked as watermarked, importing the same source again
// writes its variants anew and drops the mark, still under the same uid.
TEST_F(MediaLibImportTest, WatermarkedPicture_ReimportRestoresCleanVariants)
{
    open();
    const QString source = jpeg(QStringLiteral("photo.jpg"), 2000, 1000);
    const QString uid = lib->AddMedia(source, {}, {}, {}, {}, 0);
    const QByteArray clean = ReadBytes(variant(QStringLiteral("large"), uid));
    // Stands for a variant changed by the watermark. Any content differing from the clean bytes
    // would do, as the check below compares whole files.
    WriteBytes(variant(QStringLiteral("large"), uid), "marked");
    lib->MarkMediaAsWM(uid);

    EXPECT_EQ(lib->AddMedia(source, {}, {}, {}, {}, 0), uid);

    EXPECT_EQ(ReadBytes(variant(QStringLiteral("large"), uid)), clean);
    EXPECT_FALSE(lib->IsMediaWatermarked(uid, 1024));
    EXPECT_EQ(entries(), QStringList({"photo.jpg=photo.jpg"}));
}

// An SVG lies whole in the media folder, so a second logo.svg would overwrite the first one
// directly. The number goes into both uid and file name, and both contents have to survive.
TEST_F(MediaLibImportTest, SvgOfATakenName_GetsANumberedName)
{
    open();
    QDir().mkpath(filePath(QStringLiteral("a")));
    QDir().mkpath(filePath(QStringLiteral("b")));
    WriteBytes(filePath(QStringLiteral("a/logo.svg")), "<svg id='a'/>");
    WriteBytes(filePath(QStringLiteral("b/logo.svg")), "<svg id='b'/>");

    EXPECT_EQ(lib->AddMedia(filePath(QStringLiteral("a/logo.svg")), {}, {}, {}, {}, 0),
              QStringLiteral("logo.svg"));
    EXPECT_EQ(lib->AddMedia(filePath(QStringLiteral("b/logo.svg")), {}, {}, {}, {}, 0),
              QStringLiteral("logo.svg-2"));

    EXPECT_EQ(ReadBytes(mediaDir() + QStringLiteral("logo.svg")), QByteArray("<svg id='a'/>"));
    EXPECT_EQ(ReadBytes(mediaDir() + QStringLiteral("logo-2.svg")), QByteArray("<svg id='b'/>"));
}

TEST_F(MediaLibImportTest, EditImage_RefusalsCancelAndANewEntry)
{
    open();
    setXml(QStringLiteral("<media uid=\"anim\"><srcfn>a.gif</srcfn><dstfn>a.gif</dstfn>"
                          "<isanigif>1</isanigif></media>"
                          "<media uid=\"vec\"><srcfn>v.svg</srcfn><dstfn>v.svg</dstfn></media>"));
    const QString source = jpeg(QStringLiteral("Photo.jpg"), 800, 600);
    const QString uid = lib->AddMedia(source, {}, QStringLiteral("Title"), {}, {}, 0);
    QStringList calls;
    bool save = false;
    // Takes the place of the picture editor: it records the file to edit and the file to restore
    // from, and returns whether the user saved. It captures locals by reference, so it is removed
    // again below while they are still alive.
    SetImageEditorHook([&](const QString &src, const QString &restore, const QString &target) {
        calls << src << restore;
        if (save)
            Halves(300, 200).save(target, "JPEG");
        return save;
    });

    EXPECT_EQ(lib->EditImage(QStringLiteral("anim")), QString());
    EXPECT_EQ(lib->EditImage(QStringLiteral("vec")), QString());
    EXPECT_EQ(lib->EditImage(QStringLiteral("unknown")), QString());
    // Three calls were refused but two messages shown, and the editor was not reached for any of
    // them.
    EXPECT_EQ(main.messages.size(), 2);
    EXPECT_EQ(calls, QStringList());
    const QStringList before = entries();

    // The editor opens but save is false, which is a cancel: no uid and no new entry.
    EXPECT_EQ(lib->EditImage(uid), QString());
    EXPECT_EQ(entries(), before);
    // The editor gets the largest stored variant, here large, since 800 x 600 fits into 1024. The
    // original source goes along as the file to restore from.
    EXPECT_EQ(calls, QStringList({variant(QStringLiteral("large"), uid), source}));

    save = true;
    const QString edited = lib->EditImage(uid);
    SetImageEditorHook({});
    // A saved edit becomes a new numbered entry next to the old one, so pages using the old
    // picture keep it. Title and source are carried over, and the 300 x 200 result is stored in
    // small at its own size.
    EXPECT_EQ(edited, QStringLiteral("photo.jpg-2"));
    EXPECT_EQ(media(edited)->ReadString(QStringLiteral("dstfn")), QStringLiteral("photo-2.jpg"));
    EXPECT_EQ(media(edited)->ReadString(QStringLiteral("srcpath")), source);
    EXPECT_EQ(media(edited)->ReadString(QStringLiteral("title")), QStringLiteral("Title"));
    EXPECT_EQ(lib->GetMediaSrc(edited), lib->GetMediaSrc(uid));
    EXPECT_EQ(GetPictureDimensions(variant(QStringLiteral("small"), "photo-2.jpg")),
              QSize(300, 200));
    // Without an editor nothing opens.
    EXPECT_EQ(lib->EditImage(uid), QString());
}

// Picture markup

TEST_F(MediaLibImportTest, Markup_PhotoAt600_Golden)
{
    // Value 1 stands for the browser's own lazy loading, so the markup keeps src and srcset as
    // they are and only adds the loading attribute.
    open(QStringLiteral("<lazyload>1</lazyload>"));
    site->SetMode(QStringLiteral("publish"));
    const QString uid =
        lib->AddMedia(jpeg(QStringLiteral("photo.jpg"), 2000, 1500), {}, {}, {}, {}, 0);
    QString js = QStringLiteral("keep;");

    // Medium is the smallest variant covering 600, so it becomes src. The set lists the uncut
    // variants with the width of each, and leaves out the squares because their proportions
    // differ.
    EXPECT_EQ(lib->GetMediaImgHtml(uid, js, 600, 0, false, false, false),
              QStringLiteral(
                  "<img src=\"_media/img/medium/photo.jpg\" srcset=\"_media/img/thumb/photo.jpg "
                  "160w,_media/img/small/photo.jpg 480w,_media/img/medium/photo.jpg 768w,"
                  "_media/img/large/photo.jpg 1024w,_media/img/xlarge/photo.jpg 1600w\" "
                  "style=\"max-width:100%;width:600px;\" alt=\"\" loading=\"lazy\">"));
    // The height decides the width by the medium file's proportions: 300 x 768 / 576.
    EXPECT_EQ(lib->GetMediaImgHtml(uid, js, 600, 300, false, false, false)
                  .section(QStringLiteral("style="), 1),
              QStringLiteral("\"max-width:100%;width:400px;max-height:300px;\" alt=\"\" "
                             "loading=\"lazy\">"));
    // The script buffer is added to and not replaced. Without zoom nothing is added, so the text
    // put in before has to come back unchanged.
    EXPECT_EQ(js, QStringLiteral("keep;"));
    const MarkupReport report =
        CheckMarkup(lib->GetMediaImgHtml(uid, js, 600, 0, false, false, false));
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
}

// Puts awkward texts into the alt and title and has the result parsed, instead of comparing
// strings, so the check holds for whatever way of escaping the library uses.
TEST_F(MediaLibImportTest, Markup_HostileTextsStayInsideTheirAttributes)
{
    open(QStringLiteral("<usewebp>1</usewebp><lazyload>2</lazyload>"));
    site->SetMode(QStringLiteral("publish"));
    const QString uid =
        lib->AddMedia(jpeg(QStringLiteral("photo.jpg"), 2000, 1500), {}, {}, {}, {}, 0);
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        lib->SetMediaAlt(uid, hostile.value);
        lib->SetMediaTitle(uid, hostile.value);
        // Zoom wraps the picture in a link, so the same texts have to hold in both forms of the
        // markup.
        for (const bool zoom : {false, true}) {
            QString js;
            const QString html = lib->GetMediaImgHtml(uid, js, 600, 0, zoom, false, true);
            const MarkupReport report = CheckMarkup(html);
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
            QStringList tags;
            for (const MarkupReport::Element &element : report.elements)
                tags.append(element.tag);
            // The texts never add an element of their own (the copy in noscript is text to a
            // browser that runs scripts).
            EXPECT_EQ(tags.count(QStringLiteral("img")), 1) << html.toStdString();
            EXPECT_FALSE(tags.contains(QStringLiteral("script")));
        }
    }
}

TEST_F(MediaLibImportTest, Markup_ModesAndEdgeCases)
{
    open(QStringLiteral("<usewebp>1</usewebp><lazyload>2</lazyload>"));
    site->SetMode(QStringLiteral("publish"));
    const QString uid =
        lib->AddMedia(jpeg(QStringLiteral("photo.jpg"), 2000, 1500), {}, {}, {}, {}, 0);
    const QString small =
        lib->AddMedia(picture(QStringLiteral("small.png"), 150, 100), {}, {}, {}, {}, 0);
    lib->SetMediaAlt(uid, QStringLiteral("Say \"cheese\" <now>"));
    QString js;

    // Lazy loading by script with WebP twins.
    const QString lazy2 = lib->GetMediaImgHtml(uid, js, 600, 0, false, false, false);
    // With script-driven loading the set goes into data-srcset, so the browser fetches nothing
    // before the script copies it over.
    const QString set = QStringLiteral(
        "data-srcset=\"_media/img/thumb/photo.jpg 160w,_media/img/small/photo.jpg 480w,"
        "_media/img/medium/photo.jpg 768w,_media/img/large/photo.jpg 1024w,"
        "_media/img/xlarge/photo.jpg 1600w\"");
    // The WebP source comes first because a browser takes the first type it knows. The double
    // space before style is part of the expected output. In the alt text the quotes are escaped
    // and the angle brackets are not, which is enough inside a quoted attribute.
    EXPECT_EQ(lazy2,
              QStringLiteral("<picture><source type=\"image/webp\" ") +
                  QString(set).replace(QLatin1String(".jpg"), QLatin1String(".webp")) +
                  QStringLiteral("><source type=\"image/jpeg\" ") + set +
                  QStringLiteral(
                      "><img src=\"data:image/png;base64,R0lGODlhAQABAAD/ACwAAAAAAQABAAACADs=\" "
                      "data-src=\"_media/img/medium/photo.jpg\"  style=\"max-width:100%;"
                      "width:600px;\" alt=\"Say &quot;cheese&quot; <now>\" loading=\"lazy\">"
                      "<noscript><img src=\"_media/img/medium/photo.jpg\" "
                      "style=\"max-width:100%;width:600px;\"></noscript></picture>"));

    // Design pages never load lazily.
    site->FGP_Design = true;
    // On a design page the addresses stand directly in srcset and no loading attribute is written,
    // although lazy loading is still switched on for the site.
    const QString design = lib->GetMediaImgHtml(uid, js, 600, 0, false, false, false);
    EXPECT_FALSE(design.contains(QLatin1String("loading=")));
    EXPECT_TRUE(design.contains(QLatin1String(" srcset=\"_media/img/thumb/photo.webp 160w")));
    site->FGP_Design = false;

    // Full WebP: the addresses themselves change, without a picture element.
    site->SetFullWebP(true);
    // In full WebP mode there is no second format to choose from, so the picture element falls
    // away and no .jpg address may be left anywhere.
    const QString full = lib->GetMediaImgHtml(uid, js, 600, 0, false, false, false);
    EXPECT_FALSE(full.contains(QLatin1String("<picture>")));
    EXPECT_TRUE(full.contains(QLatin1String("data-src=\"_media/img/medium/photo.webp\"")));
    EXPECT_FALSE(full.contains(QLatin1String(".jpg")));
    site->SetFullWebP(false);
    // Lazy loading goes off for the cases below, as they look for a plain srcset.
    site->SetLazyLoad(0);

    // The 150 x 100 picture has no uncut variant above thumb, so at 400 a single address without a
    // width is enough. The width in a set is that of the folder's box: sq_thumb is given as 160w
    // although such a small picture fills only 100 pixels.
    const struct
    {
        const char *name;
        QString uid;
        int width;
        bool preferSquare;
        const char *contains;
    } cases[] = {
        {"no larger variant, no set", small, 400, false,
         "<source type=\"image/png\" srcset=\"_media/img/thumb/small.png\">"},
        {"icon size", small, 60, false,
         "<source type=\"image/png\" srcset=\"_media/img/sq_thumb/small.png 160w\">"},
        {"square preferred", uid, 120, true,
         "srcset=\"_media/img/sq_thumb/photo.jpg 160w,_media/img/small"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString html =
            lib->GetMediaImgHtml(c.uid, js, c.width, 0, false, c.preferSquare, false);
        EXPECT_TRUE(html.contains(QLatin1String(c.contains))) << html.toStdString();
    }
    // None of the calls so far asked for zoom, so no script may have been collected.
    EXPECT_EQ(js, QString());
    EXPECT_EQ(lib->GetMediaImgHtml(QStringLiteral("unknown"), js, 600, 0, true, false, true),
              QString());

    // Zoom on click: the same group twice, one statement each.
    const QString zoomed = lib->GetMediaImgHtml(uid, js, 600, 0, true, false, true);
    // The second call for the same picture has to produce the same group name; the final
    // comparison of js would fail if each call made a new one.
    lib->GetMediaImgHtml(uid, js, 600, 0, true, false, true);
    // Cuts the group name out of the rel attribute. The startsWith check below puts the closing
    // quote right behind it, which also proves that the name is four characters long.
    const QString group = zoomed.section(QStringLiteral("rel=\""), 1).left(4);
    EXPECT_TRUE(zoomed.startsWith(QStringLiteral("<a href=\"_media/img/xlarge/photo.jpg\" rel=\"") +
                                  group + QStringLiteral("\"><picture>")));
    EXPECT_TRUE(zoomed.endsWith(QLatin1String("</picture></a>")));
    EXPECT_TRUE(zoomed.contains(QLatin1String(" data-zoom-image=\"_media/img/xlarge/photo.jpg\"")));
    const QString statement = QStringLiteral("$(\"a[rel='") + group +
                              QStringLiteral("']\").colorbox({maxWidth:'90%',maxHeight:'90%',"
                                             "transition:'none'});");
    EXPECT_EQ(js, statement + statement);
}

// Optimisation and WebP conversion

TEST_F(MediaLibImportTest, Optimizers_NeverGrowAFile)
{
    open();
    const QString folder = mediaDir() + QStringLiteral("img/small/");
    QImage photo(400, 300, QImage::Format_RGB32);
    // A smooth pattern saved at quality 100 leaves the optimiser clear room, so the file can be
    // expected to get smaller.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    ASSERT_TRUE(photo.save(folder + QStringLiteral("photo.jpg"), "JPEG", 100));
    // The leading dash could be taken for an option by a command line tool, and the suffix is in
    // capitals. Such a file has to be handled like any other.
    ASSERT_TRUE(photo.save(folder + QStringLiteral("-dash.JPEG"), "JPEG", 100));
    // Few colours stored as true colour: a palette picture holds them in far fewer bytes.
    QImage colours(400, 300, QImage::Format_RGB32);
    // A fixed seed makes the same picture on each run. The values below allow 16 x 8 = 128
    // colours, which fit into a palette of 256.
    QRandomGenerator random(42);
    for (int y = 0; y < colours.height(); ++y)
        for (int x = 0; x < colours.width(); ++x)
            colours.setPixel(x, y,
                             qRgb(int(random.bounded(16)) * 16, 80, int(random.bounded(8)) * 32));
    ASSERT_TRUE(colours.save(folder + QStringLiteral("photo.png"), "PNG"));
    // Already as small as a palette picture gets: pngquant leaves it (exit code 98 or 99).
    QImage flat(50, 50, QImage::Format_Indexed8);
    flat.setColorTable({qRgb(0, 0, 0)});
    flat.fill(0);
    ASSERT_TRUE(flat.save(folder + QStringLiteral("flat.png"), "PNG"));
    // The sizes before the run, by name, so each file can be compared with itself afterwards.
    QMap<QString, qint64> before;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        before[name] = QFileInfo(folder + name).size();

    QStringList log;
    EXPECT_TRUE(lib->OptimizeImgSize(&log)) << log.join(u'\n').toStdString();

    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // No file may grow, and each has to be readable still. The strict comparison further down
        // is kept to the two pictures that were built to have something to lose.
        EXPECT_LE(QFileInfo(folder + it.key()).size(), it.value());
        EXPECT_FALSE(GetPictureDimensions(folder + it.key()).isEmpty());
    }
    EXPECT_LT(QFileInfo(folder + QStringLiteral("photo.jpg")).size(), before["photo.jpg"]);
    EXPECT_LT(QFileInfo(folder + QStringLiteral("photo.png")).size(), before["photo.png"]);
    ASSERT_FALSE(log.isEmpty());
    // The summary is the last line of the log, and it gives the saving as a percentage followed by
    // an amount in brackets.
    EXPECT_TRUE(log.last().startsWith(QLatin1String("Optimization of images terminated. Size "
                                                    "reduced by ")));
    EXPECT_TRUE(log.last().contains(QLatin1String("% (")));

    // A broken picture is reported, not passed over.
    WriteBytes(folder + QStringLiteral("broken.jpg"), "not a jpeg");
    QStringList brokenLog;
    // OptimizeFolder() works on one folder and writes to the list it is given. Its false result is
    // how a single unreadable file becomes visible to the caller.
    EXPECT_FALSE(lib->OptimizeFolder(folder, brokenLog));
}

TEST_F(MediaLibImportTest, WebPConfirmation_CountsAskAndMark)
{
    open();
    TDateTime start = 0;
    TryEncodeDate(2026, 3, 1, start);
    // A TDateTime counts days, so 10.5 / 24 is half past ten in the morning.
    start += 10.5 / 24;
    // The library's clock reads the local variable by reference, so changing start later in the
    // test moves the time without waiting.
    lib->FNow = [&] { return start; };
    const QString marker = siteDir() + QStringLiteral("/webp-in-process.txt");

    // Nothing to convert: yes at once, and still a marker.
    main.messageAnswer = 2;
    // The prepared answer 2 would refuse, but with nothing to convert no question is asked, so it
    // has no effect and the call still returns true.
    EXPECT_TRUE(lib->ConfirmConvertAllMedia2WebP());
    EXPECT_EQ(main.messages, QStringList());
    EXPECT_TRUE(ReadBytes(marker).endsWith("\r\nDuration=0\r\nFiles=0\r\n"));
    EXPECT_EQ(lib->GetWebPDurationInMinutes(), 0);
    QFile::remove(marker);

    // The minutes fit one for each ten files, rounded with halves going up: 25 gives 2.5 and so 3,
    // 24 gives 2.4 and so 2, and 3 slides give 0.3 and so 0.
    const struct
    {
        int files;
        int slides;
        int minutes;
    } counts[] = {{25, 0, 3}, {24, 0, 2}, {0, 3, 0}};
    for (const auto &c : counts) {
        SCOPED_TRACE(c.files);
        // Clears the variants of the case before, so the count starts from nothing. touch()
        // creates the folders again as needed.
        for (const QString &folder : VariantFolders)
            QDir(mediaDir() + QStringLiteral("img/") + folder).removeRecursively();
        // Spreads the files over the seven folders and alternates JPG with png, so a folder left
        // out or a suffix compared with its case would make the count too low.
        for (int i = 0; i < c.files; ++i)
            touch(variant(VariantFolders[i % 7],
                          QStringLiteral("p%1.%2").arg(i).arg(i % 2 ? QStringLiteral("JPG")
                                                                    : QStringLiteral("png"))));
        // Already WebP, so it must not be counted as work to do.
        touch(variant(QStringLiteral("small"), QStringLiteral("old.webp")));
        main.messages.clear();

        main.messageAnswer = 2;
        // Slides are passed in by the caller and added to the files found. A refusal returns false
        // and leaves no marker, so nothing later takes a conversion to be under way.
        EXPECT_FALSE(lib->ConfirmConvertAllMedia2WebP(c.slides));
        EXPECT_FALSE(QFileInfo::exists(marker));
        ASSERT_EQ(main.messages.size(), 1);
        EXPECT_TRUE(main.messages[0].startsWith(QString::number(c.files + c.slides) +
                                                QStringLiteral(" image files are about")));

        main.messageAnswer = 6;
        // The same call with answer 6 accepts. It sets the total and writes the marker with start
        // time, estimated minutes and number of files.
        EXPECT_TRUE(lib->ConfirmConvertAllMedia2WebP(c.slides));
        EXPECT_EQ(lib->FWebPTotal, c.files + c.slides);
        const QString text = QString::fromUtf8(ReadBytes(marker));
        EXPECT_TRUE(text.startsWith(QLatin1String("StartTime=")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nDuration=%1\r\nFiles=%2\r\n")
                                      .arg(c.minutes)
                                      .arg(c.files + c.slides)));
        QFile::remove(marker);
    }

    // Minutes left by the clock.
    main.messageAnswer = 6;
    // Only the stray WebP file is left on disk, so the 30 slides alone make the total and the
    // marker says 3 minutes.
    lib->ConfirmConvertAllMedia2WebP(30);
    // Minutes left are the estimate less the time passed, and never below one while the marker
    // exists: after 2.5 of 3 minutes half a minute counts as 1, and after 10 minutes the answer is
    // still 1.
    const struct
    {
        double minutesLater;
        int left;
    } clock[] = {{0, 3}, {1, 2}, {2.5, 1}, {10, 1}};
    // A copy is needed because start is the clock itself and is moved in the loop; adding to start
    // each time would pile up the steps.
    const TDateTime written = start;
    for (const auto &c : clock) {
        SCOPED_TRACE(c.minutesLater);
        // A day has 1440 minutes, so the division turns minutes into the days of a TDateTime.
        start = written + c.minutesLater / 1440;
        EXPECT_EQ(lib->GetWebPDurationInMinutes(), c.left);
    }
    WriteBytes(marker, "StartTime=\r\nDuration=5\r\n");
    // An unreadable start time and a missing marker give the same answer, -1, which keeps
    // "unknown" apart from the 0 of a conversion without files.
    EXPECT_EQ(lib->GetWebPDurationInMinutes(), -1);
    QFile::remove(marker);
    EXPECT_EQ(lib->GetWebPDurationInMinutes(), -1);
}

TEST_F(MediaLibImportTest, FullWebPConfirmation_CountsThePicturesWithTwins)
{
    open();
    main.messageAnswer = 6;
    touch(variant(QStringLiteral("small"), QStringLiteral("lonely.jpg")));
    touch(mediaDir() + QStringLiteral("logo.svg"));
    touch(mediaDir() + QStringLiteral("logo.webp"));
    // Neither file counts: lonely.jpg has no twin yet, and logo.svg is of a kind that stays even
    // with a WebP file beside it. With nothing to remove the answer is yes, without a question.
    EXPECT_TRUE(lib->ConfirmConvertToFullWebP());
    EXPECT_EQ(main.messages, QStringList());

    // The sizes are chosen for the sum in the message: 600 + 300 = 900 bytes. Only the originals
    // count, not the one-byte twins that stay.
    WriteBytes(variant(QStringLiteral("small"), QStringLiteral("photo.jpg")), QByteArray(600, 'x'));
    touch(variant(QStringLiteral("small"), QStringLiteral("photo.webp")));
    WriteBytes(variant(QStringLiteral("thumb"), QStringLiteral("anim.gif")), QByteArray(300, 'x'));
    touch(variant(QStringLiteral("thumb"), QStringLiteral("anim.webp")));
    main.messageAnswer = 2;
    EXPECT_FALSE(lib->ConfirmConvertToFullWebP());
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_TRUE(main.messages[0].startsWith(
        QLatin1String("2 jpg, gif or png image files will be removed to keep only their WebP "
                      "version, freeing up 900 bytes of space")));
}

// A small file describing many large frames: one frame of one colour, its compressed block
// repeated, so that decoding every frame would take more than a gigabyte.
static QByteArray ManyLargeFramesGif()
{
    const int side = 2048;
    const QByteArray one =
        TestGifBytes(side, side, {std::vector<GifByteType>(size_t(side) * side, 1)}, false);
    // The header takes 6 bytes and the screen description 7, which makes the 13. With 4 colours of
    // 3 bytes the first frame begins at offset 25.
    const qsizetype frameStart = 13 + 3 * 4; // header, screen and its four-colour table
    // Everything from the frame's start up to the last byte, which is the closing mark of the
    // file. The check below makes sure the cut begins at the comma that opens an image block.
    const QByteArray frame = one.mid(frameStart, one.size() - frameStart - 1);
    EXPECT_EQ(frame.at(0), ',');
    // 80 frames of 2048 x 2048 are about 335 million pixels, or 1.3 gigabytes at four bytes each,
    // from one compressed block repeated.
    return one.left(frameStart) + frame.repeated(80) + ';';
}

// A picture that no codec shrinks much.
static QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on each run, so file sizes and the places where files
    // get cut stay the same.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// Encodes in memory, for tests that want to cut or mislabel the bytes before they reach a file.
// The format is passed by name, so the bytes need not match the suffix they are saved under.
static QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, 90));
    return bytes;
}

// Keeps the front part of a file, rounded down: 1001 bytes with 0.5 leave 500. The header
// survives, so the kind of picture and its size can still be read while the data ends too early.
static QByteArray Cut(const QByteArray &bytes, double kept)
{
    return bytes.left(qsizetype(double(bytes.size()) * kept));
}

// Each case has to be refused as a whole: no uid, no entry, no file and exactly one message that
// names the picture and gives a reason.
TEST_F(MediaLibImportTest, BrokenAndHostilePictures_RefusedWithTheirNameAndNothingStored)
{
    open(QStringLiteral("<usewebp>1</usewebp>"));
    const QString animated = filePath(QStringLiteral("anim.webp"));
    WriteAnimatedWebP(animated, 200, 100);
    const QByteArray animatedBytes = ReadBytes(animated);
    const QString still = filePath(QStringLiteral("still.webp"));
    SaveWebPFile(TBitmap32::FromImage(Noise(200, 150)), still);
    // A frame of no pixels on a 4 x 4 screen: clear and end codes only.
    const QByteArray emptyFrame = QByteArray("GIF89a\x04\0\x04\0\x80\0\0", 13) +
                                  QByteArray("\0\0\0\xFF\xFF\xFF", 6) +
                                  QByteArray(",\0\0\0\0\0\0\0\0\0\x02\x01\x2C\0;", 16);
    // Two full frames of 100 x 100 = 10000 pixels. Used whole, cut short and under a wrong suffix,
    // so the same bytes show both an accepted and a refused import.
    const QByteArray twoFrames = TestGifBytes(
        100, 100, {std::vector<GifByteType>(10000, 1), std::vector<GifByteType>(10000, 2)}, false);
    const struct
    {
        const char *name;
        QByteArray bytes;
        // A piece the message has to contain. Where it is the file's name, the test asks for no
        // particular wording of the reason.
        const char *reason;
    } cases[] = {
        {"cut.jpg", Cut(Encoded(Noise(300, 200), "JPEG"), 0.5), "Premature end"},
        {"cut.png", Cut(Encoded(Noise(200, 150), "PNG"), 0.5), "cut.png"},
        {"cut.gif", Cut(twoFrames, 0.7), "cut.gif"},
        {"cut.webp", Cut(ReadBytes(still), 0.6), "cut.webp"},
        {"cut-anim.webp", Cut(animatedBytes, 0.8), "cut-anim.webp"},
        {"many-frames.gif", ManyLargeFramesGif(), "too large"},
        {"empty-frame.gif", emptyFrame, "empty"},
        {"png-inside.jpg", PngBytes(40, 30, Qt::red), "Not a JPEG file"},
        {"jpeg-inside.png", Encoded(Noise(40, 30), "JPEG"), "jpeg-inside.png"},
        {"gif-inside.webp", twoFrames, "WebP"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = filePath(QStringLiteral("in/") + QString::fromLatin1(c.name));
        QDir().mkpath(QFileInfo(source).absolutePath());
        WriteBytes(source, c.bytes);
        // Cleared for each case, so the count of one below belongs to this picture alone.
        main.messages.clear();

        EXPECT_EQ(lib->AddMedia(source, {}, {}, {}, {}, 0), QString());

        EXPECT_EQ(entries(), QStringList());
        EXPECT_EQ(files(), QStringList());
        ASSERT_EQ(main.messages.size(), 1);
        EXPECT_EQ(main.messageKinds.value(0), 1);
        EXPECT_TRUE(main.messages[0].startsWith(
            _("The picture \"%1\" was not imported: it is damaged, incomplete, too large or not "
              "the kind of picture its name says.")
                .arg(QString::fromLatin1(c.name))))
            << main.messages[0].toStdString();
        EXPECT_TRUE(main.messages[0].contains(QLatin1String(c.reason), Qt::CaseInsensitive))
            << main.messages[0].toStdString();
    }
    EXPECT_FALSE(lib->FModified);

    // The whole files of the same kinds still go in, and a missing file shows nothing.
    main.messages.clear();
    // The counterpart to the refusals: the uncut files have to pass, or a check that refuses
    // everything would satisfy the loop above.
    WriteBytes(filePath(QStringLiteral("in/whole.gif")), twoFrames);
    WriteBytes(filePath(QStringLiteral("in/whole.jpg")), Encoded(Noise(300, 200), "JPEG"));
    EXPECT_EQ(lib->AddMedia(animated, {}, {}, {}, {}, 0), QStringLiteral("anim.webp"));
    EXPECT_EQ(lib->AddMedia(filePath(QStringLiteral("in/whole.gif")), {}, {}, {}, {}, 0),
              QStringLiteral("whole.gif"));
    EXPECT_EQ(lib->AddMedia(filePath(QStringLiteral("in/whole.jpg")), {}, {}, {}, {}, 0),
              QStringLiteral("whole.jpg"));
    EXPECT_EQ(lib->AddMedia(filePath(QStringLiteral("in/none.jpg")), {}, {}, {}, {}, 0), QString());
    EXPECT_EQ(main.messages, QStringList());
}

TEST_F(MediaLibImportTest, TransparentStillGif_KeepsItsAlphaInVariantsAndTwins)
{
    open(QStringLiteral("<usewebp>1</usewebp>"));
    // 300 x 200: the left half transparent, the right half red.
    std::vector<GifByteType> pixels(300 * 200, 1);
    // Sets the left 150 pixels of each row to colour 0, the transparent one, and leaves the right
    // 150 at colour 1.
    for (int y = 0; y < 200; ++y)
        std::fill_n(pixels.begin() + y * 300, 150, GifByteType(0));
    const QString source = filePath(QStringLiteral("in/clear.gif"));
    QDir().mkpath(QFileInfo(source).absolutePath());
    WriteBytes(source, TestGifBytes(300, 200, {pixels}, true));

    const QString uid = lib->AddMedia(source, {}, {}, {}, {}, 0);
    ASSERT_EQ(uid, QStringLiteral("clear.gif"));

    // Folders without a variant are skipped in the loop, so the count at the end proves that
    // something was checked at all.
    int checked = 0;
    for (const QString &folder : VariantFolders) {
        const QString gif = variant(folder, uid);
        if (!QFileInfo::exists(gif))
            continue;
        SCOPED_TRACE(folder.toStdString());
        ++checked;
        TBitmap32 stored, twin;
        TColor32 colour = 0;
        EXPECT_EQ(LoadGifFile(stored, gif, colour), 1);
        LoadWebPFile(twin, variant(folder, QStringLiteral("clear.webp")));
        for (const TBitmap32 *bitmap : {&stored, &twin}) {
            // A square of 300 x 200 takes the columns from 50 to 250, so the edge at 150 falls in
            // its middle. Sampling two pixels in from each side is clear of the blended edge in
            // every variant.
            const int w = bitmap->Width(), h = bitmap->Height();
            // Squares are cut from the middle: their left edge is still clear.
            EXPECT_LT(AlphaComponent(bitmap->Pixel(2, h / 2)), 16);
            EXPECT_GT(AlphaComponent(bitmap->Pixel(w - 3, h / 2)), 240);
            EXPECT_GT(RedComponent(bitmap->Pixel(w - 3, h / 2)), 200);
        }
    }
    EXPECT_EQ(checked, 4) << "small, thumb, sq_thumb and sq_icon";
}

// A photo-like picture: soft gradients with a fine wave over them, every channel different.
static QImage TexturedPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Adds detail of up to 40 steps either way, so a poor filter shows as an error. The
            // steps are wide enough to survive being shrunk.
            const double wave = 40 * std::sin(x * 0.05) * std::cos(y * 0.043);
            // Red rises from 60 to 180 from left to right while green falls from 200 to 80 from
            // top to bottom. As the channels differ, a mix-up of channels or sides would lower the
            // measured likeness.
            row[x] = qRgb(std::clamp(int(60 + 120.0 * x / width + wave), 0, 255),
                          std::clamp(int(200 - 120.0 * y / height + wave), 0, 255),
                          std::clamp(int(128 + 80 * std::sin((x + y) * 0.002) - wave), 0, 255));
        }
    }
    return image;
}

// The PSNR of a stored variant against a bitmap, over the colour channels, in dB.
static double VariantPsnr(const QString &path, const TBitmap32 &reference)
{
    const QImage stored = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QImage expected = reference.ToImage().convertToFormat(QImage::Format_RGB32);
    // Pictures of different size cannot be compared pixel by pixel. 0 dB is the worst value and
    // fails any sensible limit.
    if (stored.size() != expected.size())
        return 0;
    double sum = 0;
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            const QRgb p = stored.pixel(x, y), q = expected.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                sum += double(d) * d;
        }
    }
    // The mean runs over three colour values for each pixel; alpha is left out.
    const double mse = sum / (3.0 * stored.width() * stored.height());
    // Equal pictures would divide by zero, so they get 99. As a measure, a mean square error of 26
    // gives 10 x log10(65025 / 26), close to 34 dB.
    return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST_F(MediaLibImportTest, ShrinkOnLoad_ScaleChosenByTheLargestVariantNeeded)
{
    const QString photo = jpeg(QStringLiteral("photo.jpg"), TexturedPhoto(3200, 2400));
    // The smallest of 1/2, 1/4 and 1/8 that still covers the side asked for; none when even
    // half is too small.
    const std::pair<int, QSize> cases[] = {
        {0, {3200, 2400}},   {1600, {1600, 1200}}, {1601, {3200, 2400}}, {800, {800, 600}},
        {801, {1600, 1200}}, {400, {400, 300}},    {1, {400, 300}},      {5000, {3200, 2400}}};
    // A side of 1600 is met exactly by 1/2, while 1601 needs the whole picture. A side of 1 still
    // decodes at 1/8, the smallest step there is, and 5000 is more than the file has, so it is
    // read whole.
    for (const auto &[minSide, expected] : cases) {
        SCOPED_TRACE(minSide);
        TBitmap32 bitmap;
        // The return value is the size of the stored picture whatever scale was used, so the
        // caller can still work out the variants from the real proportions.
        EXPECT_EQ(LoadJPEGScaled(bitmap, photo, minSide), QSize(3200, 2400));
        EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), expected);
        EXPECT_EQ(AlphaComponent(bitmap.Pixel(expected.width() / 2, expected.height() / 2)), 255);
    }

    // A file cut short is refused, not filled in with grey.
    QFile whole(photo);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = filePath(QStringLiteral("in/cut.jpg"));
    // A third of the data leaves the header intact, so the size can be read and the fault shows up
    // only while decoding.
    WriteBytes(cut, bytes.left(bytes.size() / 3));
    TBitmap32 bitmap;
    // The loader reports the damage by throwing. The library turns the same file into an empty
    // uid, as checked below.
    EXPECT_THROW(LoadJPEGScaled(bitmap, cut, 1600), std::runtime_error);
    open();
    EXPECT_TRUE(lib->AddMedia(cut, {}, {}, {}, {}, 0).isEmpty());
    EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();
}

TEST_F(MediaLibImportTest, Variants_CloseToLanczosFromTheFullDecode)
{
    // Decoded whole for the extra large variant, at 1/2 for a picture limited to 700 and at
    // 1/4 for one limited to 300: each stored variant is close to the same filter run over
    // every decoded pixel.
    const QString photo = jpeg(QStringLiteral("photo.jpg"), TexturedPhoto(3200, 2400));
    // Decoded once at full size and used as the source of each reference in the loop.
    TBitmap32 full;
    LoadJpegFile(full, photo);
    for (const auto &[maxExtent, own, ownSize] :
         {std::tuple(0, "xlarge", QSize(1600, 1200)), std::tuple(700, "medium", QSize(700, 525)),
          std::tuple(300, "small", QSize(300, 225))}) {
        SCOPED_TRACE(maxExtent);
        open();
        const QString uid = lib->AddMedia(photo, {}, {}, {}, {}, maxExtent);
        ASSERT_FALSE(uid.isEmpty());
        for (const char *folder : {"xlarge", "large", "medium", "small", "thumb"}) {
            SCOPED_TRACE(folder);
            const QString path = variant(QLatin1String(folder), uid);
            // A limited picture has no variants above its own size, so missing folders are passed
            // over. The check after the loop makes sure that the largest expected one is there.
            if (!QFileInfo::exists(path))
                continue;
            const QSize size = GetPictureDimensions(path);
            // Stored as the variants are, so that both lose the same to the JPEG encoder.
            TBitmap32 reference;
            ResampleLanczos3(full, reference, size.width(), size.height());
            const QString referencePath = filePath(QStringLiteral("reference.jpg"));
            SaveJpegFileFullColour(reference, referencePath, 90);
            LoadJpegFile(reference, referencePath);
            // 34 dB is a mean square error of about 26, or some five steps out of 255 for each
            // colour value.
            EXPECT_GT(VariantPsnr(path, reference), 34.0);
        }
        EXPECT_EQ(GetPictureDimensions(variant(QLatin1String(own), uid)), ownSize);
        site.reset();
        QDir(siteDir()).removeRecursively();
    }
}

TEST_F(MediaLibImportTest, TransparentPng_VariantsAndTwinsKeepTheirEdgesClean)
{
    // Opaque blue on the left, fully transparent red on the right: shrinking must neither
    // tint the blue edge red nor make the transparent side show.
    QImage image(2000, 1000, QImage::Format_ARGB32);
    // The transparent half keeps a hidden red. A filter that averaged colours without weighing
    // them by alpha would let that red into the blue edge.
    image.fill(qRgba(255, 0, 0, 0));
    QPainter(&image).fillRect(0, 0, 1000, 1000, QColor(0, 0, 255));
    const QString path = filePath(QStringLiteral("in/half.png"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path, "PNG"));
    open(QStringLiteral("<usewebp>1</usewebp>"));
    const QString uid = lib->AddMedia(path, {}, {}, {}, {}, 0);
    ASSERT_FALSE(uid.isEmpty());
    for (const QString &name : {uid, QStringLiteral("half.webp")}) {
        SCOPED_TRACE(name.toStdString());
        TBitmap32 stored;
        LoadPictureFile(stored, variant(QStringLiteral("small"), name));
        const QImage small = stored.ToImage().convertToFormat(QImage::Format_ARGB32);
        // At 480 wide the edge lies at 1000 x 480 / 2000 = 240.
        ASSERT_EQ(small.size(), QSize(480, 240));
        for (int x = 0; x < small.width(); ++x) {
            const QRgb pixel = small.pixel(x, 120);
            // The columns from 235 to 245 are left out of the alpha checks, because the filter
            // blends the two sides there.
            if (x < 235) {
                EXPECT_GT(qAlpha(pixel), 250) << x;
            }
            if (x > 245) {
                EXPECT_LT(qAlpha(pixel), 5) << x;
            }
            // Red is checked wherever a pixel is mostly opaque, blended columns included, as that
            // is where a tint would be seen.
            if (qAlpha(pixel) > 128) {
                EXPECT_LT(qRed(pixel), 12) << x;
            }
        }
    }
}

TEST_F(MediaLibImportTest, SeveralFiles_StoredAsEachAloneWouldBeAndTheRefusedNamed)
{
    open(QStringLiteral("<usewebp>1</usewebp>"));
    const QString first = jpeg(QStringLiteral("Beach.JPG"), 1200, 900);
    const QString second = picture(QStringLiteral("logo.png"), 300, 200);
    const QString cut = filePath(QStringLiteral("in/cut.jpg"));
    WriteBytes(cut, Cut(Encoded(Noise(300, 200), "JPEG"), 0.5));
    const QString notPicture = filePath(QStringLiteral("in/price list.pdf"));
    WriteBytes(notPicture, "%PDF-1.4");
    const QString known = picture(QStringLiteral("known.png"), 100, 80);
    // Imported ahead of the batch, so the list below also contains a source the library already
    // knows.
    EXPECT_EQ(lib->AddMedia(known, {}, {}, {}, {}, 0), QStringLiteral("known.png"));
    const QStringList before = stored();
    main.messages.clear();

    // Mixes new files, a damaged one, a missing one, a document, a known source and the same file
    // twice.
    const QStringList uids = lib->AddMediaFiles(
        {first, cut, second, filePath(QStringLiteral("in/missing.jpg")), notPicture, known, first},
        0);

    // The result has one place for each path, in the order given, so a caller can match them by
    // index. Refused and missing files leave an empty string, and the repeated file gets the uid
    // of its first place.
    EXPECT_EQ(uids, (QStringList{"beach.jpg", "", "logo.png", "", "price-list.pdf", "known.png",
                                 "beach.jpg"}));
    EXPECT_EQ(entries(), (QStringList{"known.png=known.png", "beach.jpg=beach.jpg",
                                      "logo.png=logo.png", "price-list.pdf=price-list.pdf"}));
    // The cut photo is named, alone, with its reason; the others went in.
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_TRUE(main.messages[0].startsWith(
        _("The picture \"%1\" was not imported: it is damaged, incomplete, too large or not the "
          "kind of picture its name says.")
            .arg(QStringLiteral("cut.jpg"))));
    EXPECT_EQ(main.progressCaptions, QStringList{_("Importing files")});
    // No progress display may be left open after the call.
    EXPECT_EQ(main.openProgress, 0);
    EXPECT_EQ(main.progressPositions.value(0), 0);
    // Progress ends at 4 although seven paths were given, so it does not simply count the list.
    EXPECT_EQ(main.progressPositions.value(main.progressPositions.size() - 1), 4);

    // Byte for byte what an import of each alone stores, and no staging folder left behind.
    const QStringList batch = FileTree(mediaDir());
    const QStringList batchStored = stored();
    site.reset();
    QDir(siteDir()).removeRecursively();
    open(QStringLiteral("<usewebp>1</usewebp>"));
    // The same files in the same order as in the batch, without the refused ones, so names and
    // numbering can be compared.
    for (const QString &file : {known, first, second, notPicture})
        lib->AddMedia(file, {}, {}, {}, {}, 0);
    EXPECT_EQ(FileTree(mediaDir()), batch);
    EXPECT_EQ(stored(), batchStored);
    // Guards against two empty lists comparing equal: the batch has to have added files to those
    // of the known picture.
    EXPECT_GT(batchStored.size(), before.size());
    EXPECT_EQ(QDir(siteDir() + QStringLiteral("/Data/_temp/"))
                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                  .filter(QStringLiteral("import")),
              QStringList());
}

TEST_F(MediaLibImportTest, SeveralFiles_CancelLeavesTheLibraryAsItWas)
{
    open(QStringLiteral("<usewebp>1</usewebp>"));
    lib->AddMedia(picture(QStringLiteral("kept.png"), 400, 300), {}, {}, {}, {}, 0);
    // A watermarked entry whose variants a finished import would write again.
    const QString marked = jpeg(QStringLiteral("marked.jpg"), 900, 600);
    lib->AddMedia(marked, {}, {}, {}, {}, 0);
    // Sets the mark straight in the catalogue. The variants are still clean, but the entry now
    // counts as one that an import would renew.
    lib->FXMLData->FindTag(QStringLiteral("medialib"))
        ->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"), QStringLiteral("marked.jpg"))
        ->WriteString(QStringLiteral("watermarked"), QStringLiteral("1"));
    // Cleared after the preparations, so a cancelled import that touches the catalogue would show.
    lib->FModified = false;
    const QStringList files = {jpeg(QStringLiteral("a.jpg"), 2000, 1500), marked,
                               jpeg(QStringLiteral("b.jpg"), 1800, 1200),
                               picture(QStringLiteral("c.png"), 700, 500)};
    // Snapshots of the catalogue text and of the media folder. A cancelled import has to leave
    // both exactly so.
    const QString catalogue = lib->FXMLData->Generate();
    const QStringList tree = FileTree(mediaDir());

    // The last case cancels when all four pictures are done. Even then nothing may have reached
    // the library, so the results have to be held back until the import can no longer be
    // cancelled.
    const struct
    {
        const char *when;
        int cancelAt;
    } cases[] = {{"before the first picture", 0},
                 {"after the first picture", 1},
                 {"once every picture was done", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        main.cancelAtPosition = c.cancelAt;
        main.progressPositions.clear();
        main.messages.clear();

        EXPECT_EQ(lib->AddMediaFiles(files, 0), QStringList());

        EXPECT_EQ(lib->FXMLData->Generate(), catalogue);
        // Nothing changed, so nothing may ask to be saved either.
        EXPECT_FALSE(lib->FModified);
        EXPECT_EQ(FileTree(mediaDir()), tree);
        EXPECT_EQ(main.messages, QStringList());
        EXPECT_EQ(main.openProgress, 0);
        // The staging folder has to go on a cancel too, or each cancelled import would leave its
        // pictures behind.
        EXPECT_EQ(QDir(siteDir() + QStringLiteral("/Data/_temp/"))
                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                      .filter(QStringLiteral("import")),
                  QStringList());
    }

    // Without Cancel the same files go in, the watermarked one cleaned.
    main.cancelAtPosition = -1;
    // The value -1 set above is a position that progress does not reach, so nothing cancels. The
    // same list then succeeds, which shows that the cancelled rounds left no half-made state in
    // its way.
    EXPECT_EQ(lib->AddMediaFiles(files, 0), (QStringList{"a.jpg", "marked.jpg", "b.jpg", "c.png"}));
    EXPECT_EQ(lib->FXMLData->FindTag(QStringLiteral("medialib"))
                  ->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"),
                                QStringLiteral("marked.jpg"))
                  ->FindTag(QStringLiteral("watermarked")),
              nullptr);
    EXPECT_TRUE(lib->FModified);
}

TEST_F(MediaLibImportTest, StoredNames_NeverShareAWebPTwin)
{
    open(QStringLiteral("<usewebp>1</usewebp>"));
    const QString webp = filePath(QStringLiteral("in/photo.webp"));
    QDir().mkpath(filePath(QStringLiteral("in")));
    SaveWebPFile(TBitmap32::FromImage(Noise(300, 200)), webp);
    lib->AddMedia(webp, {}, {}, {}, {}, 0);
    const QStringList webpFiles = FileTree(mediaDir());
    // Makes sure the list is not empty and holds the variant in question, as the loop further down
    // would otherwise pass without comparing anything.
    ASSERT_EQ(webpFiles.filter(QStringLiteral("img/small/photo.webp=")).size(), 1);

    // A photo of the same base name would write its twin over the WebP picture's variants.
    EXPECT_EQ(lib->AddMedia(jpeg(QStringLiteral("photo.jpg"), 300, 200), {}, {}, {}, {}, 0),
              QStringLiteral("photo.jpg"));
    EXPECT_EQ(lib->AddMedia(picture(QStringLiteral("photo.png"), 300, 200), {}, {}, {}, {}, 0),
              QStringLiteral("photo.png"));
    // The uids stay free of numbers because they differ already; only the stored names move.
    // photo.png goes on to photo-3, since photo-2.webp now belongs to the twin of the JPEG.
    EXPECT_EQ(entries(), (QStringList{"photo.webp=photo.webp", "photo.jpg=photo-2.jpg",
                                      "photo.png=photo-3.png"}));
    // The WebP picture's files are the same bytes as before.
    for (const QString &file : webpFiles)
        EXPECT_TRUE(FileTree(mediaDir()).contains(file)) << file.toStdString();
    EXPECT_TRUE(
        QFileInfo::exists(variant(QStringLiteral("small"), QStringLiteral("photo-2.webp"))));
    EXPECT_TRUE(
        QFileInfo::exists(variant(QStringLiteral("small"), QStringLiteral("photo-3.webp"))));
}

TEST_F(MediaLibImportTest, VariantThatCannotBeWritten_TakesItsEntryAndFilesAlong)
{
    open(QStringLiteral("<usewebp>1</usewebp>"));
    // Noise hardly compresses, so the larger variants are sure to exceed the limit set below while
    // the smallest ones still fit.
    const QString photo = jpeg(QStringLiteral("photo.jpg"), Noise(1200, 900));
    {
        // The first variants fit, a larger one does not: the disk fills half way.
        const ScopedFileSizeLimit full(40000);
        // A write error is thrown to the caller and not reported as an empty uid, unlike a bad
        // source. The limit ends with this block, before the checks below.
        EXPECT_THROW(lib->AddMedia(photo, {}, {}, {}, {}, 0), std::runtime_error);
    }
    EXPECT_EQ(entries(), QStringList());
    // The variants written before the failure have to be removed again, together with the entry,
    // so that no half-stored picture remains.
    EXPECT_EQ(files(), QStringList());
    EXPECT_FALSE(lib->FModified);
}

} // namespace uqxMediaLib_test
