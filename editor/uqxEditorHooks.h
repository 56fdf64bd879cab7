#pragma once

// The seams through which the topics step and the paragraph editor open the dialogs that other
// parts of the program own: link and icon pickers, the media picker, the menus, the shop and
// service settings, and the small option dialogs of paragraphs. The editor fills an argument
// struct, the installed hook shows the dialog and answers a result struct; the editor never
// depends on the dialogs' classes.
//
// Every result carries ModalResult: mrOK (1) when confirmed, mrCancel (2) otherwise. A hook that
// is not installed answers a cancelled result with every field at its default, so an editor
// command whose dialog is missing changes nothing. A dialog that the editor fills and reads
// control by control has fields named after those controls in its arguments and its result.
//
// Hooks are installed by assignment, e.g. EditorHooks().DialogEditLink = ...; tests keep the
// registry with TQxEditorHookScope. The registry belongs to the user-interface thread.

#include "SharedUni/sNKWinCompat.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxAddParagraph.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QWidget;
class TQxTopic;
class TXMLTag;

// The part every dialog result shares.
struct TQxDialogResult
{
    int ModalResult = mrCancel;
    bool IsOK() const { return ModalResult == mrOK; }
    bool operator==(const TQxDialogResult &) const = default;
};

// ---- Paragraphs and pages -------------------------------------------------------------------

// The placement of a paragraph's background picture, as the placement dialog's controls hold it.
struct TQxBkgImgPosControls
{
    // Where the picture sits; the dialog keeps one of them checked.
    bool rbtLeft = false, rbtRight = false, rbtLeftTop = false, rbtLeftBottom = false;
    bool rbtCenterTop = false, rbtCenterBottom = false, rbtRightTop = false;
    bool rbtRightBottom = false, rbtCenter = false;
    // Entry texts of the size and repetition lists ("cover", "no-repeat", ...).
    QString cbxSize, cbxRepeat;
    // The paragraph centred over the picture, or beside it.
    bool rbtInsideParag = false, rbtOutsideParag = false;
    // Beside the picture: side (entry 0 left, 1 right), width entry text ("50%"), spacing,
    // spacing unit entry text, opacity index 0 to 10 and colour behind the paragraph.
    int cbxAsidePos = -1;
    QString cbxAsideWidth;
    QString edtPadding, edtMargin, cbxSpacingUnit;
    int cbxBkgOpacity = -1;
    TColor clrParagBkg = 0;
    // Centred: blend band entry (0 none, 1 black, 2 white), its opacity and width entry
    // (0 automatic, 1 mini, 2 the whole length).
    int cbxBlendMode = -1;
    bool chkBlendOpacity = false;
    int cbxBlendWidth = -1;
    // The appearance animation of the background; empty for none.
    QString cbxParaDisplay;
    bool operator==(const TQxBkgImgPosControls &) const = default;
};

// Places a paragraph's background picture; the editor writes the values back on OK.
struct TQxDialogBkgImgPosArgs
{
    QWidget *AOwner = nullptr;
    TQxBkgImgPosControls Controls;
    bool operator==(const TQxDialogBkgImgPosArgs &) const = default;
};
struct TQxDialogBkgImgPosResult : TQxDialogResult, TQxBkgImgPosControls
{
    bool operator==(const TQxDialogBkgImgPosResult &) const = default;
};

// Asks what deleting a topic of a group does (ungroup, delete it, dissolve the group, delete the
// whole group; or, for a page, delete it or empty it), or, in its group-add mode, where a copy of
// a grouped topic goes.
struct TQxDialogDeleteTopicGroupArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    bool ADeleteContent = false;
    bool AGroupAdd = false;
    QString ATopicName;
    // The window's caption and the question above the choices; empty: the dialog's own.
    QString Caption;
    QString Question;
    bool operator==(const TQxDialogDeleteTopicGroupArgs &) const = default;
};
struct TQxDialogDeleteTopicGroupResult : TQxDialogResult
{
    // The chosen action 0 to 3; -1 when nothing was chosen.
    int GroupAction = -1;
    // The "delete the topic" choice is the checked one.
    bool rbtDelTopic = false;
    bool operator==(const TQxDialogDeleteTopicGroupResult &) const = default;
};

// The share buttons of a topic: which networks, where on a page, and their alignment.
struct TQxDialogShareButtonsArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    // The page options (per paragraph, once per page, a share field); pages only.
    bool ShowPageOptions = true;
    bool rbtPOAll = false, rbtPOOne = false, rbtPOCustom = false;
    // Alignment entry: 0 left, 1 centre, 2 right.
    int cbxAlign = -1;
    bool operator==(const TQxDialogShareButtonsArgs &) const = default;
};
struct TQxDialogShareButtonsResult : TQxDialogResult
{
    bool rbtPOAll = false, rbtPOOne = false, rbtPOCustom = false;
    int cbxAlign = -1;
    bool operator==(const TQxDialogShareButtonsResult &) const = default;
};

// Edits a link of a text or a picture: to a topic, an address, a file, a mail address...
struct TQxDialogEditLinkArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    // The current link as tagged text; empty for a new link.
    QString ALink;
    // A link inside edited text: the HTML comes with single-quoted attributes.
    bool ATextLinkMode = false;
    // Picture files may be the link's target.
    bool AAllowImgFile = false;
    bool operator==(const TQxDialogEditLinkArgs &) const = default;
};
struct TQxDialogEditLinkResult : TQxDialogResult
{
    QString FHtmlLink;
    // The parts of that anchor: address, content (text with icon markup), classes, target,
    // title as typed and rel.
    QString Fhref, Fcontent, Fclass, Ftarget, Ftitle, Frel;
    // The link's icon as an icon value (empty for none) and its side of the text.
    QString FIconUID;
    bool FIconLeftAlign = true;
    bool operator==(const TQxDialogEditLinkResult &) const = default;
};

