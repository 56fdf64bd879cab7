#include "media/uqxMediaLib.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

static const QStringList VariantFolders = {"sq_icon", "sq_thumb", "thumb", "small",
                                           "medium",  "large",    "xlarge"};

class MediaLibGCTest : public SiteTest
{
protected:
    // A site with these values of "site.general"; the maker's settings file is the test's own.
    void open(const QString &general = QString(), const QString &makerSettings = QString())
    {
        main.dataDir = filePath(QStringLiteral("program/"));
        QDir().mkpath(main.dataDir);
        if (!makerSettings.isEmpty())
            WriteBytes(main.dataDir + QStringLiteral("quorel13.ini"), makerSettings.toUtf8());
        site = openSite(QStringLiteral("<general><lcid>1033</lcid>") + general +
                        QStringLiteral("</general>"));
        lib = site->FMediaLib.get();
    }
    QString mediaDir() const { return siteDir() + QStringLiteral("/Design/_media/"); }
    QString variant(const QString &folder, const QString &name) const
    {
        return mediaDir() + QStringLiteral("img/") + folder + u'/' + name;
    }
    QString trashed(const QString &mediaPath) const
    {
        return mediaPath.mid(siteDir().size() + 1)
            .prepend(siteDir() + QStringLiteral("/Data/_temp/gc_trash/"));
    }
    static void touch(const QString &fileName)
    {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        WriteBytes(fileName, "x");
    }
    // Catalogue entries as uid=dstfn.
    void setCatalogue(const QStringList &entries)
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib>");
        for (const QString &entry : entries)
            xml += QStringLiteral("<media uid=\"%1\"><dstfn>%2</dstfn></media>")
                       .arg(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        xml += QStringLiteral("</medialib>");
        ASSERT_TRUE(lib->FXMLData->Parse(xml));
    }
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

    std::unique_ptr<TQxSite> site;
    TQxMediaLib *lib = nullptr;
};

