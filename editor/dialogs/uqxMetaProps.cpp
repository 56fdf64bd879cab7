/*
 * Loads the head, Open Graph, keyword, date and author properties of a topic or of one of its
 * items, and writes back the tabs the caller names. The constructor takes a snapshot into FStored
 * and renders the author and date banner; Commit stores the edited values and renders the banner
 * again to report whether it changed. A null FItem means the topic itself is edited, which selects
 * the accessors in nearly every step, but date and author always belong to the topic. Authors
 * deleted meanwhile are only noted in FDeletedAuthors, which the author queries respect, until
 * Commit removes them from the site.
 */
#include "editor/dialogs/uqxMetaProps.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "generator/pages/uqxHeadCode.h"
#include "generator/pages/uqxPageBanner.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Where an item keeps its own Open Graph texts; the page generator reads them from there.
const QString kItemOGTitle = u"itemmeta.og.title"_s;
const QString kItemOGDesc = u"itemmeta.og.description"_s;
// Added by the item's head accessor for the page generator, never the user's code.
const QString kNoParentHeadMarker = u"<noparentcustomhead>"_s;

// Stored texts keep the CR LF line breaks of the site document; the editors use "\n".
QString ToEditorLines(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s);
    return text;
}

QString ToStoredLines(const QString &text)
{
    // Goes through the editor form first, so that breaks already stored as CR LF are not doubled:
    // "a\r\nb" becomes "a\nb" and then "a\r\nb" again, never "a\r\r\nb".
    QString stored = ToEditorLines(text);
    stored.replace(u'\n', u"\r\n"_s);
    return stored;
}

} // namespace

int OGImgChoiceOf(const QString &value, const QString &path)
{
    if (value.isEmpty())
        return ogNoPicture;
    if (value == u"favicon"_s)
        return ogFavicon;
    if (value == u"firstimg"_s)
        return ogFirstImg;
    // Any value but the two keywords counts as a picture only while its path names an existing
    // file; an empty path, a folder or a missing file gives ogNoPicture.
    return !path.isEmpty() && QFileInfo(path).isFile() ? ogOtherPicture : ogNoPicture;
}

QString OGImgValueOf(const TQxMetaPropsValues &values)
{
    switch (values.OGImgChoice) {
    case ogFavicon:
        return u"favicon"_s;
    case ogFirstImg:
        return u"firstimg"_s;
    case ogOtherPicture:
        // The uid wins over the path, so OGImgUID has to be empty for a newly chosen file to be
        // taken.
        return values.OGImgUID.isEmpty() ? values.OGImgPath : values.OGImgUID;
    default:
        return QString();
    }
}

QStringList MetaDateFormats()
{
    return {u"d"_s, u"D"_s, u"m"_s, u"M"_s, u"u"_s, u"U"_s};
}

QStringList AuthorShapeEntries()
{
    // Cuts the size off the translated text, so "Square (200x200)" gives "Square=square"; a
    // translation without a parenthesis is kept whole.
    const QString square = _("Square (200x200)").section(u'(', 0, 0).trimmed();
    return {square + u"=square"_s, _("Round corners") + u"=rounded"_s, _("Circle") + u"=circle"_s};
}

QString DateAuthorTabCaption(const QString &uiLanguage)
{
    // Qt reads a single ampersand in a caption as a shortcut mark, so it is doubled to show one.
    // The joining words below need no such care.
    QString joint = u" && "_s;
    if (uiLanguage == u"es"_s)
        joint = u" y "_s;
    else if (uiLanguage == u"it"_s || uiLanguage == u"pt"_s)
        joint = u" e "_s;
    return _("Date") + joint + _("Author");
}