// Edits one card of a card paragraph or, with ARating, one rating of a rating paragraph; the
// editor stores the fields on OK.
struct TQxDialogEditCardArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    bool ANewVal = false;
    // The full path of the current picture; empty for none.
    QString AImgFile;
    // A rating, with its mark ("0" to "5" in half steps).
    bool ARating = false;
    QString ARatingValue;
    QString edtName, mmoText;
    // The card's link as one anchor element; empty for none. Its delete button shows with it.
    QString edtLink;
    bool imgUnlink = false;
    bool operator==(const TQxDialogEditCardArgs &) const = default;
};
struct TQxDialogEditCardResult : TQxDialogResult
{
    QString edtName, mmoText, edtLink;
    // The full path of the chosen picture; empty for none.
    QString FNewImg;
    // A rating's mark: the value part of the chosen entry.
    QString cbxRating;
    bool operator==(const TQxDialogEditCardResult &) const = default;
};

// Edits one plan of a plan-and-price paragraph; the editor stores the fields on OK.
struct TQxDialogEditPlanPriceValueArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    bool ANewVal = false;
    // Style entry: 0 default, 1 highlighted.
    int cbxSelected = 0;
    QString mmoLabel, mmoPrice, mmoDetails, mmoMessage;
    // The plan's button as one anchor element; empty for none. Its delete button shows with it.
    QString edtLink;
    bool imgUnlink = false;
    // The link whose text the link button shows in its caption; empty leaves the caption.
    QString ALinkButtonCaption;
    bool operator==(const TQxDialogEditPlanPriceValueArgs &) const = default;
};
struct TQxDialogEditPlanPriceValueResult : TQxDialogResult
{
    int cbxSelected = 0;
    QString mmoLabel, mmoPrice, mmoDetails, mmoMessage, edtLink;
    bool operator==(const TQxDialogEditPlanPriceValueResult &) const = default;
};

// The controls of the timeline event editor that its caller fills and reads. The defaults are
// those of a new event.
struct TQxTimelineControls
{
    // The event type; one of them is on.
    bool rbtTypePanel = true, rbtTypeInverted = false, rbtTypeMilestone = false;
    // In the result the date holds the time of dtpTime.
    QDateTime dtpDate;
    QTime dtpTime;
    // The date format number 0 to 9 (0: the text edtDateText in place of the date).
    int cbxDateDisplay = 1;
    QString edtDateText;
    QString edtTitle, mmoText;
    // The event's link as one anchor element; empty for none.
    QString edtLink;
    // In the result: ticked and shown (a link and a picture).
    bool chkLinkOnImage = false;
    bool chkDateIcon = true;
    // The chosen date and bubble icons by name (FDateIcon, FBubbleIcon).
    QString FDateIcon = QStringLiteral("calendar");
    bool chkBubble = true;
    bool rbtBubbleIcon = false, rbtBubbleText = true;
    QString FBubbleIcon;
    QString edtBubbleText;
    bool operator==(const TQxTimelineControls &) const = default;
};

// Edits one event of a timeline paragraph; the editor stores the controls on OK.
struct TQxDialogEditTimelineArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    bool ANewVal = false;
    // The full path of the current picture; empty for none.
    QString AImgFile;
    TQxTimelineControls Controls;
    bool operator==(const TQxDialogEditTimelineArgs &) const = default;
};
struct TQxDialogEditTimelineResult : TQxDialogResult, TQxTimelineControls
{
    // The full path of the chosen picture; empty for none.
    QString FNewImg;
    bool operator==(const TQxDialogEditTimelineResult &) const = default;
};

// Edits the content of a table paragraph: caption, legend, cells, rows and columns. OK means
// that the dialog has replaced the paragraph's "table" element; the caller marks the topic
// modified and renders the object again.
struct TQxDialogEditTableArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    TXMLTag *ABrickVal = nullptr;
    // The largest column count.
    int FMaxCols = 20;
    bool operator==(const TQxDialogEditTableArgs &) const = default;
};
struct TQxDialogEditTableResult : TQxDialogResult
{
    bool operator==(const TQxDialogEditTableResult &) const = default;
};

// Edits the labels and datasets of a chart paragraph; it rewrites them itself on OK.
struct TQxDialogChartArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    TXMLTag *ABrickVal = nullptr;
    bool operator==(const TQxDialogChartArgs &) const = default;
};
struct TQxDialogChartResult : TQxDialogResult
{
    bool operator==(const TQxDialogChartResult &) const = default;
};

// Picks pictures of the site's media library.
struct TQxDialogOpenMediaPicsArgs
{
    QWidget *AOwner = nullptr;
    bool operator==(const TQxDialogOpenMediaPicsArgs &) const = default;
};
struct TQxDialogOpenMediaPicsResult : TQxDialogResult
{
    // "empty" when the library holds no picture (the dialog then was not shown), else the
    // first chosen picture's uid.
    QString MUID;
    QStringList MUIDs;
    bool operator==(const TQxDialogOpenMediaPicsResult &) const = default;
};

// Chooses a paragraph's background video and the still picture shown in its place. With no video
// stored the dialog first asks for a file and is not shown when none is chosen. On OK it adds the
// video and the still to the media library and writes them into the paragraph.
struct TQxDialogOpenBkgVideoArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    TXMLTag *ABrickVal = nullptr;
    bool operator==(const TQxDialogOpenBkgVideoArgs &) const = default;
};
struct TQxDialogOpenBkgVideoResult : TQxDialogResult
{
    // The video chosen; empty when none was (the dialog then was not shown).
    QString FVideoFilename;
    // After OK: the uids written, the still's empty when no still could be taken.
    QString VideoUID, PictureUID;
    bool operator==(const TQxDialogOpenBkgVideoResult &) const = default;
};