TEST_F(MediaLibGCTest, EmptyUsedList_RemovesEveryEntryAndFile)
{
    open();
    setCatalogue({"doc.pdf=doc.pdf", "photo.jpg=photo.jpg"});
    touch(mediaDir() + QStringLiteral("doc.pdf"));
    for (const QString &folder : VariantFolders)
        touch(variant(folder, QStringLiteral("photo.jpg")));

    EXPECT_TRUE(lib->GarbageCollect({}));

    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(files(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(trashed(variant(QStringLiteral("xlarge"), "photo.jpg"))));
    const QString saved = QString::fromUtf8(ReadBytes(siteDir() + QStringLiteral("/medialib.xml")));
    EXPECT_TRUE(saved.contains(QLatin1String("medialib")));
    EXPECT_FALSE(saved.contains(QLatin1String("photo.jpg")));
}

TEST_F(MediaLibGCTest, UsedUids_ComparedWithoutCase)
{
    open();
    setCatalogue({"Photo.jpg=photo.jpg", "other.jpg=other.jpg"});
    touch(variant(QStringLiteral("small"), QStringLiteral("photo.jpg")));
    touch(variant(QStringLiteral("small"), QStringLiteral("other.jpg")));

    lib->GarbageCollect({QStringLiteral("PHOTO.JPG")});

    EXPECT_EQ(entries(), QStringList({"Photo.jpg=photo.jpg"}));
    EXPECT_EQ(files(), QStringList({"small/photo.jpg"}));
}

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
    EXPECT_TRUE(QFileInfo::exists(trashed(variant(QStringLiteral("medium"), "byhand.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(trashed(mediaDir() + QStringLiteral("byhand.jpg"))));
}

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
    const QStringList all = {"photo.jpg", "anim.gif", "logo.svg", "partial.png", "doc.pdf"};

    lib->GarbageCollect(all);

    EXPECT_EQ(entries(),
              QStringList({"photo.jpg=photo.webp", "anim.gif=anim.webp", "logo.svg=logo.svg",
                           "partial.png=partial.png", "doc.pdf=doc.pdf"}));
    EXPECT_EQ(files(), QStringList({"doc.pdf", "logo.svg", "thumb/anim.webp", "small/partial.png",
                                    "small/partial.webp", "small/photo.webp", "large/partial.png",
                                    "large/photo.webp"}));
}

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

TEST_F(MediaLibGCTest, WithoutMediaOrWithoutSite_NothingHappens)
{
    open();
    setCatalogue({});
    EXPECT_FALSE(lib->GarbageCollect({}));
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/medialib.xml")));

    // A library of its own, without a site to take the files.
    const QString catalogue = filePath(QStringLiteral("lib/medialib.xml"));
    touch(filePath(QStringLiteral("lib/_media/doc.pdf")));
    WriteBytes(catalogue, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib><media uid=\"doc\">"
                          "<dstfn>doc.pdf</dstfn></media></medialib>");
    const QByteArray before = ReadBytes(catalogue);
    TQxMediaLib alone(catalogue, filePath(QStringLiteral("lib/_media/")), nullptr);

    EXPECT_FALSE(alone.GarbageCollect({}));

    EXPECT_TRUE(QFileInfo::exists(filePath(QStringLiteral("lib/_media/doc.pdf"))));
    EXPECT_EQ(ReadBytes(catalogue), before);
}

class MediaLibAddTest : public MediaLibGCTest
{
protected:
    // A PNG picture of that size in the scratch folder.
    QString picture(const QString &name, int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = filePath(QStringLiteral("in/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QSize sizeOf(const QString &folder, const QString &name) const
    {
        return QImage(variant(folder, name)).size();
    }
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

    const QString uid = lib->AddMedia(source, QString(), QStringLiteral("Beach"),
                                      QStringLiteral("At noon"), QStringLiteral("Sand"), 0);

    EXPECT_EQ(uid, QStringLiteral("beach-photo.png"));
    EXPECT_TRUE(lib->FModified);
    EXPECT_TRUE(lib->MediaExists(uid));
    EXPECT_FALSE(lib->MediaExists(QStringLiteral("BEACH-PHOTO.PNG")));
    EXPECT_EQ(lib->GetMediaSrc(uid), QFileInfo(source).absoluteFilePath().toLower());
    EXPECT_EQ(lib->GetMediaSrc(QStringLiteral("nothing")), QString());
    const TXMLTag *entry = media(uid);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ReadString(QStringLiteral("dstfn")), uid);
    EXPECT_EQ(entry->ReadString(QStringLiteral("title")), QStringLiteral("Beach"));
    EXPECT_EQ(entry->ReadString(QStringLiteral("desc")), QStringLiteral("At noon"));
    EXPECT_EQ(entry->ReadString(QStringLiteral("alt")), QStringLiteral("Sand"));

    const QString name = uid;
    EXPECT_EQ(sizeOf(QStringLiteral("thumb"), name), QSize(160, 53));
    EXPECT_EQ(sizeOf(QStringLiteral("small"), name), QSize(480, 160));
    EXPECT_EQ(sizeOf(QStringLiteral("medium"), name), QSize(768, 256));
    EXPECT_EQ(sizeOf(QStringLiteral("large"), name), QSize(900, 300)) << "kept at its own size";
    EXPECT_FALSE(QFileInfo::exists(variant(QStringLiteral("xlarge"), name)));
    EXPECT_EQ(sizeOf(QStringLiteral("sq_icon"), name), QSize(75, 75));
    EXPECT_FALSE(QFileInfo::exists(mediaDir() + name));
}

TEST_F(MediaLibAddTest, SameSource_ReusesItsEntry_OtherSourceGetsNumberedNames)
{
    open();
    const QString first = picture(QStringLiteral("a/pic.png"), 40, 40);
    const QString second = picture(QStringLiteral("b/pic.png"), 40, 40);

    const QString uid = lib->AddMedia(first, QStringLiteral("Photo.png"), {}, {}, {}, 0);
    EXPECT_EQ(lib->AddMedia(first, QStringLiteral("Other.png"), {}, {}, {}, 0), uid);
    const QString other = lib->AddMedia(second, QStringLiteral("Photo.png"), {}, {}, {}, 0);

    EXPECT_EQ(uid, QStringLiteral("photo.png"));
    EXPECT_EQ(other, QStringLiteral("photo.png-2"));
    EXPECT_EQ(entries(), QStringList({"photo.png=photo.png", "photo.png-2=photo-2.png"}));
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
    EXPECT_EQ(media(uid)->FindTag(QStringLiteral("title")), nullptr) << "no empty texts";
    EXPECT_EQ(files(), QStringList({uid}));
}

TEST_F(MediaLibAddTest, MaximumExtent_ShrinksThePictureFirst)
{
    open();
    const QString uid =
        lib->AddMedia(picture(QStringLiteral("big.png"), 2000, 1000), {}, {}, {}, {}, 600);

    EXPECT_EQ(sizeOf(QStringLiteral("medium"), uid), QSize(600, 300));
    EXPECT_FALSE(QFileInfo::exists(variant(QStringLiteral("large"), uid)));
}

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
        if (!c.strict) {
            EXPECT_EQ(lib->GetMediaRelPath(QLatin1String(c.uid), c.size, c.preferSquare),
                      expected.isEmpty() ? QString() : QStringLiteral("_media/") + expected);
        }
    }
}
