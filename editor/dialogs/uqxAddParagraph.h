#pragma once

// What the add-paragraph dialog hands back, and the texts it computes, without any widget: the
// paragraph editor builds the new paragraph from this result alone.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

// The answer of the add-paragraph dialog: its public fields and the state of every control that
// the paragraph editor reads to build the new paragraph, each named after its control.
struct TQxAddParagraphResult
{
    // Title and HTML text of the new paragraph, computed on OK.
    QString FParagTitle, FParagText;
    // The chosen paragraph model; empty until the gallery reports a choice.
    QString FSelectedWireFrame;
    // The picture of the single-picture models, the address (map or animation) and the map's
    // coordinates ("lat,long") and marker title.
    QString FPicture, FAddress, FMapLatLong, FMapTitle;

    // The content choice; one of them is on.
    bool rbtText = true, rbtObject = false, rbtProduct = false, rbtImport = false;
    // The position: neither on means after the selected paragraph.
    bool rbtParagPos0 = false, rbtParagPos2 = true;
    // The bookmark name of the new paragraph as typed; empty for none.
    QString sbtParagBookmark;

    // The text choice: one full-width paragraph or several (cbxNbParag: 0, 1, 2 for 2, 3, 4
    // paragraphs), with or without margins between them.
    bool rbtOneParag = true, rbtMultipleParags = false;
    int cbxNbParag = 0;
    bool chkNoParagMargin = false;
    bool rbtFullHeight = false;
    // The background; at most one of them is on (parallax goes with the picture).
    bool chkUseBkgColor = false, chkUseBkgImage = false, chkUseParallax = false;
    bool chkUseBkgVideo = false, chkUseBkgAlert = false;
    // The alert style, e.g. "alert-info".
    QString cbxParagAlertColor;
    // The memo's text, lines joined by CR LF.
    QString mmoParagText;

    // The import choice: the paragraph file.
    QString edtImportParaFile;

    // The product choice: media uids of the product's picture and badge; empty for none.
    QString GetProductPicMUID, GetProductPicBadge;

    // The object choice: the options page of the chosen model, each value named after its
    // control. The start values are the dialog's own samples.
    QString edtObjTitle;
    // Pictures ("tabPhoto", "tabPhotos"): the paths of the list, in order; the text overlay; the
    // cards' horizontal scroll.
    QStringList lbxNewPics;
    bool chkPhotoHoverTxt = false, chkVCardScrollUsed = false;
    // The button style of the introduction models, as its list entry ("name=value").
    QString cbxLinkStyle;
    // Form fields ("tabForm").
    bool chkFormFirstname = false, chkFormLastname = false, chkFormEmail = true;
    bool chkFormDate = false, chkFormURL = false, chkFormMsg = true;
    // Media files or addresses ("tabAudio", "tabVideo").
    QString edtObjMP3, edtObjOgg, edtObjMP4, edtObjOgv, edtObjWebM;
    // Table ("tabTable").
    int updObjTableCols = 4, updObjTableRows = 4;
    QString edtTableCaption;
    // Site map ("tabSitemap").
    bool chkTopicsMenu = true, chkTopicsHidden = true;
    // Chart ("tabChart"): the two datasets' names and colours ("#rrggbb").
    QString edtChartName1, edtChartName2;
    QString clrChart1 = QStringLiteral("#dcdcdc"), clrChart2 = QStringLiteral("#97bbcd");
    // Poll ("tabPoll"): the question and the choices, lines joined by CR LF.
    QString edtObjPollTitle, mmoObjPollChoices;
    // Time counter ("tabTimeCounter"): the label and the event's moment (local time).
    QString edtObjEventLabel;
    QDateTime dtpObjEventDate;
    // Video address ("tabYouTube").
    QString edtObjYT;
    // Percentages ("tabPercentbar"): three rows, each used when its box is on.
    std::array<bool, 3> chkPercent = {true, true, true};
    std::array<QString, 3> edtPercentName;
    std::array<int, 3> edtPercentVal = {100, 60, 40};
    // Key figures ("tabKeyFigure"): three rows; the style's item (1 "Icon", 0 "Horseshoe").
    std::array<bool, 3> chkKeyFigure = {true, true, true};
    std::array<QString, 3> edtKeyFigureName, edtKeyFigureVal;
    int cbxKeyfigureDesign = 1;
    // Note ("tabPostIt"); the message's lines joined by CR LF.
    QString edtNoteTitle, edtNoteAuthor, mmoNoteMsg;
    // Plans ("tabPlanPrice"): three plans, each used when its box is on.
    std::array<bool, 3> chkPlanPrice = {true, true, true};
    std::array<QString, 3> edtPlanPriceName, edtPlanPriceVal;
    // Timeline ("tabTimeline"): the sort's item (0 "Manually", 1 "Ascending", 2 "Descending"),
    // the events' item ("0" to "3").
    int cbxObjTimelineSort = 2, cbxObjTimelinePanels = 3;
    bool chkObjTimelineDateFirst = false, chkObjTimeLineMilestone = true;
    bool chkObjTimeLineBubble = true;
    // Rating ("tabRating"): the message (lines joined by CR LF), the author, the chosen entry
    // ("name=value", e.g. "4 ½=4.5").
    QString mmoRatingText, edtRatingName, cbxRating = QStringLiteral("5=5");
    // Animation ("tabLottie"): the address as typed; OK puts it trimmed into FAddress.
    QString edtLottieJsonURL;

    // True when `name` occurs in FSelectedWireFrame, letter case aside.
    bool ContainsObj(const QString &name) const;

    bool operator==(const TQxAddParagraphResult &) const = default;
};

// True when `name` occurs in the model identifier, letter case aside; an empty name matches
// nothing.
bool ContainsObj(const QString &selectedWireFrame, const QString &name);

// The title of a new paragraph from the typed one: tags removed, the rest escaped as element
// content (titles are stored as HTML), a line break read as a blank.
QString AddParagraphTitle(const QString &title);
// The HTML text of a text paragraph from the typed text (lines joined by CR LF): tags removed,
// the rest escaped as element content, lines joined by "<br>", the whole in "<p>" ... "</p>".
// With a button link it ends with that link, after "<br><br>" (or alone in its "<p>" when the
// text is empty). Empty for an empty text without a link.
QString AddParagraphText(const QString &text, const QString &buttonLink);
// The sample button link that ends a new paragraph: an anchor of the class to a page of the
// maker's web site ("/?topic-p" and 8 characters of a new unique id), opened in a new window,
// reading "More...".
QString AddParagraphButtonLink(const QString &linkClass);

// "Please select a .qxp file", in the user's language.
QString ImportFileMessage();
// What OK says when the choice gives nothing to add; `caption` is the dialog's caption.
QString AddParagraphRefusal(const QString &caption);
// The file filter of the paragraph files, in the "name|pattern" form ("Paragraph files
// (*.qxp)|*.qxp").
QString ImportFileFilter();
// The heading of the import page: "Importing data from file (.qxp)".
QString ImportFileHeading();
// The information shown before a file is chosen: "Not defined yet. Please select a .qxp file".
QString ImportFileNoInfo();
// The information on a chosen paragraph file: the program version that wrote it (the archive's
// comment) and its size.
QString ImportFileInfo(const QString &fileName);

// The position of new paragraphs the user chose last ([General] "AddParagPos" of the program
// settings): 0 at the beginning, 1 after the selected paragraph, 2 at the end (also for a value
// that means nothing).
int ReadAddParagPos();
void WriteAddParagPos(int position);