// Saves a topic as a PDF file: layout, page breaks, file and an optional front page.
struct TQxDialogPrintSaveAsPdfArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    bool rbtPortrait = false, rbtLandscape = false;
    bool chxPageBreak = false;
    bool operator==(const TQxDialogPrintSaveAsPdfArgs &) const = default;
};
struct TQxDialogPrintSaveAsPdfResult : TQxDialogResult
{
    bool rbtPortrait = false, rbtLandscape = false;
    bool chxPageBreak = false;
    QString edtPdfFilename;
    // The topic to print; none when there is nothing to print.
    TQxTopic *FPdfTopic = nullptr;
    bool FHasPDF = false;
    // The topic printed first as a front page, or none.
    TQxTopic *FFrontPage = nullptr;
    bool operator==(const TQxDialogPrintSaveAsPdfResult &) const = default;
};

// Stamps a watermark on the pictures of a topic; it changes the pictures itself.
struct TQxDialogWatermarkArgs
{
    QWidget *AOwner = nullptr;
    // 1 when opened from the paragraph editor.
    int AImgEditMode = 0;
    TQxTopic *ATopic = nullptr;
    bool operator==(const TQxDialogWatermarkArgs &) const = default;
};
struct TQxDialogWatermarkResult : TQxDialogResult
{
    bool operator==(const TQxDialogWatermarkResult &) const = default;
};

// Edits an abbreviation (its text and its explanation) in edited text.
struct TQxDialogEditAbbrArgs
{
    QWidget *AOwner = nullptr;
    // The current abbreviation as tagged text; empty for a new one.
    QString AAbbr;
    bool operator==(const TQxDialogEditAbbrArgs &) const = default;
};
struct TQxDialogEditAbbrResult : TQxDialogResult
{
    QString FHtmlAbbr;
    bool operator==(const TQxDialogEditAbbrResult &) const = default;
};

// Picks an icon for edited text: a symbol character, an icon-font glyph or an icon picture.
struct TQxDialogBrowseIconArgs
{
    QWidget *AOwner = nullptr;
    // The current icon as tagged text; empty for a new one.
    QString AIcon;
    // The icon stands inside a link.
    bool AInsideLink = false;
    // What a caller has no use for stays hidden: the own picture file with its Browse button,
    // the alignment in a link, the position.
    bool AHideOwnFile = false;
    bool AHideAlignment = false;
    bool AHidePosition = false;
    // The side of the icon in a link: "left" or "right".
    QString AAlignment = QStringLiteral("left");
    bool operator==(const TQxDialogBrowseIconArgs &) const = default;
};
struct TQxDialogBrowseIconResult : TQxDialogResult
{
    QString FSelSymbol;           // a symbol character
    QString FSymbolSize;          // a CSS size
    QString FSelColor;            // a CSS colour
    QString FSelIcon;             // an icon-font class, or the path of an icon picture
    QString FSelPos;              // the position class
    bool FFormerIconFont = false; // the replaced icon was an icon-font glyph
    QString FAlignment;           // the side of the icon in a link: "left" or "right"
    bool operator==(const TQxDialogBrowseIconResult &) const = default;
};

// Edits the events of a calendar topic.
struct TQxDialogCalEventsArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    bool operator==(const TQxDialogCalEventsArgs &) const = default;
};
struct TQxDialogCalEventsResult : TQxDialogResult
{
    bool operator==(const TQxDialogCalEventsResult &) const = default;
};

// The local menu of a topic.
struct TQxDialogTopicMenuArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    // Opened by ticking the topic's local-menu box.
    bool bUseCheckbox = false;
    bool operator==(const TQxDialogTopicMenuArgs &) const = default;
};
struct TQxDialogTopicMenuResult : TQxDialogResult
{
    bool operator==(const TQxDialogTopicMenuResult &) const = default;
};

// The site's menu: order, nesting and visibility of the topics.
struct TQxDialogSiteMenuArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    bool operator==(const TQxDialogSiteMenuArgs &) const = default;
};
struct TQxDialogSiteMenuResult : TQxDialogResult
{
    bool operator==(const TQxDialogSiteMenuResult &) const = default;
};

// How folded paragraphs open: each on its own, or one at a time.
struct TQxDialogToggleParagConfigArgs
{
    QWidget *AOwner = nullptr;
    bool rbtAccordeonUnfoldDefault = false, rbtAccordeonUnfoldOnlyOne = false;
    bool operator==(const TQxDialogToggleParagConfigArgs &) const = default;
};
struct TQxDialogToggleParagConfigResult : TQxDialogResult
{
    bool rbtAccordeonUnfoldDefault = false, rbtAccordeonUnfoldOnlyOne = false;
    bool operator==(const TQxDialogToggleParagConfigResult &) const = default;
};

// The meta data of a page or an item: social sharing tags, extra head code, date and author,
// keywords. It stores its own values.
struct TQxDialogMetaPropsArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    TXMLTag *AItem = nullptr;
    // Empty keeps the dialog's own caption.
    QString Caption;
    // The tabs shown: "Open Graph Meta", "<HEAD>", tabAuthor ("Date"), tabKeywords.
    bool ShowOpenGraphTab = true, ShowHeadTab = true;
    bool tabAuthor = true, tabKeywords = true;
    bool operator==(const TQxDialogMetaPropsArgs &) const = default;
};
struct TQxDialogMetaPropsResult : TQxDialogResult
{
    bool FReloadPageNeeded = false;
    bool operator==(const TQxDialogMetaPropsResult &) const = default;
};