TQxMetaProps::TQxMetaProps(TQxTopic &ATopic, TXMLTag *AItem)
    : FTopic(ATopic)
    , FItem(AItem)
{
    TQxMetaPropsValues &v = FStored;
    QString img, imgPath;
    if (FItem) {
        v.UseOG = FTopic.Item_GetUseOGMeta(FItem);
        // The item's default title is passed along as the fallback, so the editor has a text to
        // show where the item has none of its own.
        v.OGTitle =
            HTMLToText(FTopic.Item_GetMeta(FItem, kItemOGTitle, FTopic.Item_GetDefaultTitle(FItem)))
                .trimmed();
        v.OGDesc =
            HTMLToText(FTopic.Item_GetMeta(FItem, kItemOGDesc, FTopic.Item_GetDefaultDesc(FItem)))
                .trimmed();
        img = FTopic.Item_GetOGImg(FItem);
        imgPath = FTopic.Item_GetOGImgPath(FItem);
        v.CustomHead = FTopic.Item_GetCustomHEAD(FItem).remove(kNoParentHeadMarker);
        v.UseKeywords = FTopic.Item_GetUseKeywords(FItem);
        v.Keywords = FTopic.Item_GetKeywords(FItem);
    } else {
        v.UseOG = FTopic.UseOGMeta();
        v.OGTitle = FTopic.OGTitle();
        v.OGDesc = FTopic.OGDesc();
        img = FTopic.OGImg();
        imgPath = FTopic.OGImgPath();
        v.CustomHead = FTopic.CustomHEAD();
        v.UseParentCustomHead = FTopic.UseParentCustomHead();
        v.UseKeywords = FTopic.UseKeywords();
        v.Keywords = FTopic.Keywords();
    }
    // The choice is derived from both the stored value and its path, so it has to wait until one
    // of the branches above has filled them.
    v.OGImgChoice = OGImgChoiceOf(img, imgPath);
    if (v.OGImgChoice == ogOtherPicture) {
        v.OGImgPath = imgPath;
        // The stored medium is written back as it is, not imported again from its file.
        v.OGImgUID = img;
    }
    v.CustomHead = ToEditorLines(v.CustomHead);
    v.Keywords = ToEditorLines(v.Keywords);

    // Read from the topic in both cases, so these values are shared by all items of the topic.
    v.UseDate = FTopic.UseDate();
    v.Date = FTopic.Date();
    v.DateFormat = FTopic.DateFormat();
    v.UseAuthor = FTopic.UseAuthor();
    v.AuthorName = FTopic.AuthorName();
    v.AuthorPicture = FTopic.AuthorPicture();
    v.AuthorShape = FTopic.AuthorPictureShape();
    v.ReadingMinutes = FTopic.ReadingMinutes();
    // Rendered while the topic still holds its stored values; Commit compares against this text,
    // so it must be taken before anything is written.
    FOldAuthorBanner = AuthorBanner();
}

QString TQxMetaProps::PageLabel() const
{
    if (!FItem)
        return FTopic.TopicName();
    const QString title = FTopic.Item_GetDefaultTitle(FItem).trimmed();
    // An item titled "Red shoes" in the topic "shop" is labelled "Red shoes (shop)"; without a
    // title the topic's name stands alone.
    return title.isEmpty() ? FTopic.TopicName() : title + u" ("_s + FTopic.TopicName() + u')';
}

bool TQxMetaProps::ShowsParentCustomHead() const
{
    const QString type = FTopic.GetType();
    // Commit uses the same test, so the switch for the parent's head code is written only where it
    // is offered.
    return !FItem && (type == u"catalogue"_s || type == u"album"_s);
}

bool TQxMetaProps::IsAlbum() const
{
    return FTopic.GetType() == u"album"_s;
}

QStringList TQxMetaProps::AuthorNames() const
{
    QStringList names;
    if (!FTopic.FParentSite)
        return names;
    for (const QString &name :
         FTopic.FParentSite->GetAuthorList(true).split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        // Authors marked for deletion are still in the site's list until Commit, so they are left
        // out here.
        if (!FDeletedAuthors.contains(name))
            names << name;
    }
    return names;
}

bool TQxMetaProps::AuthorExists(const QString &name) const
{
    return FTopic.FParentSite && !FDeletedAuthors.contains(name) &&
           FTopic.FParentSite->AuthorExists(name);
}

bool TQxMetaProps::GetAuthorInfo(const QString &name, QString &picture, QString &shape) const
{
    // AuthorExists also proves that there is a parent site, which makes the second call possible.
    // When it fails, picture and shape keep what the caller put in them.
    return AuthorExists(name) && FTopic.FParentSite->GetAuthorInfo(name, picture, shape);
}

void TQxMetaProps::DeleteAuthor(const QString &name)
{
    // A name already marked no longer counts as existing, so it is not noted twice.
    if (AuthorExists(name))
        FDeletedAuthors << name;
}

QString TQxMetaProps::AuthorBanner() const
{
    if (!FTopic.FParentSite)
        return QString();
    // A preview's banner: the design page's carries the editing buttons, which say nothing of
    // what the visitor sees.
    TQxGenerator gen(*FTopic.FParentSite, u"preview"_s);
    gen.BeginPage();
    return GenerateAuthorDateBanner(gen, FTopic);
}

