#pragma once

#include <QString>
#include <QStringList>

class TQxTopic;
class TXMLTag;

// The meta data that a page's head and its author line are made from, for a topic or for one
// item of it (an album photo, a catalogue product), as the meta data dialog edits them: read
// when it opens, written at OK for the tabs it showed, nothing written on Cancel.

// The dialog's tabs, combined.
enum TQxMetaTab : int {
    mtOpenGraph = 1,
    mtHead = 2,
    mtDateAuthor = 4,
    mtKeywords = 8,
    mtAllTabs = mtOpenGraph | mtHead | mtDateAuthor | mtKeywords,
};

// The Open Graph picture choices, in the order of the dialog's list.
enum TQxOGImgChoice : int { ogNoPicture = 0, ogFavicon = 1, ogFirstImg = 2, ogOtherPicture = 3 };

struct TQxMetaPropsValues
{
    // Open Graph
    bool UseOG = true;
    QString OGTitle, OGDesc;
    int OGImgChoice = ogNoPicture;
    // The other picture: its file, and its media uid when it is a medium of the library.
    QString OGImgPath, OGImgUID;
    // HEAD: the code as the user sees it (lines separated by "\n").
    QString CustomHead;
    bool UseParentCustomHead = true;
    // Keywords, one per line ("\n").
    bool UseKeywords = false;
    QString Keywords;
    // Date and author (the topic's, also for an item)
    bool UseDate = false;
    // "YYYY-MM-DD"; empty when none is stored.
    QString Date;
    // "d", "D", "m", "M", "u", "U", or empty: the date is not displayed.
    QString DateFormat;
    bool UseAuthor = false;
    // The author picture: a media uid or a file; empty for none.
    QString AuthorName, AuthorPicture, AuthorShape;
    // Whole minutes; "0" for no reading time.
    QString ReadingMinutes = QStringLiteral("0");
    bool operator==(const TQxMetaPropsValues &) const = default;
};

// The Open Graph choice of a stored picture value: "" none, "favicon", "firstimg", else another
// picture, which needs its file (`path`, empty when it has none): a picture without a file is
// no picture.
int OGImgChoiceOf(const QString &value, const QString &path);
// What the dialog's other picture becomes when written: the medium's uid when it is one of the
// library (so that it is not imported a second time), else the file.
QString OGImgValueOf(const TQxMetaPropsValues &values);

// The display formats of a date, in the order of the dialog's list.
QStringList MetaDateFormats();
// The shapes of the author picture as "Caption=value" entries: "Square", "Round corners",
// "Circle", translated.
QStringList AuthorShapeEntries();
// The caption of the Date & Author tab in the user-interface language: "Date" + " && " + the
// translated "Author" (the doubled ampersand shows as one), joined by " y " in Spanish and " e "
// in Italian and Portuguese.
QString DateAuthorTabCaption(const QString &uiLanguage);

// One opening of the meta data dialog.
class TQxMetaProps
{
public:
    // Reads the values; AItem null edits the topic itself.
    TQxMetaProps(TQxTopic &ATopic, TXMLTag *AItem);

    TQxTopic &Topic() const { return FTopic; }
    TXMLTag *Item() const { return FItem; }
    // The values when the dialog opened.
    const TQxMetaPropsValues &Stored() const { return FStored; }
    // What the caption names: the item's default title + " (" + topic name + ")" (the topic name
    // alone for an item without a title), or the topic name.
    QString PageLabel() const;
    // The box "also on the item pages" is offered: only for a catalogue or an album itself.
    bool ShowsParentCustomHead() const;
    bool IsAlbum() const;

    // The site's authors as the dialog shows them: those deleted in the dialog are gone from
    // them, though the site keeps them until OK.
    QStringList AuthorNames() const;
    bool AuthorExists(const QString &name) const;
    // The picture uid and shape of a listed author; false, both left alone, otherwise.
    bool GetAuthorInfo(const QString &name, QString &picture, QString &shape) const;
    void DeleteAuthor(const QString &name);
    bool AuthorListModified() const { return !FDeletedAuthors.isEmpty(); }

    // The author and date banner when the dialog opened.
    const QString &OldAuthorBanner() const { return FOldAuthorBanner; }
    // The banner of the topic as it stands now.
    QString AuthorBanner() const;

    // OK: writes the values of the tabs given, the head code cleaned first, and the authors'
    // list; true when the page must be shown again (the author and date banner changed).
    bool Commit(const TQxMetaPropsValues &values, int tabs);

private:
    void WriteOpenGraph(const TQxMetaPropsValues &values);
    void WriteDateAuthor(const TQxMetaPropsValues &values);

    TQxTopic &FTopic;
    TXMLTag *FItem;
    TQxMetaPropsValues FStored;
    QStringList FDeletedAuthors;
    QString FOldAuthorBanner;
};