// Copies a paragraph, a panel, an item or a picture, several times, into this topic or another
// one; a paragraph or a panel may go to a file instead.
struct TQxDialogDuplicateItemArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    // 0 a paragraph, 1 a sidebar panel, 2 a picture, 3 an item.
    int AKind = 3;
    // Where the copies go: the beginning, after the source, the end; all false keeps the
    // dialog's own choice.
    bool rbtParagPos0 = false, rbtParagPos1 = false, rbtParagPos2 = false;
    bool operator==(const TQxDialogDuplicateItemArgs &) const = default;
};
struct TQxDialogDuplicateItemResult : TQxDialogResult
{
    // The action, for a paragraph or a panel: copies, or an exported file.
    bool rbtDuplicate = false, rbtExport = false;
    bool rbtParagPos0 = false, rbtParagPos1 = false, rbtParagPos2 = false;
    // The number of copies as typed.
    QString edtCopies;
    // The chosen target topic and its entry's caption; none when no entry is chosen.
    TQxTopic *cbxTopics = nullptr;
    QString cbxTopicsCaption;
    bool operator==(const TQxDialogDuplicateItemResult &) const = default;
};

// The properties of a paragraph: bookmark, date stamp, display. It writes the date stamp and
// the display itself.
struct TQxDialogParagPropsArgs
{
    QWidget *AOwner = nullptr;
    // n >= 0: tab n, centred on the main window; n < 0: tab -n-1, under Anchor.
    int ATabIndex = 0;
    TQxTopic *ATopic = nullptr;
    TXMLTag *ABrickVal = nullptr;
    bool bEnableDatestamp = true;
    // The editor's button the dialog drops under.
    QWidget *Anchor = nullptr;
    // Without a paragraph (the bookmark of a paragraph still to be made): the name shown.
    QString edtBookmark;
    bool operator==(const TQxDialogParagPropsArgs &) const = default;
};
struct TQxDialogParagPropsResult : TQxDialogResult
{
    QString FBrickvalBookmark;
    // The bookmark as typed, for a paragraph still to be made.
    QString edtBookmark;
    bool operator==(const TQxDialogParagPropsResult &) const = default;
};

// Chooses the content and the place of a new paragraph or sidebar panel: a title and text with
// their layout and background, an object model, a copy of a catalogue product or a paragraph
// file. It writes nothing but the remembered position; the editor builds the paragraph from the
// result.
struct TQxDialogAddParagraphArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    // 0 a paragraph of the page, 2 a sidebar panel.
    int AAddWhat = 0;
    // The heading and the caption of the one-paragraph choice; empty keeps the dialog's own.
    QString NKLabel1, rbtOneParag;
    // The sample title and text (lines joined by CR LF).
    QString edtParagTitle, mmoParagText;
    // Off for panels, which come one at a time.
    bool rbtMultipleParags = true;
    bool operator==(const TQxDialogAddParagraphArgs &) const = default;
};
struct TQxDialogAddParagraphResult : TQxDialogResult
{
    TQxAddParagraphResult Values;
    bool operator==(const TQxDialogAddParagraphResult &) const = default;
};

// Whether a paragraph shows in printed and PDF copies of its page.
struct TQxDialogParagPDFOptionsArgs
{
    QWidget *AOwner = nullptr;
    QString Caption;
    // Top left corner on the screen; none centres it on the main window.
    std::optional<QPoint> ScreenPos;
    bool rbtVisible = false, rbtNotVisible = false;
    bool operator==(const TQxDialogParagPDFOptionsArgs &) const = default;
};
struct TQxDialogParagPDFOptionsResult : TQxDialogResult
{
    bool rbtVisible = false, rbtNotVisible = false;
    bool operator==(const TQxDialogParagPDFOptionsResult &) const = default;
};

// The personal-data consent of a form paragraph: the form complies, does not yet, or gets a
// confirmation field from the program.
struct TQxDialogFormGDPRArgs
{
    QWidget *AOwner = nullptr;
    // The form's consent status, shown as plain text.
    QString lblStatus;
    bool rbtOK = false, rbtKO = false;
    bool operator==(const TQxDialogFormGDPRArgs &) const = default;
};
struct TQxDialogFormGDPRResult : TQxDialogResult
{
    bool rbtOK = false, rbtKO = false, rbtUPD = false;
    bool operator==(const TQxDialogFormGDPRResult &) const = default;
};

// Edits one field of a form: a new one from a preset, or the field given. With ALoad the dialog
// is filled from formField first; on OK it writes its values into formField (for a new field an
// element that the caller appends afterwards). It never marks anything modified.
struct TQxDialogFormFieldArgs
{
    QWidget *AOwner = nullptr;
    // The window's caption ("New Form Field", "Edit Form Field").
    QString Caption;
    // The form's data go through the form-to-mail service, which attached files need.
    bool bUseISForm2mail = false;
    // 0 no attached-files field is offered, 1 it is, 2 it is refused (the form has one).
    int UploadFieldAccepted = 1;
    // The field belongs to the shop's order form; there FAllowAppend is false.
    bool bOrderField = false;
    bool FAllowAppend = true;
    // Every field of the form, for the fields an on/off button shows or hides.
    QList<TXMLTag *> FFormFields;
    TXMLTag *formField = nullptr;
    bool ALoad = false;
    bool operator==(const TQxDialogFormFieldArgs &) const = default;
};
struct TQxDialogFormFieldResult : TQxDialogResult
{
    // The show-and-hide script of on/off buttons changed: the page needs a reload.
    bool FOnOffScriptChanged = false;
    bool operator==(const TQxDialogFormFieldResult &) const = default;
};

// How a form's data are sent (the form-to-mail service, the host's script, the visitor's mail
// program or the user's own script), where to, and the captions of its buttons. Loaded from the
// form element FForm; on OK it writes into FForm alone.
struct TQxDialogFormSettingsArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    TXMLTag *FForm = nullptr;
    bool operator==(const TQxDialogFormSettingsArgs &) const = default;
};
struct TQxDialogFormSettingsResult : TQxDialogResult
{
    bool operator==(const TQxDialogFormSettingsResult &) const = default;
};