void TQxMetaProps::WriteOpenGraph(const TQxMetaPropsValues &values)
{
    const QString img = OGImgValueOf(values);
    if (FItem) {
        FTopic.Item_SetUseOGMeta(FItem, values.UseOG);
        // With Open Graph switched off only the switch is written; the texts and the picture stay
        // stored for when it is switched on again.
        if (!values.UseOG)
            return;
        // The item's setter marks the topic even when nothing changes.
        if (FTopic.Item_GetMeta(FItem, kItemOGTitle, QString()) != values.OGTitle)
            FTopic.Item_SetMeta(FItem, kItemOGTitle, values.OGTitle);
        // Compared with an empty fallback, unlike in the constructor, so the test is against the
        // item's own text and not against its default description.
        if (FTopic.Item_GetMeta(FItem, kItemOGDesc, QString()) != values.OGDesc)
            FTopic.Item_SetMeta(FItem, kItemOGDesc, values.OGDesc);
        FTopic.Item_SetOGImg(FItem, img);
        return;
    }
    FTopic.SetUseOGMeta(values.UseOG);
    if (!values.UseOG)
        return;
    FTopic.SetOGTitle(values.OGTitle);
    FTopic.SetOGDesc(values.OGDesc);
    FTopic.SetOGImg(img);
}

void TQxMetaProps::WriteDateAuthor(const TQxMetaPropsValues &values)
{
    // An empty entry is stored as "0".
    FTopic.SetReadingMinutes(values.ReadingMinutes.isEmpty() ? u"0"_s : values.ReadingMinutes);
    // The details are written only while their switch is on, but the switch itself is written
    // either way, so turning the date off keeps the last date and format. The author below is
    // handled alike.
    if (values.UseDate) {
        FTopic.SetDate(values.Date);
        FTopic.SetDateFormat(values.DateFormat);
    }
    FTopic.SetUseDate(values.UseDate);
    if (values.UseAuthor) {
        FTopic.SetAuthorName(values.AuthorName);
        FTopic.SetAuthorPicture(values.AuthorPicture);
        FTopic.SetAuthorPictureShape(values.AuthorShape.isEmpty() ? u"circle"_s
                                                                  : values.AuthorShape);
    }
    FTopic.SetUseAuthor(values.UseAuthor);
}

// The bits of tabs select what is written; values of other tabs are ignored. The result is true
// only when the date and author tab is among them and the rendered banner differs from the one
// taken at construction.
bool TQxMetaProps::Commit(const TQxMetaPropsValues &values, int tabs)
{
    TQxSite *site = FTopic.FParentSite;
    if (tabs & mtKeywords) {
        const QString keywords = ToStoredLines(values.Keywords);
        if (FItem) {
            FTopic.Item_SetUseKeywords(FItem, values.UseKeywords);
            if (values.UseKeywords)
                FTopic.Item_SetKeywords(FItem, keywords);
        } else {
            FTopic.SetUseKeywords(values.UseKeywords);
            if (values.UseKeywords)
                FTopic.SetKeywords(keywords);
        }
    }
    if (tabs & mtHead) {
        // The line breaks are converted first, so the cleaning works on the code in its stored
        // form.
        const QString head = CleanCustomHeadCode(ToStoredLines(values.CustomHead));
        if (FItem) {
            FTopic.Item_SetCustomHEAD(FItem, head);
        } else {
            FTopic.SetCustomHEAD(head);
            if (ShowsParentCustomHead())
                FTopic.SetUseParentCustomHead(values.UseParentCustomHead);
        }
    }
    if (tabs & mtOpenGraph)
        WriteOpenGraph(values);

    // The authors deleted in the dialog leave the site's list only now, so that Cancel keeps
    // them.
    if (site) {
        // Applied whichever tabs are written, and before AddAuthor below, so that a name deleted
        // in the dialog and then entered again is added after its removal.
        for (const QString &name : std::as_const(FDeletedAuthors))
            site->DeleteAuthor(name);
    }
    if (!(tabs & mtDateAuthor)) {
        // Marks the site here as well, since a changed author list has to be saved even when the
        // date and author tab is not written.
        if (site && AuthorListModified())
            site->SetModified(true);
        return false;
    }
    WriteDateAuthor(values);
    // Reads the author back from the topic and must therefore follow WriteDateAuthor; that way a
    // shape left empty reaches the list as the "circle" stored there.
    if (site && values.UseAuthor)
        site->AddAuthor(FTopic.AuthorName(), FTopic.AuthorPicture(), FTopic.AuthorPictureShape());
    if (site && AuthorListModified())
        site->SetModified(true);
    return AuthorBanner() != FOldAuthorBanner;
}