// Shows a picture full size in a window of its own.
struct TQxFormImagePreviewArgs
{
    QWidget *AOwner = nullptr;
    QString ImageFileName;
    // Behind the picture; invalid keeps the window's own.
    QColor ScrollBoxColor;
    bool operator==(const TQxFormImagePreviewArgs &) const = default;
};
struct TQxFormImagePreviewResult : TQxDialogResult
{
    bool operator==(const TQxFormImagePreviewResult &) const = default;
};

// The general input window: a multi-line text (page 0), or a labelled value with a percentage or
// a number, a unit, a colour and an icon (page 1). The caller sets its controls and reads them
// back on OK; it writes nothing.
struct TQxDialogInputArgs
{
    QWidget *AOwner = nullptr;
    // The page shown: 0 the text, 1 the value.
    int ATab = 0;
    // The window's caption and the prompt above the fields; empty keeps the dialog's own.
    QString Caption;
    QString lblTitle;
    QString mmoInput;
    QString edtPercentName;
    QString edtPercentVal = QStringLiteral("100");
    // The value's label; empty keeps "Percentage".
    QString lblPercentVal;
    // The unit label and list are shown, the list holding that text.
    bool ShowUnit = false;
    QString cbxUnit;
    // The up-down is detached from the value field and hidden; the field gets its room.
    bool HideUpDown = false;
    // The value's colour; 65536 is the automatic entry.
    TColor nkcPercentClr = 0x10000;
    // The icon button shown: btnIconOn while the value has an icon; none when both are false.
    bool btnIconOn = false, btnIconOff = false;
    QString FIconUID;
    bool operator==(const TQxDialogInputArgs &) const = default;
};
struct TQxDialogInputResult : TQxDialogResult
{
    QString mmoInput;
    QString edtPercentName;
    QString edtPercentVal;
    QString cbxUnit;
    // The colour (65536 for the automatic entry) and its text as the colour box gives it.
    TColor nkcPercentClr = 0x10000;
    QString nkcPercentClrHTML;
    QString FIconUID;
    bool operator==(const TQxDialogInputResult &) const = default;
};

// A catalogue of animations to pick one from.
struct TQxDialogLottieFilesArgs
{
    QWidget *AOwner = nullptr;
    bool operator==(const TQxDialogLottieFilesArgs &) const = default;
};
struct TQxDialogLottieFilesResult : TQxDialogResult
{
    // The animation's address; empty when none was chosen.
    QString FLottieURL;
    bool operator==(const TQxDialogLottieFilesResult &) const = default;
};

// Adds links to a list of links: topics of the site ticked, or typed name and address pairs.
struct TQxDialogAddLinkListArgs
{
    QWidget *AOwner = nullptr;
    bool operator==(const TQxDialogAddLinkListArgs &) const = default;
};
struct TQxDialogAddLinkListResult : TQxDialogResult
{
    // One line per link: name "=" address ("TOPIC_UID_" + uid for a topic).
    QStringList slLinks;
    // The same links as pairs of name and address, which a name holding "=" cannot confuse.
    QList<std::pair<QString, QString>> Links;
    bool operator==(const TQxDialogAddLinkListResult &) const = default;
};

// Edits one link of a list of links; a link to a topic may pick another topic.
struct TQxDialogEditLinkListArgs
{
    QWidget *AOwner = nullptr;
    // The linked topic; none for a link to an address (no topic choice then).
    TQxTopic *ATopic = nullptr;
    QString edtLinkName, edtLinkURL;
    bool operator==(const TQxDialogEditLinkListArgs &) const = default;
};
struct TQxDialogEditLinkListResult : TQxDialogResult
{
    QString edtLinkName, edtLinkURL;
    // The topic chosen in the topic list; none when none is chosen.
    TQxTopic *cbxTopics = nullptr;
    bool operator==(const TQxDialogEditLinkListResult &) const = default;
};

// ---- Object value editors ------------------------------------------------------------------

// The file chooser of the audio and video objects.
struct TQxMediaFileChoiceArgs
{
    QWidget *AOwner = nullptr;
    QString ACaption;
    // The file dialog's filter, e.g. "Audio files (*.mp3 *.ogg)".
    QString AFilter;
    QString AFolder;
    bool operator==(const TQxMediaFileChoiceArgs &) const = default;
};

// ---- Theme ----------------------------------------------------------------------------------

// The buttons that scroll a page to its top and bottom; it writes the site's settings itself.
struct TQxDialogGoTopButtonArgs
{
    QWidget *AOwner = nullptr;
    bool operator==(const TQxDialogGoTopButtonArgs &) const = default;
};
struct TQxDialogGoTopButtonResult : TQxDialogResult
{
    bool operator==(const TQxDialogGoTopButtonResult &) const = default;
};

// ---- Shop and catalogues --------------------------------------------------------------------

// Adds an item or a product to a catalogue or an album.
struct TQxDialogAddProductArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    // The index after the current item; -1 hides the choice of inserting there.
    int AInsertPos = -1;
    bool operator==(const TQxDialogAddProductArgs &) const = default;
};
struct TQxDialogAddProductResult : TQxDialogResult
{
    bool operator==(const TQxDialogAddProductResult &) const = default;
};

// Imports products from a file into a catalogue; the file is asked for first.
struct TQxDialogImportCatalogsArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ACatalog = nullptr;
    // Closes by itself once imported (a catalogue being made).
    bool AAutoClose = false;
    bool operator==(const TQxDialogImportCatalogsArgs &) const = default;
};
struct TQxDialogImportCatalogsResult : TQxDialogResult
{
    // The file to import; empty when its choice was cancelled (the dialog then was not shown).
    QString edtImportFilename;
    bool operator==(const TQxDialogImportCatalogsResult &) const = default;
};

// Exports the products of a catalogue to a file.
struct TQxDialogExportCatalogsArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ACatalog = nullptr;
    bool operator==(const TQxDialogExportCatalogsArgs &) const = default;
};
struct TQxDialogExportCatalogsResult : TQxDialogResult
{
    bool operator==(const TQxDialogExportCatalogsResult &) const = default;
};

// The struck-through price and the prices by quantity of a catalogue item; the editor writes them
// back on OK.
struct TQxDialogMorePricesArgs
{
    QWidget *AOwner = nullptr;
    // The struck-through price as stored, without leading zeros.
    QString edtStrikedPrice;
    // One rule per line, quantity ":" price; the first is "1:" and the item's own price.
    QStringList lbxPricesOnQty;
    bool operator==(const TQxDialogMorePricesArgs &) const = default;
};
struct TQxDialogMorePricesResult : TQxDialogResult
{
    QString edtStrikedPrice;
    // The prices by quantity in their stored form: the rules beyond the first, ";" separated.
    QString FPricesOnQty;
    bool operator==(const TQxDialogMorePricesResult &) const = default;
};

// The sub-products of a catalogue item: its kinds (colours, sizes...) and the sub-products with
// their offsets. On OK it has written the item's "shopinfo.subitems_defs" and "shopinfo.subitems";
// Cancel leaves them as they were.
struct TQxDialogCustomSubProductsArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    TXMLTag *ABrickVal = nullptr;
    // The caption of the price label (it carries the currency), and whether the tax labels show.
    QString lblCustPrice;
    bool lblCustVATVisible = false;
    bool operator==(const TQxDialogCustomSubProductsArgs &) const = default;
};
struct TQxDialogCustomSubProductsResult : TQxDialogResult
{
    bool operator==(const TQxDialogCustomSubProductsResult &) const = default;
};

// One row of the products list of the product information copy: the item and its tick.
struct TQxDuplicateProductRow
{
    TXMLTag *Item = nullptr;
    bool Checked = false;
    bool operator==(const TQxDuplicateProductRow &) const = default;
};

// Which product information of an item goes to which other products of its catalogue; the
// dialog writes nothing, the editor copies after OK.
struct TQxDialogDuplicateProductInfoArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    TXMLTag *AItem = nullptr;
    bool operator==(const TQxDialogDuplicateProductInfoArgs &) const = default;
};
struct TQxDialogDuplicateProductInfoResult : TQxDialogResult
{
    // One row per other product of the catalogue, in the list's order.
    QList<TQxDuplicateProductRow> lvwProducts;
    // Every product, or the ticked rows only.
    bool rbtAllProducts = false, rbtSelectedProducts = false;
    // Sub-product kinds, prices, shipping weights.
    bool chkCopyCTT = false, chkCopyPrices = false, chkCopyShippingValues = false;
    bool operator==(const TQxDialogDuplicateProductInfoResult &) const = default;
};

// ---- Forms, services and site options -------------------------------------------------------

// The site's library of text and script fields, to insert one into edited text.
struct TQxDialogSiteFieldsArgs
{
    QWidget *AOwner = nullptr;
    // The field selected first.
    QString AFieldName;
    bool operator==(const TQxDialogSiteFieldsArgs &) const = default;
};
struct TQxDialogSiteFieldsResult : TQxDialogResult
{
    QString edtFieldName;
    bool operator==(const TQxDialogSiteFieldsResult &) const = default;
};

// The user accounts allowed to see a protected topic; it stores its choice itself.
struct TQxDialogSelectUserAccountsArgs
{
    QWidget *AOwner = nullptr;
    TQxTopic *ATopic = nullptr;
    bool operator==(const TQxDialogSelectUserAccountsArgs &) const = default;
};
struct TQxDialogSelectUserAccountsResult : TQxDialogResult
{
    bool operator==(const TQxDialogSelectUserAccountsResult &) const = default;
};

// The mailing-list service: the site's own or the Letrix service.
struct TQxDialogIServMLConfigArgs
{
    QWidget *AOwner = nullptr;
    bool operator==(const TQxDialogIServMLConfigArgs &) const = default;
};
struct TQxDialogIServMLConfigResult : TQxDialogResult
{
    bool rbtLetrixMailing = false;
    bool operator==(const TQxDialogIServMLConfigResult &) const = default;
};

// The site's polls; on OK they are stored in the site under "site.iserv.polls".
struct TQxDialogISPollConfigArgs
{
    QWidget *AOwner = nullptr;
    // The poll shown first.
    int APollIndex = 0;
    // Only OK is offered, in the place of Cancel.
    bool AConfirmOnly = false;
    bool operator==(const TQxDialogISPollConfigArgs &) const = default;
};
struct TQxDialogISPollConfigResult : TQxDialogResult
{
    bool operator==(const TQxDialogISPollConfigResult &) const = default;
};

// The visitors' comments service; it stores its settings itself.
struct TQxDialogIServBlogConfigArgs
{
    QWidget *AOwner = nullptr;
    bool operator==(const TQxDialogIServBlogConfigArgs &) const = default;
};
struct TQxDialogIServBlogConfigResult : TQxDialogResult
{
    bool operator==(const TQxDialogIServBlogConfigResult &) const = default;
};

// ---- The registry ---------------------------------------------------------------------------

template <class TArgs, class TResult>
using TQxDialogHook = std::function<TResult(const TArgs &)>;

// The editor's other hooks, by the signature each one has.
using TQxICSImportHook = std::function<void(const QString &fileName, TXMLTag *events)>;
using TQxMediaFileChoiceHook = std::function<QString(const TQxMediaFileChoiceArgs &)>;

// Every hook of the registry, once: DIALOG(Name) for a dialog with its TQx<Name>Args and
// TQx<Name>Result, HOOK(Name, Type, HasFallback) for the others, HasFallback telling that the
// editor does the work its own way while the hook is unset. The registry's members and its
// listing are both made from it, so a hook cannot be added to one and forgotten in the other.
#define QX_EDITOR_HOOKS(DIALOG, HOOK)                                                              \
    DIALOG(DialogBkgImgPos)                                                                        \
    DIALOG(DialogDeleteTopicGroup)                                                                 \
    DIALOG(DialogShareButtons)                                                                     \
    DIALOG(DialogEditLink)                                                                         \
    DIALOG(DialogOpenMediaPics)                                                                    \
    DIALOG(DialogPrintSaveAsPdf)                                                                   \
    DIALOG(DialogWatermark)                                                                        \
    DIALOG(DialogEditAbbr)                                                                         \
    DIALOG(DialogBrowseIcon)                                                                       \
    DIALOG(DialogCalEvents)                                                                        \
    DIALOG(DialogTopicMenu)                                                                        \
    DIALOG(DialogSiteMenu)                                                                         \
    DIALOG(DialogToggleParagConfig)                                                                \
    DIALOG(DialogMetaProps)                                                                        \
    DIALOG(DialogDuplicateItem)                                                                    \
    DIALOG(DialogParagProps)                                                                       \
    DIALOG(DialogParagPDFOptions)                                                                  \
    DIALOG(FormImagePreview)                                                                       \
    DIALOG(DialogInput)                                                                            \
    DIALOG(DialogLottieFiles)                                                                      \
    DIALOG(DialogAddLinkList)                                                                      \
    DIALOG(DialogEditLinkList)                                                                     \
    DIALOG(DialogGoTopButton)                                                                      \
    DIALOG(DialogAddProduct)                                                                       \
    DIALOG(DialogImportCatalogs)                                                                   \
    DIALOG(DialogExportCatalogs)                                                                   \
    DIALOG(DialogMorePrices)                                                                       \
    DIALOG(DialogCustomSubProducts)                                                                \
    DIALOG(DialogDuplicateProductInfo)                                                             \
    DIALOG(DialogSiteFields)                                                                       \
    DIALOG(DialogSelectUserAccounts)                                                               \
    DIALOG(DialogIServMLConfig)                                                                    \
    DIALOG(DialogISPollConfig)                                                                     \
    DIALOG(DialogIServBlogConfig)                                                                  \
    DIALOG(DialogEditCard)                                                                         \
    DIALOG(DialogEditPlanPriceValue)                                                               \
    DIALOG(DialogEditTimeline)                                                                     \
    DIALOG(DialogEditTable)                                                                        \
    DIALOG(DialogChart)                                                                            \
    DIALOG(DialogAddParagraph)                                                                     \
    DIALOG(DialogFormGDPR)                                                                         \
    DIALOG(DialogFormField)                                                                        \
    DIALOG(DialogFormSettings)                                                                     \
    DIALOG(DialogOpenBkgVideo)                                                                     \
    /* Reads the events of an iCalendar file and appends one "event" element per event (start, */  \
    /* end, summary, description) under the events element; the calendar editor's own reader. */   \
    /* Not installed: nothing is appended. */                                                      \
    HOOK(CalEventsImportICSCal, TQxICSImportHook, false)                                           \
    /* The chosen file; empty when cancelled. Not installed: the system's file dialog. */          \
    HOOK(ChooseMediaFile, TQxMediaFileChoiceHook, true)

// One hook per dialog, named after it; an empty hook means the dialog is not available.
struct TQxEditorHooks
{
#define QX_DIALOG_HOOK(Name) TQxDialogHook<TQx##Name##Args, TQx##Name##Result> Name;
#define QX_OTHER_HOOK(Name, Type, HasFallback) Type Name;
    QX_EDITOR_HOOKS(QX_DIALOG_HOOK, QX_OTHER_HOOK)
#undef QX_OTHER_HOOK
#undef QX_DIALOG_HOOK
};

// A hook of the registry as the listing shows it.
struct TQxEditorHookState
{
    const char *Name;
    bool IsSet;
    // Unset, the editor still does the work its own way (the system's file dialog), so the
    // hook is never missing.
    bool HasFallback;
};
// Every hook of the registry, in its order.
QList<TQxEditorHookState> ListEditorHooks();

TQxEditorHooks &EditorHooks();

// Empties every hook.
void ResetEditorHooks();

// Keeps the registry as it is and puts it back when the scope ends, whatever was installed
// meanwhile.
class TQxEditorHookScope
{
public:
    TQxEditorHookScope();
    ~TQxEditorHookScope();
    TQxEditorHookScope(const TQxEditorHookScope &) = delete;
    TQxEditorHookScope &operator=(const TQxEditorHookScope &) = delete;

private:
    TQxEditorHooks FSaved;
};

// "This dialog is not available yet.", in the user's language.
QString DialogUnavailableText();
// Tells the user that the dialog asked for is not there yet, in the status line of the window
// of `from` (or of the program's main window), so that a command reaching a missing dialog does
// not end in silence. Never a modal box: the command goes on as if cancelled.
void TellDialogUnavailable(QWidget *from);

// Runs the hook; without one, the user is told and the answer is the cancelled result.
template <class TArgs, class TResult>
TResult OpenDialog(const TQxDialogHook<TArgs, TResult> &hook, const TArgs &args)
{
    if (!hook) {
        TellDialogUnavailable(args.AOwner);
        return TResult{};
    }
    return hook(args);
}

// Holds a control that opens a dialog disabled, with DialogUnavailableText() as its tool tip,
// while `available` answers false. It is asked when bound and again each time the control (or a
// menu holding the action) shows or the language changes. The control's own enabled state and
// tool tip are kept: the control is enabled only when both its own logic and the dialog allow
// it, and it gets its own tool tip back once the dialog is there.
void BindDialogControl(QWidget *control, std::function<bool()> available);
void BindDialogControl(QAction *control, std::function<bool()> available);
// The same, the dialog being the registry's hook, e.g. &TQxEditorHooks::DialogEditLink.
template <class TControl, class THook>
void BindDialogControl(TControl *control, THook TQxEditorHooks::*hook)
{
    BindDialogControl(
        control, std::function<bool()>([hook] { return static_cast<bool>(EditorHooks().*hook); }));
}

// The openers the editor calls, one per dialog.
TQxDialogBkgImgPosResult OpenDialogBkgImgPos(const TQxDialogBkgImgPosArgs &args);
TQxDialogDeleteTopicGroupResult
OpenDialogDeleteTopicGroup(const TQxDialogDeleteTopicGroupArgs &args);
TQxDialogShareButtonsResult OpenDialogShareButtons(const TQxDialogShareButtonsArgs &args);
TQxDialogEditLinkResult OpenDialogEditLink(const TQxDialogEditLinkArgs &args);
TQxDialogOpenMediaPicsResult OpenDialogOpenMediaPics(const TQxDialogOpenMediaPicsArgs &args);
TQxDialogPrintSaveAsPdfResult OpenDialogPrintSaveAsPdf(const TQxDialogPrintSaveAsPdfArgs &args);
TQxDialogWatermarkResult OpenDialogWatermark(const TQxDialogWatermarkArgs &args);
TQxDialogEditAbbrResult OpenDialogEditAbbr(const TQxDialogEditAbbrArgs &args);
TQxDialogBrowseIconResult OpenDialogBrowseIcon(const TQxDialogBrowseIconArgs &args);
TQxDialogCalEventsResult OpenDialogCalEvents(const TQxDialogCalEventsArgs &args);
TQxDialogTopicMenuResult OpenDialogTopicMenu(const TQxDialogTopicMenuArgs &args);
TQxDialogSiteMenuResult OpenDialogSiteMenu(const TQxDialogSiteMenuArgs &args);
TQxDialogToggleParagConfigResult
OpenDialogToggleParagConfig(const TQxDialogToggleParagConfigArgs &args);
TQxDialogMetaPropsResult OpenDialogMetaProps(const TQxDialogMetaPropsArgs &args);
TQxDialogDuplicateItemResult OpenDialogDuplicateItem(const TQxDialogDuplicateItemArgs &args);
TQxDialogParagPropsResult OpenDialogParagProps(const TQxDialogParagPropsArgs &args);
TQxDialogParagPDFOptionsResult OpenDialogParagPDFOptions(const TQxDialogParagPDFOptionsArgs &args);
TQxFormImagePreviewResult OpenFormImagePreview(const TQxFormImagePreviewArgs &args);
TQxDialogInputResult OpenDialogInput(const TQxDialogInputArgs &args);
TQxDialogLottieFilesResult OpenDialogLottieFiles(const TQxDialogLottieFilesArgs &args);
TQxDialogAddLinkListResult OpenDialogAddLinkList(const TQxDialogAddLinkListArgs &args);
TQxDialogEditLinkListResult OpenDialogEditLinkList(const TQxDialogEditLinkListArgs &args);
TQxDialogGoTopButtonResult OpenDialogGoTopButton(const TQxDialogGoTopButtonArgs &args);
TQxDialogAddProductResult OpenDialogAddProduct(const TQxDialogAddProductArgs &args);
TQxDialogImportCatalogsResult OpenDialogImportCatalogs(const TQxDialogImportCatalogsArgs &args);
TQxDialogExportCatalogsResult OpenDialogExportCatalogs(const TQxDialogExportCatalogsArgs &args);
TQxDialogMorePricesResult OpenDialogMorePrices(const TQxDialogMorePricesArgs &args);
TQxDialogCustomSubProductsResult
OpenDialogCustomSubProducts(const TQxDialogCustomSubProductsArgs &args);
TQxDialogDuplicateProductInfoResult
OpenDialogDuplicateProductInfo(const TQxDialogDuplicateProductInfoArgs &args);
TQxDialogSiteFieldsResult OpenDialogSiteFields(const TQxDialogSiteFieldsArgs &args);
TQxDialogSelectUserAccountsResult
OpenDialogSelectUserAccounts(const TQxDialogSelectUserAccountsArgs &args);
TQxDialogIServMLConfigResult OpenDialogIServMLConfig(const TQxDialogIServMLConfigArgs &args);
TQxDialogISPollConfigResult OpenDialogISPollConfig(const TQxDialogISPollConfigArgs &args);
TQxDialogIServBlogConfigResult OpenDialogIServBlogConfig(const TQxDialogIServBlogConfigArgs &args);
TQxDialogEditCardResult OpenDialogEditCard(const TQxDialogEditCardArgs &args);
TQxDialogEditPlanPriceValueResult
OpenDialogEditPlanPriceValue(const TQxDialogEditPlanPriceValueArgs &args);
TQxDialogEditTimelineResult OpenDialogEditTimeline(const TQxDialogEditTimelineArgs &args);
TQxDialogEditTableResult OpenDialogEditTable(const TQxDialogEditTableArgs &args);
TQxDialogChartResult OpenDialogChart(const TQxDialogChartArgs &args);
TQxDialogAddParagraphResult OpenDialogAddParagraph(const TQxDialogAddParagraphArgs &args);
TQxDialogFormGDPRResult OpenDialogFormGDPR(const TQxDialogFormGDPRArgs &args);
TQxDialogFormFieldResult OpenDialogFormField(const TQxDialogFormFieldArgs &args);
TQxDialogFormSettingsResult OpenDialogFormSettings(const TQxDialogFormSettingsArgs &args);
TQxDialogOpenBkgVideoResult OpenDialogOpenBkgVideo(const TQxDialogOpenBkgVideoArgs &args);

// The calendar editor's iCalendar reader, when installed.
void CalEventsImportICSCal(const QString &fileName, TXMLTag *events);
